/*
 * Drives the list run on the simulated instrument in virtual time and checks what the program
 * writes, when it writes it, and what lands in the result grid. The fixture connects, sets a 200
 * ms poll interval and averaging 1, starts and stops polling, opens the List Meas page and clears
 * the instrument's log, so each test sees only its own traffic. sent() turns each received line's
 * arrival time back into its write time, and at() finds a line by text and occurrence, so tests
 * can assert millisecond gaps between commands. runToEnd() plays the clock until the run is idle;
 * the tests cover step timing, settings left unsent when unchanged, loops, step mode, Terminate, a
 * pulled line, saving and the loop-count check.
 */
#include "list/ListResultFile.h"
#include "run/LinkWarnings.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/run/NoView.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace kvx::run {
namespace {

using list::ListColumn;
using list::ListStep;
using ::testing::ElementsAre;

// A line as the program wrote it, in ms of virtual time.
struct Sent {
    // Rounded to the nearest millisecond, so gaps between lines compare exactly.
    std::int64_t ms;
    std::string line;
};

// Starts from the default step and changes only the given cells, so each step differs from the
// default only where a test says so.
ListStep Step(std::initializer_list<std::pair<ListColumn, const char*>> cells) {
    ListStep step = list::DefaultListStep();
    for (const auto& [column, text] : cells) step.setCellText(column, text);
    return step;
}

// The list run on the simulated instrument at 115200 baud, in virtual time:
// the panel was switched on and measuring (SLOW, averaging 1) when the user
// opened the List Meas tab.
class ListRunTest : public testing::Test {
  protected:
    ListRunTest() {
        program.connection().ok(2, 4);
        program.lcrTimer().setInterval(200);
        program.frontPanel().state().settings.average = 1;
        program.link().startPolling();
        program.link().stopPolling();
        program.frontPanel().state().page.set(session::Page::ListMeas);
        // Cleared last so that nothing written while setting up is counted by sent().
        port.instrument().clearReceived();
    }

    // Replaces the whole step table; the run state numbers steps from 1.
    void setSteps(std::vector<ListStep> steps) { program.listTable().replace(std::move(steps)); }
    list::ListRun& run() { return program.listRun(); }
    session::RunState& state() { return program.runState(); }

    // Lines the instrument received, by the time the program wrote them.
    std::vector<Sent> sent() const {
        // Ten bits a character at 115200 baud, in nanoseconds: 1e9 × 10 / 115200, about 86.8 µs. A
        // line of n characters and its line feed took (n + 1) of these to arrive, so subtracting
        // them from the arrival time gives the write time; "TRIG" takes 5 × 86.8 µs, about 0.43
        // ms.
        const double characterNs = 1e10 / 115200.0;
        std::vector<Sent> lines;
        for (const sim::ReceivedLine& line : port.instrument().received()) {
            const double written =
                static_cast<double>(line.at.count()) - (line.text.size() + 1) * characterNs;
            // The arrival time is in nanoseconds; dividing by 1e6 and rounding gives whole
            // milliseconds.
            lines.push_back({std::llround(written / 1e6), line.text});
        }
        return lines;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (const Sent& s : sent()) texts.push_back(s.line);
        return texts;
    }
    // Returns the write time of the match with zero-based index `occurrence`, so at("TRIG", 1) is
    // the second TRIG. A line that was not sent fails the test and gives -1.
    std::int64_t at(const std::string& line, int occurrence = 0) const {
        for (const Sent& s : sent()) {
            if (s.line == line && occurrence-- == 0) return s.ms;
        }
        ADD_FAILURE() << "not sent: " << line;
        return -1;
    }
    // Plays the event loop until the run is idle again.
    void runToEnd(std::int64_t limitMs = 120'000) {
        const std::int64_t end = clock.nowMs() + limitMs;
        while (!state().runIdle() && clock.nowMs() < end) clock.runFor(10);
        ASSERT_TRUE(state().runIdle());
        clock.runFor(50);
    }
    // Rows are zero-based here, while steps and loops count from 1.
    std::string cell(int row, list::ResultColumn column) {
        return program.listResults().rows()[static_cast<std::size_t>(row)].cellText(
            static_cast<int>(column));
    }

    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
    // The window's boxes for the link's reports.
    LinkWarnings linkWarnings{program.link(), program.connection(), dialogs};
};

// A step is measured with the function, frequency and medium speed from its own cells, not the
// panel's FAST; the averaging still comes from the panel.
TEST_F(ListRunTest, MeasuresTheStepUnderWayAtMed) {
    ListStep second = list::DefaultListStep();
    second.setCellText(ListColumn::FreqType, "Freq(Hz)");
    second.setCellText(ListColumn::FreqValue, "500");
    second.setCellText(ListColumn::Function, "DCR");
    second.setCellText(ListColumn::Monitor2, "Z");
    setSteps({list::DefaultListStep(), second});
    panel::PanelState& panel = program.frontPanel().state();
    panel.settings.speed = measure::Speed::Fast;  // the panel's own: not what a step uses
    panel.settings.average = 2;

    // currentStep is one-based: 1 selects the first step.
    state().currentStep = 1;
    measure::MeasurementContext step = run().measurementContext();
    EXPECT_EQ(step.function, measure::Function::CsRs);
    // 1 kHz in centi-hertz: 1000 × 100 = 100 000.
    EXPECT_EQ(step.frequencyCentiHz, 100'000);
    EXPECT_EQ(step.speed, measure::Speed::Medium);
    EXPECT_EQ(step.average, 2);
    EXPECT_FALSE(step.dcrMode);
    EXPECT_TRUE(step.monitorsFollowFetch);
    EXPECT_EQ(step.monitorOn, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(step.oddLengthAnswers, measure::OddLengthAnswer::SkipAndAdvance);

    // The second step is DCR at 500 Hz (50 000 centi-Hz) with monitor 2 set to Z, so only the
    // second monitor is on and the monitors do not follow the fetch.
    state().currentStep = 2;
    step = run().measurementContext();
    EXPECT_EQ(step.function, measure::Function::Dcr);
    EXPECT_EQ(step.frequencyCentiHz, 50'000);
    EXPECT_TRUE(step.dcrMode);
    EXPECT_FALSE(step.monitorsFollowFetch);
    EXPECT_EQ(step.monitorOn, (std::array<bool, 2>{false, true}));
}

// A poll on the List tab with no run under way sends one fetch, fills no row, stops the poll timer
// and starts no step timer.
TEST_F(ListRunTest, APollOfTheTabAloneFillsNoRowAndStopsPolling) {
    program.link().startPolling();
    clock.runFor(250);
    EXPECT_THAT(lines(), ElementsAre("FETC:IMP?"));
    EXPECT_FALSE(program.lcrTimer().isActive());
    EXPECT_EQ(cell(0, list::ResultColumn::Primary), "");
    EXPECT_FALSE(program.stepTimer().isActive());
}

// Each setting goes with its query and is waited on; the gaps from the function to the fetch are
// 250, 250, 250, 475, 375 and 300 ms, 1900 in all. The second step equals the first, so only TRIG
// and the fetch are sent again.
TEST_F(ListRunTest, TheDefaultStepTakes1900MsToItsPollAndAnIdenticalStepOnlySettles) {
    setSteps({list::DefaultListStep(), list::DefaultListStep()});
    run().Start();
    runToEnd();

    // Times are counted from the first command, so the setup time drops out.
    const std::int64_t t0 = at("FUNC Cs-Rs;:FUNC?");
    std::vector<std::pair<std::int64_t, std::string>> first;
    for (const Sent& s : sent()) first.emplace_back(s.ms - t0, s.line);
    ASSERT_GE(first.size(), 9u);
    EXPECT_THAT(std::vector(first.begin(), first.begin() + 7),
                ElementsAre(std::pair<std::int64_t, std::string>{0, "FUNC Cs-Rs;:FUNC?"},
                            std::pair<std::int64_t, std::string>{250, "FUNC:MON1 OFF;:FUNC:MON1?"},
                            std::pair<std::int64_t, std::string>{500, "FUNC:MON2 OFF;:FUNC:MON2?"},
                            std::pair<std::int64_t, std::string>{750, "FREQ 1.000K;:FREQ?"},
                            std::pair<std::int64_t, std::string>{1225, "LEV:VOLT 1.00;:VOLT?"},
                            std::pair<std::int64_t, std::string>{1600, "TRIG"},
                            std::pair<std::int64_t, std::string>{1900, "FETC:IMP?"}));
    // Step 2: the step timer's 10 ms after the answer, 225 settling, TRIG's
    // 100 and one poll interval; nothing else.
    EXPECT_THAT(lines(),
                ElementsAre("FUNC Cs-Rs;:FUNC?", "FUNC:MON1 OFF;:FUNC:MON1?",
                            "FUNC:MON2 OFF;:FUNC:MON2?", "FREQ 1.000K;:FREQ?",
                            "LEV:VOLT 1.00;:VOLT?", "TRIG", "FETC:IMP?", "TRIG", "FETC:IMP?"));
    // The gap from the first fetch to the second TRIG, less the 10 ms step timer and the 225 ms
    // settling, leaves only the time the answer took on the line.
    const std::int64_t answered = at("TRIG", 1) - at("FETC:IMP?") - 235;
    EXPECT_GE(answered, 1);  // the answer's own time on the line
    EXPECT_LE(answered, 10);
    // TRIG's 100 ms plus one 200 ms poll interval.
    EXPECT_EQ(at("FETC:IMP?", 1) - at("TRIG", 1), 300);
    EXPECT_EQ(program.listResults().rowCount(), 2);
    // Only the 11 characters of the shown primary value are compared.
    EXPECT_EQ(cell(1, list::ResultColumn::Primary).substr(0, 11), " 100.000 nF");
}

// Going from Cs-Rs to DCR, the function is first written without a query, then the frequency, then
// DCR with its query; the DCR step's monitor cell is never sent.
TEST_F(ListRunTest, ADcrStepSwitchesAfterFrequencyAndLevelAndSendsNoMonitors) {
    setSteps({list::DefaultListStep(), Step({{ListColumn::Function, "DCR"},
                                             {ListColumn::FreqValue, "2.000"},
                                             {ListColumn::Monitor1, "Vac"}})});
    run().Start();
    runToEnd();
    const std::vector<std::string> all = lines();
    // The first seven lines belong to the first step: five settings, TRIG and the fetch.
    const std::vector<std::string> second(all.begin() + 7, all.end());
    EXPECT_THAT(second, ElementsAre("FUNC Cs-Rs", "FREQ 2.000K;:FREQ?", "FUNC DCR;:FUNC?", "TRIG",
                                    "FETC:IMP?"));
    // FUNC Cs-Rs: 100 after the line and 100 more; the frequency confirms at once.
    EXPECT_EQ(at("FREQ 2.000K;:FREQ?") - at("FUNC Cs-Rs"), 200);
    EXPECT_EQ(at("FUNC DCR;:FUNC?") - at("FREQ 2.000K;:FREQ?"), 375 + 100);
    EXPECT_EQ(at("TRIG", 1) - at("FUNC DCR;:FUNC?"), 150 + 225);
    // A DCR reading is a resistance and has no second value.
    EXPECT_THAT(cell(1, list::ResultColumn::Primary), ::testing::EndsWith("ohm"));
    EXPECT_EQ(cell(1, list::ResultColumn::Second), "");
}

// Five steps whose monitors and nominal values each need their own spelling; each confirming line
// appears once, so none was sent again.
TEST_F(ListRunTest, ConfirmationsThatACorrectInstrumentPassesAreSentOnce) {
    const char* rel = "REL";
    ListStep nanofarad = Step({{ListColumn::Monitor1, "Theta_r"}, {ListColumn::Monitor2, rel}});
    nanofarad.nominalTimes10k = 47000;
    nanofarad.nominalUnitIndex = 1;  // 4.7 nF
    ListStep millihenry = Step({{ListColumn::Function, "Ls-Rs"},
                                {ListColumn::Monitor1, "Theta_d"},
                                {ListColumn::Monitor2, rel}});
    millihenry.nominalTimes10k = 47000;
    millihenry.nominalUnitIndex = 1;  // 4.7 mH: the same numbers, another family
    ListStep megaohm = Step({{ListColumn::Function, "R-X"}, {ListColumn::Monitor2, "ABS"}});
    megaohm.nominalTimes10k = 100000;
    megaohm.nominalUnitIndex = 2;  // 10 Mohm, sent in Kohm
    ListStep halfNano = Step({{ListColumn::Monitor2, "ABS"}});
    halfNano.nominalTimes10k = 5000;
    halfNano.nominalUnitIndex = 1;  // 0.5 nF
    ListStep henry = Step({{ListColumn::Function, "Ls-Rs"}, {ListColumn::Monitor2, "ABS"}});
    henry.nominalTimes10k = 20000;
    henry.nominalUnitIndex = 3;  // 2 KH, sent in H
    setSteps({nanofarad, millihenry, megaohm, halfNano, henry});
    run().Start();
    runToEnd();

    const std::vector<std::string> all = lines();
    // Theta_r goes out as THR, Theta_d as THD and REL as PER; REL appears once because the second
    // step keeps the first step's setting. Nominals are value × 10 000 with a unit index, so 47000
    // is 4.7, written with n for a capacitance and m for an inductance.
    for (const char* line :
         {"FUNC:MON1 THR;:FUNC:MON1?", "FUNC:MON1 THD;:FUNC:MON1?", "FUNC:MON2 PER;:FUNC:MON2?",
          "COMP:TOL:NOM 4.70000n;:COMP:TOL:NOM?", "COMP:TOL:NOM 4.70000m;:COMP:TOL:NOM?",
          "COMP:TOL:NOM 10000.0K;:COMP:TOL:NOM?", "COMP:TOL:NOM 0.50000n;:COMP:TOL:NOM?",
          "COMP:TOL:NOM 2000.00;:COMP:TOL:NOM?"}) {
        EXPECT_EQ(std::count(all.begin(), all.end(), line), 1) << line;
    }
    // One fetch per step: no answer was asked for twice.
    EXPECT_EQ(std::count(all.begin(), all.end(), "FETC:IMP?"), 5);
}

// Edge values: 0.01 V is written as 10.00m, 0.500 kHz as 0.500K, and 100 Hz in hertz. The three
// steps sharing level 0.50 send it only once, since an unchanged level is not sent again.
TEST_F(ListRunTest, LevelsAndFrequenciesAtTheEdgesAndSettlingAt100Hz) {
    setSteps({Step({{ListColumn::LevelValue, "0.01"}}), Step({{ListColumn::LevelValue, "0.50"}}),
              Step({{ListColumn::FreqValue, "0.500"}, {ListColumn::LevelValue, "0.50"}}),
              Step({{ListColumn::FreqType, "Freq(Hz)"},
                    {ListColumn::FreqValue, "100.0"},
                    {ListColumn::LevelValue, "0.50"}})});
    run().Start();
    runToEnd();
    const std::vector<std::string> all = lines();
    for (const char* line : {"LEV:VOLT 10.00m;:VOLT?", "LEV:VOLT 0.50;:VOLT?", "FREQ 0.500K;:FREQ?",
                             "FREQ 100.0;:FREQ?"}) {
        EXPECT_EQ(std::count(all.begin(), all.end(), line), 1) << line;
    }
    // 100 Hz at MED: 260 ms in the confirmation and again before TRIG.
    EXPECT_EQ(at("TRIG", 3) - at("FREQ 100.0;:FREQ?"), 50 + 260 + 100 + 260);
}

// Three steps in two loops give six rows in loop order: loop 1 steps 1 to 3, then loop 2 steps 1
// to 3. While the run is going only the third control flag is set; afterwards all flags are clear
// and both timers are stopped.
TEST_F(ListRunTest, ThreeStepsTwoLoopsFillSixRowsAndEndOk) {
    setSteps({list::DefaultListStep(), Step({{ListColumn::FreqValue, "2.000"}}),
              Step({{ListColumn::FreqValue, "3.000"}})});
    // The loop count is given as text, as the loop field holds it.
    run().setLoopText("2");
    run().Start();
    EXPECT_EQ(run().panelControls(), (list::ListPanelControls{false, false, true, false}));
    EXPECT_TRUE(run().runColours());
    runToEnd();

    ASSERT_EQ(program.listResults().rowCount(), 6);
    std::vector<std::string> loops;
    std::vector<std::string> steps;
    for (int row = 0; row < 6; ++row) {
        loops.push_back(cell(row, list::ResultColumn::Loop));
        steps.push_back(cell(row, list::ResultColumn::Step));
        EXPECT_FALSE(cell(row, list::ResultColumn::Primary).empty()) << row;
        EXPECT_EQ(cell(row, list::ResultColumn::Verdict), "P-H") << row;  // 0 pF .. 0 pF
    }
    EXPECT_THAT(loops, ElementsAre("1", "1", "1", "2", "2", "2"));
    EXPECT_THAT(steps, ElementsAre("1", "2", "3", "1", "2", "3"));
    // Row 4 is loop 2, step 2: 2.000 kHz.
    EXPECT_EQ(cell(4, list::ResultColumn::FreqValue), "2.000 kHz");
    EXPECT_EQ(run().panelControls(), list::ListPanelControls{});
    EXPECT_FALSE(run().runColours());
    EXPECT_FALSE(program.lcrTimer().isActive());
    EXPECT_FALSE(program.stepTimer().isActive());
    // Each pass starts from an empty step: step 1 of loop 2 sends everything again.
    const std::vector<std::string> all = lines();
    EXPECT_EQ(std::count(all.begin(), all.end(), "FUNC Cs-Rs;:FUNC?"), 2);
}

// In step mode each Start measures the next step, adds its row and pauses with the poll timer off;
// the third Start measures the last step and leaves the run idle.
TEST_F(ListRunTest, StepModeMeasuresOneStepPerStart) {
    setSteps({list::DefaultListStep(), Step({{ListColumn::FreqValue, "2.000"}}),
              Step({{ListColumn::FreqValue, "3.000"}})});
    run().setTestMode(list::TestMode::Step);
    const list::ListPanelControls paused{false, true, true, false};
    for (int press = 1; press <= 2; ++press) {
        run().Start();
        // 3000 ms covers one step; the first step takes about 1900 ms to reach its fetch.
        clock.runFor(3000);
        EXPECT_EQ(state().mode, measure::RunMode::ListStepPause) << press;
        EXPECT_EQ(run().panelControls(), paused);
        EXPECT_EQ(program.listResults().rowCount(), press);
        EXPECT_FALSE(program.lcrTimer().isActive());
    }
    // Nothing is written while the run is paused.
    const std::size_t sentWhilePaused = lines().size();
    clock.runFor(3000);
    EXPECT_EQ(lines().size(), sentWhilePaused);

    run().Start();  // the last step of the last loop
    clock.runFor(3000);
    EXPECT_EQ(program.listResults().rowCount(), 3);
    EXPECT_EQ(cell(2, list::ResultColumn::FreqValue), "3.000 kHz");
    EXPECT_TRUE(state().runIdle());
    EXPECT_EQ(run().panelControls(), list::ListPanelControls{});
}

// Fifty loops keep the run going well past the 4 s it is given, so Terminate lands in the middle
// of the run.
TEST_F(ListRunTest, NothingIsSentAfterTerminateAndTheNextStartBeginsAfresh) {
    setSteps({list::DefaultListStep(), Step({{ListColumn::FreqValue, "2.000"}})});
    run().setLoopText("50");
    run().Start();
    clock.runFor(4000);
    run().Terminate();
    EXPECT_EQ(run().panelControls(), list::ListPanelControls{});
    EXPECT_FALSE(program.lcrTimer().isActive());
    EXPECT_FALSE(program.stepTimer().isActive());
    const std::size_t sentBefore = lines().size();
    clock.runFor(5000);
    // No line is written in the 5 s after Terminate.
    EXPECT_EQ(lines().size(), sentBefore);

    // A new Start begins at step 1 of loop 1, with the earlier rows gone and a single row opened
    // for the first step.
    run().Start();
    EXPECT_EQ(state().currentStep, 1);
    EXPECT_EQ(state().currentLoop, 1);
    EXPECT_EQ(program.listResults().rowCount(), 1);
    EXPECT_EQ(cell(0, list::ResultColumn::Loop), "1");
    // Ends the run so that no timer is left running when the test finishes.
    run().Terminate();
}

// A hundred loops keep the run going when the line is pulled after 6 s.
TEST_F(ListRunTest, PullingTheLineEndsTheRunWithOneWarningAndKeepsTheRows) {
    setSteps({list::DefaultListStep(), Step({{ListColumn::FreqValue, "2.000"}})});
    run().setLoopText("100");
    run().Start();
    clock.runFor(6000);
    const int measured = program.listResults().rowCount();
    ASSERT_GE(measured, 3);
    // The warning is modal: time runs on while it is open.
    bool runningWhileWarned = true;
    // Records whether the run was still going when the warning opened.
    dialogs.whileOpen = [&](const seams::ScriptedDialogs::Shown&) {
        runningWhileWarned = !state().runIdle();
        clock.runFor(1000);
    };
    port.unplug();
    clock.runFor(50);
    // The run was already idle when the warning showed.
    EXPECT_FALSE(runningWhileWarned);
    EXPECT_TRUE(state().runIdle());
    EXPECT_EQ(run().panelControls(), list::ListPanelControls{});
    EXPECT_THAT(dialogs.warnings(), ElementsAre("''KVX-4100'' ComPort Off_Line !"));

    // No step goes into the dead line: nothing waits, nothing ticks.
    const std::int64_t slept = clock.sleptMs();
    clock.runFor(10000);
    EXPECT_EQ(clock.sleptMs(), slept);
    run().Start();
    EXPECT_EQ(clock.sleptMs(), slept);
    EXPECT_EQ(dialogs.warnings().size(), 2u);
    EXPECT_TRUE(state().runIdle());

    // Every row measured before stays and is saved.
    EXPECT_GE(program.listResults().rowCount(), measured);
    // The row two before the count still holds a primary value.
    EXPECT_FALSE(cell(measured - 2, list::ResultColumn::Primary).empty());
    QTemporaryDir folder;
    // The answered name has no suffix; the save adds "_ListMeasResult.txt" to it.
    dialogs.fileAnswers.push_back(folder.filePath("pulled").toStdString());
    run().saveResults(folder.path().toStdString());
    QFile file(folder.filePath("pulled_ListMeasResult.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // One line end per result row on top of the fixed header lines, so every row reached the file.
    EXPECT_EQ(text.count("\r\n"), 6 + 1 + 2 + 1 + 1 + program.listResults().rowCount() + 1);
}

// An answer that already ends in the suffix is used as it is; the second save of the same name
// asks before overwriting, and Cancel keeps the file.
TEST_F(ListRunTest, SaveCompletesTheNameAsksBeforeOverwritingAndReportsFailures) {
    QTemporaryDir folder;
    const std::string kept = folder.filePath("x_ListMeasResult.txt").toStdString();
    dialogs.fileAnswers = {kept, kept};
    dialogs.questionAnswers = {false};
    run().saveResults(folder.path().toStdString());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(kept)));
    run().saveResults(folder.path().toStdString());  // exists: Cancel keeps it
    EXPECT_EQ(dialogs.shown.back().text, "Overwrite the exists file !");
    EXPECT_EQ(dialogs.lastFolder, folder.path().toStdString());
    EXPECT_EQ(dialogs.lastDefaultSuffix, "txt");

    // A path below a regular file cannot be created, so the save fails, and the warning names the
    // file with the suffix added.
    const std::string underAFile = kept + "/y";
    dialogs.fileAnswers = {underAFile};
    run().saveResults(folder.path().toStdString());
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_EQ(dialogs.warnings()[0].rfind(
                  "File save Error ! ''" + underAFile + "_ListMeasResult.txt'' ", 0),
              0u);

    // "Remove all" asks first: No keeps both rows, and Yes leaves one row.
    dialogs.questionAnswers = {false, true};
    program.listResults().startRow(1, {});
    run().removeAllResults();
    EXPECT_EQ(program.listResults().rowCount(), 2);
    run().removeAllResults();
    EXPECT_EQ(dialogs.shown.back().text, "Sure you remove all ''List Meas Result'' ?");
    EXPECT_EQ(program.listResults().rowCount(), 1);
}

// Loop counts must lie from 1 to 1000; 0, 1001 and 9999 are each refused before anything is
// written, with the warning shown and the entry-error flag set.
TEST_F(ListRunTest, StartChecksTheLoopCountFirst) {
    for (const char* refused : {"0", "9999", "1001"}) {
        run().setLoopText(refused);
        run().Start();
        EXPECT_TRUE(state().runIdle()) << refused;
        EXPECT_TRUE(state().entryErrorPending);
    }
    EXPECT_THAT(dialogs.warnings(), ElementsAre(" ''Loop'' over  range!  1 <= Loop  <= 1000 !",
                                                " ''Loop'' over  range!  1 <= Loop  <= 1000 !",
                                                " ''Loop'' over  range!  1 <= Loop  <= 1000 !"));
    EXPECT_TRUE(lines().empty());
    // An empty loop field is taken as 1 and clears the entry error; 1000, the top of the range, is
    // accepted.
    run().setLoopText("");
    EXPECT_TRUE(run().loopEditDone(true));
    EXPECT_EQ(run().loops(), 1);
    EXPECT_FALSE(state().entryErrorPending);
    run().setLoopText("1000");
    EXPECT_TRUE(run().loopEditDone(false));
    EXPECT_EQ(run().loops(), 1000);
}

// Default returns the run to step 1 and result row 1, idle with all control flags clear, and calls
// the sweep panel's default hook once.
TEST_F(ListRunTest, DefaultResetsTheRunAndTheSweepTab) {
    int sweepDefaults = 0;
    run().sweepPanelDefault = [&] { ++sweepDefaults; };
    state().currentStep = 4;
    state().resultRow = 9;
    run().ListPanelState(list::ListPanelMode::Default);
    EXPECT_EQ(sweepDefaults, 1);
    EXPECT_EQ(state().currentStep, 1);
    EXPECT_EQ(state().resultRow, 1);
    EXPECT_TRUE(state().runIdle());
    EXPECT_EQ(run().panelControls(), list::ListPanelControls{});
}

}  // namespace
}  // namespace kvx::run
