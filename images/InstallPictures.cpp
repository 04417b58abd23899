/*
 * Copies the bundled .bmp pictures into the user's folder, never touching one that is already
 * there, and sorts every bundled name into exactly one of the report's copied, kept or failed
 * lists. Pictures are listed in name order, the target folder is created only when there is at
 * least one picture, and each copy goes through CopyPicture, which also carries over the bundled
 * file's modification time.
 */
#include "images/InstallPictures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kvx::images {
namespace {

using namespace Qt::StringLiterals;

// Writes the copy under a temporary name and renames it into place, so a
// crash never leaves a half-written picture behind.
bool CopyPicture(const QFileInfo& from, const QString& to) {
    QFile source(from.filePath());
    if (!source.open(QIODevice::ReadOnly)) return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) return false;
    // Comparing the written count with the source size makes a short read or write count as a
    // failure, and QSaveFile replaces the target only on commit.
    if (target.write(source.readAll()) != from.size() || !target.commit()) return false;
    // The time stamp is set on the committed file, reopened for it; if that fails the copy stays
    // on disk but is reported as failed, and the next run will keep it as the user's.
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) &&
           copy.setFileTime(from.lastModified(), QFileDevice::FileModificationTime);
}

}  // namespace

PictureInstallReport InstallBundledPictures(const QString& fromDir, const QString& toDir) {
    PictureInstallReport report;
    const QDir bundle(fromDir);
    report.bundleFound = bundle.exists();
    if (!report.bundleFound) return report;

    const QFileInfoList pictures = bundle.entryInfoList({u"*.bmp"_s}, QDir::Files, QDir::Name);
    // When the folder cannot be created, every picture is reported failed and nothing is tried.
    if (!pictures.isEmpty() && !QDir().mkpath(toDir)) {
        for (const QFileInfo& picture : pictures) report.failed.append(picture.fileName());
        return report;
    }
    const QDir user(toDir);
    for (const QFileInfo& picture : pictures) {
        const QString target = user.filePath(picture.fileName());
        const QFileInfo installed(target);
        // Any existing file of that name is kept as it is, whatever its content.
        if (installed.exists()) {
            report.kept.append(picture.fileName());
        } else if (CopyPicture(picture, target)) {
            report.copied.append(picture.fileName());
        } else {
            report.failed.append(picture.fileName());
        }
    }
    return report;
}

}  // namespace kvx::images
