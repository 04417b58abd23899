// The sweep run against the simulated instrument, in virtual time.
#include "run/LinkWarnings.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "sweep/SweepResultFile.h"
#include "tests/run/NoView.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace kvx::run {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Builds a simulated instrument of the named model around the given device; the name must be one
// `FindSimulatedModel` knows, because its result is dereferenced without a check.
std::unique_ptr<sim::SimulatedInstrument> Instrument(const char* model,
                                                     sim::DeviceUnderTest device) {
    return std::make_unique<sim::SimulatedInstrument>(*sim::FindSimulatedModel(model),
                                                      std::move(device));
}

class SweepRunTest : public testing::Test {
  protected:
    // The default device is a 100 nF capacitor, which is why the primary readings end in "nF";
    // DcrSweepOfACapacitor uses the same default.
    explicit SweepRunTest(sim::DeviceUnderTest device = sim::DeviceUnderTest::Capacitor(100e-9))
        : port(clock, Instrument("KVX-4200", std::move(device))) {
        program.connection().ok(2, 4);  // COM 3 at 115200 baud
        // The averaging count the instrument starts with.
        program.frontPanel().state().settings.average = 1;
    }

    sweep::SweepFields& fields() { return program.sweepPanel().fields(); }
    const sweep::SweepResultTable& table() { return program.sweepTable(); }
    sweep::SweepRun& run() { return program.sweepRun(); }

    // "Ok" on the "Sweep Parameter" page.
    void apply() {
        // Because this ASSERT sits inside a helper, a failure leaves only `apply`, not the test.
        // It prints the dialog warnings, and on success the accepted setup goes to the table, the
        // graph and the run state.
        program.sweepPanel().open(sweep::PanelPage::SweepParameter);
        const auto outcome = program.sweepPanel().okSweepParameter();
        ASSERT_TRUE(outcome.apply) << testing::PrintToString(dialogs.warnings());
        sweep::ApplySweepSetup(*outcome.apply, program.sweepTable(), program.sweepGraph(),
                               program.runState());
    }

    // "Start", then the event loop until the run and its last point are over.
    void startAndFinish() {
        run().StartSweep();
        finish();
    }
    void finish() {
        // Steps virtual time in 10 ms slices, for at most 120 s, until no point is under way and
        // the run is idle. Both conditions are needed because a point can still be completing
        // after the run is idle, as the terminate test shows. The last 100 ms lets trailing work
        // drain.
        for (int ms = 0; ms < 120'000 && (run().pointUnderWay() || !program.runState().runIdle());
             ms += 10) {
            clock.runFor(10);
        }
        clock.runFor(100);
    }

    // Tests pass `from`, taken from `lineCount()` before Start, so that only the run's own lines
    // are compared.
    std::vector<std::string> lines(std::size_t from = 0) {
        std::vector<std::string> texts;
        const auto& received = port.instrument().received();
        for (std::size_t i = from; i < received.size(); ++i) texts.push_back(received[i].text);
        return texts;
    }
    std::size_t lineCount() { return port.instrument().received().size(); }
    // Counts over the whole received history, so a count of one also proves that the line was
    // never resent by an earlier step.
    std::size_t timesSent(const std::string& line) {
        const auto sent = lines();
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), line));
    }
    std::string cell(int row, int column) { return table().cell(row, column); }

    seams::VirtualClock clock;
    sim::SimulatedPort port;
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
    // The window's boxes for the link's reports.
    LinkWarnings linkWarnings{program.link(), program.connection(), dialogs};
};

TEST_F(SweepRunTest, DefaultsSendEachSettingOnceWithTheirWaitsAndPlotTenPoints) {
    apply();
    const std::size_t from = lineCount();
    run().StartSweep();
    EXPECT_TRUE(program.runState().sweepRunActive());
    EXPECT_TRUE(program.sweepTable().running());
    EXPECT_EQ(program.frontPanel().state().page, session::Page::SweepGraph);
    finish();

    // Point one sends the function, both monitors, the frequency and the level, then TRIG and a
    // fetch; each later point sends only its frequency, TRIG and a fetch.
    std::vector<std::string> expected = {
        "FUNC Cs-Rs;:FUNC?",  "FUNC:MON1 OFF;:FUNC:MON1?", "FUNC:MON2 OFF;:FUNC:MON2?",
        "FREQ 1.000K;:FREQ?", "LEV:VOLT 1.00;:VOLT?",      "TRIG",
        "FETC:IMP?"};
    // The default sweep runs linearly from 1 kHz to 200 kHz over 10 points. The step is (200 - 1)
    // / 9 ≈ 22.11, giving 23.11, 45.22 and so on up to 200.0.
    for (const char* frequency :
         {"23.11", "45.22", "67.33", "89.44", "111.6", "133.7", "155.8", "177.9", "200.0"}) {
        expected.insert(expected.end(),
                        {"FREQ " + std::string(frequency) + "K;:FREQ?", "TRIG", "FETC:IMP?"});
    }
    EXPECT_THAT(lines(from), ElementsAreArray(expected));

    // Point 2 waits out the query, the settling around the frequency
    // confirmation and the settling before "TRIG": 50 + 235 + 100 + 235 ms.
    const auto& received = port.instrument().received();
    // Converts a line's arrival time to microseconds. Index 7 is point two's "FREQ 23.11K" line
    // and index 8 is its TRIG.
    const auto at = [&](std::size_t i) {
        return received[from + i].at / std::chrono::microseconds(1);
    };
    EXPECT_NEAR(static_cast<double>(at(8) - at(7)), 620'000, 3'000);

    // Graph curves 0 and 1 each get all ten points. `storedRun(1).reading(0, n)` holds the primary
    // reading of 1-based point n, and it must equal the table cell.
    for (int k : {0, 1}) EXPECT_EQ(program.sweepGraph().points(k).size(), 10u) << k;
    for (int row = 0; row < 10; ++row) {
        EXPECT_THAT(cell(row, sweep::kPrimaryColumn), ::testing::EndsWith("nF")) << row;
        EXPECT_FALSE(cell(row, sweep::kSecondColumn).empty()) << row;
        EXPECT_EQ(table().storedRun(1).reading(0, row + 1), cell(row, sweep::kPrimaryColumn));
    }
    // Idle again: buttons back, the run flags cleared, no timer running.
    EXPECT_EQ(run().sweepState(), sweep::SweepState::Ok);
    EXPECT_FALSE(program.sweepTable().running());
    EXPECT_TRUE(program.runState().runIdle());
    EXPECT_FALSE(program.runState().sweepRunActive());
    EXPECT_FALSE(program.lcrTimer().isActive());
    EXPECT_FALSE(program.stepTimer().isActive());
    EXPECT_TRUE(dialogs.warnings().empty());
}

// Logarithmic spacing sends the texts it shows; each is confirmed at its first answer.
TEST_F(SweepRunTest, LogarithmicPointsGoOutAsWrittenAndAreConfirmed) {
    sweep::SweepParameterPanel& panel = program.sweepPanel();
    panel.open(sweep::PanelPage::SweepParameter);
    // Logarithmic, 0.02 to 100 kHz in 5 points: the ratio is (100 / 0.02)^(1/4) ≈ 8.409, so the
    // points are 0.02, 0.16818, 1.4142, 11.892 and 100. Each goes out with the digits the table
    // shows.
    panel.setText(sweep::SweepEdit::Start, "0.02");
    panel.setText(sweep::SweepEdit::End, "100");
    panel.setText(sweep::SweepEdit::Points, "5");
    panel.spacingChanged(sweep::Spacing::Logarithmic);
    // Accepts the page through `panel.ok` directly rather than through `apply`; `SweepFocus::None`
    // means no field was refused.
    ASSERT_EQ(panel.ok(program.sweepTable(), program.sweepGraph()), sweep::SweepFocus::None);
    const std::size_t from = lineCount();
    run().StartSweep();
    finish();
    EXPECT_TRUE(dialogs.warnings().empty()) << testing::PrintToString(dialogs.warnings());
    std::vector<std::string> frequencies;
    for (const std::string& line : lines(from)) {
        // `rfind` with position 0 is a prefix test.
        if (line.rfind("FREQ ", 0) == 0) frequencies.push_back(line);
    }
    EXPECT_THAT(frequencies,
                ElementsAre("FREQ 0.020000K;:FREQ?", "FREQ 0.16818K;:FREQ?", "FREQ 1.4142K;:FREQ?",
                            "FREQ 11.892K;:FREQ?", "FREQ 100.00K;:FREQ?"));
    EXPECT_EQ(cell(1, sweep::kFrequencyColumn), "0.16818");
    EXPECT_FALSE(program.sweepTable().cell(4, sweep::kPrimaryColumn).empty());
}

TEST_F(SweepRunTest, MonitorsNominalAndCurrentLevelAreEachConfirmedAtTheFirstAnswer) {
    fields().points = "2";
    program.sweepPanel().functionChanged(measure::FunctionNamed("R-X"));
    program.sweepPanel().monitorChanged(1, measure::MonitorNumber("Theta_r"));
    program.sweepPanel().monitorChanged(2, measure::kMonitorRel);
    program.sweepPanel().levelTypeChanged(sweep::LevelType::MilliAmp);  // fixed level "0.1"
    apply();
    startAndFinish();

    // Each setting must appear exactly once in the whole history. A second copy would mean the
    // confirmation was not taken at the first answer. With R-X the nominal goes out with a blank
    // unit.
    for (const char* line :
         {"FUNC R-X;:FUNC?", "FUNC:MON1 THR;:FUNC:MON1?", "FUNC:MON2 PER;:FUNC:MON2?",
          "COMP:TOL:NOM 10.0000 ;:COMP:TOL:NOM?", "LEV:CURR 0.1m;:LEV:CURR?"}) {
        EXPECT_EQ(timesSent(line), 1u) << line;
    }
    for (int row = 0; row < 2; ++row) {
        EXPECT_THAT(cell(row, sweep::kMonitor1Column), ::testing::EndsWith("r")) << row;
        EXPECT_THAT(cell(row, sweep::kMonitor2Column), ::testing::EndsWith("%")) << row;
    }
    EXPECT_EQ(program.sweepGraph().points(3).size(), 2u);
}

TEST_F(SweepRunTest, NominalsGoOutAsTheListRunSendsThemAndAreConfirmedOnce) {
    // The unit index picks the prefix per function, and the text can be rescaled. For example,
    // Ls-Rs unit 3 with "2" goes out as "2000.00" with no prefix, and R-X unit 2 with "1.5" goes
    // out as "1500.00K".
    const struct {
        const char* function;
        int unit;
        const char* nominal;
        const char* line;
    } cases[] = {
        {"Cs-Rs", 0, "10", "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?"},
        {"Cs-Rs", 1, "123.456", "COMP:TOL:NOM 123.456n;:COMP:TOL:NOM?"},
        {"Cs-Rs", 2, "0", "COMP:TOL:NOM 0.00000u;:COMP:TOL:NOM?"},
        {"Ls-Rs", 0, "0.5", "COMP:TOL:NOM 0.50000u;:COMP:TOL:NOM?"},
        {"Ls-Rs", 2, "1.5", "COMP:TOL:NOM 1.50000 ;:COMP:TOL:NOM?"},
        {"Ls-Rs", 3, "2", "COMP:TOL:NOM 2000.00;:COMP:TOL:NOM?"},
        {"R-X", 2, "1.5", "COMP:TOL:NOM 1500.00K;:COMP:TOL:NOM?"},
    };
    fields().points = "1";
    // Monitor 1 stays on this setting for every case.
    program.sweepPanel().monitorChanged(1, measure::kMonitorAbs);
    for (const auto& c : cases) {
        program.sweepPanel().functionChanged(measure::FunctionNamed(c.function));
        fields().nominalUnit = c.unit;
        fields().nominal = c.nominal;
        // Each case is applied and run on its own, and its nominal line is counted only among that
        // run's lines.
        apply();
        const std::size_t from = lineCount();
        startAndFinish();
        const auto sent = lines(from);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), c.line), 1) << testing::PrintToString(sent);
    }
    EXPECT_TRUE(dialogs.warnings().empty());
}

TEST_F(SweepRunTest, ALevelSweepSendsEachLevelOnceAndTheFrequencyOnlyForPointOne) {
    // Four voltage points: the step is (2 - 0.01) / 3 ≈ 0.663, giving 10.00m, 0.67, 1.33 and 2.00.
    // The frequency is sent only with point one's settings.
    program.sweepPanel().typeChanged(sweep::SweepType::VoltageLevel);  // 0.01 V to 2 V
    fields().points = "4";
    apply();
    const std::size_t from = lineCount();
    startAndFinish();
    EXPECT_THAT(
        lines(from),
        ElementsAre("FUNC Cs-Rs;:FUNC?", "FUNC:MON1 OFF;:FUNC:MON1?", "FUNC:MON2 OFF;:FUNC:MON2?",
                    "FREQ 1.000K;:FREQ?", "LEV:VOLT 10.00m;:VOLT?", "TRIG", "FETC:IMP?",
                    "LEV:VOLT 0.67;:VOLT?", "TRIG", "FETC:IMP?", "LEV:VOLT 1.33;:VOLT?", "TRIG",
                    "FETC:IMP?", "LEV:VOLT 2.00;:VOLT?", "TRIG", "FETC:IMP?"));
    EXPECT_EQ(program.sweepGraph().points(0).size(), 4u);
}

// With compare on, starts alternate between slots 1 and 2, so the table holds two blocks of three
// rows. The third start reuses slot 1.
TEST_F(SweepRunTest, CompareFillsSlotOneTwoOneAndTheFileHoldsBothBlocks) {
    fields().points = "3";
    apply();
    program.sweepGraph().SetSweepGraphCompare(true);
    std::vector<int> runSlots;
    std::vector<std::string> secondBlockAfterTwo;
    for (int start = 0; start < 3; ++start) {
        startAndFinish();
        runSlots.push_back(program.runState().runSlot);
        // Snapshots slot 2's rows after the second run, to prove later that the third run leaves
        // them unchanged.
        if (start == 1) {
            for (int row = 3; row < 6; ++row) {
                secondBlockAfterTwo.push_back(cell(row, sweep::kPrimaryColumn));
            }
        }
    }
    EXPECT_THAT(runSlots, ElementsAre(1, 2, 1));
    ASSERT_EQ(table().dataRows(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(cell(row, sweep::kStepColumn), std::to_string(row + 1));
        EXPECT_FALSE(cell(row, sweep::kPrimaryColumn).empty()) << row;
    }
    // The third run cleared only rows 1 to N: the second run stays beside it.
    for (int row = 3; row < 6; ++row) {
        EXPECT_EQ(cell(row, sweep::kPrimaryColumn), secondBlockAfterTwo[std::size_t(row - 3)]);
        // Row 3 is point 1 of stored run 2, so `row - 2` is the 1-based point.
        EXPECT_EQ(table().storedRun(2).reading(0, row - 2), cell(row, sweep::kPrimaryColumn));
    }
    for (int k : {0, 4}) EXPECT_EQ(program.sweepGraph().points(k).size(), 3u) << k;
    const std::string bytes = sweep::SweepResultFileBytes(table(), {"d", "t", "p", ""});
    // The saved file must contain 6 + 1 + 6 + 1 = 14 line feeds.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 6 + 1 + 6 + 1);
}

TEST_F(SweepRunTest, StartMeasuresTheAppliedSetupNotCancelledEdits) {
    fields().points = "1";
    apply();
    program.sweepPanel().open(sweep::PanelPage::SweepParameter);
    program.sweepPanel().functionChanged(measure::FunctionNamed("Cp-D"));
    // Cancel throws away the Cp-D edit, so Start must measure the setup that was last applied.
    program.sweepPanel().cancel();
    startAndFinish();
    EXPECT_EQ(timesSent("FUNC Cs-Rs;:FUNC?"), 1u);
    EXPECT_EQ(timesSent("FUNC Cp-D;:FUNC?"), 0u);
}

TEST_F(SweepRunTest, StartWithoutParametersWhileRunningOrOffLineSendsNothing) {
    const std::size_t from = lineCount();
    run().StartSweep();
    // With nothing applied, Start only warns; the later `EXPECT_GT` shows that a real Start does
    // send lines.
    EXPECT_THAT(dialogs.warnings(), ElementsAre(" ''Sweep Parameter'' has not been Set !"));

    fields().points = "3";
    apply();
    run().StartSweep();
    const std::size_t afterStart = lineCount();
    // A second Start during a run adds no line.
    run().StartSweep();  // a run is in progress
    EXPECT_EQ(lineCount(), afterStart);
    finish();

    port.unplug();
    clock.runFor(100);
    // Clears earlier dialogs so that only the off-line warning is checked.
    dialogs.shown.clear();
    const std::size_t offLine = lineCount();
    run().StartSweep();
    EXPECT_THAT(dialogs.warnings(), ElementsAre("''KVX-4200'' ComPort Off_Line !"));
    EXPECT_EQ(lineCount(), offLine);
    EXPECT_TRUE(program.runState().runIdle());
    EXPECT_GT(afterStart, from);
}

TEST_F(SweepRunTest, TerminateCompletesThePointUnderWayWithItsSecondaryThenStays) {
    apply();
    run().StartSweep();
    while (program.runState().currentPoint < 3 || !run().pointUnderWay()) clock.runFor(5);
    // Terminate sets the state and idles the run at once, yet the point under way still completes.
    // Its secondary fills row 3, row 4 stays empty, curve 1 keeps three points, only fetches
    // follow on the wire, and `currentPoint` stays at 3.
    run().TerminateSweep();
    EXPECT_EQ(run().sweepState(), sweep::SweepState::Terminate);
    EXPECT_TRUE(program.runState().runIdle());
    EXPECT_FALSE(program.sweepTable().running());
    const std::size_t atTerminate = lineCount();
    clock.runFor(3000);

    EXPECT_FALSE(run().pointUnderWay());
    EXPECT_FALSE(cell(2, sweep::kSecondColumn).empty());
    EXPECT_TRUE(cell(3, sweep::kPrimaryColumn).empty());
    EXPECT_EQ(program.sweepGraph().points(1).size(), 3u);
    EXPECT_EQ(table().storedRun(1).reading(1, 3), cell(2, sweep::kSecondColumn));
    for (const std::string& line : lines(atTerminate)) EXPECT_EQ(line, "FETC:IMP?");
    EXPECT_EQ(program.runState().currentPoint, 3);
}

TEST_F(SweepRunTest, UnpluggedAtPointFourTheRunEndsWithOneWarningAndKeepsPointsOneToThree) {
    apply();
    run().StartSweep();
    while (program.runState().currentPoint < 4 || !run().pointUnderWay()) clock.runFor(5);
    // The warning is modal: time runs on while it is open.
    bool runningWhileWarned = true;
    // Runs while the modal warning is open: it records whether the run was still active and lets a
    // further second pass, so work that went on behind the box would show.
    dialogs.whileOpen = [&](const seams::ScriptedDialogs::Shown&) {
        runningWhileWarned = !program.runState().runIdle();
        clock.runFor(1000);
    };
    port.unplug();
    clock.runFor(5000);

    EXPECT_FALSE(runningWhileWarned);
    EXPECT_THAT(dialogs.warnings(), ElementsAre("''KVX-4200'' ComPort Off_Line !"));
    EXPECT_TRUE(program.runState().runIdle());
    EXPECT_EQ(run().sweepState(), sweep::SweepState::Terminate);
    EXPECT_FALSE(run().pointUnderWay());
    for (int row = 0; row < 10; ++row) {
        // Rows for points 1 to 3 keep their readings and the rest stay empty; the stored run
        // matches the table in both cases.
        EXPECT_EQ(cell(row, sweep::kPrimaryColumn).empty(), row >= 3) << row;
        EXPECT_EQ(table().storedRun(1).reading(0, row + 1), cell(row, sweep::kPrimaryColumn));
    }
    const std::string bytes = sweep::SweepResultFileBytes(table(), {"d", "t", "p", ""});
    for (const char* row : {"     1 ", "     3 "}) {
        // Finds the file rows for points 1 and 3 by a line break followed by the padded point
        // number, then checks that the text up to the next line break holds an "nF" reading.
        const auto at = bytes.find(std::string("\r\n") + row);
        ASSERT_NE(at, std::string::npos) << row;
        EXPECT_NE(bytes.substr(at, bytes.find("\r\n", at + 2) - at).find("nF"), std::string::npos);
    }
}

TEST_F(SweepRunTest, MeasuresThePointUnderWayWithTheAppliedFunctionAndMonitors) {
    // Nothing applied: "Cs-Rs".
    EXPECT_EQ(run().measurementContext().function, measure::Function::CsRs);
    // Before anything is applied the context carries the default function and no frequency.
    EXPECT_EQ(run().measurementContext().frequencyCentiHz, 0);

    program.sweepPanel().functionChanged(measure::Function::Dcr);
    program.sweepPanel().monitorChanged(1, measure::kMonitorVac);
    apply();
    // Setting `currentPoint` directly selects the second point, whose 23.11 kHz is reported in
    // centihertz as 2,311,000.
    program.runState().currentPoint = 2;
    const measure::MeasurementContext point = run().measurementContext();
    EXPECT_EQ(point.function, measure::Function::Dcr);
    EXPECT_TRUE(point.dcrMode);
    EXPECT_FALSE(point.monitorsFollowFetch);
    EXPECT_EQ(point.monitorOn, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(point.speed, measure::Speed::Medium);
    EXPECT_EQ(point.frequencyCentiHz, 2'311'000);                      // 23.11 kHz
    program.frontPanel().state().page.set(session::Page::SweepGraph);  // the sweep run measures
    // This is the same 235 ms settling that the timing check in the defaults test relies on.
    EXPECT_EQ(program.link().settleDelayMs(), 235);

    program.lcrTimer().start();
    // A completed cycle on the sweep run stops the LCR timer.
    run().cycleComplete();
    EXPECT_FALSE(program.lcrTimer().isActive());
}

// The same default 100 nF capacitor, measured with DCR, reads as an open circuit.
class DcrSweepOfACapacitor : public SweepRunTest {};

TEST_F(DcrSweepOfACapacitor, CompletesAndLeavesTheFrontPanelToItsOwnMode) {
    fields().points = "4";
    program.sweepPanel().functionChanged(measure::Function::Dcr);
    program.sweepPanel().monitorChanged(1, measure::MonitorNumber("Z"));
    apply();
    startAndFinish();

    // Although monitor 1 was set to Z, with DCR the only monitor-1 line sent is OFF, and it is
    // sent once.
    EXPECT_EQ(timesSent("FUNC DCR;:FUNC?"), 1u);
    EXPECT_EQ(timesSent("FUNC:MON1 OFF;:FUNC:MON1?"), 1u);
    EXPECT_EQ(run().sweepState(), sweep::SweepState::Ok);
    for (int row = 0; row < 4; ++row) {
        EXPECT_THAT(cell(row, sweep::kPrimaryColumn), ::testing::StartsWith("--------")) << row;
        EXPECT_TRUE(cell(row, sweep::kSecondColumn).empty());
    }
    // An open circuit has no number to plot.
    EXPECT_TRUE(program.sweepGraph().points(0).empty());
    // Once the sweep is over, showing Measure Display gives the measuring role back to the front
    // panel.
    program.frontPanel().state().page.set(session::Page::MeasDisplay);
    EXPECT_EQ(&program.coordinator().measuringSink(),
              static_cast<link::ReadingSink*>(&program.frontPanel()));
}

}  // namespace
}  // namespace kvx::run
