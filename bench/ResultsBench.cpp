// The results store's goals: recording a 1000-step run costs the caller's
// thread at most 20 ms, also all the way from the list run's grid; the
// history of 100,000 runs opens (count and first page) in at most 200 ms,
// also in the History window; a filter by DUT serial answers in at most
// 50 ms.
// SQLite in a temporary folder always; the same against a PostgreSQL server
// when KVX_BENCH_RESULTS_URL names one (its password from the PostgreSQL
// password file or environment, as the program takes it).
#include "list/ListStep.h"
#include "results/History.h"
#include "results/Recorder.h"
#include "results/Schema.h"
#include "run/HistoryModels.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <optional>

namespace kvx::results {
namespace {

constexpr int kHistoryRuns = 100000;
constexpr int kSteps = 1000;

struct Target {
    QString name;
    QString localFile;
    std::optional<ServerAddress> server;

    std::unique_ptr<Connection> open() const {
        QString error;
        if (server) return OpenServer(*server, error);
        return std::move(OpenLocalStore(localFile).connection);
    }
    std::unique_ptr<History> history() const {
        QString error;
        return server ? History::OpenServer(*server, error) : History::OpenLocal(localFile, error);
    }
};

// Fills the runs table up to kHistoryRuns runs, one transaction.
bool FillHistory(const Target& target) {
    std::unique_ptr<Connection> connection = target.open();
    if (!connection) return false;
    QSqlDatabase& db = connection->database();
    QSqlQuery query(db);
    if (!query.exec("SELECT COUNT(*) FROM runs") || !query.next()) return false;
    const int existing = query.value(0).toInt();
    QStringList columns;
    QStringList marks;
    for (const char* column : RunColumns()) {
        columns << column;
        marks << "?";
    }
    db.transaction();
    query.prepare(
        QString("INSERT INTO runs (%1) VALUES (%2)").arg(columns.join(","), marks.join(",")));
    const std::int64_t start = 1714566896000;
    for (int run = existing; run < kHistoryRuns; ++run) {
        const QVariantList values{QUuid::createUuid().toString(QUuid::WithoutBraces),
                                  run % 10 == 0 ? "sweep" : "list",
                                  run % 50 == 0 ? "terminated" : "complete",
                                  IsoUtcText(start + std::int64_t(run) * 60000),
                                  IsoUtcText(start + std::int64_t(run) * 60000 + 30000),
                                  "1.150703",
                                  "KVX-4200",
                                  "KVX,KVX-4200,0,1.0",
                                  "COM1",
                                  QString("ST-%1").arg(run % 4),
                                  "ann",
                                  QString("SN-%1").arg(run, 6, 10, QChar('0')),
                                  "L7",
                                  "caps.txt",
                                  ContentSha256("steps"),
                                  "",
                                  1,
                                  run % 7 == 0 ? 39 : 40,
                                  run % 7 == 0 ? 1 : 0};
        for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
        if (!query.exec()) return false;
    }
    return db.commit();
}

Reading StepReading(int step) {
    Reading reading;
    reading.step = step;
    reading.function = "Cs-Rs";
    reading.monitor1 = "OFF";
    reading.monitor2 = "OFF";
    reading.frequency = "1.000 kHz";
    reading.frequencyHz = 1000.0;
    reading.level = "1.00 V";
    reading.levelValue = 1.0;
    reading.levelUnit = "V";
    reading.limitType = "Both";
    reading.primaryLower = "90";
    reading.primaryUpper = "110";
    reading.primaryLimitUnit = "nF";
    reading.shown = {" 100.020 nF", " 1.50000 Kohm", "", ""};
    reading.verdict = "PASS,PASS";
    return reading;
}

// The caller's share of recording a run: begin, 1000 rows, end. The writer
// thread's work is waited for outside the timing.
void RecordThousandStepRun(benchmark::State& state, const Target& target) {
    seams::VirtualClock clock;
    Recorder recorder({target.localFile + ".recording", target.server, "BENCH"}, clock);
    RunInfo info;
    info.dutSerial = "SN-BENCH";
    const std::vector<Reading> steps = [] {
        std::vector<Reading> all;
        for (int step = 1; step <= kSteps; ++step) all.push_back(StepReading(step));
        return all;
    }();
    for (auto _ : state) {
        recorder.beginRun(info);
        for (const Reading& reading : steps) recorder.addReading(reading);
        recorder.endRun(RunStatus::Complete, {kSteps, 0});
        state.PauseTiming();
        recorder.flush();
        state.ResumeTiming();
    }
}

void OpenHistory(benchmark::State& state, const Target& target) {
    if (!FillHistory(target)) return state.SkipWithError("the history could not be filled");
    for (auto _ : state) {
        std::unique_ptr<History> history = target.history();
        const int runs = history->count({});
        const std::vector<RunRecord> page = history->page({}, 100);
        benchmark::DoNotOptimize(page.data());
        state.counters["runs"] = runs;
    }
}

// The answer to a serial filter is its first page; counting the matches is
// timed on its own.
void FilterBySerial(benchmark::State& state, const Target& target, bool count) {
    if (!FillHistory(target)) return state.SkipWithError("the history could not be filled");
    std::unique_ptr<History> history = target.history();
    RunFilter filter;
    filter.serialContains = "04242";
    for (auto _ : state) {
        if (count) {
            state.counters["found"] = history->count(filter);
        } else {
            const std::vector<RunRecord> page = history->page(filter, 100);
            state.counters["found"] = double(page.size());
        }
    }
}

struct NoView final : link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

// The program, recording into the target.
struct RecordingProgram {
    explicit RecordingProgram(const Target& target, const QString& localFile) {
        program.recording().open({{localFile, target.server, "BENCH"}, "bench", "1", {}});
    }

    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    run::Program program{{clock, port, dialogs, screen, view, {}, {}}};
};

// The window's whole share of a 1000-step list run recorded through the
// program: the steps hashed at "Start", each row read from the grid as it is
// judged and queued, the end. The writer's work is waited for outside the
// timing.
void RecordThousandStepListRun(benchmark::State& state, const Target& target) {
    RecordingProgram bench(target, target.localFile + ".program");
    run::Program& program = bench.program;
    program.listTable().replace(std::vector<list::ListStep>(kSteps, list::DefaultListStep()));
    list::ListResultModel& grid = program.listResults();
    for (int row = 0; row < kSteps; ++row) {
        list::ListResultRow settings;
        settings.loop = 1;
        settings.step = static_cast<std::int16_t>(row + 1);
        settings.function = measure::Function::CsRs;
        settings.monitor1 = 0;
        settings.monitor2 = 0;
        settings.frequency.assign("1.000");
        settings.level.assign("1.00");
        grid.startRow(row, settings);
        grid.setReadings(row, {" 100.020 nF", " 1.50000 Kohm", "", ""},
                         {list::Verdict::Pass, list::Verdict::None});
    }
    list::ListRun& listRun = program.listRun();
    for (auto _ : state) {
        listRun.runStarted.notify();
        for (int row = 0; row < kSteps; ++row) listRun.rowMeasured.notify(row);
        listRun.runEnded.notify(session::RunEnd::Complete);
        state.PauseTiming();
        program.recording().flush();
        state.ResumeTiming();
    }
}

// Through the window's own logic: the History window opened (the store
// opened, the runs counted, the first page read), or, in a window open
// already, a DUT serial looked for.
void HistoryWindowFind(benchmark::State& state, const Target& target, bool bySerial) {
    if (!FillHistory(target)) return state.SkipWithError("the history could not be filled");
    RecordingProgram bench(target, target.localFile);
    seams::ScriptedDialogs dialogs;
    std::optional<run::HistoryBrowser> browser;
    run::HistoryFilterFields fields;
    if (bySerial) {
        browser.emplace(bench.program.recording(), dialogs, std::string());
        browser->find({});
        fields.serialContains = "04242";
    }
    for (auto _ : state) {
        if (!bySerial) browser.emplace(bench.program.recording(), dialogs, std::string());
        if (!browser->find(fields)) return state.SkipWithError(qPrintable(browser->status()));
        state.counters["shown"] = browser->runs().rowCount();
    }
}

void Register(const Target& target) {
    benchmark::RegisterBenchmark(("BM_RecordThousandStepRun/" + target.name).toStdString().c_str(),
                                 RecordThousandStepRun, target)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(
        ("BM_RecordThousandStepListRun/" + target.name).toStdString().c_str(),
        RecordThousandStepListRun, target)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(("BM_HistoryWindowOpens/" + target.name).toStdString().c_str(),
                                 HistoryWindowFind, target, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        ("BM_HistoryWindowFindsSerial/" + target.name).toStdString().c_str(), HistoryWindowFind,
        target, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_OpenHistory/" + target.name).toStdString().c_str(),
                                 OpenHistory, target)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_FilterBySerial/" + target.name).toStdString().c_str(),
                                 FilterBySerial, target, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_CountBySerial/" + target.name).toStdString().c_str(),
                                 FilterBySerial, target, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace
}  // namespace kvx::results

int main(int argc, char** argv) {
    using namespace kvx::results;
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Register({"sqlite", folder.filePath("Results.sqlite"), std::nullopt});
    const QString url = qEnvironmentVariable("KVX_BENCH_RESULTS_URL");
    if (!url.isEmpty()) {
        const ParsedUrl parsed = ParseResultsUrl(url);
        if (!parsed.address) {
            fprintf(stderr, "KVX_BENCH_RESULTS_URL: %s\n", qPrintable(parsed.error));
            return 1;
        }
        Register({"postgresql", folder.filePath("Spool.sqlite"), parsed.address});
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
