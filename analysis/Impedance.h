#pragma once

#include "measure/Vocabulary.h"

#include <complex>
#include <optional>

namespace kvx::analysis {

using Complex = std::complex<double>;

// The sign of the reactance where the measured pair leaves it open.
enum class ReactanceSign { Open, Capacitive, Inductive };

// True for the functions whose pair does not tell a capacitive part from an
// inductive one: Rs-Q, Rp-Q, Z-D and Z-Q.
bool LeavesReactanceSignOpen(measure::Function function);

// The impedance R + jX that a function's pair states at a frequency. For a
// function that leaves the sign open, `sign` decides it (Open gives the
// inductive one; callers blank what depends on it). No value for DCR, for
// None and for pairs that state no finite
// impedance (a zero capacitance, a non-finite value).
std::optional<Complex> ImpedanceFromPair(measure::Function function, double primary,
                                         double secondary, double frequencyHz, ReactanceSign sign);

// The pair a function gives for an impedance, as the instrument computes it
// (D = R/|X|, Q = |X|/R, Cs = -1/(wX), Lp = -1/(wB) ...). DCR gives R.
struct MeasuredPair {
    double primary = 0.0;
    double secondary = 0.0;
};
MeasuredPair PairFromImpedance(measure::Function function, Complex impedance, double frequencyHz);

// Every quantity of one point in SI base units (ohm, degree for theta,
// farad, henry, siemens; D and Q plain ratios). A quantity that does not
// apply is NaN: the reactive ones of a DC resistance, and those that need
// the reactance's sign while it is open.
struct DerivedQuantities {
    double impedanceOhm;  // |Z|
    double thetaDeg;      // arg Z, positive when inductive
    double rsOhm;
    double xsOhm;
    double csFarad;
    double lsHenry;
    double rpOhm;
    double cpFarad;
    double lpHenry;
    double gSiemens;
    double bSiemens;
    double admittanceSiemens;  // |Y|
    double d;
    double q;
};

// All quantities NaN.
DerivedQuantities NoQuantities();
DerivedQuantities QuantitiesOf(Complex impedance, double frequencyHz);
// What a DC resistance gives: |Z|, Rs and Rp, G and |Y|.
DerivedQuantities QuantitiesOfDcResistance(double ohm);
// The quantities that stay when the reactance's sign is unknown: |Z|, Rs,
// Rp, G, |Y|, D and Q.
DerivedQuantities WithoutReactanceSign(DerivedQuantities quantities);

}  // namespace kvx::analysis
