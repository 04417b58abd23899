/*
 * Builds the fixed folder paths under one root and creates them on disk through Qt's QDir.
 * ResolveFixedFolders takes the root from KVX4000_HOME when it is set and not empty, otherwise
 * from a platform default, and hands it to FixedFoldersUnder; CreateFixedFolders then makes each
 * folder.
 */
#include "shell/Folders.h"

#include <QDir>
#include <QtGlobal>

namespace kvx::shell {

namespace {
std::string join(const std::string& root, const char* name) {
    return QDir(QString::fromStdString(root)).filePath(QString::fromLatin1(name)).toStdString();
}
}  // namespace

FixedFolders FixedFoldersUnder(const std::string& root) {
    FixedFolders folders;
    // cleanPath removes doubled separators, "." and ".." parts and a trailing slash, so every
    // joined path has a single separator.
    folders.root = QDir::cleanPath(QString::fromStdString(root)).toStdString();
    folders.imageFolder = join(folders.root, "GraphView") + "/";
    folders.liveLogFolder = join(folders.root, "LiveMeasResult");
    folders.listSetupFolder = join(folders.root, "ListSetup");
    folders.listResultFolder = join(folders.root, "ListMeasResult");
    folders.sweepResultFolder = join(folders.root, "SweepGraphResult");
    return folders;
}

FixedFolders ResolveFixedFolders() {
    const QString moved = qEnvironmentVariable(kHomeVariable);
    // A relative value is made absolute against the current directory at the time of this call.
    if (!moved.isEmpty()) return FixedFoldersUnder(QDir(moved).absolutePath().toStdString());
#ifdef Q_OS_WIN
    return FixedFoldersUnder("C:/KVX-4000");
#else
    return FixedFoldersUnder(QDir::home().filePath("KVX-4000").toStdString());
#endif
}

bool CreateFixedFolders(const FixedFolders& folders, std::string& failedFolder) {
    // The root comes first, and mkpath also makes missing parents; the first failure stops the
    // loop and is reported.
    for (const std::string* folder :
         {&folders.root, &folders.imageFolder, &folders.liveLogFolder, &folders.listSetupFolder,
          &folders.listResultFolder, &folders.sweepResultFolder}) {
        if (!QDir().mkpath(QString::fromStdString(*folder))) {
            failedFolder = *folder;
            return false;
        }
    }
    return true;
}

}  // namespace kvx::shell
