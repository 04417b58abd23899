// Times the front panel's own work for the power-on settings: every start
// setting shown, sent and confirmed by the simulated instrument, in their
// order. The link's waits run in virtual time, so what is measured is CPU
// alone. Goal: at most 5 ms.
#include "PanelOnSimulator.h"
#include "panel/MeasurementSetup.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kvx;

using bench::PanelOnSimulator;

// LoadPowerOnSettings: trigger BUS, frequency, AUTO LCZ, ALC, function,
// level, range, speed, source resistance, bias, delay, averaging, monitors,
// nominal, comparator switches, trigger INT.
void BM_LoadPowerOnSettings(benchmark::State& state) {
    PanelOnSimulator bench;
    for (auto _ : state) bench.actions.setup().LoadPowerOnSettings();
}
BENCHMARK(BM_LoadPowerOnSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
