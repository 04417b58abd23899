// Times the work one reading costs on its way to the screens: the value
// texts of a poll answer turned into display texts, their unit pictures
// resolved, and the pictures fetched. The fastest poll interval is 100 ms;
// a reading should cost a tiny fraction of it.
#include "images/PictureStore.h"
#include "measure/NumberText.h"
#include "measure/Units.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

void BM_ScaleReading(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kvx::measure::ScaleReading("+1.23456e-09", kvx::measure::kMainDigits));
        benchmark::DoNotOptimize(
            kvx::measure::ScaleReading("+4.70000e+03", kvx::measure::kMonitorDigits));
    }
}
BENCHMARK(BM_ScaleReading);

void BM_ResolveUnit(benchmark::State& state) {
    const std::string text = *kvx::measure::ScaleReading("+8.20000e-16", kvx::measure::kMainDigits);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvx::measure::ResolveUnit(kvx::measure::UnitFamily::Capacitance,
                                                           text, kvx::measure::UnitSlot::Main));
    }
}
BENCHMARK(BM_ResolveUnit);

// A cached picture, as every reading after the first asks for it.
void BM_CachedPicture(benchmark::State& state) {
    QTemporaryDir empty;
    kvx::images::PictureStore store(empty.path());
    store.picture("FuncUnitC_pF.bmp");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.picture("FuncUnitC_pF.bmp"));
    }
}
BENCHMARK(BM_CachedPicture);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
