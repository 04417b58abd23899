// A Cs-Rs sweep of the simulated capacitor from 10 Hz to 100 kHz, printed as
// a table, then the cost of the instrument's answers.
#include "sim/SimulatedInstrument.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

// The sweep in PrintSweep spans four decades at this density: points 0 to 40, so 41 frequencies
// with 10 Hz and 100 kHz both included.
constexpr int kPointsPerDecade = 10;

// Sets the frequency, waits out the measurement and reads "FETC?".
std::string MeasureAt(kvx::sim::SimulatedInstrument& instrument, kvx::sim::SimTime& now,
                      double hertz) {
    char line[64];
    // "%.2f" of the largest frequency, 100000.00, leaves the 64-byte buffer far from full.
    std::snprintf(line, sizeof line, "FREQ %.2f", hertz);
    instrument.receiveLine(line, now);
    now += 1s;
    // at(0) throws std::out_of_range if the query produced no answer line.
    std::string answer = instrument.receiveLine("FETC?", now).at(0).text;
    // Moving on again after the fetch puts the next command a second after this one.
    now += 1s;
    return answer;
}

void PrintSweep() {
    kvx::sim::SimulatedInstrument instrument;  // 100 nF, ESR 0.05 ohm, D 0.001
    kvx::sim::SimTime now{};
    instrument.receiveLine("FUNC Cs-Rs", now);
    std::printf("Cs-Rs sweep of the %s\n", instrument.device().description().c_str());
    std::printf("%12s %16s %16s\n", "Freq(Hz)", "Cs(F)", "Rs(ohm)");
    for (int point = 0; point <= 4 * kPointsPerDecade; ++point) {
        // Point 0 gives 10 Hz, point 10 gives 100 Hz, and point 40 gives 10 × 10^4 = 100 kHz.
        const double hertz = 10.0 * std::pow(10.0, static_cast<double>(point) / kPointsPerDecade);
        const std::string answer = MeasureAt(instrument, now, hertz);
        char* rest = nullptr;
        const double cs = std::strtod(answer.c_str(), &rest);
        // The answer is read as two numbers; rest + 1 skips the single separator character left
        // after Cs.
        const double rs = std::strtod(rest + 1, nullptr);
        std::printf("%12.2f %16.6e %16.6e\n", hertz, cs, rs);
    }
    std::printf("\n");
}

void PollAnswer(benchmark::State& state) {
    kvx::sim::SimulatedInstrument instrument;
    // The comparator, AUX and both monitors are set once at time zero, before the loop, so every
    // timed poll answers with that setup.
    instrument.receiveLine("COMP:STAT ON;:COMP:AUX ON;:FUNC:MON1 VAC;:FUNC:MON2 PER", 0s);
    kvx::sim::SimTime now = 1s;
    for (auto _ : state) {
        now += 1s;  // a new reading every time
        benchmark::DoNotOptimize(instrument.receiveLine("FETC:IMP?", now));
    }
}
BENCHMARK(PollAnswer);

void SweepPoint(benchmark::State& state) {
    kvx::sim::SimulatedInstrument instrument;
    kvx::sim::SimTime now{};
    double hertz = 10.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeasureAt(instrument, now, hertz));
        // From 10 Hz, 97 steps of 10% reach about 103.5 kHz, which is measured once before
        // wrapping back to 10 Hz, so each cycle has 98 points.
        hertz = hertz >= 100e3 ? 10.0 : hertz * 1.1;
    }
}
BENCHMARK(SweepPoint);

}  // namespace

int main(int argc, char** argv) {
    // The table is printed before the library parses the arguments, so it appears even when
    // benchmarks are filtered.
    PrintSweep();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
