#include "station/StationCommand.h"

#include "results/ResultsUrl.h"
#include "results/Schema.h"
#include "seams/QtClock.h"
#include "shell/Folders.h"
#include "shell/ProgramSettings.h"
#include "station/ListStation.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <iostream>

namespace kvx::station {

namespace {

volatile std::sig_atomic_t stopAsked = 0;

extern "C" void AskToStop(int) { stopAsked = 1; }

// As the window records: Results.sqlite in the program's folder, and the
// server of --results or of the settings file. No value, and why, when the
// folder cannot be made or the server's address cannot be read.
std::optional<run::RecordingSettings> RecordingOf(const ListStationOptions& options,
                                                  std::string& error) {
    const shell::FixedFolders folders = shell::ResolveFixedFolders();
    std::string failed;
    if (!shell::CreateFixedFolders(folders, failed)) {
        error = "cannot create the folder " + failed;
        return std::nullopt;
    }
    const shell::ResultsSettings settings = shell::ReadResultsSettings(folders.root);
    run::RecordingSettings recording;
    recording.store.localFile =
        QDir(QString::fromStdString(folders.root)).filePath(results::kResultsFileName);
    recording.store.station = QString::fromStdString(settings.station);
    recording.operatorName = QString::fromStdString(settings.operatorName);
    recording.programVersion = QStringLiteral(KVX_VERSION);
    const std::string url = options.resultsUrl.empty() ? settings.url : options.resultsUrl;
    if (url.empty()) return recording;
    const results::ParsedUrl server = results::ParseResultsUrl(QString::fromStdString(url));
    if (!server.address) {
        error = "the results server cannot be used: " + server.error.toStdString();
        return std::nullopt;
    }
    recording.store.server = server.address;
    return recording;
}

}  // namespace

int RunStationCommand(int argc, char** argv, const std::vector<std::string>& arguments) {
    const Parsed<ListStationOptions> parsed = ParseListStationOptions(arguments);
    if (parsed.help) {
        std::cout << ListStationUsage();
        return kAllPassed;
    }
    if (!parsed.error.empty()) {
        std::cerr << "kvx4000 run: " << parsed.error << "\n\n" << ListStationUsage();
        return kBadArguments;
    }

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("kvx4000");
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::string error;
    std::optional<run::RecordingSettings> recording = RecordingOf(parsed.options, error);
    if (!recording) {
        std::cerr << "kvx4000 run: " << error << '\n';
        return kBadArguments;
    }
    seams::QtClock clock;
    const std::unique_ptr<seams::Port> port =
        OpenDevicePort(parsed.options.device.choice, clock, error);
    if (!port) {
        std::cerr << "kvx4000 run: " << error << '\n';
        return kBadArguments;
    }
    return RunListStation(
        parsed.options, clock, *port,
        {std::cout, std::cerr, std::cin, isatty(STDERR_FILENO) == 1, [] { return stopAsked != 0; },
         [](int ms) {
             QEventLoop events;
             QTimer::singleShot(ms, &events, &QEventLoop::quit);
             events.exec();
         },
         std::move(recording)});
}

}  // namespace kvx::station
