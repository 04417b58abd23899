#pragma once

#include "measure/Vocabulary.h"

#include <optional>
#include <vector>

namespace kvx::analysis {

// What a sweep varies from point to point.
enum class SweepVariable { Frequency, VoltageLevel, CurrentLevel };

// One point of a sweep as measured: its test signal and the measured pair,
// in full precision. A point without a reading (not measured, or beyond
// what the instrument could state) has no primary.
struct SweepPoint {
    double frequencyHz = 0.0;
    double level = 0.0;  // V, or mA for a current level
    // The pair in the function's own units: F, H or ohm for the primary;
    // ohm, radian (Z_theta_r), degree (Z_theta_d) or a plain ratio for the
    // secondary. DCR has no secondary.
    std::optional<double> primary;
    std::optional<double> secondary;
};

// A sweep in memory: the measurement function (None when the sweep was
// never set), what was swept, and the points in the order measured.
struct Sweep {
    measure::Function function = measure::Function::None;
    SweepVariable variable = SweepVariable::Frequency;
    std::vector<SweepPoint> points;
};

}  // namespace kvx::analysis
