#pragma once

#include "analysis/SweepAnalysis.h"

#include <vector>

namespace kvx::analysis {

// Series: the reactance turns from capacitive to inductive (|Z| has its
// minimum); parallel: from inductive to capacitive (|Z| has its maximum).
enum class ResonanceKind { Series, Parallel };

// How Q was found: from the 3 dB bandwidth of |Y| (series) or |Z|
// (parallel) when the sweep holds both of its edges, otherwise from the
// reactance over the resistance at the nearest points, Q = f |dX/df| / 2R
// (B and G at a parallel resonance).
enum class QMethod { Bandwidth, ReactanceOverResistance };

struct Resonance {
    double frequencyHz = 0.0;
    ResonanceKind kind = ResonanceKind::Series;
    double q = 0.0;
    QMethod qMethod = QMethod::ReactanceOverResistance;
};

// The phase must swing past this many degrees on both sides of a sign change
// of the reactance for it to count: noise around a near-zero phase is no
// resonance.
constexpr double kResonancePhaseSwingDeg = 1.0;

// Every self-resonance of a frequency sweep, lowest frequency first. The
// frequency is interpolated on a logarithmic frequency scale in the quantity
// that passes smoothly through zero there: Xs at a series resonance, B at a
// parallel one. Empty when the sweep has no impedance curve.
std::vector<Resonance> FindResonances(const SweepAnalysis& analysis);

}  // namespace kvx::analysis
