// The sweep analysis against its goals, on 1000 logarithmic points from
// 20 Hz to 300 kHz of the simulated parts with a little noise: every derived
// quantity (at most 1 ms), one model fitted (at most 50 ms) and "auto"
// (at most 250 ms). Measure a release build.
#include "analysis/CircuitFit.h"
#include "analysis/Resonance.h"
#include "analysis/SweepAnalysis.h"
#include "sim/DeviceUnderTest.h"
#include "sim/Measurement.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace kvx;

// Each call reseeds the generator with 1, so every benchmark and every run analyses the same noisy
// sweep.
analysis::Sweep Sweep1000(const sim::DeviceUnderTest& device, measure::Function function) {
    std::mt19937_64 random(1);
    std::normal_distribution<double> noise(0.0, 1e-4);
    analysis::Sweep sweep;
    sweep.function = function;
    for (int i = 0; i < 1000; ++i) {
        sim::Sample sample;
        // Logarithmic spacing: i = 0 gives 20 Hz, i = 999 gives 20 × 15000 = 300 kHz, and each
        // step multiplies the frequency by 15000^(1/999), about 1.0097.
        sample.frequencyHz = 20.0 * std::pow(300e3 / 20.0, i / 999.0);
        // The complex factor (1 + n1, n2) with n of standard deviation 1e-4 changes the modulus by
        // about n1 and the phase by about n2 radians.
        sample.impedance = device.impedance(sample.frequencyHz) *
                           std::complex<double>(1.0 + noise(random), noise(random));
        // The point stores the function's primary and secondary readings, derived from the noisy
        // impedance rather than the exact one.
        sweep.points.push_back({sample.frequencyHz, 1.0, sim::PrimaryOf(function, sample),
                                sim::SecondaryOf(function, sample)});
    }
    return sweep;
}

void BM_DerivedQuantities(benchmark::State& state) {
    const analysis::Sweep sweep =
        Sweep1000(sim::DeviceUnderTest::Electrolytic(), measure::Function::CsRs);
    // The sweep is built before the loop, so only AnalyseSweep is timed.
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::AnalyseSweep(sweep, analysis::ReactanceSign::Open));
    }
}
BENCHMARK(BM_DerivedQuantities)->Unit(benchmark::kMicrosecond);

void BM_Resonance(benchmark::State& state) {
    // The analysis runs once, outside the loop, so only FindResonances is timed.
    const analysis::SweepAnalysis sweep =
        analysis::AnalyseSweep(Sweep1000(sim::DeviceUnderTest::Piezo(), measure::Function::ZThetaD),
                               analysis::ReactanceSign::Open);
    for (auto _ : state) benchmark::DoNotOptimize(analysis::FindResonances(sweep));
}
BENCHMARK(BM_Resonance)->Unit(benchmark::kMicrosecond);

// One model on its own part: D on the electrolytic, E (four elements) on the piezo.
void BM_FitModel(benchmark::State& state) {
    // Argument 0 picks the electrolytic with model D, argument 1 the piezo with model E.
    const bool resonator = state.range(0) == 1;
    const analysis::SweepAnalysis sweep = analysis::AnalyseSweep(
        resonator ? Sweep1000(sim::DeviceUnderTest::Piezo(), measure::Function::ZThetaD)
                  : Sweep1000(sim::DeviceUnderTest::Electrolytic(), measure::Function::CsRs),
        analysis::ReactanceSign::Open);
    const analysis::CircuitModel model =
        resonator ? analysis::CircuitModel::E : analysis::CircuitModel::D;
    for (auto _ : state) {
        const analysis::FitOutcome outcome = analysis::FitCircuit(sweep, model);
        // A failed fit marks the benchmark skipped with the fit's own message instead of reporting
        // the time of a failure.
        if (!outcome.fit) state.SkipWithError(outcome.error.c_str());
        benchmark::DoNotOptimize(outcome);
    }
    state.SetLabel(resonator ? "E on piezo" : "D on electrolytic");
}
BENCHMARK(BM_FitModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FitAuto(benchmark::State& state) {
    const analysis::SweepAnalysis sweep =
        analysis::AnalyseSweep(Sweep1000(sim::DeviceUnderTest::Piezo(), measure::Function::ZThetaD),
                               analysis::ReactanceSign::Open);
    for (auto _ : state) {
        // FitBestCircuit picks the model itself, the "auto" case, on the piezo sweep.
        const analysis::FitOutcome outcome = analysis::FitBestCircuit(sweep);
        if (!outcome.fit) state.SkipWithError(outcome.error.c_str());
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_FitAuto)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every registered benchmark with its arguments.
BENCHMARK_MAIN();
