/*
 * Builds analysis::Sweep objects from a simulated device as the instrument would answer a poll. At
 * each frequency the device's impedance is optionally multiplied by a seeded complex Gaussian
 * factor. It is then expressed in the chosen function's pair by the simulator's PrimaryOf and
 * SecondaryOf, and passed through AsAnswered. A DC resistance sweep gets no secondary reading.
 */
#pragma once

// Sweeps of the simulated devices as the instrument would answer them: the
// device model's impedance, optionally with the instrument's noise, expressed
// in a function's pair and rounded to the six digits of a poll answer.
#include "analysis/Sweep.h"
#include "sim/DeviceUnderTest.h"
#include "sim/Measurement.h"
#include "sim/ValueText.h"

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace kvx::test {

// Formats the value through sim::ValueText with 5 and parses it back, so only the digits that text
// carries survive. A leading '+' is skipped because std::from_chars does not accept one; if
// parsing fails, 0.0 is returned.
inline double AsAnswered(double value) {
    const std::string text = sim::ValueText(value, 5);
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    double read = 0.0;
    std::from_chars(first, text.data() + text.size(), read);
    return read;
}

inline std::vector<double> LogFrequencies(double fromHz, double toHz, int count) {
    std::vector<double> frequencies;
    for (int i = 0; i < count; ++i)
        frequencies.push_back(fromHz * std::pow(toHz / fromHz, i / double(count - 1)));
    return frequencies;
}

inline analysis::Sweep SimulatedSweep(const sim::DeviceUnderTest& device,
                                      measure::Function function,
                                      const std::vector<double>& frequencies, double noise = 0.0,
                                      unsigned seed = 7) {
    std::mt19937_64 random(seed);
    // The distribution needs a positive spread, so 1.0 stands there when noise is off; it is never
    // drawn from then. The fixed default seed makes noisy sweeps repeat exactly.
    std::normal_distribution<double> normal(0.0, noise > 0.0 ? noise : 1.0);
    analysis::Sweep sweep;
    sweep.function = function;
    for (double f : frequencies) {
        sim::Sample sample;
        sample.frequencyHz = f;
        sample.impedance = device.impedance(f);
        sample.dcResistance = device.dcResistance();
        if (noise > 0.0)
            sample.impedance *= std::complex<double>(1.0 + normal(random), normal(random));
        analysis::SweepPoint point;
        point.frequencyHz = f;
        point.level = 1.0;
        point.primary = AsAnswered(sim::PrimaryOf(function, sample));
        if (function != measure::Function::Dcr)
            point.secondary = AsAnswered(sim::SecondaryOf(function, sample));
        sweep.points.push_back(point);
    }
    return sweep;
}

}  // namespace kvx::test
