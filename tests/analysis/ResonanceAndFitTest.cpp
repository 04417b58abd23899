// Self-resonance, Q and the equivalent-circuit fits on sweeps of the
// simulated parts that resonate.
#include "SimulatedSweep.h"
#include "analysis/CircuitFit.h"
#include "analysis/Resonance.h"
#include "measure/Vocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kvx::analysis {
namespace {

using sim::DeviceUnderTest;
using test::LogFrequencies;
using test::SimulatedSweep;

// 200 logarithmic points across the top instrument's whole range.
const std::vector<double> kRange = LogFrequencies(20.0, 300e3, 200);

// Where the device's reactance really passes zero, from `lowHz` upwards.
double ExactZeroOfReactance(const DeviceUnderTest& device, double lowHz, double highHz) {
    // Bisects in log frequency using the geometric mean: 50 kHz and 150 kHz give a first middle of
    // 86.6 kHz. Each step keeps the half whose ends differ in the sign of the reactance. This
    // assumes one sign change between lowHz and highHz; 200 halvings narrow the bracket far below
    // double precision.
    const auto x = [&](double f) { return device.impedance(f).imag(); };
    for (int i = 0; i < 200; ++i) {
        const double middle = std::sqrt(lowHz * highHz);
        ((x(lowHz) < 0.0) == (x(middle) < 0.0) ? lowHz : highHz) = middle;
    }
    // Returns the lower end of the final bracket, which is within rounding of the zero.
    return lowHz;
}

// One expected resonance: the part as a Parse name, the pair it is swept in, and a window that
// holds only this resonance.
struct ResonanceCase {
    const char* device;
    measure::Function function;
    double fromHz, toHz;  // around the resonance looked at
    ResonanceKind kind;
};

// Each case is run without noise and with 0.1 % noise. The first resonance inside the window must
// have the expected kind and lie within 0.5 % of the bisected zero.
TEST(Resonance, IsFoundWithinAHalfPercentOfTheExactOne) {
    const ResonanceCase cases[] = {
        {"electrolytic", measure::Function::CsRs, 50e3, 150e3, ResonanceKind::Series},
        {"choke", measure::Function::LsQ, 50e3, 200e3,
         ResonanceKind::Parallel},  // a line through Xs lands ~1 % low
        {"piezo", measure::Function::ZThetaD, 3e3, 4.8e3, ResonanceKind::Series},
        {"piezo", measure::Function::ZThetaD, 4.8e3, 8e3, ResonanceKind::Parallel},
    };
    for (const ResonanceCase& c : cases) {
        std::string error;
        const DeviceUnderTest device = *DeviceUnderTest::Parse(c.device, error);
        for (const double noise : {0.0, 1e-3}) {
            const SweepAnalysis analysis = AnalyseSweep(
                SimulatedSweep(device, c.function, kRange, noise), ReactanceSign::Open);
            const std::vector<Resonance> found = FindResonances(analysis);
            const double exact = ExactZeroOfReactance(device, c.fromHz, c.toHz);
            // The window bounds are exclusive, so a resonance found exactly on an edge does not
            // count.
            const auto it = std::find_if(found.begin(), found.end(), [&](const Resonance& r) {
                return r.frequencyHz > c.fromHz && r.frequencyHz < c.toHz;
            });
            ASSERT_NE(it, found.end()) << c.device << " near " << exact;
            EXPECT_EQ(it->kind, c.kind) << c.device;
            EXPECT_NEAR(it->frequencyHz / exact, 1.0, 0.005)
                << c.device << ", noise " << noise << ": " << it->frequencyHz << " Hz, exactly "
                << exact;
        }
    }
}

// Resistive parts measured in R-X with noise have a reactance that wobbles around zero. Sign flips
// caused by that noise must not be reported as resonances.
TEST(Resonance, NoiseAroundAZeroPhaseIsNoResonance) {
    std::string error;
    for (const char* device : {"hvresistor", "resistor:50", "coredinductor"}) {
        const SweepAnalysis analysis =
            AnalyseSweep(SimulatedSweep(*DeviceUnderTest::Parse(device, error),
                                        measure::Function::RX, kRange, 1e-3),
                         ReactanceSign::Open);
        EXPECT_TRUE(FindResonances(analysis).empty()) << device;
    }
}

// kRange steps by a factor of 15000^(1/199) = 1.0495, about 5 % per point. A 10 % band therefore
// spans about two points, while the choke's band of 80 Hz in 113 kHz (0.07 %) falls inside one
// step.
TEST(Resonance, QFromTheBandwidthWhenTheSweepHoldsItOtherwiseFromXOverR) {
    // Series R, L, C with Q = sqrt(L/C)/R = 10 at 1592 Hz: the band is 10 %
    // wide, two points of the sweep.
    const DeviceUnderTest seriesRlc = DeviceUnderTest::Electrolytic(10e-6, 1.0, 1e-3);
    const std::vector<Resonance> wide = FindResonances(AnalyseSweep(
        SimulatedSweep(seriesRlc, measure::Function::LsRs, kRange), ReactanceSign::Open));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].qMethod, QMethod::Bandwidth);
    EXPECT_NEAR(wide[0].q, 10.0, 0.2);

    // The choke's band (80 Hz at 113 kHz) falls between two points; its Q is
    // wL/R at the resonance.
    const DeviceUnderTest choke = DeviceUnderTest::Choke();
    const std::vector<Resonance> narrow = FindResonances(
        AnalyseSweep(SimulatedSweep(choke, measure::Function::CsRs, kRange), ReactanceSign::Open));
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0].qMethod, QMethod::ReactanceOverResistance);
    const double w0 = 2.0 * std::numbers::pi * narrow[0].frequencyHz;
    // The choke's L = 10 mH and R = 5 ohm: at 113 kHz, w0 = 7.1e5 rad/s, so Q = w0*L/R = 1420, and
    // 113 kHz / 1420 gives the 80 Hz band.
    EXPECT_NEAR(narrow[0].q / (w0 * 10e-3 / 5.0), 1.0, 0.02) << narrow[0].q;

    // The electrolytic's Q of 0.17 puts its band edges far outside the sweep.
    const std::vector<Resonance> lossy = FindResonances(AnalyseSweep(
        SimulatedSweep(DeviceUnderTest::Electrolytic(), measure::Function::CsRs, kRange),
        ReactanceSign::Open));
    ASSERT_EQ(lossy.size(), 1u);
    EXPECT_EQ(lossy[0].qMethod, QMethod::ReactanceOverResistance);
    // sqrt(30e-9/100e-6) = 0.01732 ohm of characteristic reactance, divided by 0.1 ohm, gives Q =
    // 0.173.
    EXPECT_NEAR(lossy[0].q, std::sqrt(30e-9 / 100e-6) / 0.1, 0.01);
}

// One part, the pair it is swept in, the model it should fit and the element values that model
// should recover.
struct FitCase {
    const char* device;
    measure::Function function;  // the pair the sweep is measured in
    CircuitModel model;
    std::vector<double> elements;  // in the model's order; 0: not shown by the sweep
};

// Each simulated part is one of the models; with the defaults the
// resistor's 1 uH (1.9 ohm against 50 kohm at the top frequency) is below
// what six digits can show, so a lead of 1 mH stands in for it.
const FitCase kFitCases[] = {
    {"electrolytic", measure::Function::CsRs, CircuitModel::D, {0.1, 30e-9, 100e-6}},
    {"choke", measure::Function::LsQ, CircuitModel::B, {5.0, 10e-3, 200e-12}},
    {"coredinductor", measure::Function::LsRs, CircuitModel::A, {0.5, 1e-3, 20e3}},
    {"hvresistor", measure::Function::CpRp, CircuitModel::C, {0.0, 100e3, 5e-12}},
    {"hvresistor:100k,5p,1m", measure::Function::RX, CircuitModel::C, {1e-3, 100e3, 5e-12}},
    {"piezo", measure::Function::ZThetaD, CircuitModel::E, {200.0, 0.1, 15e-9, 20e-9}},
};

// The ASSERTs here leave only this helper, not the calling test, so later cases still run. Values
// are compared as ratios, so the tolerance is relative.
void ExpectElements(const FitCase& c, const FitOutcome& outcome, double tolerance,
                    const std::string& label) {
    ASSERT_TRUE(outcome.fit) << label << ": " << outcome.error;
    EXPECT_EQ(outcome.fit->model, c.model) << label;
    ASSERT_EQ(outcome.fit->elements.size(), c.elements.size()) << label;
    for (std::size_t e = 0; e < c.elements.size(); ++e) {
        // An expected zero marks an element the sweep cannot resolve; skipping it also avoids
        // dividing by zero.
        if (c.elements[e] == 0.0) continue;
        EXPECT_NEAR(outcome.fit->elements[e].value / c.elements[e], 1.0, tolerance)
            << label << " " << outcome.fit->elements[e].name << " = "
            << outcome.fit->elements[e].value;
    }
}

// Rounding to six digits alone must leave the elements within 0.5 % and an rms relative residual
// below 1e-5. The noisy sweep, with a fixed seed, must still land within 3 %.
TEST(CircuitFit, RecoversEachPartsElements) {
    for (const FitCase& c : kFitCases) {
        std::string error;
        const DeviceUnderTest device = *DeviceUnderTest::Parse(c.device, error);
        const SweepAnalysis exact =
            AnalyseSweep(SimulatedSweep(device, c.function, kRange), ReactanceSign::Open);
        const FitOutcome fit = FitCircuit(exact, c.model);
        ExpectElements(c, fit, 0.005, c.device);
        if (fit.fit) {
            EXPECT_LT(fit.fit->rmsRelativeResidual, 1e-5) << c.device;
        }

        const SweepAnalysis noisy =
            AnalyseSweep(SimulatedSweep(device, c.function, kRange, 1e-3), ReactanceSign::Open);
        ExpectElements(c, FitCircuit(noisy, c.model), 0.03, std::string(c.device) + " noisy");
    }
}

TEST(CircuitFit, AutoPicksEachPartsOwnModel) {
    for (const FitCase& c : kFitCases) {
        std::string error;
        const SweepAnalysis analysis = AnalyseSweep(
            SimulatedSweep(*DeviceUnderTest::Parse(c.device, error), c.function, kRange, 1e-3),
            ReactanceSign::Open);
        const FitOutcome best = FitBestCircuit(analysis);
        ASSERT_TRUE(best.fit) << c.device << ": " << best.error;
        // Comparing letters makes a failure print readable model names.
        EXPECT_EQ(ModelLetter(best.fit->model), ModelLetter(c.model)) << c.device;
    }
}

// A ratio of 1.05 ties and 1.3 does not. Two residuals near 1e-6 tie even at a ratio of 4, while
// 1e-5 against 3e-5 does not, so very small residuals tie more easily.
TEST(CircuitFit, TiesGoToFewerElements) {
    EXPECT_TRUE(ResidualsTie(1.00e-3, 1.05e-3));
    EXPECT_TRUE(ResidualsTie(2e-6, 8e-6));
    EXPECT_FALSE(ResidualsTie(1.0e-3, 1.3e-3));
    EXPECT_FALSE(ResidualsTie(1e-5, 3e-5));
}

TEST(CircuitFit, RefusesWithAMessageInsteadOfNumbers) {
    std::string error;
    const DeviceUnderTest electrolytic = DeviceUnderTest::Electrolytic();
    // Every refusal must leave fit empty; the exact error text is returned for comparison.
    const auto refusal = [](const Sweep& sweep, CircuitModel model) {
        const FitOutcome outcome = FitCircuit(AnalyseSweep(sweep, ReactanceSign::Open), model);
        EXPECT_FALSE(outcome.fit);
        return outcome.error;
    };
    EXPECT_EQ(
        refusal(SimulatedSweep(electrolytic, measure::Function::CsRs, LogFrequencies(1e3, 2e3, 3)),
                CircuitModel::E),
        "too few points for model E: it has 4 elements, the sweep 3 points with a reading");
    EXPECT_EQ(refusal(SimulatedSweep(electrolytic, measure::Function::ZQ, kRange), CircuitModel::D),
              "the function Z-Q leaves the sign of the reactance open: choose capacitive or "
              "inductive");
    EXPECT_EQ(refusal(SimulatedSweep(DeviceUnderTest::Choke(), measure::Function::Dcr, kRange),
                      CircuitModel::B),
              "a DC resistance sweep has no equivalent circuit");
    // The points stay the frequency sweep's own; only the declared variable changes, so the
    // refusal is caused by the variable alone.
    Sweep level = SimulatedSweep(electrolytic, measure::Function::CsRs, kRange);
    level.variable = SweepVariable::VoltageLevel;
    EXPECT_EQ(refusal(level, CircuitModel::D),
              "a level sweep has no equivalent circuit: it needs a frequency sweep");

    // The sign chosen by hand holds for the whole sweep: below its resonance
    // the electrolytic is capacitive throughout.
    const FitOutcome chosen = FitCircuit(
        AnalyseSweep(
            SimulatedSweep(electrolytic, measure::Function::ZQ, LogFrequencies(20.0, 20e3, 100)),
            ReactanceSign::Capacitive),
        CircuitModel::D);
    ASSERT_TRUE(chosen.fit) << chosen.error;
    EXPECT_NEAR(chosen.fit->elements[2].value / 100e-6, 1.0, 0.005);
}

TEST(CircuitFit, AModelTheCurveCannotHoldDoesNotConverge) {
    // A plain resistor leaves model E nothing to put into its reactive elements.
    std::string error;
    const SweepAnalysis resistor =
        AnalyseSweep(SimulatedSweep(DeviceUnderTest::CoredInductor(1e-9, 50.0, 1e9),
                                    measure::Function::RX, kRange),
                     ReactanceSign::Open);
    // Only the start of the message is fixed; the rest is free to carry detail.
    const FitOutcome outcome = FitCircuit(resistor, CircuitModel::E);
    EXPECT_FALSE(outcome.fit);
    EXPECT_TRUE(outcome.error.starts_with("the fit of model E did not converge")) << outcome.error;
}

// ModelImpedance with the part's own element values must reproduce the simulated impedance to
// 1e-12 relative at four frequencies, including 20 Hz and 300 kHz at the ends of kRange. For model
// C the 1e-6 entry is the default resistor's 1 uH lead.
TEST(CircuitFit, TheModelsImpedanceIsTheSimulatedPartsOwn) {
    const struct {
        DeviceUnderTest device;
        CircuitModel model;
        std::vector<double> values;
    } cases[] = {
        {DeviceUnderTest::CoredInductor(), CircuitModel::A, {0.5, 1e-3, 20e3}},
        {DeviceUnderTest::Choke(), CircuitModel::B, {5.0, 10e-3, 200e-12}},
        {DeviceUnderTest::HvResistor(), CircuitModel::C, {1e-6, 100e3, 5e-12}},
        {DeviceUnderTest::Electrolytic(), CircuitModel::D, {0.1, 30e-9, 100e-6}},
        {DeviceUnderTest::Piezo(), CircuitModel::E, {200.0, 0.1, 15e-9, 20e-9}},
    };
    for (const auto& c : cases) {
        for (const double f : {20.0, 4100.0, 92e3, 300e3}) {
            const Complex expected = c.device.impedance(f);
            EXPECT_LT(std::abs(ModelImpedance(c.model, c.values, f) - expected),
                      1e-12 * std::abs(expected))
                << c.device.description() << " at " << f;
        }
    }
}

}  // namespace
}  // namespace kvx::analysis
