// kvx-sim: the simulated instrument on a pseudo-terminal or a serial device.
#include "sim/LineServer.h"
#include "sim/SimOptions.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

// Set only by the signal handler and read by LineServer::run on each pass, hence volatile
// sig_atomic_t.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// Any rate not listed, including nonsense values, falls back to 115200 baud.
speed_t SpeedOf(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        default:
            return B115200;
    }
}

// Raw eight-bit line: no echo, no line editing, no character translation.
bool MakeRaw(int fd, int baud) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) return false;
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, SpeedOf(baud));
    ::cfsetospeed(&settings, SpeedOf(baud));
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Every failure path in main ends with exit status 2 after a message on standard error.
int Fail(const std::string& message) {
    std::cerr << "kvx-sim: " << message << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<kvx::sim::SimOptions> options =
        kvx::sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return Fail(error + " (see --help)");
    if (options->help) {
        std::cout << kvx::sim::SimUsage();
        return 0;
    }

    std::ofstream transcriptFile;
    if (!options->transcriptPath.empty()) {
        transcriptFile.open(options->transcriptPath);
        if (!transcriptFile) return Fail("cannot write " + options->transcriptPath);
    }

    int line = -1;
    // Held open on a pseudo-terminal so that the line stays up while no
    // client has it open.
    int heldSlave = -1;
    std::string path = options->devicePath;
    // With no device path, a new pseudo-terminal is served, and its slave name becomes the path
    // reported to clients.
    if (path.empty()) {
        line = ::posix_openpt(O_RDWR | O_NOCTTY);
        char name[256] = {};
        if (line < 0 || ::grantpt(line) != 0 || ::unlockpt(line) != 0 ||
            ::ptsname_r(line, name, sizeof name) != 0) {
            return Fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
        }
        path = name;
        heldSlave = ::open(name, O_RDWR | O_NOCTTY);
        // Raw mode is set through the held slave descriptor before any client opens the line.
        if (heldSlave < 0 || !MakeRaw(heldSlave, options->baud)) {
            return Fail("cannot set up " + path + ": " + std::strerror(errno));
        }
    } else {
        line = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        if (line < 0) return Fail("cannot open " + path + ": " + std::strerror(errno));
        // A file or pipe that is not a terminal is served as it is; only terminals get raw mode
        // and the baud rate.
        if (::isatty(line) && !MakeRaw(line, options->baud)) {
            return Fail("cannot set up " + path + ": " + std::strerror(errno));
        }
    }
    ::fcntl(line, F_SETFL, ::fcntl(line, F_GETFL) | O_NONBLOCK);

    kvx::sim::SimulatedInstrument instrument(*options->model, options->device);
    instrument.setNoise(options->noise, options->seed);
    for (const kvx::sim::Fault& fault : options->faults) instrument.injectFault(fault);

    // Standard output carries only the path, flushed at once, so a script can learn which line to
    // open. The description goes to standard error.
    std::cout << path << std::endl;
    std::cerr << "kvx-sim: " << options->model->name << " with " << options->device.description()
              << " on " << path << '\n';

    // The handlers only set the flag. A poll interrupted by the signal returns EINTR, which run()
    // tolerates, and the loop then sees the flag.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    kvx::sim::LineServer server(instrument, line,
                                transcriptFile.is_open() ? &transcriptFile : nullptr);
    const bool lineHeld = server.run(stopRequested, options->unplugAfterMs);
    // With an unplug time set and no signal received, the end of run() is reported as the line
    // being unplugged.
    if (options->unplugAfterMs >= 0 && stopRequested == 0) std::cerr << "kvx-sim: line unplugged\n";
    if (heldSlave >= 0) ::close(heldSlave);
    ::close(line);
    if (!lineHeld) return Fail("the line failed: " + std::string(std::strerror(errno)));
    return 0;
}
