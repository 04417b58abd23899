#pragma once

#include <QString>
#include <QStringList>

namespace kvx::images {

struct PictureInstallReport {
    bool bundleFound = false;  // the bundled folder exists
    QStringList copied;        // file names written into the user's folder
    QStringList kept;          // already there and at least as new as the bundled file
    QStringList failed;        // could not be written
};

// Brings the user's picture folder up to date from the pictures bundled with
// the program: every bundled .bmp file is copied when the user's folder lacks
// it or holds an older one. A user's own picture that is newer than the
// bundled one stays. Copies carry the bundled file's modification time, so an
// unchanged bundle copies nothing on the next start. Creates toDir if needed.
PictureInstallReport InstallBundledPictures(const QString& fromDir, const QString& toDir);

}  // namespace kvx::images
