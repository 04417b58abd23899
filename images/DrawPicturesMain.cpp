// kvx-draw-pictures <outdir>: draws every panel picture of the table as a .bmp
// file into outdir. A file whose content would not change is left alone, so
// its modification time tells when its picture last changed.
#include "images/PictureArt.h"
#include "images/PictureTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

using namespace Qt::StringLiterals;

// Encodes to BMP in memory; if saving fails the array stays empty, which main treats as an
// encoding error.
QByteArray EncodeBmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The size check comes first so a file of another length is never read; a missing file reports
// size 0 and cannot match the non-empty bytes.
bool SameContent(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

// QSaveFile writes a temporary file and replaces the target only on commit, so a failed write
// leaves the old picture as it was.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the tool needs no display; a platform the caller set
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kvx-draw-pictures <outdir>\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "kvx-draw-pictures: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    int written = 0;
    for (const kvx::images::PictureEntry& entry : kvx::images::PanelPictures()) {
        const QByteArray bytes = EncodeBmp(kvx::images::DrawPicture(entry));
        const QString path = out.filePath(entry.fileName);
        // Checked before SameContent, so an empty encoding can never match an existing empty file
        // and be skipped.
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "kvx-draw-pictures: cannot encode %s\n",
                         qPrintable(entry.fileName));
            return 1;
        }
        // Skipping unchanged files keeps their modification time; only changed pictures count
        // towards written.
        if (SameContent(path, bytes)) continue;
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "kvx-draw-pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
        ++written;
    }
    std::printf("kvx-draw-pictures: %d pictures, %d written\n",
                static_cast<int>(kvx::images::PanelPictures().size()), written);
    return 0;
}
