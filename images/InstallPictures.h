#pragma once

#include <QString>
#include <QStringList>

namespace kvx::images {

struct PictureInstallReport {
    bool bundleFound = false;  // the bundled folder exists
    QStringList copied;        // file names written into the user's folder
    QStringList kept;          // already there: the user's, whatever its age or content
    QStringList failed;        // could not be written
};

// Brings the user's picture folder up to date from the pictures bundled with
// the program: every bundled .bmp file the user's folder lacks is copied
// there. A picture already in the folder is the user's and is never
// overwritten, however old it is (an unpacked archive keeps old time stamps);
// deleting it brings the bundled one back at the next start. Copies carry the
// bundled file's modification time. Creates toDir if needed.
PictureInstallReport InstallBundledPictures(const QString& fromDir, const QString& toDir);

}  // namespace kvx::images
