// Times the front panel's own work for a page switch and a cursor move: the
// screen model written, the page announced and confirmed through the link,
// the simulated instrument answering. The waits run in virtual time, so what
// is measured is CPU alone; each should stay well under 1 ms.
#include "PanelOnSimulator.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kvx;

using bench::PanelOnSimulator;

// SwitchPage(panel::Transmit::Send) between MEAS SETUP and BIN MEAS: panels, the page
// command and its confirmation, the polling rule, the labels.
void BM_SwitchPage(benchmark::State& state) {
    PanelOnSimulator bench;
    panel::PanelState& panel = bench.panel.state();
    bool setup = false;
    for (auto _ : state) {
        setup = !setup;
        panel.page.set(setup ? session::Page::MeasSetup : session::Page::BinMeas);
        bench.panel.pages().SwitchPage(panel::Transmit::Send);
    }
}
BENCHMARK(BM_SwitchPage)->Unit(benchmark::kMicrosecond);

// Down round MEAS DISPLAY's left column: title, FUNC, FREQ, LEVEL, title;
// every fourth move highlights the title and redraws the page's labels.
void BM_MoveCursorMeasDisplay(benchmark::State& state) {
    PanelOnSimulator bench;
    for (auto _ : state) bench.panel.pressKey(panel::Key::Down);
}
BENCHMARK(BM_MoveCursorMeasDisplay)->Unit(benchmark::kMicrosecond);

// Down through BIN SETUP with nine bins and AUX on: the longest walk, the
// limit fields looked up at the far end of the field table.
void BM_MoveCursorBinSetup(benchmark::State& state) {
    PanelOnSimulator bench;
    panel::PanelState& panel = bench.panel.state();
    panel.comparator.binCount = 9;
    panel.comparator.auxOn = true;
    panel.settings.function = measure::Function::CsRs;
    panel.page.set(session::Page::BinSetup);
    bench.panel.pages().SwitchPage(panel::Transmit::Send);
    for (auto _ : state) bench.panel.pressKey(panel::Key::Down);
}
BENCHMARK(BM_MoveCursorBinSetup)->Unit(benchmark::kMicrosecond);

// A soft key on MEAS SETUP's TRIG field, BUS and MAN in turn: the choice
// sent and confirmed (waits in virtual time), the labels drawn.
void BM_SoftKeyTrigger(benchmark::State& state) {
    PanelOnSimulator bench;
    panel::PanelState& panel = bench.panel.state();
    panel.page.set(session::Page::MeasSetup);
    bench.panel.pages().SwitchPage(panel::Transmit::Send);
    panel.navigation.cursorField = panel::measSetupField::kTrigger;
    bool bus = false;
    for (auto _ : state) {
        bus = !bus;
        bench.panel.pressKey(bus ? panel::Key::Soft4 : panel::Key::Soft2);
    }
}
BENCHMARK(BM_SoftKeyTrigger)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
