/*
 * Entry points of the run and sweep commands. Each parses its arguments and passes them to
 * Station, which answers help, rejects parse errors, then sets up a Qt core application, the stop
 * signals, the recording place and the device port before handing them to the list or sweep
 * station. Any failure in that setup exits with kBadArguments before anything is measured.
 */
#include "station/StationCommand.h"

#include "seams/QtClock.h"
#include "shell/Folders.h"
#include "station/ListStation.h"
#include "station/RecordingPlace.h"
#include "station/SweepStation.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <iostream>

namespace kvx::station {

namespace {

// Written only by the signal handler; the station reads it through StationHost's stop callback, so
// SIGINT and SIGTERM ask the run to stop instead of ending the process.
volatile std::sig_atomic_t stopAsked = 0;

extern "C" void AskToStop(int) { stopAsked = 1; }

// As the window records; a server that cannot be used is a bad argument
// here, where nobody reads a box. No value, and why, then, and when the
// program's folder cannot be made.
std::optional<run::RecordingSettings> RecordingOf(const std::string& resultsUrl,
                                                  std::string& error) {
    const shell::FixedFolders folders = shell::ResolveFixedFolders();
    std::string failed;
    if (!shell::CreateFixedFolders(folders, failed)) {
        error = "cannot create the folder " + failed;
        return std::nullopt;
    }
    QString serverError;
    run::RecordingSettings recording = RecordingPlace(
        folders.root, resultsUrl.empty() ? std::nullopt : std::optional<std::string>(resultsUrl),
        serverError);
    if (!serverError.isEmpty()) {
        error = "the results server cannot be used: " + serverError.toStdString();
        return std::nullopt;
    }
    return recording;
}

// The command `word` with its parsed options: its application object, the
// signals, the recording place and the port, then `measure` on them.
template <typename Options, typename Measure>
int Station(int argc, char** argv, const char* word, const Parsed<Options>& parsed,
            const std::string& usage, Measure measure) {
    const std::string prefix = std::string("kvx4000 ") + word + ": ";
    if (parsed.help) {
        std::cout << usage;
        return kAllPassed;
    }
    if (!parsed.error.empty()) {
        std::cerr << prefix << parsed.error << "\n\n" << usage;
        return kBadArguments;
    }

    // Created only after help and errors are answered; it must exist before the Qt clock, timers
    // and event loops below are used.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("kvx4000");
    // The handler stays installed after it fires, so a second interrupt only sets the flag again.
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::string error;
    std::optional<run::RecordingSettings> recording = RecordingOf(parsed.options.resultsUrl, error);
    if (!recording) {
        std::cerr << prefix << error << '\n';
        return kBadArguments;
    }
    seams::QtClock clock;
    // The port is given the clock and is declared after it, so it is destroyed first.
    const std::unique_ptr<seams::Port> port =
        OpenDevicePort(parsed.options.device.choice, clock, error);
    if (!port) {
        std::cerr << prefix << error << '\n';
        return kBadArguments;
    }
    return measure(parsed.options, clock, *port,
                   StationHost{std::cout, std::cerr, std::cin, isatty(STDERR_FILENO) == 1,
                               [] { return stopAsked != 0; },
                               [](int ms) {
                                   // The wait runs a local event loop for `ms`, so timers and Qt
                                   // signals, the port's notifications among them, keep being
                                   // delivered while it sleeps.
                                   QEventLoop events;
                                   QTimer::singleShot(ms, &events, &QEventLoop::quit);
                                   events.exec();
                               },
                               std::move(recording)});
}

}  // namespace

int RunStationCommand(int argc, char** argv, const std::vector<std::string>& arguments) {
    // The list station is the `measure` step; the sweep command below differs only in its word,
    // options, usage and station.
    return Station(argc, argv, "run", ParseListStationOptions(arguments), ListStationUsage(),
                   RunListStation);
}

int RunSweepCommand(int argc, char** argv, const std::vector<std::string>& arguments) {
    return Station(argc, argv, "sweep", ParseSweepStationOptions(arguments), SweepStationUsage(),
                   RunSweepStation);
}

}  // namespace kvx::station
