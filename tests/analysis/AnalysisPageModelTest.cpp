// What the sweep tab's Analysis page shows and decides, without its widgets.
#include "SimulatedSweep.h"
#include "WrittenSweepFile.h"
#include "analysis/AnalysisPageModel.h"
#include "measure/Vocabulary.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>

namespace kvx::analysis {
namespace {

using sim::DeviceUnderTest;
using test::LogFrequencies;
using test::SimulatedSweep;
using ::testing::HasSubstr;

// Short names for the functions the tests use most.
constexpr measure::Function kCsRs = measure::Function::CsRs;
constexpr measure::Function kZThetaD = measure::Function::ZThetaD;
constexpr measure::Function kZQ = measure::Function::ZQ;

// The electrolytic (series resonance near 92 kHz) across the range.
Sweep Electrolytic(measure::Function function = kCsRs) {
    // 120 logarithmically spaced frequencies from 20 Hz to 200 kHz, across the resonance.
    return SimulatedSweep(DeviceUnderTest::Electrolytic(), function,
                          LogFrequencies(20.0, 200e3, 120));
}

// A sweep whose values are given directly: Cs-Rs with Cs = `cs` at each frequency.
Sweep CsSweep(std::vector<double> frequencies, std::vector<std::optional<double>> cs) {
    // A point with no Cs also gets no second value, so it counts as unmeasured (the 500 Hz point
    // below).
    Sweep sweep;
    sweep.function = kCsRs;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        sweep.points.push_back(
            {frequencies[i], 1.0, cs[i], cs[i] ? std::optional(1.0) : std::nullopt});
    return sweep;
}

TEST(AnalysisPageModel, ValueAxesStartWithTheFunctionsOwnQuantities) {
    const struct {
        const char* function;
        Quantity left, right;
    } cases[] = {
        {"Cs-Rs", Quantity::Cs, Quantity::Rs},
        {"Cp-D", Quantity::Cs, Quantity::Rs},
        {"Lp-Rp", Quantity::Ls, Quantity::Rs},
        {"Ls-Q", Quantity::Ls, Quantity::Rs},
        {"R-X", Quantity::Impedance, Quantity::Theta},
        {"Z_theta_d", Quantity::Impedance, Quantity::Theta},
        // Where θ does not apply, the next quantity that does.
        {"DCR", Quantity::Impedance, Quantity::Rs},
        {"Z-Q", Quantity::Impedance, Quantity::Rs},
    };
    // A fresh model for each case, so the axes start from the function alone and not from the case
    // before.
    for (const auto& c : cases) {
        AnalysisPageModel model;
        model.setRun(SimulatedSweep(DeviceUnderTest::Choke(), measure::FunctionNamed(c.function),
                                    LogFrequencies(1e3, 100e3, 5)));
        EXPECT_EQ(model.quantity(kLeftAxis), c.left) << c.function;
        EXPECT_EQ(model.quantity(kRightAxis), c.right) << c.function;
    }
}

TEST(AnalysisPageModel, AxisTitlesCarryTheUnitWithThePrefixOfTheTypicalValue) {
    AnalysisPageModel model;
    model.setRun(Electrolytic());
    // The prefix follows the typical value: 100 µF for Cs, about 100 mΩ for the ESR.
    EXPECT_EQ(model.axisTitle(kLeftAxis), "Cs (µF)");
    EXPECT_EQ(model.axisTitle(kRightAxis), "Rs (mΩ)");
    EXPECT_EQ(model.xTitle(), "Frequency (kHz)");
    model.setQuantity(kRightAxis, Quantity::D);
    // D has no unit, so the title carries none.
    EXPECT_EQ(model.axisTitle(kRightAxis), "D");
    // The curve is drawn in the title's units: 100 µF reads about 100.
    const Curve cs = model.measuredCurve(kLeftAxis);
    // The first point, 20 Hz, lies at 0.02 on the kHz axis.
    EXPECT_NEAR(cs.points.front().y, 100.0, 0.5);
    EXPECT_NEAR(cs.points.front().x, 0.02, 1e-9);
}

TEST(AnalysisPageModel, AxesSpanEveryValueWithLabelsToSpare) {
    AnalysisPageModel model;
    model.setRun(Electrolytic());  // 20 Hz to 200 kHz, the ESR a level 100 mΩ
    const auto span = [](AxisRange range) { return std::pair(range.minimum, range.maximum); };
    // The frequency axis spans exactly the measured range, with no margin.
    EXPECT_EQ(span(model.xRange()), std::pair(0.02, 200.0));  // kHz
    EXPECT_EQ(span(model.valueRange(kRightAxis)), std::pair(95.0, 105.0));
    ASSERT_FALSE(model.setScale(kRightAxis, AxisScale::Logarithmic));
    // On a logarithmic axis the margin is a factor: 100 / 1.25 = 80 and 100 · 1.25 = 125.
    EXPECT_EQ(span(model.valueRange(kRightAxis)), std::pair(80.0, 125.0));
    // |Z| from 80 Ω down to the ESR: a quarter to spare each way.
    model.setQuantity(kLeftAxis, Quantity::Impedance);
    // Lowest and highest |Z| of the curve, to check the factor 1.25 on each side.
    double lowest = 1e300, highest = 0.0;
    for (const CurvePoint& p : model.measuredCurve(kLeftAxis).points) {
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_DOUBLE_EQ(model.valueRange(kLeftAxis).minimum, lowest / 1.25);
    EXPECT_DOUBLE_EQ(model.valueRange(kLeftAxis).maximum, highest * 1.25);
    model.setQuantity(kLeftAxis, Quantity::Cs);
    // Cs through the resonance: every value, the spike too, and 5 % more.
    double low = 0.0, high = 0.0;
    for (const CurvePoint& p : model.measuredCurve(kLeftAxis).points) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    const AxisRange cs = model.valueRange(kLeftAxis);
    // On a linear axis the margin is 5 % of the span of the values on each side.
    EXPECT_DOUBLE_EQ(cs.minimum, low - (high - low) * 0.05);
    EXPECT_DOUBLE_EQ(cs.maximum, high + (high - low) * 0.05);
    // A falsy result means the change was accepted; the frequency range is the same on either
    // scale.
    ASSERT_FALSE(model.setXScale(AxisScale::Linear));
    EXPECT_EQ(span(model.xRange()), std::pair(0.02, 200.0));

    // 2 to 4 µF, a quarter to spare, would hold no power of ten: whole decades.
    model.setRun(CsSweep({1e3, 2e3, 3e3}, {2e-6, 3e-6, 4e-6}));
    ASSERT_FALSE(model.setScale(kLeftAxis, AxisScale::Logarithmic));
    EXPECT_EQ(span(model.valueRange(kLeftAxis)), std::pair(1.0, 10.0));
}

TEST(AnalysisPageModel, AZoomShowsAFrequencyRangeWithTheValuesFittedToIt) {
    AnalysisPageModel model;
    model.setRun(Electrolytic());
    // Below the resonance: Cs from 100 µF up, the spike left out.
    model.zoomTo(50.0, 0.02);
    EXPECT_EQ(model.xRange().minimum, 0.02);
    EXPECT_EQ(model.xRange().maximum, 50.0);
    const AxisRange below = model.valueRange(kLeftAxis);
    // The range is the span of the values with 5 % each side, so span / 1.1 is the values' own
    // span, and the lowest value comes out near 100 µF.
    EXPECT_NEAR(below.minimum, 100.0 - 0.05 * (below.maximum - below.minimum) / 1.1, 0.5);
    // The highest Cs in the zoom is the rise toward the resonance, well under the spike beyond 50
    // kHz.
    EXPECT_GT(below.maximum, 140.0);
    EXPECT_LT(below.maximum, 150.0);

    // The same schedule measured again keeps the zoom; another one ends it.
    model.setRun(SimulatedSweep(DeviceUnderTest::Electrolytic(110e-6), kCsRs,
                                LogFrequencies(20.0, 200e3, 120)));
    EXPECT_TRUE(model.zoomed());
    model.setRun(
        SimulatedSweep(DeviceUnderTest::Electrolytic(), kCsRs, LogFrequencies(20.0, 100e3, 120)));
    EXPECT_FALSE(model.zoomed());
    EXPECT_EQ(model.xRange().maximum, 100.0);
}

TEST(AnalysisPageModel, EngineeringTextsForPeople) {
    const struct {
        double value;
        const char* unit;
        const char* text;
    } cases[] = {
        {100e-6, "F", "100.000 µF"},      {-1500.0, "Ω", "-1.50000 kΩ"},
        {999.9996, "Ω", "1.00000 kΩ"},    {0.1, "Ω", "100.000 mΩ"},
        {91.8896e3, "Hz", "91.8896 kHz"}, {0.0123456789, "", "0.0123457"},
        {-89.95, "°", "-89.95°"},         {0.0, "S", "0 S"},
        {std::nan(""), "F", "—"},
    };
    for (const auto& c : cases) EXPECT_EQ(EngineeringText(c.value, c.unit), c.text) << c.value;
}

TEST(AnalysisPageModel, AClickTakesTheNearestMeasuredPointOnTheAxisScale) {
    AnalysisPageModel model;
    // 10 Hz, 100 Hz, 1 kHz and an unmeasured 500 Hz.
    model.setRun(CsSweep({10.0, 100.0, 500.0, 1000.0}, {1e-6, 2e-6, std::nullopt, 3e-6}));
    // A sweep topping out at 1 kHz is shown in Hz.
    ASSERT_EQ(model.xTitle(), "Frequency (Hz)");
    // 400 Hz on a logarithmic axis lies nearer 1 kHz, on a linear one nearer 100 Hz.
    model.placeMarkerNear(0, 400.0);
    EXPECT_EQ(model.markerPoint(0), 3u);
    ASSERT_FALSE(model.setXScale(AxisScale::Linear));
    model.placeMarkerNear(1, 400.0);
    EXPECT_EQ(model.markerPoint(1), 1u);
    // 600 Hz lies 100 Hz from the unmeasured 500 Hz, so the next nearest, 1 kHz (400 Hz away,
    // against 500 Hz for 100 Hz), is taken.
    model.placeMarkerNear(2, 600.0);  // the unmeasured 500 Hz is never taken
    EXPECT_EQ(model.markerPoint(2), 3u);
}

TEST(AnalysisPageModel, SearchFindsTheLargestSmallestAndEachResonanceInTurn) {
    AnalysisPageModel model;
    model.setRun(CsSweep({1e3, 2e3, 3e3, 4e3}, {5e-9, 9e-9, 1e-9, 4e-9}));
    // A search returns no value when it placed the marker, and a message otherwise: here the
    // largest, 9 nF, is point 1, the smallest, 1 nF, point 2.
    EXPECT_FALSE(model.searchMarker(0, MarkerSearch::Maximum, kLeftAxis));
    EXPECT_EQ(model.markerPoint(0), 1u);
    EXPECT_FALSE(model.searchMarker(1, MarkerSearch::Minimum, kLeftAxis));
    EXPECT_EQ(model.markerPoint(1), 2u);
    EXPECT_THAT(model.searchMarker(2, MarkerSearch::Resonance, kLeftAxis).value_or(""),
                HasSubstr("No self-resonance"));
    // A failed search leaves the marker unplaced.
    EXPECT_FALSE(model.markerPoint(2));

    // The piezo has a series and a parallel resonance: one search each, then round again.
    const Sweep piezo =
        SimulatedSweep(DeviceUnderTest::Piezo(), kZThetaD, LogFrequencies(1e3, 20e3, 150));
    model.setRun(piezo);
    ASSERT_EQ(model.resonances().size(), 2u);
    std::vector<double> found;
    // Three searches on one marker: the first resonance, the second, then round to the first.
    for (int search = 0; search < 3; ++search) {
        ASSERT_FALSE(model.searchMarker(0, MarkerSearch::Resonance, kLeftAxis));
        found.push_back(piezo.points[*model.markerPoint(0)].frequencyHz);
    }
    // Each find lies within 2 % of the model's resonance of the same order.
    for (std::size_t r = 0; r < 2; ++r)
        EXPECT_NEAR(found[r] / model.resonances()[r].frequencyHz, 1.0, 0.02) << r;
    EXPECT_EQ(found[2], found[0]);
}

TEST(AnalysisPageModel, ReadoutShowsEveryQuantityAtEachMarkerAndTheDifferenceOfOneAndTwo) {
    AnalysisPageModel model;
    model.setRun(Electrolytic());
    model.placeMarkerNear(0, 1.0);  // kHz
    MarkerReadout readout = model.readout();
    // Fifteen rows: the frequency and the quantities, Cs in row 5.
    ASSERT_EQ(readout.rows.size(), 15u);
    EXPECT_EQ(readout.rows[0], "Frequency");
    EXPECT_EQ(readout.rows[5], "Cs");
    EXPECT_THAT(readout.columns[0][5], ::testing::EndsWith("µF"));
    // One column per marker, then a difference column at index kMarkerCount, empty while either
    // marker is unplaced.
    EXPECT_EQ(readout.columns[1][0], "");             // marker 2 not placed
    EXPECT_EQ(readout.columns[kMarkerCount][0], "");  // so no difference

    model.placeMarkerNear(1, 10.0);
    readout = model.readout();
    const AnalysedPoint& one = model.analysis().points[*model.markerPoint(0)];
    const AnalysedPoint& two = model.analysis().points[*model.markerPoint(1)];
    // The difference is marker 1 minus marker 2, in the row's own unit.
    EXPECT_EQ(readout.columns[kMarkerCount][0],
              EngineeringText(one.measured.frequencyHz - two.measured.frequencyHz, "Hz"));
    EXPECT_EQ(readout.columns[kMarkerCount][5],
              EngineeringText(one.quantities.csFarad - two.quantities.csFarad, "F"));
    // Cs at 1 kHz is below Cs at 10 kHz, as Cs rises toward the resonance.
    EXPECT_LT(one.quantities.csFarad - two.quantities.csFarad, 0.0);
}

TEST(AnalysisPageModel, ALogarithmicAxisIsRefusedForValuesOfZeroOrBelow) {
    AnalysisPageModel model;
    model.setRun(Electrolytic());  // Cs turns negative above the resonance
    // The refusal names the quantity, and the scale stays as it was.
    const std::optional<std::string> refused = model.setScale(kLeftAxis, AxisScale::Logarithmic);
    ASSERT_TRUE(refused);
    EXPECT_THAT(*refused, HasSubstr("Cs"));
    EXPECT_EQ(model.scale(kLeftAxis), AxisScale::Linear);
    EXPECT_FALSE(model.setScale(kRightAxis, AxisScale::Logarithmic));  // the ESR stays positive
    EXPECT_EQ(model.scale(kRightAxis), AxisScale::Logarithmic);

    // |Z| starts logarithmic; a sweep that ends below the resonance keeps Cs
    // positive and takes a logarithmic axis.
    model.setQuantity(kLeftAxis, Quantity::Impedance);
    // |Z| starts on a logarithmic axis of its own accord.
    EXPECT_EQ(model.scale(kLeftAxis), AxisScale::Logarithmic);
    model.setQuantity(kLeftAxis, Quantity::Cs);
    model.setRun(
        SimulatedSweep(DeviceUnderTest::Electrolytic(), kCsRs, LogFrequencies(20.0, 10e3, 50)));
    // Every Cs is positive up to 10 kHz, so the logarithmic axis is accepted.
    EXPECT_FALSE(model.setScale(kLeftAxis, AxisScale::Logarithmic));
    EXPECT_EQ(model.scale(kLeftAxis), AxisScale::Logarithmic);
    // Points past the resonance come in: the axis is linear again.
    model.setRun(Electrolytic());
    // A run with values at zero or below turns an accepted logarithmic axis back to linear.
    EXPECT_EQ(model.scale(kLeftAxis), AxisScale::Linear);
}

class AnalysisPageModelFile : public testing::Test {
  protected:
    std::string write(const std::string& bytes) {
        // Every call writes the same file name, so a later write replaces the earlier file.
        const QString path = folder.filePath(QStringLiteral("a_SweepGraphResult.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }
    QTemporaryDir folder;
};

TEST_F(AnalysisPageModelFile, AFileIsShownInPlaceOfTheRunUntilTheRunIsFollowedAgain) {
    sweep::SweepSetup setup;
    setup.function = measure::FunctionNamed("Ls-Rs");
    setup.start = 1.0;
    setup.end = 100.0;
    setup.pointCount = 20;
    sweep::SweepResultTable table;
    table.applySchedule(setup);
    // A second block, so the file holds two runs, both measured on the choke.
    table.makeSecondBlock();
    for (int slot : {1, 2}) test::MeasureRun(table, DeviceUnderTest::Choke(), slot);
    const std::string path = write(test::FileBytes(table));

    AnalysisPageModel model;
    model.setRun(Electrolytic());
    model.placeMarkerNear(0, 1.0);
    // openFile returns no value on success.
    ASSERT_FALSE(model.openFile(path));
    EXPECT_TRUE(model.showsFile());
    // The source text names the file, the run shown out of how many, and the points measured.
    EXPECT_EQ(model.sourceText(), "File a_SweepGraphResult.txt: run 1 of 2, 20 points measured");
    EXPECT_EQ(model.analysis().function, setup.function);
    EXPECT_EQ(model.quantity(kLeftAxis), Quantity::Ls);
    // Markers placed on the run do not carry over to the file's sweep.
    EXPECT_FALSE(model.markerPoint(0));  // another sweep: the markers go
    // Runs are counted from 0 here: 1 is the second run.
    model.chooseFileRun(1);
    EXPECT_THAT(model.sourceText(), HasSubstr("run 2 of 2"));

    // Points of the run come in meanwhile: the file stays on show.
    model.setRun(Electrolytic(kZQ));
    EXPECT_EQ(model.analysis().function, setup.function);
    model.followRun();
    EXPECT_FALSE(model.showsFile());
    EXPECT_EQ(model.analysis().function, kZQ);
    EXPECT_EQ(model.sourceText(), "Current run: 120 of 120 points measured");

    // A file it cannot read: one message, the run stays on show.
    const std::string bad = write("not a sweep\r\n");
    const std::optional<std::string> error = model.openFile(bad);
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, HasSubstr("line"));
    EXPECT_FALSE(model.showsFile());
    EXPECT_EQ(model.analysis().function, kZQ);
}

TEST(AnalysisPageModel, AnOpenReactanceSignIsChosenByHandBeforeThetaResonanceAndFit) {
    AnalysisPageModel model;
    // Z-Q leaves the sign open: θ is withheld, and resonance and fit wait for a choice.
    model.setRun(Electrolytic(kZQ));
    ASSERT_TRUE(model.signChoiceOffered());
    EXPECT_THAT(model.signText(), HasSubstr("choose capacitive or inductive"));
    EXPECT_THAT(model.applicableQuantities(), ::testing::Not(::testing::Contains(Quantity::Theta)));
    EXPECT_THAT(model.resonanceText(), HasSubstr("Choose capacitive or inductive"));
    model.setFitChoice(FitChoice::D);
    model.fit();
    EXPECT_THAT(model.fitText(), ::testing::StartsWith("No fit: "));

    // Below its resonance the electrolytic is capacitive: chosen by hand.
    model.setRun(
        SimulatedSweep(DeviceUnderTest::Electrolytic(), kZQ, LogFrequencies(20.0, 50e3, 80)));
    model.placeMarkerNear(0, 1.0);
    model.chooseSign(ReactanceSign::Capacitive);
    EXPECT_EQ(model.signText(), "Reactance chosen by hand: capacitive");
    EXPECT_THAT(model.applicableQuantities(), ::testing::Contains(Quantity::Theta));
    // Choosing a sign keeps the markers, since the points have not changed.
    EXPECT_TRUE(model.markerPoint(0));  // the same points
    model.fit();
    EXPECT_THAT(model.fitText(), ::testing::StartsWith("Model D: Rs, Ls and C in series"));
}

TEST(AnalysisPageModel, TheFitGivesElementsAndACurveUntilTheSweepChanges) {
    AnalysisPageModel model;
    model.setRun(Electrolytic());
    EXPECT_THAT(model.resonanceText(), ::testing::StartsWith("Series resonance 91."));
    EXPECT_EQ(model.fitText(), "");
    // The default choice is auto, which chooses model D here.
    model.fit();  // auto
    ASSERT_TRUE(model.hasFit());
    const std::string text = model.fitText();
    EXPECT_THAT(text, ::testing::StartsWith("Auto chose model D"));
    const std::size_t c = text.find("\nC = ");
    ASSERT_NE(c, std::string::npos) << text;
    double microfarad = 0.0;
    // Reads the number after "C = " in the fit text, in µF.
    std::from_chars(text.data() + c + 5, text.data() + text.size(), microfarad);
    EXPECT_NEAR(microfarad, 100.0, 0.1) << text;
    EXPECT_EQ(text.substr(text.find(' ', c + 5), 4), " µF");
    EXPECT_THAT(text, HasSubstr("RMS relative residual"));
    const std::optional<Curve> fitted = model.fittedCurve(kRightAxis);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->name, "Rs fit D");
    const Curve measured = model.measuredCurve(kRightAxis);
    ASSERT_EQ(fitted->points.size(), measured.points.size());
    // Every 20th point of the fitted curve lies within 0.1 % of the measured one.
    for (std::size_t i = 0; i < measured.points.size(); i += 20)
        EXPECT_NEAR(fitted->points[i].y / measured.points[i].y, 1.0, 1e-3) << i;

    Sweep more = Electrolytic();
    // One point fewer is another sweep, so the fit is dropped.
    more.points.pop_back();
    model.setRun(more);
    EXPECT_FALSE(model.hasFit());
    EXPECT_EQ(model.fitText(), "");
}

TEST(AnalysisPageModel, ALevelSweepShowsItsQuantitiesAgainstTheLevelWithoutResonanceOrFit) {
    // Three points at 1 kHz, the levels set to 0.5, 1.5 and 2.5 mA.
    Sweep sweep = SimulatedSweep(DeviceUnderTest::Capacitor(100e-9), kCsRs, {1e3, 1e3, 1e3});
    sweep.variable = SweepVariable::CurrentLevel;
    for (std::size_t i = 0; i < 3; ++i) sweep.points[i].level = 0.5 + static_cast<double>(i);
    AnalysisPageModel model;
    model.setRun(sweep);
    EXPECT_EQ(model.xTitle(), "Level (mA)");
    EXPECT_EQ(model.xScale(), AxisScale::Linear);
    EXPECT_EQ(model.measuredCurve(kLeftAxis).points.back().x, 2.5);
    // 1.4 mA lies nearest the 1.5 mA point.
    model.placeMarkerNear(0, 1.4);
    EXPECT_EQ(model.readout().columns[0][0], "1.50000 mA");
    EXPECT_EQ(model.resonanceText(), "A level sweep has no self-resonance.");
    model.fit();
    EXPECT_THAT(model.fitText(), ::testing::StartsWith("No fit: "));
}

}  // namespace
}  // namespace kvx::analysis
