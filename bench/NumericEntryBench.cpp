// Times the conversion of a typed nominal or limit into the mantissa and
// unit index it is shown and sent with: the text read, clamped and moved
// through the units of its family. Goal: at most 20 us each.
#include "panel/NumericEntry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kvx;

// A capacitance limit typed in pF that moves up two units (5 uF).
void BM_ConvertLimitMovedUp(benchmark::State& state) {
    const std::string text = "5000000";
    const panel::EntryUnits units{.unitKey = 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            panel::ConvertEntry(text, session::Page::BinSetup, panel::binSetupField::LowerLimit(1),
                                units, measure::Function::CsD, measure::CompMode::Absolute));
    }
}
BENCHMARK(BM_ConvertLimitMovedUp);

// A resistance limit typed in kohm that moves down to ohm.
void BM_ConvertLimitMovedDown(benchmark::State& state) {
    const std::string text = "-0.12345";
    const panel::EntryUnits units{.unitKey = 2};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            panel::ConvertEntry(text, session::Page::BinSetup, panel::binSetupField::UpperLimit(1),
                                units, measure::Function::RsQ, measure::CompMode::Absolute));
    }
}
BENCHMARK(BM_ConvertLimitMovedDown);

// A twelve-character limit of the largest family bound, clamped.
void BM_ConvertLimitClamped(benchmark::State& state) {
    const std::string text = "999999999999";
    const panel::EntryUnits units{.unitKey = 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            panel::ConvertEntry(text, session::Page::BinSetup, panel::binSetupField::LowerLimit(1),
                                units, measure::Function::Dcr, measure::CompMode::Absolute));
    }
}
BENCHMARK(BM_ConvertLimitClamped);

}  // namespace

BENCHMARK_MAIN();
