/*
 * Turns a measured sweep into per-point impedances and derived quantities, and tells whether the
 * result forms an impedance curve. AnalyseSweep fixes the reactance sign before converting any
 * point, since both ImpedanceFromPair and hasImpedanceCurve depend on it.
 */
#include "analysis/SweepAnalysis.h"

#include "measure/Vocabulary.h"

namespace kvx::analysis {

// A curve needs a frequency sweep, a function that states an impedance (neither DCR nor the None
// family), and a known reactance sign.
bool SweepAnalysis::hasImpedanceCurve() const {
    return variable == SweepVariable::Frequency && function != measure::Function::Dcr &&
           measure::FunctionFamilyOf(function) != measure::FunctionFamily::None &&
           !(LeavesReactanceSignOpen(function) && sign == ReactanceSign::Open);
}

SweepAnalysis AnalyseSweep(const Sweep& sweep, ReactanceSign chosenSign) {
    SweepAnalysis analysis;
    analysis.function = sweep.function;
    analysis.variable = sweep.variable;
    // For the other functions the pair itself fixes the sign, so `sign` stays Open and chosenSign
    // is ignored.
    if (LeavesReactanceSignOpen(sweep.function)) {
        analysis.sign = chosenSign;
        analysis.signChosenByHand = chosenSign != ReactanceSign::Open;
    }
    analysis.points.reserve(sweep.points.size());
    for (const SweepPoint& point : sweep.points) {
        // Each point starts with no impedance and all quantities NaN, and keeps that state when a
        // reading is missing.
        AnalysedPoint analysed{point, std::nullopt, NoQuantities()};
        if (sweep.function == measure::Function::Dcr) {
            if (point.primary) analysed.quantities = QuantitiesOfDcResistance(*point.primary);
        } else if (point.primary && point.secondary) {
            analysed.impedance = ImpedanceFromPair(sweep.function, *point.primary, *point.secondary,
                                                   point.frequencyHz, analysis.sign);
            if (analysed.impedance) {
                analysed.quantities = QuantitiesOf(*analysed.impedance, point.frequencyHz);
                if (LeavesReactanceSignOpen(sweep.function) &&
                    analysis.sign == ReactanceSign::Open) {
                    // With the sign open, Z was built as inductive. The quantities that depend on
                    // the sign are blanked and the impedance is dropped, so nothing downstream
                    // uses a guessed sign.
                    analysed.quantities = WithoutReactanceSign(analysed.quantities);
                    analysed.impedance.reset();
                }
            }
        }
        analysis.points.push_back(analysed);
    }
    return analysis;
}

}  // namespace kvx::analysis
