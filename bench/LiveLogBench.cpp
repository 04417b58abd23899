// Times the live log's file work: one record (open, append, close) and one
// header (a new file with the setup of MEAS DISPLAY). Goals: a record at most
// 1 ms, a header at most 5 ms, against a poll cycle of 100 ms at the fastest.
#include "link/Instrument.h"
#include "link/Link.h"
#include "panel/FrontPanelController.h"
#include "panel/LiveLog.h"
#include "panel/PanelOperations.h"
#include "seams/FileTimes.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace kvx;

// A live log in a folder of its own, on a front panel showing MEAS DISPLAY
// with both monitors on. Its clock moves on a second per header, so every
// header makes a new file.
struct LogOnPanel {
    struct Router final : link::ReadingRouter {
        link::ReadingSink* sink = nullptr;
        link::ReadingSink& measuringSink() const override { return *sink; }
    };
    struct NoModelInfo final : link::ModelInfoSink {
        void modelIdentified(const link::InstrumentModel&) override {}
    };

    LogOnPanel() {
        router.sink = &panel;
        actions.attach(panel.state(), panel.pages(), panel.cursor(), panel.lastReading());
        panel::PanelState& state = panel.state();
        state.page.set(session::Page::MeasDisplay);
        state.settings.function = measure::Function::CsRs;
        state.settings.range = {panel::RangeMode::Auto, 5};
        state.settings.monitor1 = 1;
        state.settings.monitor2 = 4;
        for (const auto& [name, text] : {std::pair{"MeasDispFuncLab", " Cs-Rs"},
                                         {"MeasDispFreqLab", " 1.000 kHz"},
                                         {"MeasDispLevelLab", " 1.00 V"},
                                         {"MeasDispRangeLab", " [5]  AUTO"},
                                         {"MeasDispTrigLab", " INT"},
                                         {"MeasDispSpeedLab", " SLOW"},
                                         {"MeasDispMon1Lab", " Z"},
                                         {"MeasDispMon2Lab", " Vac"}}) {
            screen.setText(name, text);
        }
        state.settings.logRunning = true;
    }

    QTemporaryDir folder;
    measure::LastReading reading{" 99.9876nF", " 12.3456ohm", " 1.59201Kohm", " 1.00000V", ""};
    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    std::unique_ptr<seams::Timer> lcrTimer = clock.createTimer();
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    Router router;
    NoModelInfo modelInfo;
    link::Link link{port, clock, *lcrTimer, router};
    link::Instrument instrument{link, modelInfo};
    seams::RunningProgramFile programFile;
    panel::PanelOperations actions{{screen, link, dialogs, *lcrTimer, {}, {clock, programFile}}};
    panel::FrontPanelController panel{link, instrument, screen, *lcrTimer, actions};
    panel::LiveLog log{
        {panel.state(), screen, link, dialogs, *lcrTimer, panel.pages(), panel.cursor()},
        reading,
        {folder.path().toStdString()},
        {clock, programFile}};
};

void BM_AppendRecord(benchmark::State& state) {
    LogOnPanel bench;
    bench.log.StartLog();
    for (auto _ : state) bench.log.AppendRecord();
    if (!bench.dialogs.shown.empty()) state.SkipWithError("the log could not write");
}
BENCHMARK(BM_AppendRecord)->Unit(benchmark::kMicrosecond);

void BM_WriteHeader(benchmark::State& state) {
    LogOnPanel bench;
    for (auto _ : state) {
        // A second later each time: a log started in the same second would ask to overwrite.
        bench.clock.sleep(1000);
        bench.log.StartLog();
    }
    if (!bench.dialogs.shown.empty()) state.SkipWithError("the log could not write");
}
BENCHMARK(BM_WriteHeader)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
