// The station mode's goals: the program's start to its first line on the
// wire, the memory of a 1000-step list run, and a station list run's wall
// time against its floor.
#include "link/SerialPort.h"
#include "list/ListSetupFile.h"
#include "list/ListTable.h"
#include "seams/QtClock.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "station/ListStation.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

using namespace kvx;

// A list file of `steps` default steps (Cs-Rs, 1 kHz, 1 V) in `dir`, each
// passing the simulated 100 nF capacitor between 90 and 110 nF.
std::string WriteList(const QTemporaryDir& dir, int steps) {
    list::ListStep step = list::DefaultListStep();
    step.setUnit(list::ListColumn::PrimaryUnit, list::LimitUnit::NanoFarad);
    step.setNumber(list::ListColumn::PrimaryLower, list::FixedNumber{90.0, 5});
    step.setNumber(list::ListColumn::PrimaryUpper, list::FixedNumber{110.0, 5});
    list::ListTable table;
    table.replace(std::vector<list::ListStep>(static_cast<std::size_t>(steps), step));
    const std::string path =
        dir.filePath(QString("bench%1_ListSetup.txt").arg(steps)).toStdString();
    std::ofstream(path, std::ios::binary)
        << list::ListSetupText(table, {"2026/12/13", "09:00:00", path, ""});
    return path;
}

// Starts the real program with `arguments` and KVX4000_HOME in `home`;
// the child's id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const QTemporaryDir& home) {
    std::vector<std::string> words = {KVX4000_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"KVX4000_HOME=" + home.path().toStdString()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        if (!text.starts_with("KVX4000_HOME=") && !text.starts_with("DISPLAY=") &&
            !text.starts_with("WAYLAND_DISPLAY=") && !text.starts_with("QT_QPA_PLATFORM=")) {
            variables.emplace_back(text);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// A pseudo-terminal: the program opens its device as the instrument's port,
// the benchmark reads what it writes on the other side.
struct PseudoTerminal {
    PseudoTerminal() {
        controller = posix_openpt(O_RDWR | O_NOCTTY);
        if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return;
        device = ptsname(controller);
        // Held open so the controller side never reads a hang-up between runs.
        held = open(device.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (held >= 0) close(held);
        if (controller >= 0) close(controller);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Waits up to `timeoutMs` for the first byte; false when none came.
    bool firstByte(int timeoutMs) const {
        pollfd wanted{controller, POLLIN, 0};
        if (poll(&wanted, 1, timeoutMs) != 1 || (wanted.revents & POLLIN) == 0) return false;
        char byte = 0;
        return read(controller, &byte, 1) == 1;
    }
    void drain() const {
        char bytes[256];
        pollfd wanted{controller, POLLIN, 0};
        while (poll(&wanted, 1, 0) == 1 && read(controller, bytes, sizeof bytes) > 0) {
        }
    }

    int controller = -1;
    int held = -1;
    std::string device;
};

void EndChild(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// `kvx4000 run` started until its first character reaches the instrument's
// port (identification's "*IDN?"), on a pseudo-terminal. Goal: at most 300 ms.
void BM_StartToFirstLineOnTheWire(benchmark::State& state) {
    QTemporaryDir home;
    const std::string list = WriteList(home, 3);
    PseudoTerminal terminal;
    if (terminal.held < 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    for (auto _ : state) {
        terminal.drain();
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = Spawn({"run", list, "--port", "1=" + terminal.device, "--quiet"}, home);
        const bool wrote = child > 0 && terminal.firstByte(10'000);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (child > 0) EndChild(child);
        if (!wrote) {
            state.SkipWithError("nothing reached the port");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}
BENCHMARK(BM_StartToFirstLineOnTheWire)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The largest resident set of `kvx4000 run` measuring a 1000-step list on
// the simulated instrument, recording into its results file, from start to
// exit. Goal: at most 60 MB. The run takes its real time (about 0.7 s a step).
void BM_ThousandStepListMemory(benchmark::State& state) {
    QTemporaryDir home;
    const std::string list = WriteList(home, 1000);
    long maxRssKb = 0;
    int exitCode = -1;
    for (auto _ : state) {
        const pid_t child = Spawn({"run", list, "--simulate", "--quiet"}, home);
        if (child < 0) {
            state.SkipWithError("kvx4000 did not start");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        maxRssKb = usage.ru_maxrss;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    state.counters["max_rss_MB"] = static_cast<double>(maxRssKb) / 1024.0;
    state.counters["exit_code"] = exitCode;
}
BENCHMARK(BM_ThousandStepListMemory)->Iterations(1)->Unit(benchmark::kSecond);

// A station list run of ten default steps, one loop, from identification to
// the quit lines. The floor is the same station run in virtual time against
// the simulated instrument, where only the link's waits, the two timers,
// the line and the instrument's measuring take time.
int StationRun(const std::string& list, seams::Clock& clock, seams::Port& port,
               const std::function<void(int)>& runEventsFor, const QTemporaryDir& home) {
    station::ListStationOptions options;
    options.listFile = list;
    options.quiet = true;
    run::RecordingSettings recording;
    recording.store.localFile = home.filePath("Results.sqlite");
    recording.programVersion = "bench";
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    return station::RunListStation(
        options, clock, port, {out, err, in, false, [] { return false; }, runEventsFor, recording});
}

void BM_StationListRunOnKvxSim(benchmark::State& state) {
    QTemporaryDir home;
    const std::string list = WriteList(home, 10);

    seams::VirtualClock virtualClock;
    sim::SimulatedPort simulated(virtualClock, std::make_unique<sim::SimulatedInstrument>(
                                                   *sim::FindSimulatedModel("KVX-4200")));
    const std::int64_t floorStart = virtualClock.nowMs();
    StationRun(
        list, virtualClock, simulated, [&](int ms) { virtualClock.runFor(ms); }, home);
    const double floor = static_cast<double>(virtualClock.nowMs() - floorStart);

    QProcess sim;
    sim.start(KVX_SIM, {"--model", "KVX-4200"});
    if (!sim.waitForReadyRead(10'000)) {
        state.SkipWithError("kvx-sim did not start");
        return;
    }
    const std::string pty = sim.readLine().trimmed().toStdString();
    double wall = 0.0;
    int exitCode = -1;
    for (auto _ : state) {
        seams::QtClock clock;
        link::SerialPort port(link::PortMap::ForThisMachine({{1, pty}}), clock);
        QElapsedTimer elapsed;
        elapsed.start();
        exitCode = StationRun(
            list, clock, port,
            [](int ms) {
                QEventLoop events;
                QTimer::singleShot(ms, &events, &QEventLoop::quit);
                events.exec();
            },
            home);
        wall = static_cast<double>(elapsed.nsecsElapsed()) / 1e6;
        state.SetIterationTime(wall / 1000.0);
        port.close();
    }
    state.counters["floor_ms"] = floor;
    state.counters["wall_ms"] = wall;
    state.counters["over_floor_pct"] = (wall / floor - 1.0) * 100.0;
    state.counters["exit_code"] = exitCode;
    sim.terminate();
    sim.waitForFinished(10'000);
}
BENCHMARK(BM_StationListRunOnKvxSim)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
