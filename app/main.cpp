// kvx4000: operates a KVX-4000 series LCR meter from the desktop.
#include "app/AccessibleIds.h"
#include "app/LcrForm.h"
#include "app/QtDialogs.h"
#include "images/InstallPictures.h"
#include "images/PictureStore.h"
#include "seams/QtClock.h"
#include "shell/Folders.h"
#include "shell/ProcessPriority.h"
#include "shell/ProgramLocale.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <exception>

namespace {

int run(QApplication& app) {
    using namespace kvx;
    const FixedFolders folders = ResolveFixedFolders();
    SingleInstance guard(folders.root);
    if (!guard.claim()) {
        guard.activateRunningCopy();
        QMessageBox box(QMessageBox::NoIcon, "KVX-4000", SingleInstance::kAlreadyOpenMessage,
                        QMessageBox::Ok);
        box.setObjectName("AlreadyOpenBox");
        box.exec();
        return 0;
    }

    RaiseProcessPriority();
    FixProgramLocale();
    std::string failed;
    if (!CreateFixedFolders(folders, failed)) {
        throw std::runtime_error("Cannot create the folder " + failed);
    }

    // The pictures drawn by the build sit beside the program; the user's
    // image folder receives any that are missing or older there.
    const QString imageFolder = QString::fromStdString(folders.imageFolder);
    InstallBundledPictures(QDir(QApplication::applicationDirPath()).filePath("GraphView"),
                           imageFolder);
    PictureStore store(imageFolder);
    const PictureSource pictures = CachedPictures(store);

    QtClock clock;
    QtDialogs dialogs(nullptr);
    TLCRForm form(FormContext{clock, dialogs, folders, pictures});
    guard.onActivationRequested = [&form] {
        form.showNormal();
        form.raise();
        form.activateWindow();
    };
    form.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kvx4000");
    kvx::AccessibleIds::installIfRequested();
    try {
        return run(app);
    } catch (const std::exception& error) {
        QMessageBox box(QMessageBox::Critical, "KVX-4000", QString::fromStdString(error.what()),
                        QMessageBox::Ok);
        box.exec();
        return 1;
    }
}
