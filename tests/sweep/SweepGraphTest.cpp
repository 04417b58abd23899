/*
 * Tests SweepGraph, which plots SweepResultTable rows as curves, together with the unit helpers
 * ToAbsUnit and NumberInUnit. The fixture's apply builds a SweepSetup from 1 to 3 and passes it
 * through ApplySweepSetup; this comes before any plotting and resets the curve limits and units.
 * measure writes four reading texts into one point's row for a run slot. The tests then drive
 * PlotPoint, RedrawGraph, RefreshLimitUnits, comparison and removal, and check points, limits,
 * ranges and dialogs.
 */
#include "sweep/SweepGraph.h"

#include <gtest/gtest.h>

#include "seams/ScriptedDialogs.h"

namespace kvx::sweep {
namespace {

// Collects the y values of curve k so whole curves can be compared with expected vectors.
std::vector<double> Ys(const SweepGraph& graph, int k) {
    std::vector<double> ys;
    for (const QPointF& p : graph.points(k)) ys.push_back(p.y());
    return ys;
}

struct GraphFixture : ::testing::Test {
    session::RunState run;
    SweepResultTable table;
    // Declared after table and run, so both are constructed before the graph is built from them.
    SweepGraph graph{table, run};
    seams::ScriptedDialogs dialogs;

    void apply(measure::Function function = measure::Function::CsRs,
               int monitor1 = measure::kMonitorOff, int monitor2 = measure::kMonitorOff,
               int points = 3) {
        SweepSetup setup;
        setup.start = 1;
        setup.end = 3;
        setup.pointCount = points;
        setup.function = function;
        setup.monitor1 = monitor1;
        setup.monitor2 = monitor2;
        ApplySweepSetup(setup, table, graph, run);
    }
    // Kinds 0 to 3 fill consecutive columns from kPrimaryColumn: primary, secondary, then the two
    // monitors, as the readings in the tests show.
    void measure(int point, int slot, const std::array<const char*, 4>& readings) {
        for (int kind = 0; kind < 4; ++kind) {
            table.setReading(point, slot, kPrimaryColumn + kind, readings[kind]);
        }
    }
};

// Scales by the gap in prefix powers: 1.5 nF in pF is 1500, and 4 mH in KH is 4e-3 / 1e3, written
// "4E-6". When the units already match, the number text comes back unchanged, leading space and
// all.
TEST(ToAbsUnit, ScalesByThePrefixesPowersOfTen) {
    const struct {
        const char* text;
        const char* nominalUnit;
        measure::Function function;
        const char* result;
    } cases[] = {
        {" 1.5000 nF", "pF", measure::Function::CsRs, "1500"},
        {" 1.5000 pF", "nF", measure::Function::CsRs, "0.0015"},
        {" 1.5000 pF", "pF", measure::Function::CsRs, " 1.5000"},
        {" 2.0000 ohm", " ohm", measure::Function::RsQ, "2"},
        {" 2.0000 Kohm", "Mohm", measure::Function::RsQ, "0.002"},
        {" 3.0000 uohm", " ohm", measure::Function::RsQ, "3E-6"},
        {" 4.0000 mH", "KH", measure::Function::LpRp, "4E-6"},
        {"-1.2000 H", " H", measure::Function::LpRp, "-1.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToAbsUnit(c.text, c.nominalUnit, c.function), c.result);
    }
}

// Scales only within one base unit. Another base reads as written, an empty cell is 0, and
// overflow dashes give nullopt.
TEST(NumberInUnit, ScalesAReadingOfTheSameBaseToTheUnit) {
    const struct {
        const char* text;
        bool monitor;
        const char* unit;
        double number;
    } cases[] = {
        {" 999.998 uH", false, "mH", 0.999998},
        {" 1.00002 mH", false, "mH", 1.00002},
        {" 2.00000 Kohm", false, "ohm", 2000.0},
        {" 5.00000 mohm", false, "ohm", 0.005},
        {"-1.50000 nF", false, "pF", -1500.0},
        {" 3.0000 mV", true, "V", 0.003},
        {" 0.00100", false, "", 0.001},      // D and Q have no unit
        {" 1.00000 nF", false, "ohm", 1.0},  // another base: as it reads
        {" 7.00000 Kohm", false, "", 7.0},   // no unit to scale to yet
        {"", false, "pF", 0.0},              // an empty cell counts as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> number = NumberInUnit(c.text, c.monitor, c.unit);
        ASSERT_TRUE(number.has_value());
        EXPECT_DOUBLE_EQ(*number, c.number);
    }
    EXPECT_FALSE(NumberInUnit("--------  ", false, "pF").has_value());
}

// A reading that moves to another prefix during a run stays in the scale of
// its curve's unit, the unit the curve's labels read.
TEST_F(GraphFixture, AReadingThatChangesPrefixPlotsInItsCurvesUnit) {
    // The primary wanders between mH and uH but stays in mH, so 999.998 uH plots as 0.999998. The
    // secondary's jump to Kohm plots as 2000 ohm. The limits track the plotted minimum and maximum
    // in that unit.
    apply(measure::Function::LsRs);
    measure(1, 1, {" 1.00002 mH", " 2.00007 ohm", "", ""});
    graph.PlotPoint(1);
    measure(2, 1, {" 999.998 uH", " 2.00005 ohm", "", ""});
    graph.PlotPoint(2);
    measure(3, 1, {" 1.00001 mH", " 2.00000 Kohm", "", ""});
    graph.PlotPoint(3);
    const std::vector<double> primary = Ys(graph, 0);
    ASSERT_EQ(primary.size(), 3u);
    EXPECT_DOUBLE_EQ(primary[1], 0.999998);
    EXPECT_DOUBLE_EQ(Ys(graph, 1).back(), 2000.0);
    EXPECT_EQ(graph.curve(0).lowerLimit, "0.999998");
    EXPECT_EQ(graph.curve(0).upperLimit, "1.00002");
    graph.RefreshLimitUnits();
    EXPECT_EQ(graph.curve(0).upperUnit, "mH");
    EXPECT_EQ(graph.curve(1).upperUnit, "ohm");
}

TEST_F(GraphFixture, PlotPointSkipsWhatIsNoReading) {
    // The overflowed primary of point 2 is skipped and point 3 is not plotted at all. An empty
    // monitor cell plots as 0 at x = 2. The left range then spans 0 to 4 across the plotted
    // curves.
    apply(measure::Function::CsRs, 1, measure::kMonitorOff);
    measure(1, 1, {" 1.00000 nF", " 2.00000 ohm", " 3.0000 ohm", ""});
    graph.PlotPoint(1);
    // Overflow: the primary stays off its curve, the others plot.
    measure(2, 1, {"--------  ", " 4.00000 ohm", "", ""});
    graph.PlotPoint(2);
    // A point never measured is not plotted at all.
    graph.PlotPoint(3);
    EXPECT_EQ(Ys(graph, 0), std::vector<double>{1.0});
    EXPECT_EQ(Ys(graph, 1), (std::vector<double>{2.0, 4.0}));
    EXPECT_EQ(Ys(graph, 2), (std::vector<double>{3.0, 0.0}));  // empty monitor cell: 0
    EXPECT_EQ(graph.points(1).back().x(), 2.0);
    EXPECT_EQ(graph.curve(1).lowerLimit, "2");
    EXPECT_EQ(graph.curve(1).upperLimit, "4");
    EXPECT_EQ(graph.curve(2).upperLimit, "3");
    const AxisRange left = graph.leftRange();
    EXPECT_EQ(left.minimum, 0.0);
    EXPECT_EQ(left.maximum, 4.0);
}

// The ABS monitor's 1.5 nF plots as 1500, scaled into the nominal unit, which defaults to pF.
TEST_F(GraphFixture, AbsMonitorPlotsInTheNominalsUnit) {
    SweepSetup setup;
    setup.pointCount = 1;
    setup.monitor1 = measure::kMonitorAbs;
    ApplySweepSetup(setup, table, graph, run);
    measure(1, 1, {" 1.00000 nF", " 2.00000 ohm", " 1.5000 nF", ""});
    graph.PlotPoint(1);
    EXPECT_EQ(Ys(graph, 2), std::vector<double>{1500.0});
}

// CsD's secondary has no unit and an upper limit of 9.999. ABS copies the primary's pF, and IAC
// gives mA. Applying Dcr keeps the secondary's limits and the OFF monitor's unit.
TEST_F(GraphFixture, ResetGraphLimitsFollowsFunctionAndMonitors) {
    apply(measure::Function::CsD, measure::kMonitorAbs, measure::kMonitorIac);
    EXPECT_EQ(graph.curve(1).lowerUnit, "");
    EXPECT_EQ(graph.curve(1).upperLimit, "9.999");
    EXPECT_EQ(graph.curve(2).upperUnit, "pF");  // ABS copies the primary's
    EXPECT_EQ(graph.curve(3).upperUnit, "mA");
    EXPECT_EQ(graph.curve(7).upperLimit, "20.000");
    apply(measure::Function::Dcr);
    EXPECT_EQ(graph.curve(0).lowerUnit, "ohm");
    EXPECT_EQ(graph.curve(1).upperLimit, "9.999");  // DCR keeps the secondary's
    EXPECT_EQ(graph.curve(3).upperUnit, "mA");      // OFF keeps the monitor's
}

TEST_F(GraphFixture, RefreshLimitUnitsReadsTheMeasuredUnits) {
    apply(measure::Function::CsRs);
    measure(1, 1, {" 1.00000 nF", " 2.00000 Kohm", "", ""});
    graph.RefreshLimitUnits();
    EXPECT_EQ(graph.curve(0).upperUnit, "nF");
    EXPECT_EQ(graph.curve(4).lowerUnit, "nF");
    EXPECT_EQ(graph.curve(1).lowerUnit, "Kohm");
}

// A left source of 2 takes the axis from curve 1's limit fields rather than from the data, so the
// range is 0 to 9.999.
TEST_F(GraphFixture, RedrawGraphWithAFixedLeftAxis) {
    apply(measure::Function::CsD);
    measure(1, 1, {" 1.00000 nF", " 0.50000 ", "", ""});
    graph.setYLeftSource(2);
    EXPECT_EQ(graph.RedrawGraph(), std::nullopt);
    EXPECT_EQ(graph.leftRange().minimum, 0.0);
    EXPECT_EQ(graph.leftRange().maximum, 9.999);
    EXPECT_EQ(graph.curve(1).upperLimit, "9.999");  // the limit fields keep their texts

    // The limits come out ordered as -5 to 5. Equal limits of 2 are widened by 1 each way, giving
    // 1 to 3.
    graph.setLimits(1, "5", "-5");
    graph.RedrawGraph();
    EXPECT_EQ(graph.leftRange().minimum, -5.0);
    EXPECT_EQ(graph.leftRange().maximum, 5.0);
    graph.setLimits(1, "2", "2");
    graph.RedrawGraph();
    EXPECT_EQ(graph.leftRange().minimum, 1.0);
    EXPECT_EQ(graph.leftRange().maximum, 3.0);

    // Bad limit text returns the parse message, but only after the points have been plotted.
    graph.setLimits(1, "0", "1-");
    EXPECT_EQ(graph.RedrawGraph(), "'1-' is not a valid floating point value");
    EXPECT_EQ(Ys(graph, 0), std::vector<double>{1.0});  // the points are in before it stops
}

TEST_F(GraphFixture, HiddenCurvesAreEmptiedAndColoursApplyOnRedraw) {
    apply(measure::Function::CsRs);
    measure(1, 1, {" 1.00000 nF", " 2.00000 ohm", "", ""});
    // The colour set before plotting is drawn only from the next RedrawGraph, which also empties
    // and hides curve 1 once it is switched off.
    graph.setCurveColour(0, 0x123456);
    graph.PlotPoint(1);
    EXPECT_EQ(graph.drawnColour(0), DefaultCurveColour(0));
    graph.setCurveShown(1, false);
    graph.RedrawGraph();
    EXPECT_EQ(graph.drawnColour(0), 0x123456u);
    EXPECT_EQ(graph.statusColour(0), 0x123456u);
    EXPECT_FALSE(graph.curveVisible(1));
    EXPECT_TRUE(graph.points(1).empty());
}

// Turning comparison on marks the comparison curves shown. Run 1 is stored as a copy, a second
// block is made, and the run slot moves to 2, so point 1's reading lands on curve 4.
TEST_F(GraphFixture, ComparisonDrawsTheOtherRunFromItsStoredCopy) {
    graph.SetSweepGraphCompare(true);
    EXPECT_TRUE(graph.curve(5).shown);
    apply(measure::Function::CsRs, measure::kMonitorOff, measure::kMonitorOff, 2);
    measure(1, 1, {" 1.00000 nF", " 1.00000 ohm", "", ""});
    measure(2, 1, {" 2.00000 nF", " 1.00000 ohm", "", ""});
    table.storeRunCopy(1);
    table.makeSecondBlock();
    run.runSlot = 2;
    measure(1, 2, {" 5.00000 nF", " 1.00000 ohm", "", ""});
    graph.PlotPoint(1);
    EXPECT_EQ(Ys(graph, 4), std::vector<double>{5.0});
    // Redrawing draws run 1 from its stored copy on curve 0 and keeps run 2 on curve 4.
    EXPECT_EQ(graph.RedrawGraph(), std::nullopt);
    EXPECT_EQ(Ys(graph, 0), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(Ys(graph, 4), std::vector<double>{5.0});
    EXPECT_TRUE(graph.curveVisible(4));

    // Turning comparison off leaves two data rows and hides curve 4. It also clears curve 4's
    // shown flag and disables its controls.
    graph.SetSweepGraphCompare(false);
    EXPECT_EQ(table.dataRows(), 2);
    EXPECT_FALSE(graph.curveVisible(4));
    EXPECT_FALSE(graph.curve(4).shown);
    EXPECT_FALSE(graph.curveControlsEnabled(4));
}

TEST_F(GraphFixture, GraphParameterOkAndRemoveAll) {
    // The log scale is applied even with nothing measured, with one warning. After apply but
    // before any reading, nothing more is shown.
    graph.setAxisScale(AxisScale::Logarithmic);
    graph.graphParameterOk(dialogs);
    EXPECT_TRUE(graph.bottomLogarithmic());
    EXPECT_EQ(dialogs.warnings(),
              std::vector<std::string>{" ''Sweep Result'' has not been measure value !"});
    apply(measure::Function::CsRs);
    dialogs.shown.clear();
    graph.graphParameterOk(dialogs);  // applied, not measured: nothing more
    EXPECT_TRUE(dialogs.shown.empty());
    // A row holding only the primary reading is redrawn as well.
    measure(1, 1, {" 1.00000 nF", "", "", ""});  // a DCR-like row is redrawn too
    graph.graphParameterOk(dialogs);
    EXPECT_EQ(graph.points(0).size(), 1u);

    // In run slot 1 this removeAll leaves all three rows. In slot 2, once confirmed, it empties
    // the table down to one row, clears the applied setup and the points, and resets the slot to
    // 1.
    dialogs.questionAnswers = {false, true};
    graph.removeAll(dialogs);
    EXPECT_EQ(table.dataRows(), 3);
    run.runSlot = 2;
    graph.removeAll(dialogs);
    EXPECT_EQ(dialogs.shown.back().text, "Sure you remove all ''Sweep Result'' ?");
    EXPECT_EQ(table.dataRows(), 1);
    EXPECT_FALSE(table.applied().has_value());
    EXPECT_TRUE(graph.points(0).empty());
    EXPECT_EQ(run.runSlot, 1);
}

}  // namespace
}  // namespace kvx::sweep
