// Impedances from every function's pair, the pairs back, and the derived
// quantities of a sweep.
#include "analysis/Impedance.h"
#include "analysis/SweepAnalysis.h"
#include "measure/Vocabulary.h"
#include "sim/DeviceUnderTest.h"
#include "sim/Measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kvx::analysis {
namespace {

// Compares against the larger magnitude, so the tolerance is relative: 1000 and 1000.000001 differ
// by 1e-6, which is exactly 1e-9 times 1000 and passes; two zeros also pass, since 0 <= 0.
bool CloseRelative(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b));
}

// A reactance of exactly zero counts as inductive; the sign is passed to ImpedanceFromPair so that
// pairs which leave it open can still be turned back into an impedance.
ReactanceSign SignOf(Complex z) {
    return z.imag() < 0.0 ? ReactanceSign::Capacitive : ReactanceSign::Inductive;
}

// Each impedance goes into a function's pair and back, and the result is then checked through
// every other function's pair. A back conversion that loses the sign, the resistance or the
// frequency therefore shows up in at least one target function. DC resistance is skipped on both
// sides.
TEST(Impedance, EveryFunctionsPairGivesZAndEveryOtherFunctionsPairBack) {
    // Capacitive, inductive, lossy, nearly lossless, and with a negative
    // resistance as a bad calibration can give.
    const Complex impedances[] = {{0.05, -1591.5}, {2.0, 6283.2}, {1000.0, -12.0},
                                  {3e-3, 4e-7},    {-0.2, -80.0}, {47e3, 47e3}};
    const double frequencies[] = {20.0, 1000.0, 123456.0};
    for (const Complex z : impedances) {
        for (const double f : frequencies) {
            for (const measure::MeasFunctionInfo& fromInfo : measure::MeasFunctions()) {
                const measure::Function from = fromInfo.function;
                if (from == measure::Function::Dcr) continue;
                const MeasuredPair pair = PairFromImpedance(from, z, f);
                // The true sign of z is handed over, so functions that state only magnitudes can
                // be recovered as well.
                const std::optional<Complex> back =
                    ImpedanceFromPair(from, pair.primary, pair.secondary, f, SignOf(z));
                ASSERT_TRUE(back) << fromInfo.name;
                for (const measure::MeasFunctionInfo& toInfo : measure::MeasFunctions()) {
                    const measure::Function to = toInfo.function;
                    if (to == measure::Function::Dcr) continue;
                    const MeasuredPair expected = PairFromImpedance(to, z, f);
                    // Pairs are compared rather than impedances, so every function's own scaling
                    // is tested at 1e-9 relative.
                    const MeasuredPair actual = PairFromImpedance(to, *back, f);
                    EXPECT_TRUE(CloseRelative(actual.primary, expected.primary, 1e-9) &&
                                CloseRelative(actual.secondary, expected.secondary, 1e-9))
                        << fromInfo.name << " -> " << toInfo.name << " at Z = " << z << ", " << f
                        << " Hz: " << actual.primary << ", " << actual.secondary << " instead of "
                        << expected.primary << ", " << expected.secondary;
                }
            }
        }
    }
}

// The analysis side's pair must match the simulated instrument's PrimaryOf and SecondaryOf to
// 1e-12. That agreement is what lets the simulated sweeps in the other tests read back as the
// device's own impedance.
TEST(Impedance, PairsAreTheSimulatedInstrumentsOwn) {
    const sim::DeviceUnderTest parts[] = {sim::DeviceUnderTest::Capacitor(100e-9),
                                          sim::DeviceUnderTest::Choke(),
                                          sim::DeviceUnderTest::CoredInductor()};
    for (const sim::DeviceUnderTest& part : parts) {
        sim::Sample sample;
        sample.frequencyHz = 31622.0;
        sample.impedance = part.impedance(sample.frequencyHz);
        for (const measure::MeasFunctionInfo& info : measure::MeasFunctions()) {
            const measure::Function function = info.function;
            if (function == measure::Function::Dcr) continue;
            const MeasuredPair pair = PairFromImpedance(function, sample.impedance, 31622.0);
            EXPECT_TRUE(CloseRelative(pair.primary, sim::PrimaryOf(function, sample), 1e-12))
                << part.description() << " " << info.name;
            EXPECT_TRUE(CloseRelative(pair.secondary, sim::SecondaryOf(function, sample), 1e-12))
                << part.description() << " " << info.name;
        }
    }
}

// At 1 kHz, w = 6283.19 rad/s, and 100 nF gives X = -1/(w*1e-7) = -1591.549 ohm. Theta is then -90
// degrees plus R/|X| = 3.14e-5 rad in degrees, and Rp = X*X/R is about 5.07e7 ohm, hence the loose
// 1e3 bound.
TEST(Impedance, QuantitiesOfA100nFCapacitorAt1kHz) {
    const double w = 2.0 * std::numbers::pi * 1000.0;
    const Complex z(0.05, -1.0 / (w * 100e-9));
    const DerivedQuantities q = QuantitiesOf(z, 1000.0);
    EXPECT_NEAR(q.csFarad, 100e-9, 1e-20);
    EXPECT_NEAR(q.rsOhm, 0.05, 1e-15);
    EXPECT_NEAR(q.thetaDeg, -90.0 + 0.05 / 1591.549 * 180.0 / std::numbers::pi, 1e-6);
    // A negative reactance read as a series inductance gives a negative henry value rather than
    // NaN.
    EXPECT_LT(q.lsHenry, 0.0);
    EXPECT_NEAR(q.cpFarad, 100e-9, 1e-14);
    EXPECT_NEAR(q.rpOhm, 1591.549 * 1591.549 / 0.05, 1e3);
    EXPECT_NEAR(q.d, 0.05 / 1591.549, 1e-9);
    EXPECT_NEAR(q.q * q.d, 1.0, 1e-12);
    EXPECT_NEAR(q.admittanceSiemens * q.impedanceOhm, 1.0, 1e-12);
    EXPECT_NEAR(q.bSiemens, w * 100e-9, 1e-12);
}

// Z-Q states only |Z| and Q, so the sign of the reactance is open. Without a choice, only
// quantities that do not depend on the sign are filled in, and no impedance curve exists.
TEST(SweepAnalysis, AnOpenSignIsChosenByHandOrLeavesOnlyWhatDoesNotDependOnIt) {
    Sweep sweep;
    sweep.function = measure::FunctionNamed("Z-Q");
    // Frequency 1 kHz, level 1, |Z| = 1591.5 ohm and Q = 3.
    sweep.points = {{1000.0, 1.0, 1591.5, 3.0}};
    const SweepAnalysis open = AnalyseSweep(sweep, ReactanceSign::Open);
    EXPECT_FALSE(open.signChosenByHand);
    EXPECT_FALSE(open.hasImpedanceCurve());
    const DerivedQuantities& q = open.points[0].quantities;
    EXPECT_DOUBLE_EQ(q.impedanceOhm, 1591.5);
    EXPECT_DOUBLE_EQ(q.q, 3.0);
    EXPECT_TRUE(std::isnan(q.thetaDeg) && std::isnan(q.csFarad) && std::isnan(q.bSiemens));

    const SweepAnalysis capacitive = AnalyseSweep(sweep, ReactanceSign::Capacitive);
    EXPECT_TRUE(capacitive.signChosenByHand);
    EXPECT_TRUE(capacitive.hasImpedanceCurve());
    // With Q = 3 the phase magnitude is atan(3) = 71.6 degrees, so a capacitive choice gives about
    // -71.6.
    EXPECT_LT(capacitive.points[0].quantities.thetaDeg, -70.0);
    EXPECT_GT(capacitive.points[0].quantities.csFarad, 0.0);
    EXPECT_GT(AnalyseSweep(sweep, ReactanceSign::Inductive).points[0].quantities.lsHenry, 0.0);

    // A function that states the sign ignores a choice and does not record one.
    sweep.function = measure::FunctionNamed("Cs-D");
    // Cs-D names a capacitance itself, so the Inductive argument below must be ignored.
    sweep.points = {{1000.0, 1.0, 100e-9, 0.001}};
    const SweepAnalysis stated = AnalyseSweep(sweep, ReactanceSign::Inductive);
    EXPECT_FALSE(stated.signChosenByHand);
    EXPECT_NEAR(stated.points[0].quantities.csFarad, 100e-9, 1e-18);
}

// A DC resistance sweep carries only a primary reading; its reciprocal is the conductance, 1/4.7 =
// 0.2128 S. Every reactive quantity stays NaN.
TEST(SweepAnalysis, DcResistanceGivesNoReactanceAndMissingReadingsGiveNothing) {
    Sweep sweep;
    sweep.function = measure::Function::Dcr;
    // The second point has no reading at all, and all its quantities must come out NaN.
    sweep.points = {{1000.0, 1.0, 4.7, std::nullopt}, {1000.0, 1.0, std::nullopt, std::nullopt}};
    const SweepAnalysis analysis = AnalyseSweep(sweep, ReactanceSign::Open);
    const DerivedQuantities& q = analysis.points[0].quantities;
    EXPECT_DOUBLE_EQ(q.rsOhm, 4.7);
    EXPECT_DOUBLE_EQ(q.impedanceOhm, 4.7);
    EXPECT_DOUBLE_EQ(q.gSiemens, 1.0 / 4.7);
    EXPECT_TRUE(std::isnan(q.xsOhm) && std::isnan(q.thetaDeg) && std::isnan(q.q));
    EXPECT_FALSE(analysis.hasImpedanceCurve());
    EXPECT_TRUE(std::isnan(analysis.points[1].quantities.rsOhm));

    // A pair that states no impedance (a capacitance of zero) leaves its point empty.
    sweep.function = measure::Function::CsRs;
    // With Cs = 0 the series reactance -1/(wC) is not finite, so the point gets no impedance.
    sweep.points = {{1000.0, 1.0, 0.0, 0.05}};
    EXPECT_FALSE(AnalyseSweep(sweep, ReactanceSign::Open).points[0].impedance);
}

}  // namespace
}  // namespace kvx::analysis
