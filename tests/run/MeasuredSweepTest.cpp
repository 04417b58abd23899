// The sweep run keeps each point's measured pair at the precision of the
// instrument's answer, beside the display texts of the grid and the file.
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "sweep/MeasuredSweep.h"
#include "sweep/SweepGraph.h"
#include "tests/run/NoView.h"
#include "tests/run/SpyPort.h"

#include <gmock/gmock.h>

#include <charconv>

namespace kvx::run {
namespace {

// Parses one answer field as a double, first dropping a leading plus sign, which std::from_chars
// does not accept; if parsing fails the result stays 0.0. Callers pass fixed 12-character slices
// of an answer.
double Number(std::string_view text) {
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

class MeasuredSweepTest : public testing::Test {
  protected:
    // 0.823456 pF: the grid writes it in pF with five decimals, one digit
    // fewer than the instrument answers.
    MeasuredSweepTest()
        : line(clock, std::make_unique<sim::SimulatedInstrument>(
                          *sim::FindSimulatedModel("KVX-4200"),
                          sim::DeviceUnderTest::Capacitor(0.823456e-12))) {
        program.connection().ok(2, 4);  // COM 3 at 115200 baud
        program.frontPanel().state().settings.average = 1;
    }

    // Writes the point count into the sweep panel's fields, then opens the Sweep Parameter page
    // and confirms it. The test stops if confirming yields no setup; otherwise the setup goes to
    // the table, graph and run state together, so a following StartSweep runs the new schedule.
    void apply(const char* points) {
        program.sweepPanel().fields().points = points;
        program.sweepPanel().open(sweep::PanelPage::SweepParameter);
        const auto outcome = program.sweepPanel().okSweepParameter();
        ASSERT_TRUE(outcome.apply);
        sweep::ApplySweepSetup(*outcome.apply, program.sweepTable(), program.sweepGraph(),
                               program.runState());
    }
    // Advances virtual time in 10 ms steps while a point is under way or the run is not idle. The
    // 120000 ms cap ends the loop if the run never stops, and the last 100 ms lets work that
    // trails the run settle.
    void finish() {
        for (int ms = 0;
             ms < 120'000 && (program.sweepRun().pointUnderWay() || !program.runState().runIdle());
             ms += 10) {
            clock.runFor(10);
        }
        clock.runFor(100);
    }

    // The primary and secondary of every "FETC:IMP?" answer read, in order.
    std::vector<std::pair<double, double>> answeredPairs() const {
        std::vector<std::pair<double, double>> pairs;
        // The text the spy saw come back from the instrument, split here at newlines.
        std::string_view text = spy.read;
        while (!text.empty()) {
            const std::string_view answer = text.substr(0, text.find('\n'));
            // Drops the answer and its newline; min keeps a last answer with no trailing newline
            // from running past the end of the view.
            text.remove_prefix(std::min(text.size(), answer.size() + 1));
            // A line counts as a pair only with commas at offsets 12 and 25, that is two
            // 12-character fields: answer[0..11] and answer[13..24]. Other lines, such as range
            // read-backs, fail the check and are skipped.
            if (answer.size() > 25 && answer[12] == ',' && answer[25] == ',')
                pairs.emplace_back(Number(answer.substr(0, 12)), Number(answer.substr(13, 12)));
        }
        return pairs;
    }

    // Members are built in declaration order: the spy wraps the simulated line, and the program
    // comes last, talking to the instrument only through the spy.
    seams::VirtualClock clock;
    sim::SimulatedPort line;
    SpyPort spy{line, clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, spy, dialogs, screen, view, {}, {}}};
};

TEST_F(MeasuredSweepTest, KeepsTheAnswersSixDigitsWhereTheGridRoundsThem) {
    apply("5");
    program.sweepRun().StartSweep();
    finish();

    const std::vector<std::pair<double, double>> answered = answeredPairs();
    ASSERT_EQ(answered.size(), 5u);
    // Rebuilds slot 1's run from the sweep table, independent of the grid's display text.
    const analysis::Sweep sweep = sweep::MeasuredSweep(program.sweepTable(), 1);
    EXPECT_EQ(sweep.function, measure::FunctionNamed("Cs-Rs"));
    EXPECT_EQ(sweep.variable, analysis::SweepVariable::Frequency);
    ASSERT_EQ(sweep.points.size(), 5u);
    // The frequencies the schedule gives the five points, compared exactly.
    const double frequencies[] = {1000.0, 50750.0, 100500.0, 150200.0, 200000.0};
    for (std::size_t p = 0; p < 5; ++p) {
        const analysis::SweepPoint& point = sweep.points[p];
        EXPECT_EQ(point.frequencyHz, frequencies[p]) << p;
        EXPECT_EQ(point.level, 1.0) << p;
    }
    // At 1 kHz the part lies beyond the instrument's range: no reading, as in the grid.
    EXPECT_EQ(answered[0].first, 9.9e37);
    // An out-of-range answer leaves both values empty instead of holding the overflow number.
    EXPECT_FALSE(sweep.points[0].primary);
    EXPECT_FALSE(sweep.points[0].secondary);
    EXPECT_THAT(program.sweepTable().cell(0, sweep::kPrimaryColumn),
                ::testing::StartsWith("-----"));
    for (std::size_t p = 1; p < 5; ++p) {
        const analysis::SweepPoint& point = sweep.points[p];
        EXPECT_EQ(point.primary, answered[p].first) << p;
        EXPECT_EQ(point.secondary, answered[p].second) << p;
        // The grid's text holds one digit fewer.
        const std::string& cell =
            program.sweepTable().cell(static_cast<int>(p), sweep::kPrimaryColumn);
        EXPECT_THAT(cell, ::testing::EndsWith("pF"));
        // The cell's number scaled to farads must differ from the kept value, showing it was not
        // read back from the text. It must still agree within 1e-5 relative: for example, 0.82346
        // pF against 0.823456 pF differs by about 5e-6.
        EXPECT_NE(*sweep::CellNumber(cell, false) * 1e-12, *point.primary) << cell;
        EXPECT_NEAR(*sweep::CellNumber(cell, false) * 1e-12 / *point.primary, 1.0, 1e-5) << cell;
    }
}

TEST_F(MeasuredSweepTest, EachSlotKeepsItsOwnRunAndANewScheduleEmptiesBoth) {
    // Set before apply, so the schedule starts there; the last point still lands at 200 kHz, as
    // checked below.
    program.sweepPanel().fields().start = "50";
    apply("5");
    // With compare on, the second start writes another slot, which the runSlot check of 2
    // confirms.
    program.sweepGraph().SetSweepGraphCompare(true);
    program.sweepRun().StartSweep();
    finish();
    // The second run ends by "Terminate" during point 3: that point is still measured.
    program.sweepRun().StartSweep();
    // Waits in 5 ms steps until point 3 is current and actually being measured, so Terminate lands
    // in the middle of a point.
    while (program.runState().currentPoint < 3 || !program.sweepRun().pointUnderWay())
        clock.runFor(5);
    program.sweepRun().TerminateSweep();
    // Gives the point under way time to finish and the run time to stop.
    clock.runFor(3000);
    ASSERT_EQ(program.runState().runSlot, 2);

    // For one slot, whether each point holds both a primary and a secondary value.
    const auto measured = [this](int slot) {
        std::vector<bool> has;
        for (const analysis::SweepPoint& point :
             sweep::MeasuredSweep(program.sweepTable(), slot).points)
            has.push_back(point.primary && point.secondary);
        return has;
    };
    EXPECT_THAT(measured(1), ::testing::ElementsAre(true, true, true, true, true));
    // The point under way at Terminate counts as measured; later points stay empty but keep their
    // frequencies, as the next line checks.
    EXPECT_THAT(measured(2), ::testing::ElementsAre(true, true, true, false, false));
    EXPECT_EQ(sweep::MeasuredSweep(program.sweepTable(), 2).points[4].frequencyHz, 200000.0);

    // A new two-point schedule empties both slots: slot 1 gets two unmeasured points and slot 2
    // none.
    apply("2");
    EXPECT_THAT(measured(1), ::testing::ElementsAre(false, false));
    EXPECT_TRUE(measured(2).empty());
}

}  // namespace
}  // namespace kvx::run
