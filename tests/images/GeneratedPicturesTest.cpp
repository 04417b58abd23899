/*
 * Checks the panel bitmaps written by the picture generator against the PictureTable entries.
 * Every table name must load from the build folder as a BMP of its listed size and, unless its
 * motif is Blank, hold more than one colour. Each selected soft-key label must be clearly lighter
 * at its key's centre than its unselected twin. A last test runs the generator program twice into
 * a fresh folder: the second run must redraw only a truncated file and leave an intact file with
 * its old time, and a run with no folder must exit with code 2.
 */
#include "images/PictureTable.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace kvx::images {
namespace {

using namespace Qt::StringLiterals;

const QString kBuildPictures = QStringLiteral(KVX_PANEL_PICTURE_DIR);

// Counts distinct QRgb values over all pixels; a uniformly filled image gives 1, so a result above
// 1 means something was drawn.
int DistinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST(GeneratedPictures, EveryTableNameIsADrawnBitmapInTheBuildFolder) {
    const QDir folder(kBuildPictures);
    for (const PictureEntry& entry : PanelPictures()) {
        SCOPED_TRACE(entry.fileName.toStdString());
        QImage image;
        ASSERT_TRUE(image.load(folder.filePath(entry.fileName), "BMP"));
        EXPECT_EQ(image.size(), entry.size);
        // Something is drawn on it, except on the deliberately empty strip.
        if (entry.motif != Motif::Blank) {
            EXPECT_GT(DistinctColours(image), 1);
        }
    }
}

TEST(GeneratedPictures, SelectedAndUnselectedLabelsLookDifferent) {
    const QDir folder(kBuildPictures);
    for (const PictureEntry& entry : PanelPictures()) {
        if (entry.kind != PictureKind::SoftKeySelected) continue;
        QString unselected = entry.fileName;
        // Swaps the last six characters for _Y.bmp, so that ViewIncr_R.bmp, for example, becomes
        // ViewIncr_Y.bmp.
        unselected.replace(unselected.size() - 6, 6, u"_Y.bmp"_s);
        SCOPED_TRACE(entry.fileName.toStdString());
        const QImage selectedImage(folder.filePath(entry.fileName));
        const QImage unselectedImage(folder.filePath(unselected));
        ASSERT_FALSE(selectedImage.isNull());
        ASSERT_FALSE(unselectedImage.isNull());
        // At the centre of the key: the selected label is lit, the other dark.
        const QPoint centre(entry.size.width() / 2, 4);
        EXPECT_GT(selectedImage.pixelColor(centre).lightness(),
                  unselectedImage.pixelColor(centre).lightness() + 100);
    }
}

TEST(GeneratedPictures, GeneratorRewritesOnlyPicturesThatChanged) {
    QTemporaryDir root;
    // The output lies two levels below a fresh temporary folder, so the generator has to create
    // the missing folders itself.
    const QString out = QDir(root.path()).filePath(u"new/GraphView"_s);
    // Starts the generator with the given arguments, waits up to 120 s and returns its exit code.
    auto draw = [&](const QStringList& args) {
        QProcess generator;
        generator.start(QStringLiteral(KVX_DRAW_PICTURES), args);
        EXPECT_TRUE(generator.waitForFinished(120000));
        return generator.exitCode();
    };
    ASSERT_EQ(draw({out}), 0);
    // The first run writes exactly one BMP per table entry.
    EXPECT_EQ(QDir(out).entryList({u"*.bmp"_s}, QDir::Files).size(),
              static_cast<qsizetype>(PanelPictures().size()));

    const QString untouched = QDir(out).filePath(u"ZQ2.bmp"_s);
    const QString damaged = QDir(out).filePath(u"ViewIncr_R.bmp"_s);
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-10);
    // ZQ2.bmp is only opened and back-dated ten days, while ViewIncr_R.bmp is also cut to 10 bytes
    // so it no longer decodes.
    for (const QString& path : {untouched, damaged}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (path == damaged) file.resize(10);
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    ASSERT_EQ(draw({out}), 0);
    // Times are compared in whole seconds, since a file system may not keep milliseconds; the
    // intact file keeps its old time, while the damaged one is redrawn and gets a newer time.
    EXPECT_EQ(QFileInfo(untouched).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_FALSE(QImage(damaged).isNull());
    EXPECT_GT(QFileInfo(damaged).lastModified(), old);

    EXPECT_EQ(draw({}), 2);  // no folder given
}

}  // namespace
}  // namespace kvx::images
