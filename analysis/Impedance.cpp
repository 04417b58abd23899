#include "analysis/Impedance.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kvx::analysis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Omega(double frequencyHz) { return 2.0 * std::numbers::pi * frequencyHz; }

// The phase magnitude of a point whose |X|/R is `ratio` (Q, or 1/D): above
// 90 degrees when R is negative.
double PhaseMagnitude(double ratio) { return std::atan2(1.0, 1.0 / ratio); }

double Signed(double magnitude, ReactanceSign sign) {
    return sign == ReactanceSign::Capacitive ? -magnitude : magnitude;
}

std::optional<Complex> Finite(Complex z) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return std::nullopt;
    return z;
}

std::optional<Complex> FromAdmittance(double g, double b) {
    const Complex y(g, b);
    if (!std::isfinite(g) || !std::isfinite(b) || y == Complex(0.0, 0.0)) return std::nullopt;
    return Finite(1.0 / y);
}

}  // namespace

bool LeavesReactanceSignOpen(int function) {
    return function == 9 || function == 10 || function == 15 || function == 16;
}

std::optional<Complex> ImpedanceFromPair(int function, double primary, double secondary,
                                         double frequencyHz, ReactanceSign sign) {
    const double w = Omega(frequencyHz);
    switch (function) {
        case 1:  // Cs-Rs
            return Finite({secondary, -1.0 / (w * primary)});
        case 2: {  // Cs-D
            const double x = -1.0 / (w * primary);
            return Finite({secondary * std::fabs(x), x});
        }
        case 3:  // Cp-Rp
            return FromAdmittance(1.0 / secondary, w * primary);
        case 4: {  // Cp-D
            const double b = w * primary;
            return FromAdmittance(secondary * std::fabs(b), b);
        }
        case 5:  // Lp-Rp
            return FromAdmittance(1.0 / secondary, -1.0 / (w * primary));
        case 6: {  // Lp-Q
            const double b = -1.0 / (w * primary);
            return FromAdmittance(std::fabs(b) / secondary, b);
        }
        case 7:  // Ls-Rs
            return Finite({secondary, w * primary});
        case 8: {  // Ls-Q
            const double x = w * primary;
            return Finite({std::fabs(x) / secondary, x});
        }
        case 9:  // Rs-Q
            return Finite({primary, Signed(std::fabs(secondary * primary), sign)});
        case 10: {  // Rp-Q: |B| = Q G; a capacitive part has B > 0
            const double g = 1.0 / primary;
            return FromAdmittance(g, -Signed(std::fabs(secondary * g), sign));
        }
        case 11:  // R-X
            return Finite({primary, secondary});
        case 13:  // Z-thr
            return Finite(std::polar(primary, secondary));
        case 14:  // Z-thd
            return Finite(std::polar(primary, secondary * std::numbers::pi / 180.0));
        case 15:  // Z-D
            return Finite(std::polar(primary, Signed(PhaseMagnitude(1.0 / secondary), sign)));
        case 16:  // Z-Q
            return Finite(std::polar(primary, Signed(PhaseMagnitude(secondary), sign)));
        default:  // DCR and numbers outside the table
            return std::nullopt;
    }
}

MeasuredPair PairFromImpedance(int function, Complex impedance, double frequencyHz) {
    const DerivedQuantities q = QuantitiesOf(impedance, frequencyHz);
    switch (function) {
        case 1:
            return {q.csFarad, q.rsOhm};
        case 2:
            return {q.csFarad, q.d};
        case 3:
            return {q.cpFarad, q.rpOhm};
        case 4:
            return {q.cpFarad, q.d};
        case 5:
            return {q.lpHenry, q.rpOhm};
        case 6:
            return {q.lpHenry, q.q};
        case 7:
            return {q.lsHenry, q.rsOhm};
        case 8:
            return {q.lsHenry, q.q};
        case 9:
            return {q.rsOhm, q.q};
        case 10:
            return {q.rpOhm, q.q};
        case 11:
            return {q.rsOhm, q.xsOhm};
        case 12:
            return {q.rsOhm, 0.0};
        case 13:
            return {q.impedanceOhm, std::arg(impedance)};
        case 14:
            return {q.impedanceOhm, q.thetaDeg};
        case 15:
            return {q.impedanceOhm, q.d};
        case 16:
            return {q.impedanceOhm, q.q};
        default:
            return {kNaN, kNaN};
    }
}

DerivedQuantities NoQuantities() {
    return {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
}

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
    q.csFarad = -1.0 / (w * x);
    q.lsHenry = x / w;
    q.rpOhm = 1.0 / y.real();
    q.cpFarad = y.imag() / w;
    q.lpHenry = -1.0 / (w * y.imag());
    q.gSiemens = y.real();
    q.bSiemens = y.imag();
    q.admittanceSiemens = std::abs(y);
    q.d = r / std::fabs(x);
    q.q = std::fabs(x) / r;
    return q;
}

DerivedQuantities QuantitiesOfDcResistance(double ohm) {
    DerivedQuantities q = NoQuantities();
    q.impedanceOhm = std::fabs(ohm);
    q.rsOhm = ohm;
    q.rpOhm = ohm;
    q.gSiemens = 1.0 / ohm;
    q.admittanceSiemens = 1.0 / std::fabs(ohm);
    return q;
}

DerivedQuantities WithoutReactanceSign(DerivedQuantities q) {
    q.thetaDeg = q.xsOhm = q.csFarad = q.lsHenry = kNaN;
    q.cpFarad = q.lpHenry = q.bSiemens = kNaN;
    return q;
}

}  // namespace kvx::analysis
