#include "station/StationCommand.h"

#include "seams/QtClock.h"
#include "station/ListStation.h"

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

    seams::QtClock clock;
    std::string error;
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
         }});
}

}  // namespace kvx::station
