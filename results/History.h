#pragma once

#include "results/ResultsUrl.h"
#include "results/RunRecord.h"
#include "results/Schema.h"

#include <QDateTime>
#include <QIODevice>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace kvx::results {

// A run passes when it completed without a failed step; it failed with at
// least one; it is not judged when no step had limits (every sweep).
enum class RunVerdict { Passed, Failed, NotJudged };

// Which runs the history lists; every field left empty lets all through.
struct RunFilter {
    std::optional<QDateTime> from;  // started at or after
    std::optional<QDateTime> to;    // started before
    std::optional<RunKind> kind;
    QString serialContains;  // any case
    std::optional<RunStatus> status;
    std::optional<RunVerdict> verdict;
    QString station;
};

// A run as the database holds it; times are ISO 8601 texts in UTC.
struct RunRecord {
    QString uuid;
    RunKind kind = RunKind::List;
    RunStatus status = RunStatus::Running;
    QString startedAt;
    QString endedAt;  // empty while it runs
    RunInfo info;
    QString sweepSetup;  // the setup fields as one JSON object
    RunCounts counts;
};

// Where a page of the history ended: the next page starts after it.
struct PageMark {
    QString startedAt;
    QString uuid;
};

struct StoredReading {
    int seq = 0;
    Reading reading;
    QString measuredAt;
};

// A list file's yield: its runs, how many passed, and the step that failed
// most often (none when no step failed).
struct YieldSummary {
    QString listFile;
    QString listSha256;
    int runs = 0;
    int passedRuns = 0;
    double passedPercent = 0.0;
    std::optional<int> mostFailingStep;
    int mostFailingCount = 0;
};

// Reads the results, newest first, a page at a time, on the thread that
// opened it. Every value reaches the database as a bound parameter.
class History {
  public:
    static std::unique_ptr<History> OpenLocal(const QString& file, QString& error);
    static std::unique_ptr<History> OpenServer(const ServerAddress& address, QString& error);
    explicit History(std::unique_ptr<Connection> connection);

    // Runs the filter lets through; -1 when the database fails (lastError).
    int count(const RunFilter& filter);
    // Up to `limit` runs, newest first, after the mark of the page before.
    std::vector<RunRecord> page(const RunFilter& filter, int limit,
                                const std::optional<PageMark>& after = std::nullopt);
    static PageMark MarkOf(const RunRecord& run) { return {run.startedAt, run.uuid}; }
    std::optional<RunRecord> run(const QString& uuid);
    // The run's rows in the order measured, from the one after `afterSeq`.
    std::vector<StoredReading> readings(const QString& uuid, int afterSeq = 0,
                                        int limit = std::numeric_limits<int>::max());

    // One line per reading of the given runs with the run's fields in front
    // (a run without readings gets one line): RFC 4180, CR LF, UTF-8, "."
    // as decimal point, empty fields for values the database does not have.
    bool exportCsv(const QStringList& uuids, QIODevice& out);
    bool exportCsvFile(const QStringList& uuids, const QString& path);

    // Per list file (name and content), for the list runs the filter lets
    // through.
    std::vector<YieldSummary> yieldSummary(const RunFilter& filter);

    // Why the last call failed; empty when it did not.
    const QString& lastError() const { return error_; }

  private:
    bool failed(const QSqlQuery& query);

    std::unique_ptr<Connection> connection_;
    QString error_;
};

// One CSV field as RFC 4180 writes it: quoted, with its quotes doubled, when
// it holds a comma, a quote, a line break or blanks at either end.
QString CsvField(const QString& text);

}  // namespace kvx::results
