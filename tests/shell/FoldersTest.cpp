/*
 * Tests where the fixed data folders go. ResolveFixedFolders takes the root from the variable
 * kHomeVariable, and FixedFoldersUnder builds every folder's path under a given root.
 * CreateFixedFolders makes them and names the folder it could not make.
 */
#include "shell/Folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace kvx::shell {
namespace {

TEST(Folders, KeepTheirNamesUnderTheRootThatTheEnvironmentNames) {
    QTemporaryDir root;
    qputenv(kHomeVariable, root.path().toUtf8());
    const FixedFolders folders = ResolveFixedFolders();
    // The variable is removed right after reading, so it does not reach other tests.
    qunsetenv(kHomeVariable);

    const std::string base = QDir(root.path()).absolutePath().toStdString();
    EXPECT_EQ(folders.root, base);
    // Of these paths only the image folder ends in a slash.
    EXPECT_EQ(folders.imageFolder, base + "/GraphView/");
    EXPECT_EQ(folders.liveLogFolder, base + "/LiveMeasResult");
    EXPECT_EQ(folders.listSetupFolder, base + "/ListSetup");
    EXPECT_EQ(folders.listResultFolder, base + "/ListMeasResult");
    EXPECT_EQ(folders.sweepResultFolder, base + "/SweepGraphResult");
}

TEST(Folders, AreCreatedWhenMissingAndAFailureNamesTheFolder) {
    QTemporaryDir root;
    // The root lies two levels below an existing folder, so creation must make the missing parents
    // too.
    const FixedFolders folders = FixedFoldersUnder(root.filePath("nested/KVX-4000").toStdString());
    std::string failed;
    ASSERT_TRUE(CreateFixedFolders(folders, failed));
    EXPECT_TRUE(QDir(QString::fromStdString(folders.sweepResultFolder)).exists());
    EXPECT_TRUE(QDir(QString::fromStdString(folders.imageFolder)).exists());

    // A plain file where the root should be cannot become a folder.
    QFile blocker(root.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const FixedFolders blocked = FixedFoldersUnder(root.filePath("blocked").toStdString());
    // The plain file stands where the root should be, so the failure names the root itself.
    EXPECT_FALSE(CreateFixedFolders(blocked, failed));
    EXPECT_EQ(failed, blocked.root);
}

}  // namespace
}  // namespace kvx::shell
