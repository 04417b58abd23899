// `kvx4000 run` on the simulated instrument in virtual time, under a
// QCoreApplication only.
#include "list/ListSetupFile.h"
#include "list/ListTable.h"
#include "results/History.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "station/ListStation.h"
#include "tests/run/SessionScenario.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace kvx::station {
namespace {

using list::ListColumn;
using testing::HasSubstr;

// Standard error that can pull the plug once a text has been written.
class WatchedText final : public std::stringbuf {
  public:
    // Searched for in everything written so far, not just the latest piece, so a trigger split
    // across writes is still found.
    std::string trigger;
    // Called at most once, the first time trigger appears in the text.
    std::function<void()> onTrigger;

  protected:
    // String insertions into err reach the buffer here; the text is stored first so the search
    // below sees the newest piece.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::streamsize written = std::stringbuf::xsputn(text, count);
        if (onTrigger && str().find(trigger) != std::string::npos) {
            // std::exchange clears onTrigger before calling the old value, so a callback that
            // itself writes to err cannot fire again.
            std::exchange(onTrigger, nullptr)();
        }
        return written;
    }
};

class ListStationTest : public testing::Test {
  protected:
    // Writes the steps as a list-setup file with fixed header fields and returns its path; every
    // call overwrites the same file in the test directory.
    std::string writeList(const std::vector<list::ListStep>& steps) {
        list::ListTable table;
        table.replace(steps);
        const std::string path = dir.filePath("three_ListSetup.txt").toStdString();
        std::ofstream(path, std::ios::binary)
            << list::ListSetupText(table, {"2026/12/13", "09:00:00", path, ""});
        return path;
    }
    // The session's two steps and a third at 100 Hz, each passing a 100 nF
    // capacitor between 90 and 110 nF.
    static std::vector<list::ListStep> ThreeSteps() {
        // Starts from the shared session's two steps so the lines sent match kSessionListLines,
        // with the third step's lines after them.
        std::vector<list::ListStep> steps = test::SessionListSteps();
        steps.push_back(list::DefaultListStep());
        // The frequency column is in kHz: "0.100" is 100 Hz, printed as 0.100 kHz in the progress
        // line.
        steps.back().setCellText(ListColumn::FreqValue, "0.100");
        for (list::ListStep& step : steps) {
            step.setUnit(ListColumn::PrimaryUnit, list::LimitUnit::NanoFarad);
            step.setNumber(ListColumn::PrimaryLower, list::FixedNumber{90.0, 5});
            step.setNumber(ListColumn::PrimaryUpper, list::FixedNumber{110.0, 5});
        }
        return steps;
    }
    // Forces the simulated KVX-4100 and turns every wait into clock.runFor, so the whole run
    // advances virtual time only; the interrupted callback always returns false.
    int run(ListStationOptions options) {
        options.device.choice.simulatedModel = "KVX-4100";
        return RunListStation(options, clock, port,
                              {out, err, in, false, [] { return false; },
                               [this](int ms) { clock.runFor(ms); }, recording()});
    }
    // Into a results file of the test's own, as the command records.
    run::RecordingSettings recording() const {
        run::RecordingSettings settings;
        // A results database inside the temporary directory, so every test starts with an empty
        // store.
        settings.store.localFile = dir.filePath("Results.sqlite");
        settings.store.station = "line 1";
        settings.programVersion = "test";
        // 2030-01-01T00:00:00Z on the virtual clock: no run of these tests
        // can take that time from the system clock.
        settings.utcNow = [this] { return 1'893'456'000'000 + clock.nowMs(); };
        return settings;
    }
    // The recorded run and how many rows it holds.
    std::pair<results::RunRecord, std::size_t> recorded(const QString& uuid) const {
        // On failure it records a test failure and returns a default record with zero rows, so the
        // caller's checks fail rather than crash.
        QString error;
        const std::unique_ptr<results::History> history =
            results::History::OpenLocal(dir.filePath("Results.sqlite"), error);
        if (!history) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        const std::optional<results::RunRecord> run = history->run(uuid);
        if (!run) {
            ADD_FAILURE() << "not recorded: " << uuid.toStdString();
            return {};
        }
        return {*run, history->readings(uuid).size()};
    }
    // Standard output holds one JSON object per line, one for each part run; a line that is not
    // JSON yields an empty object.
    std::vector<QJsonObject> jsonRuns() const {
        std::vector<QJsonObject> runs;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            runs.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        }
        return runs;
    }

    QTemporaryDir dir;
    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    std::ostringstream out;
    WatchedText errText;
    std::ostream err{&errText};
    std::istringstream in;
};

TEST_F(ListStationTest, RunsTheListAsTheTabDoesAndTellsEveryStep) {
    ListStationOptions options;
    options.listFile = writeList(ThreeSteps());
    options.jsonFile = "-";
    options.resultFile = dir.filePath("parts_ListMeasResult.txt").toStdString();
    // A serial holding quotes and SQL text, which must come back unchanged in the summary, the
    // JSON and the stored run.
    options.identity.serial = "x'); DROP TABLE runs;--";

    EXPECT_EQ(run(options), kAllPassed) << errText.str();

    // One line per step with function, frequency, primary reading and verdict, then the summary
    // led by the serial.
    EXPECT_EQ(errText.str(),
              "step 1/3  Cs-Rs  1.000 kHz  100.000 nF  PASS\n"
              "step 2/3  Cs-Rs  10.00 kHz  100.000 nF  PASS\n"
              "step 3/3  Cs-Rs  0.100 kHz  100.000 nF  PASS\n"
              "x'); DROP TABLE runs;--: complete, 3 steps measured, 3 passed, 0 failed\n");
    const std::vector<QJsonObject> runs = jsonRuns();
    ASSERT_EQ(runs.size(), 1u);
    const QJsonObject& record = runs.front();
    EXPECT_EQ(record["kind"].toString(), "list");
    EXPECT_EQ(record["status"].toString(), "complete");
    EXPECT_EQ(record["dut_serial"].toString(), "x'); DROP TABLE runs;--");
    EXPECT_EQ(record["passed"].toInt(), 3);
    EXPECT_EQ(record["failed"].toInt(), 0);
    const QJsonArray rows = record["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].toObject()["step"].toInt(), 2);
    EXPECT_DOUBLE_EQ(rows[1].toObject()["frequency_Hz"].toDouble(), 10'000.0);
    const QJsonObject primary = rows[0].toObject()["primary"].toObject();
    EXPECT_THAT(primary["text"].toString().toStdString(), HasSubstr("nF"));
    EXPECT_NEAR(primary["value"].toDouble(), 100e-9, 1e-9);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(options.resultFile)));
    // The uuid in the JSON record is the key the run was stored under.
    const auto [stored, storedRows] = recorded(record["uuid"].toString());
    EXPECT_EQ(stored.status, results::RunStatus::Complete);
    EXPECT_EQ(stored.info.dutSerial, "x'); DROP TABLE runs;--");
    EXPECT_EQ(stored.info.station, "line 1");
    EXPECT_EQ(stored.info.listFile, "three_ListSetup.txt");
    EXPECT_EQ(storedRows, 3u);
    // The record's times and the store's come from the same clock.
    for (const QString& time : {record["started_at"].toString(), record["ended_at"].toString(),
                                stored.startedAt, stored.endedAt}) {
        EXPECT_TRUE(time.startsWith("2030-01-01T00:00:")) << time.toStdString();
    }
    // Times of the same form compare in time order as text, so started before ended shows virtual
    // time moved during the run.
    EXPECT_LT(record["started_at"].toString(), record["ended_at"].toString());

    // Line for line what the window's List Meas tab sends for its list.
    EXPECT_THAT(test::LinesWithoutPolls(port.instrument().received()),
                testing::ElementsAreArray(
                    test::Joined({std::vector<std::string>(test::kSessionListLines.begin(),
                                                           test::kSessionListLines.end()),
                                  {"FREQ 0.100K;:FREQ?", "TRIG"},
                                  test::kQuitLines})));
}

TEST_F(ListStationTest, ALimitThePartCannotMeetFailsTheRun) {
    std::vector<list::ListStep> steps = ThreeSteps();
    // Limits of 1 to 2 nF on step 2 fail the 100 nF part; all three steps are still measured and
    // the run exits kStepFailed.
    steps[1].setNumber(ListColumn::PrimaryLower, list::FixedNumber{1.0, 5});
    steps[1].setNumber(ListColumn::PrimaryUpper, list::FixedNumber{2.0, 5});
    ListStationOptions options;
    options.listFile = writeList(steps);
    EXPECT_EQ(run(options), kStepFailed) << errText.str();
    EXPECT_THAT(errText.str(), HasSubstr("3 steps measured, 2 passed, 1 failed"));
}

TEST_F(ListStationTest, AVanishedInstrumentKeepsTheRowsMeasured) {
    ListStationOptions options;
    options.listFile = writeList(ThreeSteps());
    options.jsonFile = "-";
    // The plug is pulled the moment step 1's progress line is written, so step 1 is kept and the
    // run ends off-line before step 2.
    errText.trigger = "step 1/3";
    errText.onTrigger = [this] { port.unplug(); };
    EXPECT_EQ(run(options), kInstrumentLost) << errText.str();
    EXPECT_THAT(errText.str(), HasSubstr("off-line, 1 steps measured"));
    EXPECT_THAT(errText.str(), HasSubstr("kvx4000: the instrument went off line"));
    const std::vector<QJsonObject> runs = jsonRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front()["status"].toString(), "off-line");
    EXPECT_EQ(runs.front()["rows"].toArray().size(), 1);
    const auto [stored, storedRows] = recorded(runs.front()["uuid"].toString());
    EXPECT_EQ(stored.status, results::RunStatus::OffLine);
    EXPECT_EQ(storedRows, 1u);
}

TEST_F(ListStationTest, UnreadableListsAndUnreachableInstrumentsSayWhy) {
    const std::string garbled = dir.filePath("garbled_ListSetup.txt").toStdString();
    // A header line and no table: the run must stop before anything is sent to the instrument.
    std::ofstream(garbled) << "Date:2026/12/13\r\nnot a list at all\r\n";
    ListStationOptions options;
    options.listFile = garbled;
    EXPECT_EQ(run(options), kListUnreadable);
    EXPECT_THAT(errText.str(), HasSubstr("kvx4000: "));
    EXPECT_TRUE(port.instrument().received().empty());

    options.listFile = writeList(ThreeSteps());
    // Unplugged before the run starts: still kInstrumentLost, and the message written ends with a
    // line feed.
    port.unplug();
    EXPECT_EQ(run(options), kInstrumentLost);
    EXPECT_THAT(errText.str(), testing::EndsWith("\n"));
}

TEST_F(ListStationTest, PartAfterPartUntilTheSerialsEnd) {
    ListStationOptions options;
    options.listFile = writeList(ThreeSteps());
    options.serialsFile = "-";
    options.jsonFile = "-";
    options.quiet = true;
    options.resultFile = dir.filePath("batch_ListMeasResult.txt").toStdString();
    // Serials are read one per line from standard input: the blank line gives no part and the
    // trailing carriage return is stripped, leaving two runs.
    in.str("A-1\n\nB/2\r\n");
    EXPECT_EQ(run(options), kAllPassed) << errText.str();
    const std::vector<QJsonObject> runs = jsonRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]["dut_serial"].toString(), "A-1");
    EXPECT_EQ(runs[1]["dut_serial"].toString(), "B/2");
    EXPECT_NE(runs[0]["uuid"], runs[1]["uuid"]);
    EXPECT_THAT(errText.str(), HasSubstr("parts 2, passed 2, failed 0"));
    // Each part gets its own result file with the serial added to the name, '/' becoming '_'.
    EXPECT_TRUE(QFile::exists(dir.filePath("batch_ListMeasResult_A-1.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("batch_ListMeasResult_B_2.txt")));
}

}  // namespace
}  // namespace kvx::station
