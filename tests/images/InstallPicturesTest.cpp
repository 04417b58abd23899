/*
 * Exercises InstallBundledPictures, which copies .bmp files from a bundle folder into a user
 * picture folder and returns a PictureInstallReport. A picture is copied only when the user folder
 * lacks it. An existing copy is kept whether it is older or newer than the bundle's, other file
 * types are ignored, and a copy keeps the bundle file's modification time. The report lists the
 * copied, kept and failed names and says whether the bundle was found. A missing bundle creates no
 * user folder, and a file standing where the user folder should be makes the pictures fail.
 */
#include "images/InstallPictures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kvx::images {
namespace {

using namespace Qt::StringLiterals;

// A fixed UTC time, so modification times compare exactly whatever the machine's time zone.
const QDateTime kBuilt = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Writes the content and then sets the modification time; a failed assertion here returns only
// from this helper, not from the calling test.
void WriteFile(const QString& path, const QByteArray& content, const QDateTime& modified) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.flush();  // a later flush would move the time again
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Gives an empty array for a file that cannot be opened, so the content checks simply fail.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(InstallBundledPictures, CopiesMissingPicturesAndNeverTouchesTheUsers) {
    QTemporaryDir root;
    const QDir top(root.path());
    top.mkdir(u"bundle"_s);
    const QDir bundle(top.filePath(u"bundle"_s));
    const QString user = top.filePath(u"home/GraphView"_s);  // not there yet
    WriteFile(bundle.filePath(u"Fresh.bmp"_s), "fresh", kBuilt);
    WriteFile(bundle.filePath(u"Unpacked.bmp"_s), "bundled", kBuilt);
    WriteFile(bundle.filePath(u"Mine.bmp"_s), "bundled", kBuilt);
    WriteFile(bundle.filePath(u"notes.txt"_s), "not a picture", kBuilt);

    // The user's own pictures, one older than the bundle (as an unpacked
    // archive leaves it) and one newer.
    ASSERT_TRUE(QDir().mkpath(user));
    // Unpacked.bmp is three days older than the bundle's copy and Mine.bmp two days newer; both
    // must be kept.
    WriteFile(QDir(user).filePath(u"Unpacked.bmp"_s), "mine too", kBuilt.addDays(-3));
    WriteFile(QDir(user).filePath(u"Mine.bmp"_s), "mine", kBuilt.addDays(2));

    const PictureInstallReport first = InstallBundledPictures(bundle.path(), user);
    EXPECT_TRUE(first.bundleFound);
    EXPECT_EQ(first.copied, QStringList{u"Fresh.bmp"_s});
    // Kept names come back in name order, not in the order the files were written.
    EXPECT_EQ(first.kept, (QStringList{u"Mine.bmp"_s, u"Unpacked.bmp"_s}));
    EXPECT_TRUE(first.failed.isEmpty());
    EXPECT_EQ(ReadFile(QDir(user).filePath(u"Fresh.bmp"_s)), "fresh");
    EXPECT_EQ(ReadFile(QDir(user).filePath(u"Unpacked.bmp"_s)), "mine too");
    EXPECT_EQ(ReadFile(QDir(user).filePath(u"Mine.bmp"_s)), "mine");
    EXPECT_FALSE(QFileInfo::exists(QDir(user).filePath(u"notes.txt"_s)));
    // The copy carries the bundle file's modification time, not the time it was copied.
    EXPECT_EQ(QFileInfo(QDir(user).filePath(u"Fresh.bmp"_s)).lastModified(), kBuilt);

    // A newer bundle leaves the installed copy alone too; a deleted picture
    // comes back.
    WriteFile(bundle.filePath(u"Fresh.bmp"_s), "fresher", kBuilt.addDays(1));
    // After removing Mine.bmp, it is the only picture copied on the second pass; Fresh.bmp keeps
    // its first content even though the bundle's copy is newer.
    ASSERT_TRUE(QFile::remove(QDir(user).filePath(u"Mine.bmp"_s)));
    const PictureInstallReport second = InstallBundledPictures(bundle.path(), user);
    EXPECT_EQ(second.copied, QStringList{u"Mine.bmp"_s});
    EXPECT_EQ(ReadFile(QDir(user).filePath(u"Fresh.bmp"_s)), "fresh");
    EXPECT_EQ(ReadFile(QDir(user).filePath(u"Mine.bmp"_s)), "bundled");
}

TEST(InstallBundledPictures, ReportsAMissingBundleOrAnUnwritableFolder) {
    QTemporaryDir root;
    const QDir top(root.path());

    const PictureInstallReport noBundle =
        InstallBundledPictures(top.filePath(u"nowhere"_s), top.filePath(u"user"_s));
    EXPECT_FALSE(noBundle.bundleFound);
    // With no bundle nothing is created, not even the user folder.
    EXPECT_FALSE(top.exists(u"user"_s));

    top.mkdir(u"bundle"_s);
    WriteFile(top.filePath(u"bundle/A.bmp"_s), "a", kBuilt);
    // A plain file named blocked sits where the user folder would go, so A.bmp cannot be copied
    // and is reported as failed.
    WriteFile(top.filePath(u"blocked"_s), "a file where the folder should be", kBuilt);
    const PictureInstallReport blocked =
        InstallBundledPictures(top.filePath(u"bundle"_s), top.filePath(u"blocked"_s));
    EXPECT_TRUE(blocked.bundleFound);
    EXPECT_TRUE(blocked.copied.isEmpty());
    EXPECT_EQ(blocked.failed, QStringList{u"A.bmp"_s});
}

}  // namespace
}  // namespace kvx::images
