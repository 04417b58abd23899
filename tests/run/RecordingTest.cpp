// Every list run and sweep on the simulated instrument is recorded as it is
// measured, in a results file in a temporary folder, in virtual time.
#include "list/ListSetupFile.h"
#include "results/History.h"
#include "results/Schema.h"
#include "run/LinkWarnings.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "sweep/SweepGraph.h"
#include "tests/run/NoView.h"
#include "tests/run/SpyPort.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace kvx::run {
namespace {

using list::ListColumn;
using list::ListStep;
using results::RunStatus;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Starts from the default step and overrides only the given cells, so every other column keeps its
// default.
ListStep Step(std::initializer_list<std::pair<ListColumn, const char*>> cells) {
    ListStep step = list::DefaultListStep();
    for (const auto& [column, text] : cells) step.setCellText(column, text);
    return step;
}

// The simulated 100 nF capacitor passes 90..110 nF and fails 120..130 nF.
ListStep Limited(const char* frequency, const char* lower, const char* upper) {
    // With a Primary limit type, the verdict depends only on whether the primary value lies within
    // these nF limits.
    return Step({{ListColumn::FreqValue, frequency},
                 {ListColumn::LimitType, "Primary"},
                 {ListColumn::PrimaryUnit, "nF"},
                 {ListColumn::PrimaryLower, lower},
                 {ListColumn::PrimaryUpper, upper}});
}

// Milliseconds since 1970 that move on by one second at every call.
struct SteppingUtc {
    // The counter is held in a shared pointer, so every copy of this object, such as the one kept
    // in the settings, moves the same time forward.
    std::shared_ptr<std::int64_t> next = std::make_shared<std::int64_t>(1714566896000);
    // Returns the value before the addition: the first call gives the start value, the next one
    // gives that value plus 1000.
    std::int64_t operator()() const { return (*next += 1000) - 1000; }
};

// The program on the simulated instrument (COM 3, 115200 baud), recording
// into a results file of its own.
class RecordingTest : public testing::Test {
  protected:
    RecordingTest() {
        // Connects and fixes averaging at 1 before each test, then clears the spy's lines so only
        // a test's own run is seen.
        program.connection().ok(2, 4);
        program.frontPanel().state().settings.average = 1;
        port.written.clear();
    }

    QString resultsFile() const { return folder.filePath("Results.sqlite"); }
    // With a stepping clock, each time the recording asks for comes out later than the one before,
    // which the start and end checks depend on.
    RecordingSettings settings() const {
        RecordingSettings s;
        s.store.localFile = resultsFile();
        s.store.station = "Line 2";
        s.operatorName = "ann";
        s.programVersion = "9.8.7";
        s.utcNow = SteppingUtc{};
        return s;
    }
    RunRecording& recording() { return program.recording(); }
    list::ListRun& listRun() { return program.listRun(); }

    void setSteps(std::vector<ListStep> steps) { program.listTable().replace(std::move(steps)); }
    // Plays the event loop until `done`, at most five minutes of virtual time.
    void playUntil(const std::function<bool()>& done) {
        // Steps 10 ms at a time for up to 300 000 ms, then asserts that the condition was met.
        for (int ms = 0; ms < 300'000 && !done(); ms += 10) clock.runFor(10);
        ASSERT_TRUE(done());
    }
    // Plays the event loop until the run is idle and its last reading is in.
    void runToEnd() {
        // A sweep point can still be under way after the run state turns idle, so both conditions
        // are waited for.
        for (int ms = 0;
             ms < 300'000 && (program.sweepRun().pointUnderWay() || !program.runState().runIdle());
             ms += 10) {
            clock.runFor(10);
        }
        clock.runFor(100);
        // Flushing before the file is read back makes sure the rows written so far are in it.
        recording().flush();
    }
    void applySweep(const char* points) {
        program.sweepPanel().fields().points = points;
        program.sweepPanel().open(sweep::PanelPage::SweepParameter);
        // okSweepParameter yields the setup to apply only when the text is accepted, and
        // ApplySweepSetup then puts it into the table, the graph and the run state.
        const auto outcome = program.sweepPanel().okSweepParameter();
        ASSERT_TRUE(outcome.apply);
        sweep::ApplySweepSetup(*outcome.apply, program.sweepTable(), program.sweepGraph(),
                               program.runState());
    }

    std::unique_ptr<results::History> history() {
        QString error;
        // Each call opens the file anew, so it sees whatever the last flush wrote.
        auto opened = results::History::OpenLocal(resultsFile(), error);
        EXPECT_TRUE(opened) << error.toStdString();
        return opened;
    }
    std::vector<results::RunRecord> runs() { return history()->page({}, 100); }
    std::vector<results::StoredReading> readings(const QString& uuid) {
        return history()->readings(uuid);
    }
    // The list grid's rows as texts, columns 0 to 11.
    std::vector<std::vector<std::string>> gridRows() {
        std::vector<std::vector<std::string>> rows;
        for (const list::ListResultRow& row : program.listResults().rows()) {
            std::vector<std::string> cells;
            for (int c = 0; c < list::kResultColumnCount; ++c) cells.push_back(row.cellText(c));
            rows.push_back(cells);
        }
        return rows;
    }
    static std::vector<std::string> StoredRow(const results::Reading& r) {
        // Builds the cells in the grid's column order: loop, step, function, both monitors,
        // frequency, level, the shown values, then the verdict, so a stored row can be compared to
        // a grid row whole.
        std::vector<std::string> cells{std::to_string(r.loop),   std::to_string(r.step),
                                       r.function.toStdString(), r.monitor1.toStdString(),
                                       r.monitor2.toStdString(), r.frequency.toStdString(),
                                       r.level.toStdString()};
        for (const QString& shown : r.shown) cells.push_back(shown.toStdString());
        cells.push_back(r.verdict.toStdString());
        return cells;
    }

    QTemporaryDir folder;
    seams::VirtualClock clock;
    sim::SimulatedPort line{clock};
    // The spy wraps the simulated line, so a test can watch each write through onWrite while still
    // being able to unplug the line.
    SpyPort port{line, clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
    // Turns the link's off-line reports into dialog warnings, which the unplugging test expects.
    LinkWarnings linkWarnings{program.link(), program.connection(), dialogs};
};

TEST_F(RecordingTest, AListRunIsKeptWithWhatWhoAndEveryRowAsTheGridShowsIt) {
    recording().open(settings());
    const QString serial = "x'); DROP TABLE runs;--";
    // The serial is padded with blanks and carries quotes and SQL text; it must come back as the
    // same text with only the blanks removed.
    recording().setDut({"  " + serial + " ", " L-7 "});
    // Step 1 passes, step 2 fails and step 3 has no limit; two loops give 6 rows, with 2 passed
    // and 2 failed.
    setSteps({Limited("1.000", "90", "110"), Limited("2.000", "120", "130"),
              Step({{ListColumn::FreqType, "Freq(Hz)"},
                    {ListColumn::FreqValue, "500.0"},
                    {ListColumn::LevelType, "Level(mA)"},
                    {ListColumn::LevelValue, "10"},
                    {ListColumn::LimitType, "OFF"}})});
    // Only the file name is stored, not the folder.
    program.listTable().setFileName(
        QDir(folder.path()).filePath("caps_ListSetup.txt").toStdString());
    listRun().setLoopText("2");
    listRun().Start();
    runToEnd();

    const std::vector<results::RunRecord> recorded = runs();
    ASSERT_EQ(recorded.size(), 1u);
    const results::RunRecord& run = recorded.front();
    EXPECT_EQ(run.kind, results::RunKind::List);
    EXPECT_EQ(run.status, RunStatus::Complete);
    EXPECT_EQ(run.info.dutSerial, serial);  // stored as text, blanks around dropped
    EXPECT_EQ(run.info.dutLot, "L-7");
    EXPECT_EQ(run.info.station, "Line 2");
    EXPECT_EQ(run.info.operatorName, "ann");
    EXPECT_EQ(run.info.programVersion, "9.8.7");
    EXPECT_EQ(run.info.instrumentModel, "KVX-4100");
    EXPECT_TRUE(run.info.instrumentId.startsWith("KVX")) << run.info.instrumentId.toStdString();
    EXPECT_EQ(run.info.port, "COM3 (simulated KVX-4100)");
    EXPECT_EQ(run.info.listFile, "caps_ListSetup.txt");
    // The stored hash is of the list steps' text, as the table gives it at the end of the run.
    EXPECT_EQ(run.info.listSha256, results::ContentSha256(QByteArray::fromStdString(
                                       list::ListStepsText(program.listTable()))));
    EXPECT_EQ(run.info.loops, 2);
    EXPECT_EQ(run.counts.passed, 2);
    EXPECT_EQ(run.counts.failed, 2);
    // startedAt is the first value the stepping clock gives, and endedAt is taken later, so it
    // must compare greater.
    EXPECT_EQ(run.startedAt, "2024-05-01T12:34:56.000Z");
    EXPECT_GT(run.endedAt, run.startedAt);

    // Every row as the grid shows it, in the order measured.
    const std::vector<results::StoredReading> rows = readings(run.uuid);
    const std::vector<std::vector<std::string>> grid = gridRows();
    ASSERT_EQ(rows.size(), 6u);
    ASSERT_EQ(grid.size(), 6u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(StoredRow(rows[i].reading), grid[i]) << i;
        EXPECT_EQ(rows[i].seq, static_cast<int>(i) + 1);
    }
    // Index 11 is the last of StoredRow's 12 cells, the verdict, here taken from the failing 2 kHz
    // step in the first loop.
    EXPECT_THAT(grid[1][11], "P-L");
    // Settings in SI units, limits as entered.
    const results::Reading& first = rows[0].reading;
    EXPECT_EQ(first.frequencyHz, 1000.0);
    // Limited sets no level, so this level comes from the default step.
    EXPECT_EQ(first.levelValue, 1.0);
    EXPECT_EQ(first.levelUnit, "V");
    EXPECT_EQ(first.limitType, "Primary");
    EXPECT_EQ(first.primaryLower, "90");
    EXPECT_EQ(first.primaryUpper, "110");
    EXPECT_EQ(first.primaryLimitUnit, "nF");
    const results::Reading& third = rows[2].reading;
    EXPECT_EQ(third.frequency, "500.0 Hz");
    EXPECT_EQ(third.frequencyHz, 500.0);
    // The 10 mA entered for the third step is stored as 0.01 A.
    EXPECT_DOUBLE_EQ(third.levelValue, 0.01);
    EXPECT_EQ(third.levelUnit, "A");
    // Limit type OFF gives no verdict at all.
    EXPECT_EQ(third.verdict, "");

    // The SI value of a reading is worked out from its text.
    QString error;
    const auto db = results::OpenLocalForReading(resultsFile(), error);
    ASSERT_TRUE(db) << error.toStdString();
    QSqlQuery query(db->database());
    // The unit and SI value are worked out from the shown text: 100 nF is 100e-9, within 5e-9.
    ASSERT_TRUE(query.exec("SELECT primary_unit, primary_value FROM readings WHERE seq = 1"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "F");
    EXPECT_NEAR(query.value(1).toDouble(), 100e-9, 5e-9);
}

TEST_F(RecordingTest, RecordingChangesNoLineAndNoWaitOfARun) {
    // Two separate programs run the same two steps, one recording and one not; every received line
    // and its virtual time must be the same.
    const auto runAndListLines = [](bool recorded, const QString& file) {
        seams::VirtualClock clock;
        sim::SimulatedPort port{clock};
        seams::ScriptedDialogs dialogs;
        seams::ScreenModel screen;
        NoView view;
        Program program{{clock, port, dialogs, screen, view, {}, {}}};
        if (recorded) program.recording().open({{file, std::nullopt, "S"}, "op", "1", {}});
        program.connection().ok(2, 4);
        program.listTable().replace({Limited("1.000", "90", "110"), Limited("2.000", "1", "2")});
        program.listRun().Start();
        while (!program.runState().runIdle()) clock.runFor(10);
        clock.runFor(100);
        std::vector<std::pair<std::int64_t, std::string>> lines;
        for (const sim::ReceivedLine& received : port.instrument().received()) {
            lines.emplace_back(received.at.count(), received.text);
        }
        return lines;
    };
    const auto plain = runAndListLines(false, {});
    EXPECT_EQ(runAndListLines(true, resultsFile()), plain);
    // Makes sure the lines compared are a real run, not two empty lists.
    EXPECT_GT(plain.size(), 10u);
}

TEST_F(RecordingTest, ASweepIsKeptWithItsSetupAndEveryPoint) {
    recording().open(settings());
    recording().setDut({"SN-9", ""});
    applySweep("3");
    program.sweepRun().StartSweep();
    runToEnd();

    const std::vector<results::RunRecord> recorded = runs();
    ASSERT_EQ(recorded.size(), 1u);
    const results::RunRecord& run = recorded.front();
    EXPECT_EQ(run.kind, results::RunKind::Sweep);
    EXPECT_EQ(run.status, RunStatus::Complete);
    EXPECT_EQ(run.info.dutSerial, "SN-9");
    EXPECT_EQ(run.info.listFile, "");
    EXPECT_EQ(run.info.loops, 1);
    // A sweep has no limits, so neither count grows.
    EXPECT_EQ(run.counts.passed + run.counts.failed, 0);
    EXPECT_TRUE(run.sweepSetup.contains(R"x("Point":"3")x")) << run.sweepSetup.toStdString();
    EXPECT_TRUE(run.sweepSetup.contains(R"x("Sweep Type":"Freq(kHz)")x"));

    const std::vector<results::StoredReading> rows = readings(run.uuid);
    ASSERT_EQ(rows.size(), 3u);
    const sweep::SweepResultTable& table = program.sweepTable();
    for (int point = 1; point <= 3; ++point) {
        const results::Reading& r = rows[std::size_t(point - 1)].reading;
        EXPECT_EQ(r.step, point);
        EXPECT_EQ(r.loop, 1);
        EXPECT_EQ(r.function.toStdString(), table.cell(point - 1, sweep::kFunctionColumn));
        EXPECT_EQ(r.frequency.toStdString(), table.cell(point - 1, sweep::kFrequencyColumn));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(r.shown[std::size_t(k)].toStdString(),
                      table.cell(point - 1, sweep::kPrimaryColumn + k));
        }
        EXPECT_EQ(r.verdict, "");
    }
    // The last point at the connected model's top frequency, in Hz.
    EXPECT_EQ(table.cell(2, sweep::kFrequencyColumn), "100.0");
    EXPECT_EQ(rows[2].reading.frequencyHz, 100000.0);
}

TEST_F(RecordingTest, AnInstrumentUnpluggedAtStepFourLeavesAnOffLineRunWithStepsOneToThree) {
    recording().open(settings());
    setSteps({Limited("1.000", "90", "110"), Limited("2.000", "90", "110"),
              Limited("3.000", "90", "110"), Limited("4.000", "90", "110"),
              Limited("5.000", "90", "110")});
    int triggers = 0;
    // Unplugging at the fourth trigger stops the run inside step 4, so steps 1 to 3 are recorded
    // and the run is marked OffLine.
    port.onWrite = [&](const std::string& text) {
        if (text.starts_with("TRIG") && ++triggers == 4) line.unplug();
    };
    listRun().Start();
    runToEnd();

    EXPECT_THAT(dialogs.warnings(), ElementsAre("''KVX-4100'' ComPort Off_Line !"));
    const std::vector<results::RunRecord> recorded = runs();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.front().status, RunStatus::OffLine);
    EXPECT_EQ(recorded.front().counts.passed, 3);
    std::vector<int> steps;
    for (const results::StoredReading& row : readings(recorded.front().uuid)) {
        steps.push_back(row.reading.step);
    }
    EXPECT_THAT(steps, ElementsAre(1, 2, 3));
}

TEST_F(RecordingTest, TerminateEndsARunAsTerminated) {
    recording().open(settings());
    // "Step" mode: one step per "Start", then "Terminate" between steps.
    setSteps({Limited("1.000", "90", "110"), Limited("2.000", "90", "110")});
    // Step mode pauses after each step, so Terminate at the first pause leaves exactly one
    // reading.
    listRun().setTestMode(list::TestMode::Step);
    listRun().Start();
    playUntil([this] { return program.runState().mode == measure::RunMode::ListStepPause; });
    listRun().Terminate();
    recording().flush();

    std::vector<results::RunRecord> recorded = runs();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.front().status, RunStatus::Terminated);
    EXPECT_EQ(readings(recorded.front().uuid).size(), 1u);

    // A sweep terminated during a point: that point is still completed and
    // recorded, and the run ends with it.
    applySweep("5");
    int triggers = 0;
    port.onWrite = [&](const std::string& text) {
        if (text.starts_with("TRIG") && ++triggers == 2) {
            // After the step timer's handler that sends the point.
            program.handlers().run([this] { program.sweepRun().TerminateSweep(); });
        }
    };
    program.sweepRun().StartSweep();
    runToEnd();
    recorded = runs();
    ASSERT_EQ(recorded.size(), 2u);
    // The history page gives the later run, the sweep, first.
    const results::RunRecord& sweep = recorded.front();
    EXPECT_EQ(sweep.kind, results::RunKind::Sweep);
    EXPECT_EQ(sweep.status, RunStatus::Terminated);
    const std::vector<results::StoredReading> points = readings(sweep.uuid);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FALSE(points[1].reading.shown[0].isEmpty());
    EXPECT_GE(sweep.endedAt, points[1].measuredAt);
}

TEST_F(RecordingTest, AStoreThatCannotBeWrittenIsToldOnceAndTheRunGoesOn) {
    // A plain file stands where the results folder should be, so the results file cannot be
    // created under it.
    QFile blocker(folder.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingSettings s = settings();
    s.store.localFile = folder.filePath("not-a-folder/Results.sqlite");
    recording().open(s);
    QStringList notices;
    const seams::Subscription told =
        recording().notice.subscribe([&](const QString& text) { notices << text; });
    setSteps({Limited("1.000", "90", "110"), Limited("2.000", "90", "110")});
    listRun().setLoopText("3");
    listRun().Start();
    runToEnd();
    QCoreApplication::processEvents();

    // Three loops each try to write, yet the failure is told only once.
    EXPECT_EQ(notices.size(), 1) << notices.join("\n").toStdString();
    // The run goes on regardless: 2 steps times 3 loops gives 6 rows.
    EXPECT_EQ(program.listResults().rowCount(), 6);
    EXPECT_EQ(listRun().panelControls(), list::ListPanelControls{});
    EXPECT_TRUE(dialogs.warnings().empty());
}

TEST_F(RecordingTest, NothingIsRecordedUntilTheRecordingIsOpened) {
    setSteps({Limited("1.000", "90", "110")});
    listRun().Start();
    runToEnd();
    // Without open the file is never created, and opening the history fails with an error text.
    EXPECT_FALSE(QFile::exists(resultsFile()));
    QString error;
    EXPECT_FALSE(recording().openHistory(error));
    EXPECT_FALSE(error.isEmpty());
}

// A program killed in the middle of a run (a child process of this test,
// stopped with SIGKILL once three rows are written) leaves the run open;
// the next start finds it and marks it interrupted, with its rows.
TEST(RecordingKilledTest, ARunOfAKilledProgramIsInterruptedAtTheNextStart) {
    QTemporaryDir folder;
    const QString file = folder.filePath("Results.sqlite");
    QProcess child;
    child.setProgram(QStringLiteral(KVX_RECORDING_CHILD));
    child.setArguments({file});
    child.start();
    ASSERT_TRUE(child.waitForStarted(30'000));
    QByteArray said;
    while (!said.contains('\n') && child.waitForReadyRead(60'000)) said += child.readAll();
    ASSERT_EQ(said, "3 rows recorded\n") << child.readAllStandardError().toStdString();
    // Killing the child leaves its run open in the file, with the rows it has written so far.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30'000));

    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
    // Opening the recording on the same file finds the open run and marks it Interrupted; the
    // flush makes that visible to the history read below.
    program.recording().open({{file, std::nullopt, "S"}, "op", "1", {}});
    program.recording().flush();

    QString error;
    const auto history = results::History::OpenLocal(file, error);
    ASSERT_TRUE(history) << error.toStdString();
    const std::vector<results::RunRecord> runs = history->page({}, 10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front().status, RunStatus::Interrupted);
    const std::vector<results::StoredReading> rows = history->readings(runs.front().uuid);
    ASSERT_GE(rows.size(), 3u);
    // The interrupted run is given an end time equal to the time of its last stored reading.
    EXPECT_EQ(runs.front().endedAt, rows.back().measuredAt);
}

}  // namespace
}  // namespace kvx::run
