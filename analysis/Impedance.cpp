/*
 * Converts between the two readings an LCR instrument reports for each measurement function and
 * the complex impedance R + jX, and derives every series and parallel quantity of one point from
 * that impedance. ImpedanceFromPair turns a pair into Z: series functions build Z directly, and
 * parallel ones (Cp, Lp, Rp) build the admittance G + jB and invert it. PairFromImpedance goes the
 * other way by picking two fields that QuantitiesOf fills. The remaining helpers give the all-NaN,
 * DC-only or sign-free subsets of those quantities. Frequency enters only as the angular frequency
 * w = 2 pi f.
 */
#include "analysis/Impedance.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kvx::analysis {

namespace {

// Marks every quantity that does not apply to a point.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Omega(double frequencyHz) { return 2.0 * std::numbers::pi * frequencyHz; }

// The phase magnitude of a point whose |X|/R is `ratio` (Q, or 1/D): above
// 90 degrees when R is negative.
double PhaseMagnitude(double ratio) { return std::atan2(1.0, 1.0 / ratio); }

// Only Capacitive negates, so Open and Inductive both give a positive reactance or phase; this is
// how Open yields the inductive impedance.
double Signed(double magnitude, ReactanceSign sign) {
    return sign == ReactanceSign::Capacitive ? -magnitude : magnitude;
}

// Rejects a result with a NaN or infinite part, such as the reactance -1/(w * 0) of a zero
// capacitance.
std::optional<Complex> Finite(Complex z) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return std::nullopt;
    return z;
}

// Inverts the admittance G + jB into an impedance. Zero admittance or a non-finite input gives no
// value, and the inverse itself must also be finite.
std::optional<Complex> FromAdmittance(double g, double b) {
    const Complex y(g, b);
    if (!std::isfinite(g) || !std::isfinite(b) || y == Complex(0.0, 0.0)) return std::nullopt;
    return Finite(1.0 / y);
}

}  // namespace

bool LeavesReactanceSignOpen(measure::Function function) {
    using F = measure::Function;
    return function == F::RsQ || function == F::RpQ || function == F::ZD || function == F::ZQ;
}

std::optional<Complex> ImpedanceFromPair(measure::Function function, double primary,
                                         double secondary, double frequencyHz, ReactanceSign sign) {
    using F = measure::Function;
    const double w = Omega(frequencyHz);
    switch (function) {
        case F::CsRs:  // Cs-Rs
            // X = -1/(wCs). For example, 1 uF at 1 kHz gives w = 6283.2 and X = -159.15 ohm.
            return Finite({secondary, -1.0 / (w * primary)});
        case F::CsD: {  // Cs-D
            const double x = -1.0 / (w * primary);
            // D = R/|X|, so R = D|X|; the fabs keeps R positive although X is negative.
            return Finite({secondary * std::fabs(x), x});
        }
        case F::CpRp:  // Cp-Rp
            // A parallel capacitance has the positive susceptance B = wCp and the conductance G =
            // 1/Rp.
            return FromAdmittance(1.0 / secondary, w * primary);
        case F::CpD: {  // Cp-D
            const double b = w * primary;
            return FromAdmittance(secondary * std::fabs(b), b);
        }
        case F::LpRp:  // Lp-Rp
            // A parallel inductance has the negative susceptance B = -1/(wLp).
            return FromAdmittance(1.0 / secondary, -1.0 / (w * primary));
        case F::LpQ: {  // Lp-Q
            const double b = -1.0 / (w * primary);
            // Q = |B|/G, so G = |B|/Q.
            return FromAdmittance(std::fabs(b) / secondary, b);
        }
        case F::LsRs:  // Ls-Rs
            return Finite({secondary, w * primary});
        case F::LsQ: {  // Ls-Q
            const double x = w * primary;
            // Q = |X|/R, so R = |X|/Q. For example, 1 mH at 1 kHz gives X = 6.283 ohm, and Q = 10
            // gives R = 0.628 ohm.
            return Finite({std::fabs(x) / secondary, x});
        }
        case F::RsQ:  // Rs-Q
            // |X| = Q R, taken as a magnitude so that only `sign` decides the reactance's sign.
            return Finite({primary, Signed(std::fabs(secondary * primary), sign)});
        case F::RpQ: {  // Rp-Q: |B| = Q G; a capacitive part has B > 0
            const double g = 1.0 / primary;
            return FromAdmittance(g, -Signed(std::fabs(secondary * g), sign));
        }
        case F::RX:  // R-X
            return Finite({primary, secondary});
        case F::ZThetaR:  // Z-thr
            return Finite(std::polar(primary, secondary));
        case F::ZThetaD:  // Z-thd
            // Converts the phase from degrees to radians.
            return Finite(std::polar(primary, secondary * std::numbers::pi / 180.0));
        case F::ZD:  // Z-D
            // The phase magnitude is atan2(1, D). D = 1 gives 45 degrees, which is made negative
            // for a capacitive part.
            return Finite(std::polar(primary, Signed(PhaseMagnitude(1.0 / secondary), sign)));
        case F::ZQ:  // Z-Q
            return Finite(std::polar(primary, Signed(PhaseMagnitude(secondary), sign)));
        default:  // DCR and None
            return std::nullopt;
    }
}

// Fills every quantity through QuantitiesOf and returns the two that the function reports, so both
// directions share one set of formulas.
MeasuredPair PairFromImpedance(measure::Function function, Complex impedance, double frequencyHz) {
    using F = measure::Function;
    const DerivedQuantities q = QuantitiesOf(impedance, frequencyHz);
    switch (function) {
        case F::CsRs:
            return {q.csFarad, q.rsOhm};
        case F::CsD:
            return {q.csFarad, q.d};
        case F::CpRp:
            return {q.cpFarad, q.rpOhm};
        case F::CpD:
            return {q.cpFarad, q.d};
        case F::LpRp:
            return {q.lpHenry, q.rpOhm};
        case F::LpQ:
            return {q.lpHenry, q.q};
        case F::LsRs:
            return {q.lsHenry, q.rsOhm};
        case F::LsQ:
            return {q.lsHenry, q.q};
        case F::RsQ:
            return {q.rsOhm, q.q};
        case F::RpQ:
            return {q.rpOhm, q.q};
        case F::RX:
            return {q.rsOhm, q.xsOhm};
        case F::Dcr:
            // DCR reports only the resistance; its secondary is 0.
            return {q.rsOhm, 0.0};
        case F::ZThetaR:
            // Z-thr takes the phase in radians straight from arg rather than from thetaDeg.
            return {q.impedanceOhm, std::arg(impedance)};
        case F::ZThetaD:
            return {q.impedanceOhm, q.thetaDeg};
        case F::ZD:
            return {q.impedanceOhm, q.d};
        case F::ZQ:
            return {q.impedanceOhm, q.q};
        default:
            return {kNaN, kNaN};
    }
}

DerivedQuantities NoQuantities() {
    return {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
}

// Series quantities come from Z, parallel ones from Y = 1/Z. For example, Z = 1 + j1 ohm gives Y =
// 0.5 - j0.5 S, so Rp = 2 ohm and B = -0.5 S.
DerivedQuantities QuantitiesOf(Complex impedance, double frequencyHz) {
    const double w = Omega(frequencyHz);
    const double r = impedance.real();
    const double x = impedance.imag();
    const Complex y = 1.0 / impedance;
    DerivedQuantities q;
    q.impedanceOhm = std::abs(impedance);
    q.thetaDeg = std::arg(impedance) * 180.0 / std::numbers::pi;
    q.rsOhm = r;
    q.xsOhm = x;
    // Positive for a capacitive X < 0, in line with Cs-Rs above.
    q.csFarad = -1.0 / (w * x);
    q.lsHenry = x / w;
    q.rpOhm = 1.0 / y.real();
    q.cpFarad = y.imag() / w;
    // Positive when B < 0, which is inductive.
    q.lpHenry = -1.0 / (w * y.imag());
    q.gSiemens = y.real();
    q.bSiemens = y.imag();
    q.admittanceSiemens = std::abs(y);
    // Both use |X|, so D and Q do not change with the reactance's sign; this is why
    // WithoutReactanceSign keeps them.
    q.d = r / std::fabs(x);
    q.q = std::fabs(x) / r;
    return q;
}

// Starts from all NaN so that every reactive field stays NaN. With no reactance, series and
// parallel resistance are the same value.
DerivedQuantities QuantitiesOfDcResistance(double ohm) {
    DerivedQuantities q = NoQuantities();
    q.impedanceOhm = std::fabs(ohm);
    q.rsOhm = ohm;
    q.rpOhm = ohm;
    q.gSiemens = 1.0 / ohm;
    q.admittanceSiemens = 1.0 / std::fabs(ohm);
    return q;
}

// The blanked fields are the ones that flip with the sign of X. |Z|, Rs, Rp = (R^2 + X^2)/R, G and
// |Y| depend only on X^2.
DerivedQuantities WithoutReactanceSign(DerivedQuantities q) {
    q.thetaDeg = q.xsOhm = q.csFarad = q.lsHenry = kNaN;
    q.cpFarad = q.lpHenry = q.bSiemens = kNaN;
    return q;
}

}  // namespace kvx::analysis
