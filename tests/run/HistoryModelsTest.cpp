// The History window's logic over a results file in a temporary folder.
#include "list/ListResults.h"
#include "results/Recorder.h"
#include "run/HistoryModels.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/run/NoView.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>

namespace kvx::run {
namespace {

using results::Reading;
using results::RunInfo;
using results::RunKind;
using results::RunStatus;

// Builds the header of a list-kind run. The SHA-256 is taken of the file name's UTF-8 bytes, so
// runs that name the same list file carry the same hash.
RunInfo ListInfo(const QString& serial, const QString& file, const QString& station = "ST-1") {
    RunInfo info;
    info.kind = RunKind::List;
    info.station = station;
    info.operatorName = "ann";
    info.dutSerial = serial;
    info.listFile = file;
    info.listSha256 = results::ContentSha256(file.toUtf8());
    return info;
}

// Makes one list reading with fixed Cs-Rs settings and shown values; only the step, the limit type
// and the verdict text change from test to test.
Reading ListRow(int step, const QString& limitType, const QString& verdict) {
    Reading reading;
    reading.step = step;
    reading.function = "Cs-Rs";
    reading.monitor1 = "OFF";
    reading.monitor2 = "OFF";
    reading.frequency = "1.000 kHz";
    reading.level = "1.00 V";
    reading.limitType = limitType;
    reading.shown = {" 100.000 nF", " 1.50000 Kohm", "", ""};
    reading.verdict = verdict;
    return reading;
}

// Each test gets its own temporary folder. record() writes runs into a results file there and
// history() opens that same file for reading, so tests record first and read afterwards.
class HistoryModelsTest : public testing::Test {
  protected:
    // The one file both the recorder and the history use; it lives in the temporary folder.
    QString file() const { return folder.filePath("Results.sqlite"); }

    // Runs one second apart from 2024-05-01 12:00:00 UTC on.
    void record(const std::function<void(results::Recorder&)>& runs) {
        // Each call of the time source adds 1000 before returning, so the stamps strictly increase
        // and no two runs share a start time.
        std::int64_t now = 1714564800000;
        // `now` is captured by reference; the recorder is local to this function, so it never
        // outlives `now`.
        results::Recorder recorder({file(), std::nullopt, "ST-1"}, clock, {},
                                   [&now] { return now += 1000; });
        runs(recorder);
        // Flushed before the recorder is destroyed, so the file holds every run by the time
        // history() opens it.
        recorder.flush();
    }
    // Opens the results file for reading; a failure fails the test with the store's error text,
    // and the empty pointer is still returned.
    std::unique_ptr<results::History> history() {
        QString error;
        auto opened = results::History::OpenLocal(file(), error);
        EXPECT_TRUE(opened) << error.toStdString();
        return opened;
    }

    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed, so no
    // results file carries over into another test.
    QTemporaryDir folder;
    seams::VirtualClock clock;
};

// The From and To days become a half-open range of local midnights, choice indexes map to enum
// values in list order, and text fields are trimmed; empty fields set no condition at all.
TEST(HistoryFilterTest, DatesAreLocalDaysWithBothEndsIncludedAndChoicesMapInOrder) {
    HistoryFilterFields fields;
    fields.from = QDate(2024, 5, 1);
    fields.to = QDate(2024, 5, 3);
    fields.kind = 2;
    fields.serialContains = "  SN-1 ";
    fields.status = 3;
    fields.verdict = 2;
    fields.station = " Line 2 ";
    const results::RunFilter filter = FilterOf(fields);
    EXPECT_EQ(filter.from, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(filter.to, QDateTime(QDate(2024, 5, 4), QTime(0, 0)));  // before the 4th
    EXPECT_EQ(filter.kind, RunKind::Sweep);
    EXPECT_EQ(filter.serialContains, "SN-1");
    // The status choice at index 3 reads "off-line" and maps to OffLine, so the choice list and
    // the enum must keep the same order.
    EXPECT_EQ(StatusChoices()[fields.status], "off-line");
    EXPECT_EQ(filter.status, RunStatus::OffLine);
    EXPECT_EQ(filter.verdict, results::RunVerdict::Failed);
    EXPECT_EQ(filter.station, "Line 2");

    // A default set of fields filters nothing.
    const results::RunFilter all = FilterOf({});
    EXPECT_FALSE(all.from || all.to || all.kind || all.status || all.verdict);
    EXPECT_TRUE(all.serialContains.isEmpty() && all.station.isEmpty());
}

// 450 runs, more than one page, check that the model loads further pages only on fetchMore and
// that no run is repeated or skipped across pages.
TEST_F(HistoryModelsTest, RunsComeNewestFirstAPageAtATimeAsTheViewAsks) {
    record([](results::Recorder& recorder) {
        for (int run = 0; run < 450; ++run) {
            // The serial is zero-padded to three digits, so run 7 gives "SN-007" and "sn-44" below
            // matches exactly SN-440 to SN-449.
            recorder.beginRun(ListInfo(QString("SN-%1").arg(run, 3, 10, QChar('0')), "a.txt"));
            // One passed and none failed gives the PASS verdict, shown in lime.
            recorder.endRun(RunStatus::Complete, {1, 0});
        }
    });
    const auto store = history();
    RunListModel model;
    model.show(store.get(), {});
    EXPECT_EQ(model.total(), 450);
    EXPECT_EQ(model.rowCount(), kHistoryPageSize);
    // The last run recorded has the latest stamp, so it is row 0.
    EXPECT_EQ(model.data(model.index(0, RunListModel::kSerialColumn)), "SN-449");
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 450);
    EXPECT_FALSE(model.canFetchMore({}));
    std::set<QString> serials;
    for (int row = 0; row < model.rowCount(); ++row) {
        serials.insert(model.run(row).info.dutSerial);
        if (row > 0) {
            // Strictly decreasing, because record() gives each run a later stamp.
            EXPECT_LT(model.run(row).startedAt, model.run(row - 1).startedAt) << row;
        }
    }
    EXPECT_EQ(serials.size(), 450u);
    EXPECT_EQ(model.data(model.index(0, RunListModel::kVerdictColumn)), "PASS");
    EXPECT_EQ(model.data(model.index(0, RunListModel::kVerdictColumn),
                         list::ListResultModel::kVerdictColourRole),
              static_cast<int>(list::VerdictColour::Lime));

    results::RunFilter some;
    some.serialContains = "sn-44";
    model.show(store.get(), some);
    EXPECT_EQ(model.total(), 10);  // SN-440 .. SN-449, in any case
    EXPECT_EQ(model.rowCount(), 10);
    // The filtered total fits in the first page, so there is nothing left to fetch.
    EXPECT_FALSE(model.canFetchMore({}));
}

// Four readings cover both limits, the second only, the primary only and no limit. A verdict with
// a failing part shows red, a full pass lime, and an empty verdict black with no hint.
TEST_F(HistoryModelsTest, AListRunsRowsShowAsTheListGridShowedThem) {
    record([](results::Recorder& recorder) {
        recorder.beginRun(ListInfo("SN-1", "caps_ListSetup.txt"));
        recorder.addReading(ListRow(1, "Both", "PASS,S-H"));
        recorder.addReading(ListRow(2, "Second", "PASS"));
        recorder.addReading(ListRow(3, "Primary", "P-L"));
        recorder.addReading(ListRow(4, "OFF", ""));
        recorder.endRun(RunStatus::Complete, {1, 2});
    });
    const auto store = history();
    RunRowsModel rows;
    // The store holds a single run, so it is the only entry of a one-run page.
    rows.show(store.get(), store->page({}, 1).front());
    ASSERT_TRUE(rows.listRun());
    ASSERT_EQ(rows.columnCount(), list::kResultColumnCount);
    for (int c = 0; c < list::kResultColumnCount; ++c) {
        EXPECT_EQ(rows.headerData(c, Qt::Horizontal).toString().toStdString(),
                  list::ResultHeading(c));
    }
    ASSERT_EQ(rows.rowCount(), 4);
    // Columns follow the list grid's layout: 5 is the frequency, 7 the first shown value and 11
    // the verdict.
    EXPECT_EQ(rows.data(rows.index(0, 5)), "1.000 kHz");
    EXPECT_EQ(rows.data(rows.index(0, 7)), " 100.000 nF");
    const auto colour = [&](int row) {
        return rows.data(rows.index(row, 11), list::ListResultModel::kVerdictColourRole).toInt();
    };
    const auto hint = [&](int row) {
        return rows.data(rows.index(row, 11), Qt::ToolTipRole).toString().toStdString();
    };
    EXPECT_EQ(colour(0), static_cast<int>(list::VerdictColour::Red));
    // "PASS,S-H" on a Both row reads as a primary pass and a second value over its upper limit.
    EXPECT_EQ(hint(0), "Primary PASS and Second Upper Over !");
    EXPECT_EQ(colour(1), static_cast<int>(list::VerdictColour::Lime));
    EXPECT_EQ(hint(1), "Second PASS !");
    EXPECT_EQ(hint(2), "Primary Lower Over !");
    EXPECT_EQ(colour(3), static_cast<int>(list::VerdictColour::Black));
    EXPECT_EQ(hint(3), "");
}

// The sweep setup pairs rename columns: the level heading becomes "Level(mA)", and each monitor
// heading gets its setting appended, so "Mon1" with "Z" gives "Monitor(1)_Z".
TEST_F(HistoryModelsTest, ASweepsRowsCarryTheSweepGridsHeadingsAndRowsComeInPages) {
    record([](results::Recorder& recorder) {
        RunInfo info;
        info.kind = RunKind::Sweep;
        info.sweepSetup = {{"Level Type", "Level(mA)"}, {"Mon1", "Z"}, {"Mon2", "OFF"}};
        recorder.beginRun(info);
        for (int point = 1; point <= 450; ++point) {
            Reading reading;
            reading.step = point;
            reading.function = "Cs-Rs";
            reading.frequency = "1.000";
            reading.level = "10.00";
            reading.shown = {" 100.000 nF", " 1.50000 Kohm", " 1.00000 Kohm", ""};
            recorder.addReading(reading);
        }
        recorder.endRun(RunStatus::Complete, {});
    });
    const auto store = history();
    RunRowsModel rows;
    rows.show(store.get(), store->page({}, 1).front());
    EXPECT_FALSE(rows.listRun());
    QStringList headings;
    for (int c = 0; c < rows.columnCount(); ++c) {
        headings << rows.headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{"Step", "Function", "Freq(kHz)", "Level(mA)", "Primary",
                                     "Second", "Monitor(1)_Z", "Monitor(2)_OFF"}));
    // A run's rows arrive a page at a time, as the run list does.
    EXPECT_EQ(rows.rowCount(), kHistoryPageSize);
    while (rows.canFetchMore({})) rows.fetchMore({});
    ASSERT_EQ(rows.rowCount(), 450);
    EXPECT_EQ(rows.data(rows.index(449, 0)), "450");
    // The third shown value lands in column 6, the first monitor column.
    EXPECT_EQ(rows.data(rows.index(449, 6)), " 1.00000 Kohm");
}

// caps.txt has four runs, three of them failing step 2, so its yield is 1 of 4, shown as "25.0",
// and step 2 is the step that fails most, with 3 failures. coils.txt has one passing run with no
// readings, so it shows 100.0 and an invalid cell for the failing step.
TEST_F(HistoryModelsTest, YieldIsGivenPerListFileWithTheStepThatFailsMost) {
    record([](results::Recorder& recorder) {
        for (int run = 0; run < 4; ++run) {
            recorder.beginRun(ListInfo("SN", "caps.txt"));
            recorder.addReading(ListRow(1, "Primary", "PASS"));
            recorder.addReading(ListRow(2, "Primary", run < 3 ? "P-H" : "PASS"));
            // Passed and failed counts per run: {1, 1} for each of the three failing runs and {2,
            // 0} for the last.
            recorder.endRun(RunStatus::Complete, {run < 3 ? 1 : 2, run < 3 ? 1 : 0});
        }
        recorder.beginRun(ListInfo("SN", "coils.txt"));
        recorder.endRun(RunStatus::Complete, {1, 0});
    });
    const auto store = history();
    YieldModel yield;
    yield.show(store.get(), {});
    ASSERT_EQ(yield.rowCount(), 2);
    const auto cell = [&](int row, int column) { return yield.data(yield.index(row, column)); };
    EXPECT_EQ(cell(0, 0), "caps.txt");
    EXPECT_EQ(cell(0, 2), 4);
    EXPECT_EQ(cell(0, 3), "25.0");
    EXPECT_EQ(cell(0, 4), 2);
    EXPECT_EQ(cell(0, 5), 3);
    EXPECT_EQ(cell(1, 0), "coils.txt");
    EXPECT_EQ(cell(1, 3), "100.0");
    // An invalid cell, not 0, when no step failed.
    EXPECT_FALSE(cell(1, 4).isValid());
}

// The browser reads the store the program records into.
class HistoryBrowserTest : public HistoryModelsTest {
  protected:
    // The program opens recording on the same results file and flushes it, so the file exists
    // before find() runs.
    HistoryBrowserTest() {
        program.recording().open({{file(), std::nullopt, "ST-1"}, "ann", "1", {}});
        program.recording().flush();  // the file is made
    }

    // Declared after the base members, so they are built after the folder and the clock; the
    // browser comes last because it uses the program's recording and the folder path.
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
    HistoryBrowser browser{program.recording(), dialogs, folder.path().toStdString()};
};

TEST_F(HistoryBrowserTest, FindsOpensAndExportsTheRunsSelected) {
    // An empty store finds nothing, yet find() still succeeds.
    ASSERT_TRUE(browser.find({}));
    EXPECT_EQ(browser.status(), "0 runs");

    // A separate recorder writes into the file the program has open; the browser sees these runs
    // on its next find().
    record([](results::Recorder& recorder) {
        for (const char* serial : {"A-1", "B-2", "A-3"}) {
            recorder.beginRun(ListInfo(serial, "caps.txt"));
            recorder.addReading(ListRow(1, "Primary", "PASS"));
            recorder.addReading(ListRow(2, "Primary", "P-H"));
            recorder.endRun(RunStatus::Terminated, {1, 1});
        }
    });
    HistoryFilterFields fields;
    // Lower-case "a-" matches A-1 and A-3 but not B-2.
    fields.serialContains = "a-";
    ASSERT_TRUE(browser.find(fields));
    EXPECT_EQ(browser.status(), "2 runs");
    EXPECT_EQ(browser.source(), file());
    ASSERT_EQ(browser.runs().rowCount(), 2);
    // Newest first puts A-3 in row 0, so row 1 is A-1.
    browser.openRun(1);
    EXPECT_THAT(browser.openedRun().toStdString(),
                ::testing::AllOf(::testing::StartsWith("List run"), ::testing::HasSubstr("A-1"),
                                 ::testing::HasSubstr("terminated"),
                                 ::testing::HasSubstr("1 passed, 1 failed")));
    EXPECT_EQ(browser.rows().rowCount(), 2);

    // With no rows selected a warning is shown and nothing is written.
    browser.exportCsv({});
    EXPECT_THAT(dialogs.warnings(), ::testing::ElementsAre("Select the runs to export first."));

    const QString csv = folder.filePath("runs.csv");
    dialogs.fileAnswers = {std::filesystem::path(csv.toStdString())};
    // Two selected runs of two readings each give four data rows.
    browser.exportCsv({0, 1});
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    EXPECT_EQ(lines.size(), 1 + 4 + 1);  // heading, two rows of two runs, the last line end
    EXPECT_TRUE(lines[0].startsWith("uuid,kind,status,")) << lines[0].toStdString();
    // The save dialog was opened with "csv" as its default suffix.
    EXPECT_EQ(dialogs.lastDefaultSuffix, "csv");
    written.close();

    // An existing file is replaced only on OK.
    dialogs.fileAnswers = {std::filesystem::path(csv.toStdString())};
    // The overwrite question is answered No, so the file keeps the two-run export with 5 line
    // ends, where a one-run export would have had 3.
    dialogs.questionAnswers = {false};
    browser.exportCsv({0});
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count('\n'), 5);
}

}  // namespace
}  // namespace kvx::run
