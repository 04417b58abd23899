// kvx4000: operates a KVX-4000 series LCR meter from the desktop.
#include "analysis/AnalyseCommand.h"
#include "app/AccessibleIds.h"
#include "app/LcrForm.h"
#include "app/QtDialogs.h"
#include "images/InstallPictures.h"
#include "images/PictureStore.h"
#include "results/ResultsUrl.h"
#include "seams/QtClock.h"
#include "shell/CommandLine.h"
#include "shell/Folders.h"
#include "shell/ProcessPriority.h"
#include "shell/ProgramLocale.h"
#include "shell/ProgramSettings.h"
#include "shell/SingleInstance.h"
#include "station/DevicePort.h"
#include "station/RecordingPlace.h"
#include "station/StationCommand.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTime>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The simulated instrument when asked for, otherwise the serial ports.
std::unique_ptr<kvx::seams::Port> MakePort(const kvx::shell::CommandLine& line,
                                           kvx::seams::Clock& clock) {
    std::string error;
    std::unique_ptr<kvx::seams::Port> port = kvx::station::OpenDevicePort(
        {line.simulatedModel, line.simulatorOptions, line.portPins}, clock, error);
    if (!port) throw std::runtime_error(error);
    return port;
}

// --help, --version and a line the program cannot read are answered on the
// terminal, with no window; nullopt when the program goes on.
std::optional<int> AnswerCommandLine(const kvx::shell::CommandLine& line) {
    std::string error = line.error;
    if (error.empty() && line.resultsUrl) {
        error = kvx::results::ParseResultsUrl(QString::fromStdString(*line.resultsUrl))
                    .error.toStdString();
    }
    if (!error.empty()) {
        const std::string text = error + "\n\n" + kvx::shell::CommandLineHelp();
        std::fputs(text.c_str(), stderr);
        return 2;
    }
    if (line.help) {
        std::fputs(kvx::shell::CommandLineHelp().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::fputs("kvx4000 " KVX_VERSION "\n", stdout);
        return 0;
    }
    return std::nullopt;
}

// Every run goes into Results.sqlite in the program's folder, and to the
// server of --results or of the settings file when there is one. A server
// the settings file names wrongly is told once; the runs stay local.
kvx::run::RecordingSettings RecordingOf(const kvx::shell::CommandLine& line,
                                        const kvx::shell::FixedFolders& folders) {
    using namespace kvx;
    QString serverError;
    run::RecordingSettings recording =
        station::RecordingPlace(folders.root, line.resultsUrl, serverError);
    if (!serverError.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, "Warning",
                        QStringLiteral("The results server of %1 cannot be used: %2.\nRuns are "
                                       "recorded in %3 only.")
                            .arg(QString::fromStdString(shell::SettingsFilePath(folders.root)),
                                 serverError, recording.store.localFile),
                        QMessageBox::Ok);
        box.setObjectName("ResultsSettingBox");
        box.exec();
    }
    return recording;
}

int run(QApplication& app) {
    using namespace kvx;
    using app::CachedPictures;
    using app::FormContext;
    using app::PictureSource;
    using app::QtDialogs;
    using app::TLCRForm;
    std::vector<std::string> arguments;
    for (const QString& argument : app.arguments().mid(1))
        arguments.push_back(argument.toStdString());
    // What is left once the toolkit took its own options: a single-dash
    // word it did not know is an error too.
    const shell::CommandLine line = shell::ParseCommandLine(arguments);
    if (const std::optional<int> exitCode = AnswerCommandLine(line)) return *exitCode;

    const shell::FixedFolders folders = shell::ResolveFixedFolders();
    shell::SingleInstance guard(folders.root);
    if (!guard.claim()) {
        guard.activateRunningCopy();
        QMessageBox box(QMessageBox::NoIcon, "KVX-4000", shell::SingleInstance::kAlreadyOpenMessage,
                        QMessageBox::Ok);
        box.setObjectName("AlreadyOpenBox");
        box.exec();
        return 0;
    }

    if (!guard.listenError().isEmpty()) {
        std::fprintf(stderr, "kvx4000: a later copy cannot bring this one forward: %s\n",
                     qPrintable(guard.listenError()));
    }

    shell::RaiseProcessPriority();
    shell::FixProgramLocale();
    std::string failed;
    if (!shell::CreateFixedFolders(folders, failed)) {
        throw std::runtime_error("Cannot create the folder " + failed);
    }

    // The pictures drawn by the build sit beside the program; the user's
    // image folder receives any that are missing or older there.
    const QString imageFolder = QString::fromStdString(folders.imageFolder);
    const images::PictureInstallReport installed = images::InstallBundledPictures(
        QDir(QApplication::applicationDirPath()).filePath("GraphView"), imageFolder);
    for (const QString& picture : installed.failed) {
        std::fprintf(stderr, "kvx4000: could not install the picture %s into %s\n",
                     qPrintable(picture), qPrintable(imageFolder));
    }
    images::PictureStore store(imageFolder);
    const PictureSource pictures = CachedPictures(store);

    seams::QtClock clock;
    clock.onBusy = [](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    };
    const std::unique_ptr<seams::Port> port = MakePort(line, clock);
    QtDialogs dialogs(nullptr);
    TLCRForm form(
        FormContext{clock, *port, dialogs, folders, pictures, RecordingOf(line, folders)});
    // The console's history shows the time of day.
    form.program().console().log().setClockZeroTimeOfDayMs(
        QTime::currentTime().msecsSinceStartOfDay() - clock.nowMs());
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
    // "kvx4000 analyse ..." needs no window and no display.
    if (argc > 1 && std::string_view(argv[1]) == "analyse")
        return kvx::analysis::RunAnalyseCommand({argv + 2, argv + argc}, std::cout, std::cerr);
    // "kvx4000 run LIST_FILE ...": a list on part after part, with no window.
    if (argc > 1 && std::string_view(argv[1]) == "run")
        return kvx::station::RunStationCommand(argc, argv, {argv + 2, argv + argc});
    // "kvx4000 sweep ...": a sweep, with no window.
    if (argc > 1 && std::string_view(argv[1]) == "sweep")
        return kvx::station::RunSweepCommand(argc, argv, {argv + 2, argv + argc});

    // Read before the window's application object exists, which needs a
    // display.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
    if (const std::optional<int> exitCode = AnswerCommandLine(
            kvx::shell::ParseCommandLine(kvx::shell::WithoutToolkitOptions(arguments))))
        return *exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName("kvx4000");
    kvx::app::AccessibleIds::installIfRequested();
    try {
        return run(app);
    } catch (const std::exception& error) {
        QMessageBox box(QMessageBox::Critical, "KVX-4000", QString::fromStdString(error.what()),
                        QMessageBox::Ok);
        box.exec();
        return 1;
    }
}
