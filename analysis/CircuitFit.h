#pragma once

#include "analysis/SweepAnalysis.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::analysis {

// The equivalent circuits offered for a fit:
//   A  inductor with core loss: Rs in series with (L parallel Rp)
//   B  inductor with winding capacitance: (Rs in series with L) parallel Cp
//   C  resistor with parasitics: Ls in series with (R parallel Cp)
//   D  capacitor: Rs, Ls and C in series
//   E  resonator: (Rs, Ls, Cs in series) parallel C0
enum class CircuitModel { A, B, C, D, E };
constexpr CircuitModel kAllCircuitModels[] = {CircuitModel::A, CircuitModel::B, CircuitModel::C,
                                              CircuitModel::D, CircuitModel::E};

struct ModelElement {
    std::string_view name;  // "Rs", "L", "Cp" ...
    std::string_view unit;  // "ohm", "H", "F"
};

char ModelLetter(CircuitModel model);
// "A" to "E"; no value for anything else.
std::optional<CircuitModel> ModelFromLetter(std::string_view letter);
// The model's impedance with `values` (one per element, in the order of the
// model's description; the fitted curve is drawn from it).
Complex ModelImpedance(CircuitModel model, std::span<const double> values, double frequencyHz);

struct FittedElement {
    std::string_view name;
    std::string_view unit;
    double value = 0.0;
};

struct CircuitFit {
    CircuitModel model = CircuitModel::D;
    std::vector<FittedElement> elements;
    // sqrt(mean |Zmodel - Zmeasured|^2 / |Zmeasured|^2) over the points.
    double rmsRelativeResidual = 0.0;
};

// A fit, or the reason there is none (no numbers then).
struct FitOutcome {
    std::optional<CircuitFit> fit;
    std::string error;
};

// Complex least squares on Z with relative weighting (each point's error
// divided by its |Z|), solved by Levenberg-Marquardt on the logarithms of the
// element values, from starting values read off the curve (low- and
// high-frequency asymptotes, the resonance).
FitOutcome FitCircuit(const SweepAnalysis& analysis, CircuitModel model);

// Two fits tie when the larger residual is within 10 % of the smaller, or
// within the readings' own resolution of it.
bool ResidualsTie(double a, double b);

// "auto": every model, the lowest residual wins, ties going to the model
// with fewer elements.
FitOutcome FitBestCircuit(const SweepAnalysis& analysis);

}  // namespace kvx::analysis
