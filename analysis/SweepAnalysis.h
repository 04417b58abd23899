#pragma once

#include "analysis/Impedance.h"
#include "analysis/Sweep.h"

#include <optional>
#include <vector>

namespace kvx::analysis {

// One point with its impedance (when the pair states one) and every
// quantity derived from it.
struct AnalysedPoint {
    SweepPoint measured;
    std::optional<Complex> impedance;
    DerivedQuantities quantities;
};

// A sweep turned into impedances. `sign` is the reactance's sign in use:
// given by the function itself, or chosen by hand (`signChosenByHand`) for
// the functions that leave it open; Open when nobody chose it, in which case
// the points carry only the quantities that do not depend on it.
struct SweepAnalysis {
    measure::Function function = measure::Function::None;
    SweepVariable variable = SweepVariable::Frequency;
    ReactanceSign sign = ReactanceSign::Open;
    bool signChosenByHand = false;
    std::vector<AnalysedPoint> points;

    // A frequency sweep whose impedances are known: resonance and fit apply.
    bool hasImpedanceCurve() const;
};

// `chosenSign` counts only for the functions that leave the sign open.
SweepAnalysis AnalyseSweep(const Sweep& sweep, ReactanceSign chosenSign);

}  // namespace kvx::analysis
