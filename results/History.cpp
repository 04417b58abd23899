/*
 * Reads recorded runs and their readings back out of a results database, local file or server,
 * through the one Connection a History owns. Each query builds its WHERE clause from a RunFilter
 * through FilterCondition, whose fragments use "?" placeholders bound by position in the same
 * order, so filter values never become SQL text. Rows are turned back into RunRecord and
 * StoredReading by column position, relying on RunColumns() and ReadingColumns() listing the
 * columns in the order these readers expect. The query and export methods clear error_ first
 * (exportCsvFile through exportCsv) and set it through failed() or the device's error, so
 * lastError() speaks only of the latest call.
 */
#include "results/History.h"

#include <QSaveFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>
#include <charconv>
#include <map>

namespace kvx::results {

namespace {

// A WHERE clause of fixed fragments and the values bound to them, in order.
struct Condition {
    // Fragments joined with AND; each may hold any number of "?", including none, as the verdict
    // tests do.
    QStringList parts;
    // The bound values of all fragments flattened in fragment order, so the nth value meets the
    // nth "?" of the joined clause.
    QVariantList values;

    void add(const QString& part, const QVariantList& bound = {}) {
        parts << part;
        values << bound;
    }
    // Example: a filter with only from and kind gives " WHERE started_at >= ? AND kind = ?" with
    // values {from text, kind text}; an empty filter gives an empty text, so callers can append it
    // unconditionally.
    QString where() const {
        return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(" AND ");
    }
};

// Converts to the same text form the Recorder stores in started_at, so range tests compare like
// with like.
QString IsoUtc(const QDateTime& time) { return IsoUtcText(time.toMSecsSinceEpoch()); }

// Wraps text for a contains-match with backslash as escape; the backslash is doubled first so the
// escapes added for % and _ are not doubled again. Example: "A_1%" becomes "%A\_1\%%".
QString LikeContains(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The filter's conditions on the runs table, its columns named through
// `alias` ("r." or empty).
Condition FilterCondition(const RunFilter& filter, const QString& alias, bool server) {
    Condition condition;
    // Prefixes each column name with the alias, so the same filter serves the plain runs query and
    // the joined one with "r.".
    const auto column = [&](const char* name) { return alias + QString::fromLatin1(name); };
    // from is inclusive and to exclusive, so consecutive ranges sharing an end do not count a run
    // twice.
    if (filter.from) condition.add(column("started_at") + " >= ?", {IsoUtc(*filter.from)});
    if (filter.to) condition.add(column("started_at") + " < ?", {IsoUtc(*filter.to)});
    if (filter.kind) condition.add(column("kind") + " = ?", {RunKindText(*filter.kind)});
    if (!filter.serialContains.isEmpty()) {
        // SQLite's LIKE ignores the case of ASCII letters; PostgreSQL's ILIKE
        // does the same.
        condition.add(
            column("dut_serial") + (server ? " ILIKE ? ESCAPE '\\'" : " LIKE ? ESCAPE '\\'"),
            {LikeContains(filter.serialContains)});
    }
    if (filter.status) condition.add(column("status") + " = ?", {RunStatusText(*filter.status)});
    // Verdicts test the stored counters, not the readings, and bind nothing; Passed needs at least
    // one passed step, so a run with both counters at zero is NotJudged.
    if (filter.verdict) {
        switch (*filter.verdict) {
            case RunVerdict::Passed:
                condition.add(column("failed") + " = 0 AND " + column("passed") + " > 0");
                break;
            case RunVerdict::Failed:
                condition.add(column("failed") + " > 0");
                break;
            case RunVerdict::NotJudged:
                condition.add(column("failed") + " = 0 AND " + column("passed") + " = 0");
                break;
        }
    }
    if (!filter.station.isEmpty()) condition.add(column("station") + " = ?", {filter.station});
    return condition;
}

// Example: {"uuid", "kind"} with alias "r." gives "r.uuid, r.kind".
QString Columns(std::span<const char* const> columns, const QString& alias) {
    QStringList names;
    for (const char* column : columns) names << alias + QString::fromLatin1(column);
    return names.join(QStringLiteral(", "));
}

// Binds by position starting at 0, matching the order the placeholders appear in the prepared
// text.
void Bind(QSqlQuery& query, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
}

// A run from the columns of RunColumns() starting at `first`.
RunRecord RunFrom(const QSqlQuery& query, int first = 0) {
    // Offsets are relative to first, so the reader can take the run columns from a row where they
    // do not start at 0.
    const auto text = [&](int column) { return query.value(first + column).toString(); };
    const auto number = [&](int column) { return query.value(first + column).toInt(); };
    RunRecord run;
    run.uuid = text(0);
    // An unknown kind or status text falls back to List or Running rather than failing the row.
    run.kind = RunKindFromText(text(1)).value_or(RunKind::List);
    run.status = RunStatusFromText(text(2)).value_or(RunStatus::Running);
    run.startedAt = text(3);
    run.endedAt = text(4);
    run.info.kind = run.kind;
    run.info.programVersion = text(5);
    run.info.instrumentModel = text(6);
    run.info.instrumentId = text(7);
    run.info.port = text(8);
    run.info.station = text(9);
    run.info.operatorName = text(10);
    run.info.dutSerial = text(11);
    run.info.dutLot = text(12);
    run.info.listFile = text(13);
    run.info.listSha256 = text(14);
    run.sweepSetup = text(15);
    run.info.loops = number(16);
    run.counts = {number(17), number(18)};
    return run;
}

StoredReading ReadingFrom(const QSqlQuery& query) {
    const auto text = [&](int column) { return query.value(column).toString(); };
    StoredReading stored;
    // Column 0 holds the run's UUID, which StoredReading does not keep, so reading starts with seq
    // in column 1.
    stored.seq = query.value(1).toInt();
    Reading& r = stored.reading;
    r.loop = query.value(2).toInt();
    r.step = query.value(3).toInt();
    r.function = text(4);
    r.monitor1 = text(5);
    r.monitor2 = text(6);
    r.frequency = text(7);
    r.frequencyHz = query.value(8).toDouble();
    r.level = text(9);
    r.levelValue = query.value(10).toDouble();
    r.levelUnit = text(11);
    r.limitType = text(12);
    r.primaryLower = text(13);
    r.primaryUpper = text(14);
    r.primaryLimitUnit = text(15);
    r.secondLower = text(16);
    r.secondUpper = text(17);
    r.secondLimitUnit = text(18);
    // Each shown slot spans three columns (text, SI value, unit, as the Recorder writes them);
    // only the text is read back, so slot 2 is at 19 + 3*2 = 25 and the four slots end at 30,
    // leaving the verdict at 31.
    for (int slot = 0; slot < 4; ++slot) r.shown[std::size_t(slot)] = text(19 + 3 * slot);
    r.verdict = text(31);
    stored.measuredAt = text(32);
    return stored;
}

QString CsvValue(const QVariant& value) {
    // NULL, such as the reading columns of a run without readings in the LEFT JOIN, becomes an
    // empty field.
    if (value.isNull()) return {};
    // Doubles go through std::to_chars, which writes the shortest text that reads back to the same
    // value, always with "." whatever the locale; its output holds no comma or quote, so it needs
    // no CsvField.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        char buffer[32];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.toDouble());
        // On a failed conversion the field is left empty.
        return error == std::errc{} ? QString::fromLatin1(buffer, end - buffer) : QString();
    }
    return CsvField(value.toString());
}

}  // namespace

QString CsvField(const QString& text) {
    // Example: a"b becomes "a""b" with its quote doubled, while ab is returned unchanged.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                       text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote) return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Opens the file for reading; on failure returns null and leaves the opener's message in error.
std::unique_ptr<History> History::OpenLocal(const QString& file, QString& error) {
    std::unique_ptr<Connection> connection = OpenLocalForReading(file, error);
    return connection ? std::make_unique<History>(std::move(connection)) : nullptr;
}

std::unique_ptr<History> History::OpenServer(const ServerAddress& address, QString& error) {
    std::unique_ptr<Connection> connection = results::OpenServer(address, error);
    return connection ? std::make_unique<History>(std::move(connection)) : nullptr;
}

History::History(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

// Prefers the database's message over the driver's; always returns false, so a bool method can end
// with return failed(query).
bool History::failed(const QSqlQuery& query) {
    const QSqlError error = query.lastError();
    error_ = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return false;
}

int History::count(const RunFilter& filter) {
    error_.clear();
    const Condition condition = FilterCondition(filter, {}, connection_->isServer());
    QSqlQuery query(connection_->database());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM runs") + condition.where());
    Bind(query, condition.values);
    // A missing result row counts as a failure too, so -1 means nothing was read.
    if (!query.exec() || !query.next()) {
        failed(query);
        return -1;
    }
    return query.value(0).toInt();
}

std::vector<RunRecord> History::page(const RunFilter& filter, int limit,
                                     const std::optional<PageMark>& after) {
    error_.clear();
    Condition condition = FilterCondition(filter, {}, connection_->isServer());
    // Keyset paging: keeps only rows strictly after the mark in the order started_at DESC, uuid
    // DESC; the uuid tiebreak lets runs with the same start time split across pages without repeat
    // or loss. Example: mark (T, "b") keeps (T, "a") and every run started before T.
    if (after) {
        condition.add(QStringLiteral("(started_at < ? OR (started_at = ? AND uuid < ?))"),
                      {after->startedAt, after->startedAt, after->uuid});
    }
    QSqlQuery query(connection_->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM runs%2 ORDER BY started_at DESC, uuid DESC "
                                 "LIMIT ?")
                      .arg(Columns(RunColumns(), {}), condition.where()));
    // LIMIT's placeholder follows the WHERE clause's, so the limit is appended after the filter
    // values.
    Bind(query, condition.values << limit);
    std::vector<RunRecord> runs;
    if (!query.exec()) {
        failed(query);
        return runs;
    }
    while (query.next()) runs.push_back(RunFrom(query));
    return runs;
}

std::optional<RunRecord> History::run(const QString& uuid) {
    error_.clear();
    QSqlQuery query(connection_->database());
    query.prepare(
        QStringLiteral("SELECT %1 FROM runs WHERE uuid = ?").arg(Columns(RunColumns(), {})));
    query.addBindValue(uuid);
    if (!query.exec()) {
        failed(query);
        return std::nullopt;
    }
    // A missing run also gives nullopt, but with lastError() empty, which tells it apart from a
    // failed query.
    if (!query.next()) return std::nullopt;
    return RunFrom(query);
}

// The Recorder numbers readings from 1 in each run, so the default afterSeq of 0 gives every
// reading, and passing a page's last seq gets the next page.
std::vector<StoredReading> History::readings(const QString& uuid, int afterSeq, int limit) {
    error_.clear();
    QSqlQuery query(connection_->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM readings WHERE run_uuid = ? AND seq > ? "
                                 "ORDER BY seq LIMIT ?")
                      .arg(Columns(ReadingColumns(), {})));
    Bind(query, {uuid, afterSeq, limit});
    std::vector<StoredReading> rows;
    if (!query.exec()) {
        failed(query);
        return rows;
    }
    while (query.next()) rows.push_back(ReadingFrom(query));
    return rows;
}

bool History::exportCsv(const QStringList& uuids, QIODevice& out) {
    error_.clear();
    const std::span<const char* const> runColumns = RunColumns();
    // The reading's columns without its run's UUID, which the run's give.
    const std::span<const char* const> readingColumns = ReadingColumns().subspan(1);
    QStringList heading;
    for (const char* column : runColumns) heading << QString::fromLatin1(column);
    for (const char* column : readingColumns) heading << QString::fromLatin1(column);
    const QString lineEnd = QStringLiteral("\r\n");
    // The heading uses the raw column names; a failed write stops before any query runs.
    if (out.write((heading.join(QLatin1Char(',')) + lineEnd).toUtf8()) < 0) {
        error_ = out.errorString();
        return false;
    }
    QSqlQuery query(connection_->database());
    query.setForwardOnly(true);
    // The LEFT JOIN keeps a run without readings as one row whose reading fields are NULL; an
    // unknown UUID matches nothing and writes no line.
    query.prepare(QStringLiteral("SELECT %1, %2 FROM runs r LEFT JOIN readings g ON g.run_uuid = "
                                 "r.uuid WHERE r.uuid = ? ORDER BY g.seq")
                      .arg(Columns(runColumns, QStringLiteral("r.")),
                           Columns(readingColumns, QStringLiteral("g."))));
    const int fields = int(runColumns.size() + readingColumns.size());
    for (const QString& uuid : uuids) {
        // Prepared once and run again per UUID with only the first value rebound, so runs appear
        // in the order given.
        query.bindValue(0, uuid);
        // A failure midway leaves the lines already written in out.
        if (!query.exec()) return failed(query);
        while (query.next()) {
            QStringList line;
            for (int field = 0; field < fields; ++field) line << CsvValue(query.value(field));
            if (out.write((line.join(QLatin1Char(',')) + lineEnd).toUtf8()) < 0) {
                error_ = out.errorString();
                return false;
            }
        }
    }
    return true;
}

bool History::exportCsvFile(const QStringList& uuids, const QString& path) {
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed export
    // leaves any earlier file at path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    if (!exportCsv(uuids, file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error_ = file.errorString();
        return false;
    }
    return true;
}

std::vector<YieldSummary> History::yieldSummary(const RunFilter& filter) {
    error_.clear();
    const bool server = connection_->isServer();
    // First pass: one row per list file name and content hash; a run counts as passed only when
    // complete with no failed step.
    Condition runs = FilterCondition(filter, {}, server);
    runs.add(QStringLiteral("kind = 'list'"));
    QSqlQuery query(connection_->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT list_file, list_sha256, COUNT(*), SUM(CASE WHEN status = "
                                 "'complete' AND failed = 0 THEN 1 ELSE 0 END) FROM runs%1 "
                                 "GROUP BY list_file, list_sha256 ORDER BY list_file, list_sha256")
                      .arg(runs.where()));
    Bind(query, runs.values);
    std::vector<YieldSummary> summaries;
    if (!query.exec()) {
        failed(query);
        return summaries;
    }
    std::map<std::pair<QString, QString>, std::size_t> index;
    while (query.next()) {
        YieldSummary summary;
        summary.listFile = query.value(0).toString();
        summary.listSha256 = query.value(1).toString();
        summary.runs = query.value(2).toInt();
        summary.passedRuns = query.value(3).toInt();
        // Example: 4 runs with 3 passed gives 75.0; COUNT(*) of a group is at least 1, so the zero
        // test only guards the division.
        summary.passedPercent = summary.runs == 0 ? 0.0 : 100.0 * summary.passedRuns / summary.runs;
        // Maps the group key to the summary's position so the second pass can find it.
        index[{summary.listFile, summary.listSha256}] = summaries.size();
        summaries.push_back(summary);
    }

    // The second pass joins readings, so the alias "r." keeps the filter on runs columns; a
    // reading counts as failing when its verdict is set and is neither of the two passing texts.
    Condition failing = FilterCondition(filter, QStringLiteral("r."), server);
    failing.add(QStringLiteral("r.kind = 'list'"));
    failing.add(QStringLiteral("g.verdict <> '' AND g.verdict NOT IN ('PASS', 'PASS,PASS')"));
    query.prepare(QStringLiteral("SELECT r.list_file, r.list_sha256, g.step, COUNT(*) FROM runs r "
                                 "JOIN readings g ON g.run_uuid = r.uuid%1 GROUP BY r.list_file, "
                                 "r.list_sha256, g.step ORDER BY g.step")
                      .arg(failing.where()));
    Bind(query, failing.values);
    if (!query.exec()) {
        failed(query);
        return summaries;
    }
    // When this query fails the summaries keep mostFailingStep empty and lastError() is set.
    while (query.next()) {
        const auto found = index.find({query.value(0).toString(), query.value(1).toString()});
        // Groups the first pass did not produce are skipped.
        if (found == index.end()) continue;
        YieldSummary& summary = summaries[found->second];
        const int failures = query.value(3).toInt();
        // Steps come in order, so a tie keeps the first step.
        if (failures > summary.mostFailingCount) {
            summary.mostFailingCount = failures;
            summary.mostFailingStep = query.value(2).toInt();
        }
    }
    return summaries;
}

}  // namespace kvx::results
