// Wall time of POWER on, of a sweep run and of a list run against kvx-sim on a
// pseudo-terminal, each against its floor: the same run in virtual time
// against the simulated instrument, where nothing takes time but the waits,
// the timers, the line and the instrument's measuring.
#include "link/SerialPort.h"
#include "run/Program.h"
#include "seams/QtClock.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <benchmark/benchmark.h>

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace {

using namespace kvx;

struct NoView final : link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

// The KVX-4200 defaults: ten points from 1 to 200 kHz, Cs-Rs, 1 V.
struct SweepProgram {
    SweepProgram(seams::Clock& clock, seams::Port& port)
        : program({clock, port, dialogs, screen, view, {}, {}}) {
        program.connection().ok(0, 4);  // COM 1 at 115200 baud
        program.frontPanel().state().settings.average = 1;
        program.sweepPanel().open(sweep::PanelPage::SweepParameter);
        const auto outcome = program.sweepPanel().okSweepParameter();
        if (outcome.apply) {
            sweep::ApplySweepSetup(*outcome.apply, program.sweepTable(), program.sweepGraph(),
                                   program.runState());
        }
    }
    bool ready() { return program.link().state().LinkConnected && program.sweepTable().applied(); }
    void start() { program.sweepRun().StartSweep(); }
    bool running() { return !program.runState().runIdle() || program.sweepRun().pointUnderWay(); }

    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    run::Program program;
};

// A list of ten default steps (Cs-Rs, 1 kHz, 1 V), one loop in "Seq" mode.
struct ListProgram {
    ListProgram(seams::Clock& clock, seams::Port& port)
        : program({clock, port, dialogs, screen, view, {}, {}}) {
        program.connection().ok(0, 4);  // COM 1 at 115200 baud
        program.frontPanel().state().settings.average = 1;
        program.listTable().addDefaultSteps(9);
        program.listRun().setLoopText("1");
    }
    bool ready() { return program.link().state().LinkConnected; }
    void start() { program.listRun().Start(); }
    bool running() { return !program.runState().runIdle(); }

    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    run::Program program;
};

// The run in virtual time against the simulated instrument.
template <typename Run>
double FloorMs() {
    seams::VirtualClock clock;
    sim::SimulatedPort port(
        clock, std::make_unique<sim::SimulatedInstrument>(*sim::FindSimulatedModel("KVX-4200")));
    Run run(clock, port);
    const std::int64_t start = clock.nowMs();
    run.start();
    while (run.running()) clock.runFor(1);
    return static_cast<double>(clock.nowMs() - start);
}

// Starts kvx-sim with `model` on a pseudo-terminal; its path, or nothing
// when the simulator did not come up.
std::string StartKvxSim(QProcess& sim, const QString& model) {
    sim.start(KVX_SIM, {"--model", model});
    if (!sim.waitForReadyRead(10000)) return {};
    return sim.readLine().trimmed().toStdString();
}

template <typename Run>
void RunOnKvxSim(benchmark::State& state) {
    QProcess sim;
    const std::string pty = StartKvxSim(sim, "KVX-4200");
    if (pty.empty()) {
        state.SkipWithError("kvx-sim did not start");
        return;
    }
    seams::QtClock clock;
    link::SerialPort port(link::PortMap::ForThisMachine({{1, pty}}), clock);
    Run run(clock, port);
    if (!run.ready()) {
        state.SkipWithError("no instrument on the pseudo-terminal");
        return;
    }
    const double floor = FloorMs<Run>();
    double wall = 0.0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        run.start();
        while (run.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        wall = static_cast<double>(elapsed.nsecsElapsed()) / 1e6;
        state.SetIterationTime(wall / 1000.0);
    }
    state.counters["floor_ms"] = floor;
    state.counters["wall_ms"] = wall;
    state.counters["over_floor_pct"] = (wall / floor - 1.0) * 100.0;
    port.close();
    sim.terminate();
    sim.waitForFinished(10000);
}
BENCHMARK_TEMPLATE(RunOnKvxSim, SweepProgram)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RunOnKvxSim, ListProgram)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// POWER on with a fresh KVX-4100 program: wall time on kvx-sim against the
// same in virtual time and against the 6530 ms its waits take by rule.
double PowerOnMs(run::Program& program, const std::function<std::int64_t()>& nowMs) {
    if (program.link().state().PowerOn) program.frontPanel().pressKey(panel::Key::Power);
    const std::int64_t start = nowMs();
    program.frontPanel().pressKey(panel::Key::Power);
    return static_cast<double>(nowMs() - start);
}

void PowerOnOnKvxSim(benchmark::State& state) {
    constexpr double kMandatedMs = 6530.0;
    QProcess sim;
    const std::string pty = StartKvxSim(sim, "KVX-4100");
    if (pty.empty()) {
        state.SkipWithError("kvx-sim did not start");
        return;
    }
    seams::QtClock clock;
    link::SerialPort port(link::PortMap::ForThisMachine({{1, pty}}), clock);
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    run::Program program({clock, port, dialogs, screen, view, {}, {}});
    program.connection().ok(0, 4);
    if (!program.link().state().LinkConnected) {
        state.SkipWithError("no instrument on the pseudo-terminal");
        return;
    }

    seams::VirtualClock virtualClock;
    sim::SimulatedPort simulated(virtualClock);
    seams::ScriptedDialogs floorDialogs;
    seams::ScreenModel floorScreen;
    run::Program floorProgram({virtualClock, simulated, floorDialogs, floorScreen, view, {}, {}});
    floorProgram.connection().ok(0, 4);
    const double floor = PowerOnMs(floorProgram, [&] { return virtualClock.nowMs(); });

    QElapsedTimer elapsed;
    elapsed.start();
    double wall = 0.0;
    for (auto _ : state) {
        wall = PowerOnMs(program, [&] { return elapsed.elapsed(); });
        state.SetIterationTime(wall / 1000.0);
    }
    state.counters["floor_ms"] = floor;
    state.counters["wall_ms"] = wall;
    state.counters["over_mandated_pct"] = (wall / kMandatedMs - 1.0) * 100.0;
    port.close();
    sim.terminate();
    sim.waitForFinished(10000);
}
BENCHMARK(PowerOnOnKvxSim)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
