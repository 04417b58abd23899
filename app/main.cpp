// kvx4000: operates a KVX-4000 series LCR meter from the desktop.
#include "app/AccessibleIds.h"
#include "app/LcrForm.h"
#include "app/QtDialogs.h"
#include "images/InstallPictures.h"
#include "images/PictureStore.h"
#include "link/SerialPort.h"
#include "seams/QtClock.h"
#include "shell/CommandLine.h"
#include "shell/Folders.h"
#include "shell/ProcessPriority.h"
#include "shell/ProgramLocale.h"
#include "shell/SingleInstance.h"
#include "sim/SimulatedPort.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The simulated instrument when asked for, otherwise the serial ports.
std::unique_ptr<kvx::Port> MakePort(const kvx::CommandLine& line, kvx::Clock& clock) {
    using namespace kvx;
    if (line.simulatedModel) {
        const SimulatedModel* model = FindSimulatedModel(*line.simulatedModel);
        if (model == nullptr) {
            throw std::runtime_error("Unknown model " + *line.simulatedModel +
                                     " (KVX-4002, KVX-4020, KVX-4100, KVX-4200 or KVX-4300)");
        }
        return std::make_unique<SimulatedPort>(clock,
                                               std::make_unique<SimulatedInstrument>(*model));
    }
    const PortPins pins = ParsePortPins(line.portPins);
    if (!pins.error.empty()) throw std::runtime_error(pins.error);
    return std::make_unique<SerialPort>(PortMap::ForThisMachine(pins.pins), clock);
}

int run(QApplication& app) {
    using namespace kvx;
    std::vector<std::string> arguments;
    for (const QString& argument : app.arguments().mid(1))
        arguments.push_back(argument.toStdString());
    const CommandLine line = ParseCommandLine(arguments);
    if (line.help || !line.error.empty()) {
        const std::string text =
            (line.error.empty() ? "" : line.error + "\n\n") + CommandLineHelp();
        std::fputs(text.c_str(), line.error.empty() ? stdout : stderr);
        return line.error.empty() ? 0 : 2;
    }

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
    const std::unique_ptr<Port> port = MakePort(line, clock);
    QtDialogs dialogs(nullptr);
    TLCRForm form(FormContext{clock, *port, dialogs, folders, pictures});
    dialogs.setParent(&form);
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
