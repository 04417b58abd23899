#include "station/StationCommand.h"

#include "seams/QtClock.h"
#include "shell/Folders.h"
#include "station/ListStation.h"
#include "station/RecordingPlace.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <iostream>

namespace kvx::station {

namespace {

volatile std::sig_atomic_t stopAsked = 0;

extern "C" void AskToStop(int) { stopAsked = 1; }

// As the window records; a server that cannot be used is a bad argument
// here, where nobody reads a box. No value, and why, then, and when the
// program's folder cannot be made.
std::optional<run::RecordingSettings> RecordingOf(const ListStationOptions& options,
                                                  std::string& error) {
    const shell::FixedFolders folders = shell::ResolveFixedFolders();
    std::string failed;
    if (!shell::CreateFixedFolders(folders, failed)) {
        error = "cannot create the folder " + failed;
        return std::nullopt;
    }
    QString serverError;
    run::RecordingSettings recording = RecordingPlace(
        folders.root,
        options.resultsUrl.empty() ? std::nullopt : std::optional<std::string>(options.resultsUrl),
        serverError);
    if (!serverError.isEmpty()) {
        error = "the results server cannot be used: " + serverError.toStdString();
        return std::nullopt;
    }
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
