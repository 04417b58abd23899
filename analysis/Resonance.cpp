#include "analysis/Resonance.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvx::analysis {

namespace {

struct CurvePoint {
    double logF;
    Complex z;
    Complex y;
    double thetaDeg;
};

// The points that have an impedance, by rising frequency, one per frequency.
std::vector<CurvePoint> Curve(const SweepAnalysis& analysis) {
    std::vector<CurvePoint> curve;
    for (const AnalysedPoint& point : analysis.points) {
        if (!point.impedance || !(point.measured.frequencyHz > 0.0)) continue;
        const Complex z = *point.impedance;
        curve.push_back(
            {std::log(point.measured.frequencyHz), z, 1.0 / z, point.quantities.thetaDeg});
    }
    std::stable_sort(curve.begin(), curve.end(),
                     [](const CurvePoint& a, const CurvePoint& b) { return a.logF < b.logF; });
    curve.erase(
        std::unique(curve.begin(), curve.end(),
                    [](const CurvePoint& a, const CurvePoint& b) { return a.logF == b.logF; }),
        curve.end());
    return curve;
}

// The log frequency where |Y| (series) or |Z| (parallel) falls to `level`,
// walking outwards from `inner` by `direction`; none when the sweep ends
// first or the inner point is already below.
std::optional<double> BandEdge(const std::vector<CurvePoint>& curve, std::size_t inner,
                               int direction, ResonanceKind kind, double level) {
    const auto magnitude = [&](std::size_t i) {
        return kind == ResonanceKind::Series ? std::abs(curve[i].y) : std::abs(curve[i].z);
    };
    if (magnitude(inner) < level) return std::nullopt;
    std::size_t above = inner;
    while (true) {
        if ((direction < 0 && above == 0) || (direction > 0 && above + 1 == curve.size())) {
            return std::nullopt;
        }
        const std::size_t below = direction < 0 ? above - 1 : above + 1;
        if (magnitude(below) < level) {
            const double a = std::log(magnitude(above));
            const double b = std::log(magnitude(below));
            const double t = (std::log(level) - a) / (b - a);
            return curve[above].logF + t * (curve[below].logF - curve[above].logF);
        }
        above = below;
    }
}

// The resonance between curve points k and k + 1, where the smooth quantity
// (Xs or B) goes from below zero to zero or above.
Resonance ResonanceBetween(const std::vector<CurvePoint>& curve, std::size_t k,
                           ResonanceKind kind) {
    const bool series = kind == ResonanceKind::Series;
    const CurvePoint& a = curve[k];
    const CurvePoint& b = curve[k + 1];
    const double qa = series ? a.z.imag() : a.y.imag();
    const double qb = series ? b.z.imag() : b.y.imag();
    const double t = -qa / (qb - qa);
    const double logF0 = a.logF + t * (b.logF - a.logF);
    // The loss in the same form: Rs at a series resonance, G at a parallel one.
    const double lossA = series ? a.z.real() : a.y.real();
    const double lossB = series ? b.z.real() : b.y.real();
    const double loss = lossA + t * (lossB - lossA);

    Resonance resonance;
    resonance.frequencyHz = std::exp(logF0);
    resonance.kind = kind;
    // At the resonance |Y| = 1/Rs (series), |Z| = 1/G (parallel).
    const double halfPower = 1.0 / (loss * std::sqrt(2.0));
    const std::optional<double> low = BandEdge(curve, k, -1, kind, halfPower);
    const std::optional<double> high = BandEdge(curve, k + 1, +1, kind, halfPower);
    if (loss > 0.0 && low && high) {
        resonance.q = resonance.frequencyHz / (std::exp(*high) - std::exp(*low));
        resonance.qMethod = QMethod::Bandwidth;
    } else {
        const double slope = (qb - qa) / (b.logF - a.logF);  // f dX/df, or f dB/df
        resonance.q = std::fabs(slope) / (2.0 * loss);
        resonance.qMethod = QMethod::ReactanceOverResistance;
    }
    return resonance;
}

}  // namespace

std::vector<Resonance> FindResonances(const SweepAnalysis& analysis) {
    std::vector<Resonance> resonances;
    if (!analysis.hasImpedanceCurve()) return resonances;
    const std::vector<CurvePoint> curve = Curve(analysis);
    std::optional<std::size_t> lastClear;  // last point whose phase is clearly off zero
    for (std::size_t i = 0; i < curve.size(); ++i) {
        if (!(std::fabs(curve[i].thetaDeg) >= kResonancePhaseSwingDeg)) continue;
        if (lastClear && (curve[*lastClear].thetaDeg < 0.0) != (curve[i].thetaDeg < 0.0)) {
            const ResonanceKind kind =
                curve[*lastClear].thetaDeg < 0.0 ? ResonanceKind::Series : ResonanceKind::Parallel;
            for (std::size_t k = *lastClear; k < i; ++k) {
                const bool series = kind == ResonanceKind::Series;
                const double here = series ? curve[k].z.imag() : curve[k].y.imag();
                const double next = series ? curve[k + 1].z.imag() : curve[k + 1].y.imag();
                if (here < 0.0 && next >= 0.0) {
                    resonances.push_back(ResonanceBetween(curve, k, kind));
                    break;
                }
            }
        }
        lastClear = i;
    }
    return resonances;
}

}  // namespace kvx::analysis
