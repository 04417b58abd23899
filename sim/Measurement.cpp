/*
 * Turns one Sample (an impedance at a test frequency, plus DC resistance and AC levels) into the
 * values an instrument function, monitor or range choice needs. Small helpers derive series and
 * parallel quantities from Z and Y = 1/Z. Ratio turns division by zero into infinity. Range tables
 * list nominal ohms from the highest range at index 0; AutoRange and BeyondRange share them for
 * impedance and DC resistance.
 */
#include "sim/Measurement.h"

#include "measure/Vocabulary.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace kvx::sim {

namespace {

// The DC table differs only in its two lowest ranges, 10 and 1 ohm instead of 30 and 10.
constexpr std::array<double, kRangeCount> kImpedanceRanges = {100e3, 30e3,  10e3, 3e3, 1e3,
                                                              300.0, 100.0, 30.0, 10.0};
constexpr std::array<double, kRangeCount> kDcrRanges = {100e3, 30e3,  10e3, 3e3, 1e3,
                                                        300.0, 100.0, 10.0, 1.0};
// The top range reaches 100 Mohm. Each other range reaches four times its nominal value; for
// example, 1 kohm reaches 4 kohm.
constexpr double kTopRangeReachOhm = 100e6;
constexpr double kRangeReachFactor = 4.0;
// Below this quality factor a part counts as a resistor for AUTO LCZ.
constexpr double kResistiveQ = 0.1;
constexpr double kSeriesBelowOhm = 1e3;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double Omega(const Sample& sample) { return 2.0 * std::numbers::pi * sample.frequencyHz; }
double R(const Sample& sample) { return sample.impedance.real(); }
double X(const Sample& sample) { return sample.impedance.imag(); }
std::complex<double> Y(const Sample& sample) { return 1.0 / sample.impedance; }

// Division that gives infinity instead of a trap or a NaN surprise.
double Ratio(double numerator, double denominator) {
    return denominator == 0.0 ? kInfinity : numerator / denominator;
}

double D(const Sample& sample) { return Ratio(R(sample), std::fabs(X(sample))); }
double Q(const Sample& sample) { return Ratio(std::fabs(X(sample)), R(sample)); }
// Cs = -1/(wX), so a capacitor's negative reactance gives a positive value and an inductor gives a
// negative one.
double Cs(const Sample& sample) { return Ratio(-1.0, Omega(sample) * X(sample)); }
double Cp(const Sample& sample) { return Y(sample).imag() / Omega(sample); }
double Ls(const Sample& sample) { return X(sample) / Omega(sample); }
double Lp(const Sample& sample) { return Ratio(-1.0, Omega(sample) * Y(sample).imag()); }
double Rp(const Sample& sample) { return Ratio(1.0, Y(sample).real()); }
double Theta(const Sample& sample) { return std::arg(sample.impedance); }

}  // namespace

double RangeOhms(int range, bool dcr) {
    const auto& table = dcr ? kDcrRanges : kImpedanceRanges;
    if (range < 0 || range >= kRangeCount) return 0.0;
    return table[static_cast<std::size_t>(range)];
}

// Picks the range nearest on a log scale. For example, 500 ohm gives |ln 0.5| = 0.69 for 1 kohm
// and |ln 1.67| = 0.51 for 300 ohm, so 300 ohm wins. Zero, negative or NaN gives the lowest range
// and infinity the highest; a tie keeps the higher range.
int AutoRange(double ohms, bool dcr) {
    if (!(ohms > 0.0)) return kRangeCount - 1;
    if (!std::isfinite(ohms)) return 0;
    int best = 0;
    for (int range = 1; range < kRangeCount; ++range) {
        if (std::fabs(std::log(ohms / RangeOhms(range, dcr))) <
            std::fabs(std::log(ohms / RangeOhms(best, dcr)))) {
            best = range;
        }
    }
    return best;
}

bool BeyondRange(double ohms, int range, bool dcr) {
    const double reach = range == 0 ? kTopRangeReachOhm : kRangeReachFactor * RangeOhms(range, dcr);
    // Non-finite values, such as Cs at zero reactance, are always beyond range.
    return !std::isfinite(ohms) || ohms > reach;
}

// Dcr uses the separately measured DC resistance, not the impedance. Any function not listed shows
// |Z|.
double PrimaryOf(measure::Function function, const Sample& sample) {
    using F = measure::Function;
    switch (function) {
        case F::CsRs:
        case F::CsD:
            return Cs(sample);
        case F::CpRp:
        case F::CpD:
            return Cp(sample);
        case F::LpRp:
        case F::LpQ:
            return Lp(sample);
        case F::LsRs:
        case F::LsQ:
            return Ls(sample);
        case F::RsQ:
        case F::RX:
            return R(sample);
        case F::RpQ:
            return Rp(sample);
        case F::Dcr:
            return sample.dcResistance;
        default:
            return std::abs(sample.impedance);
    }
}

double SecondaryOf(measure::Function function, const Sample& sample) {
    using F = measure::Function;
    switch (function) {
        case F::CsRs:
        case F::LsRs:
            return R(sample);
        case F::CpRp:
        case F::LpRp:
            return Rp(sample);
        case F::CsD:
        case F::CpD:
        case F::ZD:
            return D(sample);
        case F::LpQ:
        case F::LsQ:
        case F::RsQ:
        case F::RpQ:
        case F::ZQ:
            return Q(sample);
        case F::RX:
            return X(sample);
        case F::ZThetaR:
            return Theta(sample);
        // ZThetaR gives the phase in radians and ZThetaD in degrees. Functions without a secondary
        // give 0.
        case F::ZThetaD:
            return Theta(sample) * 180.0 / std::numbers::pi;
        default:
            return 0.0;
    }
}

// Monitors 1 to 3 and 8 to 14 are matched by number, the rest through measure's constants. Unknown
// numbers give 0.
double MonitorOf(int monitor, measure::Function function, double nominal, const Sample& sample) {
    switch (monitor) {
        case 1:
            return std::abs(sample.impedance);
        case 2:
            return D(sample);
        case 3:
            return Q(sample);
        case measure::kMonitorVac:
            return sample.vac;
        case measure::kMonitorIac:
            return sample.iac;
        case measure::kMonitorAbs:
            return PrimaryOf(function, sample) - nominal;
        case measure::kMonitorRel:
            // Gives the deviation in percent; for example, 102 nF against a nominal 100 nF gives
            // 2. A zero nominal gives infinity.
            return Ratio(PrimaryOf(function, sample) - nominal, std::fabs(nominal)) * 100.0;
        case 8:
            return Theta(sample);
        case 9:
            return Theta(sample) * 180.0 / std::numbers::pi;
        case 10:
            return R(sample);
        case 11:
            return X(sample);
        case 12:
            return Y(sample).real();
        case 13:
            return Y(sample).imag();
        case 14:
            return std::abs(Y(sample));
        default:
            return 0.0;
    }
}

// At 1 kohm and above, parallel quantities are chosen; below, series ones. A reactance under a
// tenth of the resistance counts as a resistor, so 100 + 5j ohm gives RsQ. Otherwise the
// reactance's sign picks C or L.
measure::Function AutoLczFunction(std::complex<double> impedance) {
    using F = measure::Function;
    const bool series = std::abs(impedance) < kSeriesBelowOhm;
    if (std::fabs(impedance.imag()) < kResistiveQ * std::fabs(impedance.real())) {
        return series ? F::RsQ : F::RpQ;
    }
    if (impedance.imag() < 0.0) return series ? F::CsD : F::CpD;
    return series ? F::LsQ : F::LpQ;
}

}  // namespace kvx::sim
