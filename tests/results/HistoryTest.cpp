// The history's queries against an SQLite file made by the recorder.
#include "results/History.h"
#include "results/Recorder.h"
#include "seams/VirtualClock.h"
#include "tests/results/ResultsSamples.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <set>

namespace kvx::results {
namespace {

using test::ListReading;
using test::ListRunInfo;

constexpr std::int64_t kStart = 1714566896000;  // 2024-05-01T12:34:56Z
// One hour in milliseconds, 3,600,000; record(h) starts a run at kStart + h * kHour and At(h)
// gives that same instant, so filter bounds fall exactly on run starts.
constexpr std::int64_t kHour = 3600 * 1000;

// The fields of one CSV line as RFC 4180 reads them.
QStringList CsvFields(const QString& line) {
    // Starting with one empty field means an empty line yields one field and a trailing comma
    // yields a final empty field, so "a," reads as {"a", ""}.
    QStringList fields{""};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a doubled quote is one literal quote, and the index skips the second so it
        // is not taken as the closing quote: "a""b" inside quotes reads as a"b.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += c;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields << "";
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument feeds now_ to the recorder as its wall time, so record() decides each
        // run's start; where RecorderTest passes a notice collector, this passes nullptr.
        recorder_ = std::make_unique<Recorder>(RecorderSettings{file(), std::nullopt, "ST-1"},
                                               clock_, nullptr, [this] { return now_; });
    }
    QString file() const { return folder_.filePath("Results.sqlite"); }

    // A run started at `hour` hours after kStart, its readings' verdicts in order.
    QString record(int hour, RunInfo info, const QStringList& verdicts,
                   RunStatus status = RunStatus::Complete) {
        // Set before beginRun so the run's start is kStart plus `hour` hours.
        now_ = kStart + hour * kHour;
        const QString uuid = recorder_->beginRun(info);
        RunCounts counts;
        // Steps are numbered from 1 in the order of the given verdicts.
        for (int step = 1; step <= verdicts.size(); ++step) {
            const QString& verdict = verdicts[step - 1];
            recorder_->addReading(ListReading(step, " 100.000 nF", verdict));
            // An empty verdict counts as neither passed nor failed: {"PASS", "P-H"} gives 1 passed
            // and 1 failed, {"", ""} gives 0 and 0.
            if (IsPassingVerdict(verdict)) ++counts.passed;
            if (!verdict.isEmpty() && !IsPassingVerdict(verdict)) ++counts.failed;
        }
        // The counts computed above are what the run is closed with.
        recorder_->endRun(status, counts);
        return uuid;
    }

    std::unique_ptr<History> open() {
        // Writes out what has been recorded so far before History opens the file through its own
        // connection.
        recorder_->flush();
        QString error;
        auto history = History::OpenLocal(file(), error);
        // ASSERT_* cannot be used in a function that returns a value, so a failed open reports its
        // error text and returns the empty pointer.
        EXPECT_TRUE(history) << error.toStdString();
        return history;
    }

    static QDateTime At(int hour) {
        // In UTC so that filter bounds and IsoUtcText agree with the UTC text stored for starts.
        return QDateTime::fromMSecsSinceEpoch(kStart + hour * kHour, QTimeZone::utc());
    }

    QTemporaryDir folder_;
    seams::VirtualClock clock_;
    std::int64_t now_ = kStart;
    std::unique_ptr<Recorder> recorder_;
};

TEST_F(HistoryTest, PagesRunNewestFirstWithoutGapsOrRepeats) {
    std::vector<QString> recorded;
    for (int run = 0; run < 250; ++run) {
        // Pairs of runs share their start, so the order needs the UUID too.
        recorded.push_back(record(run / 2, ListRunInfo(QString("SN-%1").arg(run)), {"PASS"}));
    }
    auto history = open();
    ASSERT_EQ(history->count({}), 250);
    std::vector<RunRecord> all;
    std::optional<PageMark> mark;
    std::vector<std::size_t> sizes;
    // Each page continues from the mark of the previous page's last row until a page comes back
    // empty: 250 rows at 100 a page give 100, 100, 50 and then an empty fourth page.
    for (;;) {
        const std::vector<RunRecord> page = history->page({}, 100, mark);
        if (page.empty()) break;
        sizes.push_back(page.size());
        all.insert(all.end(), page.begin(), page.end());
        mark = History::MarkOf(page.back());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
    std::set<QString> seen;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // insert reports false for a UUID already seen, catching a run repeated across a page
        // boundary.
        EXPECT_TRUE(seen.insert(all[i].uuid).second);
        if (i > 0) {
            // Greater-or-equal because the two runs of a pair share their start.
            EXPECT_GE(all[i - 1].startedAt, all[i].startedAt);
        }
    }
    // With the count of 250 and no repeats, equal sets show no run was skipped.
    EXPECT_EQ(seen, std::set<QString>(recorded.begin(), recorded.end()));
    // The newest start is hour 124, that of runs 248 and 249.
    EXPECT_EQ(all.front().startedAt, IsoUtcText(At(124).toMSecsSinceEpoch()));
}

TEST_F(HistoryTest, FiltersCombineOverEveryField) {
    RunInfo sweep = ListRunInfo("sw-ab12");
    sweep.kind = RunKind::Sweep;
    sweep.listFile.clear();
    sweep.sweepSetup = {{"Start", "1.000"}, {"End", "200.0"}};
    const QString passed = record(0, ListRunInfo("AB12-001"), {"PASS", "PASS,PASS"});
    const QString failed = record(1, ListRunInfo("AB12-002"), {"PASS", "P-H"});
    const QString unjudged = record(2, ListRunInfo("CD34-001", "ST-2"), {"", ""});
    const QString terminated =
        record(3, ListRunInfo("ab12-003", "ST-2"), {"PASS"}, RunStatus::Terminated);
    const QString swept = record(4, sweep, {"", ""});
    auto history = open();

    // A page of 100 holds all five runs, and the count under the same filter must agree with the
    // rows the page returns.
    const auto uuids = [&](const RunFilter& filter) {
        std::set<QString> found;
        for (const RunRecord& run : history->page(filter, 100)) found.insert(run.uuid);
        EXPECT_EQ(int(found.size()), history->count(filter));
        return found;
    };
    RunFilter filter;
    // Hours 1 and 2 match but hour 3 does not, so `from` is inclusive and `to` exclusive.
    filter.from = At(1);
    filter.to = At(3);
    EXPECT_EQ(uuids(filter), (std::set<QString>{failed, unjudged}));
    filter = {};
    filter.kind = RunKind::Sweep;
    EXPECT_EQ(uuids(filter), (std::set<QString>{swept}));
    filter = {};
    // Matches AB12-001, AB12-002, ab12-003 and sw-ab12, but not CD34-001.
    filter.serialContains = "ab12";  // any case
    EXPECT_EQ(uuids(filter), (std::set<QString>{passed, failed, terminated, swept}));
    // Filters combine: the terminated run drops out.
    filter.status = RunStatus::Complete;
    EXPECT_EQ(uuids(filter), (std::set<QString>{passed, failed, swept}));
    filter = {};
    filter.verdict = RunVerdict::Passed;
    // The verdict follows the readings, not the status: the terminated run with one passing step
    // counts as passed.
    EXPECT_EQ(uuids(filter), (std::set<QString>{passed, terminated}));
    filter.verdict = RunVerdict::Failed;
    EXPECT_EQ(uuids(filter), (std::set<QString>{failed}));
    filter.verdict = RunVerdict::NotJudged;
    // Runs whose readings all have empty verdicts, so neither passed nor failed.
    EXPECT_EQ(uuids(filter), (std::set<QString>{unjudged, swept}));
    filter = {};
    filter.station = "ST-2";
    EXPECT_EQ(uuids(filter), (std::set<QString>{unjudged, terminated}));

    const std::optional<RunRecord> run = history->run(swept);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->kind, RunKind::Sweep);
    // Stored as JSON with its keys sorted, so End comes before Start although Start was given
    // first.
    EXPECT_EQ(run->sweepSetup, R"({"End":"200.0","Start":"1.000"})");
}

TEST_F(HistoryTest, ARunsRowsComeBackAsShownAndPageByNumber) {
    const QString uuid = record(0, ListRunInfo("SN"), {"PASS", "P-L", "PASS"});
    auto history = open();
    // The second argument is the seq to start after, so 0 starts at the first row; the third caps
    // the rows at 2.
    const std::vector<StoredReading> first = history->readings(uuid, 0, 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].reading.verdict, "P-L");
    // The shown text comes back with its leading space.
    EXPECT_EQ(first[1].reading.shown[0], " 100.000 nF");
    EXPECT_EQ(first[1].reading.frequency, "1.000 kHz");
    EXPECT_EQ(first[1].reading.primaryLimitUnit, "nF");
    // Continuing after the last seq returned gives the one remaining row, step 3.
    const std::vector<StoredReading> rest = history->readings(uuid, first.back().seq);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].reading.step, 3);
}

TEST_F(HistoryTest, CsvExportQuotesWhatNeedsItAndWritesPointDecimals) {
    RunInfo info = ListRunInfo("SN \"7\", rev B");
    info.operatorName = "line\nfeed";  // a bare line feed: the split below keeps it
    const QString uuid = record(0, info, {"PASS", "PASS,S-H"});
    // No verdicts, so a run without any readings.
    const QString empty = record(1, ListRunInfo("SN-8"), {});
    auto history = open();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(history->exportCsv({uuid, empty}, buffer)) << history->lastError().toStdString();
    // Splits only on CRLF, so the bare line feed inside the quoted operator stays within its line.
    const QStringList lines = QString::fromUtf8(buffer.data()).split("\r\n");
    ASSERT_EQ(lines.size(), 5);  // heading, two readings, the run without any, and the last end
    EXPECT_TRUE(lines[0].startsWith("uuid,kind,status,started_at,ended_at,"));
    EXPECT_TRUE(lines[0].contains(",loop,step,function,"));
    // Kind and status are written in lower case and the start as UTC text with milliseconds.
    EXPECT_TRUE(lines[1].startsWith(uuid + ",list,complete,2024-05-01T12:34:56.000Z,"));
    // Both fields are quoted; the serial needs it for its comma and quotes, and each inner quote
    // is doubled.
    EXPECT_TRUE(lines[1].contains(",\"line\nfeed\",\"SN \"\"7\"\", rev B\",L7,"))
        << lines[1].toStdString();
    // The shown text is quoted for its leading space and followed by its value in base units: 100
    // nF is 1e-07 F, 1.5 kohm is 1500 ohm, both with point decimals.
    EXPECT_TRUE(lines[1].contains(",\" 100.000 nF\",1e-07,F,\" 1.50000 Kohm\",1500,ohm,"))
        << lines[1].toStdString();
    // A verdict holding a comma is quoted.
    EXPECT_TRUE(lines[2].contains(",\"PASS,S-H\",")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(empty + ",list,complete,"));
    // A run without readings still gets a line, with its reading columns empty.
    EXPECT_TRUE(lines[3].endsWith(",,,")) << lines[3].toStdString();
    // The final CRLF leaves an empty last piece after the split.
    EXPECT_EQ(lines[4], "");
    // Read back by RFC 4180, every line has the heading's fields.
    const qsizetype fields = CsvFields(lines[0]).size();
    // Equal field counts show that commas, quotes and line feeds inside fields did not split them.
    for (int line = 1; line <= 3; ++line) EXPECT_EQ(CsvFields(lines[line]).size(), fields);
    EXPECT_EQ(CsvFields(lines[1])[11], "SN \"7\", rev B");
}

TEST(CsvField, QuotesOnlyWhenRfc4180NeedsIt) {
    EXPECT_EQ(CsvField("PASS"), "PASS");
    EXPECT_EQ(CsvField(""), "");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    // A leading space is quoted too, as the shown-text fields in the export are.
    EXPECT_EQ(CsvField(" 1.0 nF"), "\" 1.0 nF\"");
}

TEST_F(HistoryTest, YieldSummaryPerListFileNamesTheStepThatFailsMost) {
    RunInfo caps = ListRunInfo("A");
    RunInfo coils = ListRunInfo("B");
    coils.listFile = "coils.txt";
    // The coils list gets its own file name and hash, so its run is summarised apart from the caps
    // runs.
    coils.listSha256 = ContentSha256("coil steps");
    record(0, caps, {"PASS", "PASS", "PASS"});
    // Steps 2 and 3 fail here, step 3 fails again in the next run, so step 3 fails twice and step
    // 2 once.
    record(1, caps, {"PASS", "P-H", "S-L"});
    record(2, caps, {"PASS", "PASS", "P-L"});
    record(3, caps, {"PASS", "PASS", "PASS"}, RunStatus::Terminated);
    record(4, coils, {"PASS"});
    auto history = open();
    const std::vector<YieldSummary> summary = history->yieldSummary({});
    // Summaries come in list file order, caps.txt before coils.txt.
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].listFile, "caps.txt");
    EXPECT_EQ(summary[0].runs, 4);
    EXPECT_EQ(summary[0].passedRuns, 1);  // a terminated run does not pass
    // One passing run out of four caps runs is 25 percent.
    EXPECT_DOUBLE_EQ(summary[0].passedPercent, 25.0);
    EXPECT_EQ(summary[0].mostFailingStep, 3);
    EXPECT_EQ(summary[0].mostFailingCount, 2);
    EXPECT_EQ(summary[1].listFile, "coils.txt");
    EXPECT_DOUBLE_EQ(summary[1].passedPercent, 100.0);
    // No step of the coils run failed, so no step is named.
    EXPECT_FALSE(summary[1].mostFailingStep);

    RunFilter late;
    late.from = At(2);
    // From hour 2 only the caps runs at hours 2 and 3 count, and step 3 fails once in them.
    const std::vector<YieldSummary> since = history->yieldSummary(late);
    ASSERT_EQ(since.size(), 2u);
    EXPECT_EQ(since[0].runs, 2);
    EXPECT_EQ(since[0].mostFailingCount, 1);
}

}  // namespace
}  // namespace kvx::results
