/*
 * Tests the sweep parameter panel's Ok, Cancel and per-field checks, and ApplySweepSetup's rebuild
 * of the result table and run state. The panel reports through scripted dialogs and writes the
 * entry-error flag into a shared RunState. A Leave check sets that flag. While it is set, Ok is
 * blocked. Ok returns either a setup to apply or the control that should take focus.
 * ApplySweepSetup then resizes and refills the table from a setup, resets the run slot and point
 * count, and drops readings, the second block and stored runs.
 */
#include "sweep/SweepParameterPanel.h"

#include <gtest/gtest.h>

#include "seams/ScriptedDialogs.h"
#include "sweep/SweepGraph.h"
#include "sweep/SweepResultTable.h"

namespace kvx::sweep {
namespace {

struct PanelFixture : ::testing::Test {
    seams::ScriptedDialogs dialogs;
    session::RunState run;
    std::string model = "KVX-4200";
    // The lambda reads the fixture's model each time it is called, so a test that assigns model
    // before using the panel changes the limits the checks apply.
    SweepParameterPanel panel{dialogs, run, [this] { return model; }};
};

TEST_F(PanelFixture, OkAppliesTheDefaults) {
    panel.open(PanelPage::SweepParameter);
    const auto outcome = panel.okSweepParameter();
    ASSERT_TRUE(outcome.apply.has_value());
    EXPECT_FALSE(panel.isOpen());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(outcome.apply->pointCount, 10);
    EXPECT_EQ(outcome.apply->nominalText, "10.0000");  // the nominal is checked and rewritten
}

TEST_F(PanelFixture, OkStopsAtTheFirstFailedCheckAndClearsThePendingError) {
    // Under this model End may be at most 2 kHz, so the default End fails first and the point
    // count of 0 never raises a second warning.
    model = "KVX-4002";
    panel.fields().points = "0";
    panel.open(PanelPage::SweepParameter);
    const auto outcome = panel.okSweepParameter();
    EXPECT_FALSE(outcome.apply.has_value());
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(outcome.focus, SweepFocus::EndEdit);
    // The end fails before the point count is looked at.
    EXPECT_EQ(dialogs.warnings(),
              std::vector<std::string>{" ''End'' over  range! 0.01 kHz <= End <= 2 kHz !"});
    // A failed Ok check warns and moves focus but leaves the pending flag clear; only Leave checks
    // set it.
    EXPECT_FALSE(run.entryErrorPending);
}

TEST_F(PanelFixture, HiddenOrDisabledFieldsSendTheFocusToWhatRevealsThem) {
    panel.fields().nominal = "5000";
    // The panel is never opened here. With Monitor 1 off the nominal edit cannot be reached, so a
    // bad nominal sends focus to the Monitor 1 box, and once ABS is chosen it goes to the edit
    // itself.
    EXPECT_EQ(panel.okSweepParameter().focus, SweepFocus::Mon1Box);
    panel.monitorChanged(1, measure::kMonitorAbs);
    EXPECT_EQ(panel.okSweepParameter().focus, SweepFocus::NomEdit);
    panel.fields().nominal = "1";
    // A fixed frequency of 500 fails while a frequency sweep is selected, so focus goes to the
    // type group until a level sweep makes the frequency edit the target.
    panel.fields().fixedFrequency = "500";
    EXPECT_EQ(panel.okSweepParameter().focus, SweepFocus::TypeGroup);
    panel.typeChanged(SweepType::VoltageLevel);
    EXPECT_EQ(panel.okSweepParameter().focus, SweepFocus::FreqEdit);
}

TEST_F(PanelFixture, LeaveChecksSetThePendingErrorEnterChecksDoNot) {
    panel.fields().start = "500";
    EXPECT_FALSE(panel.checkField(SweepEdit::Start, CheckTrigger::Enter));
    EXPECT_FALSE(run.entryErrorPending);
    EXPECT_FALSE(panel.checkField(SweepEdit::Start, CheckTrigger::Leave));
    EXPECT_TRUE(run.entryErrorPending);
    // While it is pending Ok does nothing at all.
    dialogs.shown.clear();
    // The pending flag blocks Ok before any check runs, so no warning is shown at all.
    EXPECT_FALSE(panel.okSweepParameter().apply.has_value());
    EXPECT_TRUE(dialogs.shown.empty());
    panel.fields().start = "5";
    // A passing Leave check clears a flag set by an earlier failed one.
    EXPECT_TRUE(panel.checkField(SweepEdit::Start, CheckTrigger::Leave));
    EXPECT_FALSE(run.entryErrorPending);
    panel.fields().start = "500";
    panel.checkField(SweepEdit::Start, CheckTrigger::Leave);
    // Cancel clears the flag set by the failed Leave check just above.
    panel.cancel();
    EXPECT_FALSE(run.entryErrorPending);
    EXPECT_EQ(panel.fields().start, "500");  // Cancel keeps the texts
}

TEST(ApplySweepSetup, BuildsTheTableAndDiscardsEverything) {
    session::RunState run;
    SweepResultTable table;
    SweepGraph graph(table, run);
    EXPECT_EQ(table.dataRows(), 1);
    EXPECT_EQ(table.header(kMonitor1Column), "Monitor(1)_OFF");

    SweepSetup setup;
    setup.type = SweepType::CurrentLevel;
    setup.levelType = LevelType::MilliAmp;
    setup.start = 0.1;
    setup.end = 20;
    setup.pointCount = 4;
    setup.function = measure::Function::CsD;
    setup.monitor1 = measure::kMonitorAbs;
    setup.monitor2 = 8;
    run.runSlot = 2;
    // The run slot goes from 2 back to 1, and the point count is copied into the run state.
    ApplySweepSetup(setup, table, graph, run);
    EXPECT_EQ(table.dataRows(), 4);
    EXPECT_EQ(run.pointCount, 4);
    EXPECT_EQ(run.runSlot, 1);
    EXPECT_EQ(table.header(kLevelColumn), "Level(mA)");
    EXPECT_EQ(table.header(kMonitor1Column), "Monitor(1)_ABS");
    EXPECT_EQ(table.header(kMonitor2Column), "Monitor(2)_Theta_r");
    // Levels from 0.1 to 20 mA in 4 points: (20 - 0.1) / 3 = 6.633 rounds to a step of 6.63,
    // giving 0.10, 6.73 and 13.36, while the last point is written as the exact End, 20.00. The
    // frequency column holds the default fixed frequency.
    const char* const expected[][4] = {{"1", "Cs-D", "1.000", "0.10"},
                                       {"2", "Cs-D", "1.000", "6.73"},
                                       {"3", "Cs-D", "1.000", "13.36"},
                                       {"4", "Cs-D", "1.000", "20.00"}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(table.cell(row, column), expected[row][column]);
        }
    }

    // Readings, a second block and stored runs all go on the next apply.
    table.setReading(1, 1, kPrimaryColumn, " 1.00000 nF");
    // The second block repeats the 4 points below the first, continuing step numbers at 5, so
    // block 2 point 2 lands on row 5.
    table.makeSecondBlock();
    EXPECT_EQ(table.dataRows(), 8);
    EXPECT_EQ(table.cell(4, kStepColumn), "5");
    EXPECT_EQ(table.cell(7, kLevelColumn), "20.00");
    table.setReading(2, 2, kSecondColumn, " 0.01000 ");
    EXPECT_EQ(table.cell(5, kSecondColumn), " 0.01000 ");
    table.storeRunCopy(1);
    table.storeRunCopy(2);
    EXPECT_EQ(table.storedRun(1).reading(0, 1), " 1.00000 nF");
    EXPECT_EQ(table.storedRun(2).reading(1, 2), " 0.01000 ");
    // Applying again with the same setup still clears readings, both stored copies and the second
    // block.
    ApplySweepSetup(setup, table, graph, run);
    EXPECT_EQ(table.dataRows(), 4);
    EXPECT_TRUE(table.cellsEmpty(0, kPrimaryColumn, kMonitor2Column));
    EXPECT_EQ(table.storedRun(1).reading(0, 1), "");
    EXPECT_EQ(table.storedRun(2).reading(1, 2), "");
    EXPECT_FALSE(table.secondBlockMade());
}

}  // namespace
}  // namespace kvx::sweep
