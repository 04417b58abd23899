/*
 * Records runs on a writer thread so the caller never waits on a database: Recorder turns each
 * call into a job on a queue, and Writer takes up to 256 jobs at a time and writes them in
 * transactions. Each run goes, from its BeginJob, to the results server when a connection is open,
 * or otherwise to the local file, where a run meant for a configured server also gets a
 * pending_upload mark. A run whose server write fails is switched to the local file midway.
 * SendSpoolJob, queued at construction and on a repeating timer, connects to the server and
 * uploads every ended marked run. FlushJob lets flush() wait until every job queued before it has
 * been handled, and notices reach the caller queued through noticeContext_.
 */
#include "results/Recorder.h"

#include "results/Schema.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QVariant>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <set>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kvx::results {

namespace {

struct BeginJob {
    QString uuid;
    RunInfo info;
    // Times are taken on the caller's thread when the call is made, not when the writer gets to
    // the job.
    std::int64_t startedAtMs;
};
struct ReadingJob {
    QString uuid;
    // Per-run sequence counted from 1 by Recorder; as (run_uuid, seq) is unique, a repeated insert
    // is ignored.
    int seq;
    Reading reading;
    std::int64_t measuredAtMs;
};
struct EndJob {
    QString uuid;
    RunStatus status;
    RunCounts counts;
    std::int64_t endedAtMs;
};
struct SendSpoolJob {};
struct FlushJob {
    // Shared so the job can move through the queue while flush() holds the future; the writer
    // fulfils it once every earlier job is handled.
    std::shared_ptr<std::promise<void>> done;
};
using Job = std::variant<BeginJob, ReadingJob, EndJob, SendSpoolJob, FlushJob>;

// Relies on the variant's order: Begin, Reading and End are alternatives 0 to 2, so reordering Job
// changes what counts as a row.
bool IsRowJob(const Job& job) { return job.index() <= 2; }

// Only for row jobs: on a SendSpoolJob or FlushJob std::get throws std::bad_variant_access.
const QString& RunOf(const Job& job) {
    if (const auto* begin = std::get_if<BeginJob>(&job)) return begin->uuid;
    if (const auto* reading = std::get_if<ReadingJob>(&job)) return reading->uuid;
    return std::get<EndJob>(job).uuid;
}

QString SweepSetupText(const std::vector<std::pair<QString, QString>>& fields) {
    // No setup fields gives an empty text, stored as '' rather than NULL through NotNullText; a
    // repeated name keeps its last value.
    if (fields.empty()) return {};
    QJsonObject object;
    for (const auto& [name, value] : fields) object.insert(name, value);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QVariantList RunValues(const BeginJob& job) {
    const RunInfo& info = job.info;
    // Values in RunColumns() order, the positions History's RunFrom reads; ended_at is a typed
    // null string, stored as NULL while the run goes on, and both counters start at 0.
    return {job.uuid,
            RunKindText(info.kind),
            RunStatusText(RunStatus::Running),
            IsoUtcText(job.startedAtMs),
            QVariant(QMetaType(QMetaType::QString)),
            info.programVersion,
            info.instrumentModel,
            info.instrumentId,
            info.port,
            info.station,
            info.operatorName,
            info.dutSerial,
            info.dutLot,
            info.listFile,
            info.listSha256,
            SweepSetupText(info.sweepSetup),
            info.loops,
            0,
            0};
}

// Text, SI value (null when it holds no number) and unit of a shown reading.
void AppendShown(QVariantList& values, const QString& shown) {
    // The text is converted to Latin-1 for ShownToSi; when it yields no value the SI column is a
    // typed null double, stored as NULL, and the unit an empty text.
    const QByteArray text = shown.toLatin1();
    const std::optional<SiValue> si = ShownToSi({text.constData(), std::size_t(text.size())});
    values << shown << (si ? QVariant(si->value) : QVariant(QMetaType(QMetaType::Double)))
           << (si ? si->unit : QString());
}

QVariantList ReadingValues(const ReadingJob& job) {
    const Reading& r = job.reading;
    QVariantList values{job.uuid,      job.seq,        r.loop,           r.step,
                        r.function,    r.monitor1,     r.monitor2,       r.frequency,
                        r.frequencyHz, r.level,        r.levelValue,     r.levelUnit,
                        r.limitType,   r.primaryLower, r.primaryUpper,   r.primaryLimitUnit,
                        r.secondLower, r.secondUpper,  r.secondLimitUnit};
    // The 19 fixed values plus three per shown slot put the verdict at position 31 and the time at
    // 32, where History's ReadingFrom looks for them.
    for (const QString& shown : r.shown) AppendShown(values, shown);
    values << r.verdict << IsoUtcText(job.measuredAtMs);
    return values;
}

QString Describe(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    // Falls back to the driver's text, then to a fixed text, so a notice never shows an empty
    // reason.
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

QString ColumnList(std::span<const char* const> columns) {
    QStringList names;
    for (const char* column : columns) names << QString::fromLatin1(column);
    return names.join(QStringLiteral(", "));
}

// Example: table "t" with columns a, b gives "INSERT INTO t (a, b) VALUES (?, ?)".
QString InsertText(const char* table, std::span<const char* const> columns) {
    QStringList marks;
    for (std::size_t i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromLatin1(table), ColumnList(columns), marks.join(QStringLiteral(", ")));
}

// An empty text is bound as an empty text: Qt binds a null QString as NULL.
// Only a null QVariant stands for NULL.
QVariant NotNullText(const QVariant& value) {
    // Passes nulls, non-texts and non-null texts through; only a non-null QVariant holding a null
    // QString is replaced, so an empty field is stored as '' while a typed null stays NULL.
    if (value.isNull() || value.typeId() != QMetaType::QString || !value.toString().isNull()) {
        return value;
    }
    return QVariant(QStringLiteral(""));
}

// The writes of one connection, prepared once.
class Writes {
  public:
    // The statements are prepared on the referenced database and must be destroyed before its
    // connection, which Store sees to.
    explicit Writes(QSqlDatabase& database)
        : database_(database),
          insertRun_(database),
          sendRun_(database),
          insertReading_(database),
          endRun_(database),
          markPending_(database) {
        const QString insertRun = InsertText("runs", RunColumns());
        // Ignoring a repeated run row lets writeToLocal insert a spooled run's row and then still
        // run that run's own BeginJob in the same transaction.
        insertRun_.prepare(insertRun + QStringLiteral(" ON CONFLICT (uuid) DO NOTHING"));
        // A run sent from the spool may be on the server in part already
        // (the server went away during it): the spool's end fields win.
        sendRun_.prepare(insertRun +
                         QStringLiteral(" ON CONFLICT (uuid) DO UPDATE SET status = "
                                        "excluded.status, ended_at = excluded.ended_at, "
                                        "passed = excluded.passed, failed = excluded.failed"));
        // Readings already on the server from before it went away are kept, and copies sent again
        // are ignored.
        insertReading_.prepare(InsertText("readings", ReadingColumns()) +
                               QStringLiteral(" ON CONFLICT (run_uuid, seq) DO NOTHING"));
        endRun_.prepare(QStringLiteral(
            "UPDATE runs SET status = ?, ended_at = ?, passed = ?, failed = ? WHERE uuid = ?"));
        markPending_.prepare(QStringLiteral(
            "INSERT INTO pending_upload (run_uuid) VALUES (?) ON CONFLICT (run_uuid) DO NOTHING"));
    }

    // On failure the right side of "||" records the error and still yields false.
    bool begin() { return database_.transaction() || fail(database_.lastError()); }
    bool commit() { return database_.commit() || fail(database_.lastError()); }
    void rollback() { database_.rollback(); }

    bool insertRun(const QVariantList& values) { return run(insertRun_, values); }
    bool sendRun(const QVariantList& values) { return run(sendRun_, values); }
    bool insertReading(const QVariantList& values) { return run(insertReading_, values); }
    bool endRun(const EndJob& job) {
        // Values in the UPDATE's placeholder order, with uuid last for the WHERE.
        return run(endRun_, {RunStatusText(job.status), IsoUtcText(job.endedAtMs),
                             job.counts.passed, job.counts.failed, job.uuid});
    }
    bool markPending(const QString& uuid) { return run(markPending_, {uuid}); }

    const QString& error() const { return error_; }

  private:
    bool run(QSqlQuery& query, const QVariantList& values) {
        // Binding by position relies on each value list following the column order its statement
        // was built with.
        for (int i = 0; i < values.size(); ++i) query.bindValue(i, NotNullText(values[i]));
        return query.exec() || fail(query.lastError());
    }
    bool fail(const QSqlError& error) {
        error_ = Describe(error);
        return false;
    }

    QSqlDatabase& database_;
    QSqlQuery insertRun_;
    QSqlQuery sendRun_;
    QSqlQuery insertReading_;
    QSqlQuery endRun_;
    QSqlQuery markPending_;
    QString error_;
};

// A connection and its prepared writes, dropped in the right order.
struct Store {
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Writes> writes;

    explicit Store(std::unique_ptr<Connection> opened)
        : connection(std::move(opened)), writes(std::make_unique<Writes>(connection->database())) {}
    ~Store() { writes.reset(); }
};

}  // namespace

// The writer thread: owns the connections and the queue's far end.
class Recorder::Writer {
  public:
    Writer(RecorderSettings settings, std::function<void(const QString&)> notify)
        : settings_(std::move(settings)), notify_(std::move(notify)) {
        // The thread is created and started in the body, after every member it uses has been
        // constructed.
        thread_.reset(QThread::create([this] { run(); }));
        thread_->start();
    }
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock so run() cannot test the flag and then miss the notify.
            stopping_ = true;
        }
        wake_.notify_one();
        // run() exits only with an empty queue, so everything queued before destruction is written
        // first; 300 jobs left go as batches of 256 and 44.
        thread_->wait();
    }

    void push(Job job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        // Notifies after releasing the lock, so the writer wakes without blocking on it.
        wake_.notify_one();
    }

    QString recordingFile() const {
        // Locked because open() sets it on the writer thread; empty until then.
        std::lock_guard lock(mutex_);
        return recordingFile_;
    }

  private:
    enum class Destination { Local, Server };
    static constexpr std::size_t kBatch = 256;

    void run() {
        // Connections are opened on the writer thread because Qt lets a database connection be
        // used only from the thread that created it.
        open();
        std::vector<Job> batch;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                // The lock is released while the batch is written, so callers can keep queuing.
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) break;
                const std::size_t count = std::min(kBatch, queue_.size());
                for (std::size_t i = 0; i < count; ++i) {
                    batch.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
            process(batch);
            batch.clear();
        }
        // Server first, then local, both dropped on this thread.
        server_.reset();
        local_.reset();
    }

    void open() {
        LocalStore opened = OpenLocalStore(settings_.localFile);
        if (!opened.notice.isEmpty()) notify_(opened.notice);
        if (opened.connection) {
            local_ = std::make_unique<Store>(std::move(opened.connection));
            MarkInterrupted(local_->connection->database(), {});
        }
        std::lock_guard lock(mutex_);
        // Set even when no connection could be opened.
        recordingFile_ = opened.file;
    }

    // Row jobs in a row go out together; a flush or a send in between waits
    // for them.
    void process(std::vector<Job>& batch) {
        // Order is kept: [Begin, Reading, Flush, Reading] writes the first two, fulfils the flush,
        // then writes the last.
        std::vector<const Job*> rows;
        for (const Job& job : batch) {
            if (IsRowJob(job)) {
                rows.push_back(&job);
                continue;
            }
            writeRows(rows);
            rows.clear();
            if (std::holds_alternative<SendSpoolJob>(job)) sendSpool();
            if (const auto* flush = std::get_if<FlushJob>(&job)) flush->done->set_value();
        }
        writeRows(rows);
    }

    void writeRows(const std::vector<const Job*>& rows) {
        std::vector<Destination> destinations;
        // Destinations are taken before any write, and destinationOf records each BeginJob, so
        // later jobs of the same run in the batch find it.
        for (const Job* job : rows) destinations.push_back(destinationOf(*job));
        std::size_t first = 0;
        while (first < rows.size()) {
            const Destination destination = destinations[first];
            // Splits the rows into stretches of consecutive jobs with one destination, each
            // written in one transaction.
            std::size_t last = first + 1;
            while (last < rows.size() && destinations[last] == destination) ++last;
            const std::vector<const Job*> group(rows.begin() + std::ptrdiff_t(first),
                                                rows.begin() + std::ptrdiff_t(last));
            // A failed server write drops server_, so the same group then goes to the local file,
            // and its runs stay local for the rest of their jobs.
            if (destination == Destination::Server && (!server_ || !writeToServer(group))) {
                for (const Job* job : group) spoolRun(RunOf(*job));
            }
            if (destination == Destination::Local || !server_) writeToLocal(group);
            for (const Job* job : group) {
                // Ending a run frees its entries whatever the write's outcome.
                if (const auto* end = std::get_if<EndJob>(job)) forget(end->uuid);
            }
            first = last;
        }
    }

    // A run goes where the server's state sends it when it begins: to the
    // server, or (without one, or while it cannot be reached) to the local
    // file, where a spooled run also gets its mark to be sent.
    Destination destinationOf(const Job& job) {
        if (const auto* begin = std::get_if<BeginJob>(&job)) {
            // A run starts on the server only if a connection is open at its BeginJob; only
            // sendSpool opens one.
            runs_[begin->uuid] = {*begin, server_ ? Destination::Server : Destination::Local};
            // A run kept locally for a configured server is marked so its row goes in together
            // with a pending_upload mark.
            if (!server_ && settings_.server) runRowMissing_.insert(begin->uuid);
        }
        const auto run = runs_.find(RunOf(job));
        // Jobs of a run not in runs_ go to the local file.
        return run == runs_.end() ? Destination::Local : run->second.destination;
    }

    // From now on the run goes to the local file, to be sent later.
    void spoolRun(const QString& uuid) {
        const auto run = runs_.find(uuid);
        // A run already local is left alone, so its row is not marked missing again.
        if (run == runs_.end() || run->second.destination == Destination::Local) return;
        run->second.destination = Destination::Local;
        runRowMissing_.insert(uuid);
    }

    void forget(const QString& uuid) {
        runs_.erase(uuid);
        runRowMissing_.erase(uuid);
    }

    bool writeToServer(const std::vector<const Job*>& group) {
        Writes& writes = *server_->writes;
        bool ok = writes.begin();
        // The whole group is one transaction: one failed row rolls back all of them.
        for (std::size_t i = 0; ok && i < group.size(); ++i) ok = writeRow(writes, *group[i]);
        if (ok && writes.commit()) return true;
        writes.rollback();
        serverLost(writes.error());
        return false;
    }

    void writeToLocal(const std::vector<const Job*>& group) {
        // Without a local file the group is dropped.
        if (!local_) return;
        Writes& writes = *local_->writes;
        std::vector<QString> rowsAdded;
        bool ok = writes.begin();
        for (std::size_t i = 0; ok && i < group.size(); ++i) {
            const Job& job = *group[i];
            const QString& uuid = RunOf(job);
            // A spooled run gets its run row in the local file first (when it
            // began on the server), and a mark that it is still to be sent.
            if (runRowMissing_.count(uuid) != 0) {
                const auto run = runs_.find(uuid);
                ok = run != runs_.end() && writes.insertRun(RunValues(run->second.begin)) &&
                     writes.markPending(uuid);
                rowsAdded.push_back(uuid);
                runRowMissing_.erase(uuid);
            }
            ok = ok && writeRow(writes, job);
        }
        if (ok && writes.commit()) {
            localFailing_ = false;
            return;
        }
        // The rollback removes the run rows just added, so their runs, if still open, are marked
        // missing again for the next write.
        for (const QString& uuid : rowsAdded) {
            if (runs_.count(uuid) != 0) runRowMissing_.insert(uuid);
        }
        writes.rollback();
        // One notice per streak of failures; a successful commit resets it.
        if (!localFailing_) {
            notify_(QStringLiteral("Results could not be written to \"%1\": %2")
                        .arg(recordingFile(), writes.error()));
        }
        localFailing_ = true;
    }

    static bool writeRow(Writes& writes, const Job& job) {
        if (const auto* begin = std::get_if<BeginJob>(&job)) {
            return writes.insertRun(RunValues(*begin));
        }
        if (const auto* reading = std::get_if<ReadingJob>(&job)) {
            return writes.insertReading(ReadingValues(*reading));
        }
        return writes.endRun(std::get<EndJob>(job));
    }

    void serverLost(QString reason) {  // a copy: the reason may live in the server being dropped
        server_.reset();
        // One notice until connectServer succeeds again.
        if (serverDownNoticed_) return;
        serverDownNoticed_ = true;
        notify_(QStringLiteral("The results server %1 cannot be reached (%2); runs are kept in "
                               "\"%3\" and sent when it can be reached.")
                    .arg(settings_.server->text(), reason, recordingFile()));
    }

    bool connectServer() {
        if (server_) return true;
        QString error;
        std::unique_ptr<Connection> connection = OpenServer(*settings_.server, error);
        if (!connection) {
            serverLost(error);
            return false;
        }
        server_ = std::make_unique<Store>(std::move(connection));
        serverDownNoticed_ = false;
        // Runs this station left open in an earlier session; none of this
        // session's runs is on the server before its first connection. A
        // station without a name cannot tell its runs from the others'.
        if (!serverMarked_ && !settings_.station.isEmpty()) {
            // serverMarked_ stays false when marking fails, so it is tried again on the next
            // connection.
            serverMarked_ = MarkInterrupted(server_->connection->database(), settings_.station);
        }
        return true;
    }

    // Sends every ended run of the spool, each in one transaction, and takes
    // its mark away once the server has it.
    void sendSpool() {
        // Without local_ there is no spool to send.
        if (!settings_.server || !connectServer() || !local_) return;
        QSqlDatabase& local = local_->connection->database();
        QSqlQuery pending(local);
        pending.setForwardOnly(true);
        // Only ended runs, oldest first; a run still being recorded waits.
        if (!pending.exec(QStringLiteral(
                "SELECT p.run_uuid FROM pending_upload p JOIN runs r ON r.uuid = p.run_uuid "
                "WHERE r.status <> 'running' ORDER BY r.started_at"))) {
            return;
        }
        QStringList uuids;
        while (pending.next()) uuids << pending.value(0).toString();
        // The UUIDs are read in full and the query finished before any write.
        pending.finish();
        for (const QString& uuid : uuids) {
            // Stops at the first failure, the connection having been dropped; the remaining marks
            // wait for the next SendSpoolJob.
            if (!sendRun(uuid)) return;
        }
    }

    bool sendRun(const QString& uuid) {
        QSqlDatabase& local = local_->connection->database();
        Writes& writes = *server_->writes;
        QSqlQuery run(local);
        run.prepare(
            QStringLiteral("SELECT %1 FROM runs WHERE uuid = ?").arg(ColumnList(RunColumns())));
        run.addBindValue(uuid);
        // A run missing locally, or a failed read, returns true so the rest of the spool still
        // goes.
        if (!run.exec() || !run.next()) return true;
        // The run row and all its readings go in one server transaction, so a failed upload here
        // leaves nothing of it behind.
        bool ok = writes.begin() && writes.sendRun(RowValues(run, RunColumns().size()));
        QSqlQuery readings(local);
        readings.setForwardOnly(true);
        readings.prepare(QStringLiteral("SELECT %1 FROM readings WHERE run_uuid = ? ORDER BY seq")
                             .arg(ColumnList(ReadingColumns())));
        readings.addBindValue(uuid);
        ok = ok && readings.exec();
        while (ok && readings.next()) {
            ok = writes.insertReading(RowValues(readings, ReadingColumns().size()));
        }
        if (!ok || !writes.commit()) {
            writes.rollback();
            serverLost(writes.error());
            return false;
        }
        QSqlQuery done(local);
        done.prepare(QStringLiteral("DELETE FROM pending_upload WHERE run_uuid = ?"));
        done.addBindValue(uuid);
        // If the delete fails the mark stays and the run is sent again later; the conflict clauses
        // absorb the repeat.
        done.exec();
        return true;
    }

    static QVariantList RowValues(const QSqlQuery& query, std::size_t count) {
        QVariantList values;
        // Copies the first count columns in select order, the column order the insert statements
        // bind.
        for (int i = 0; i < int(count); ++i) values << query.value(i);
        return values;
    }

    struct OpenRun {
        // The BeginJob is kept so a run switched to the local file can still get its run row
        // there.
        BeginJob begin;
        Destination destination;
    };

    RecorderSettings settings_;
    std::function<void(const QString&)> notify_;
    std::unique_ptr<QThread> thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    QString recordingFile_;

    // The writer thread's own.
    std::unique_ptr<Store> local_;
    std::unique_ptr<Store> server_;
    std::unordered_map<QString, OpenRun> runs_;
    // Runs whose local run row and pending mark are still to be written.
    std::set<QString> runRowMissing_;
    bool serverDownNoticed_ = false;
    bool serverMarked_ = false;
    bool localFailing_ = false;
};

Recorder::Recorder(RecorderSettings settings, seams::Clock& clock,
                   std::function<void(const QString&)> onNotice, UtcClock utcNow)
    : utcNow_(utcNow ? std::move(utcNow) : [] { return QDateTime::currentMSecsSinceEpoch(); }) {
    const bool withServer = settings.server.has_value();
    auto notify = [this, onNotice = std::move(onNotice)](const QString& text) {
        if (!onNotice) return;
        // Posts to noticeContext_'s thread, so onNotice never runs on the writer thread.
        QMetaObject::invokeMethod(
            &noticeContext_, [onNotice, text] { onNotice(text); }, Qt::QueuedConnection);
    };
    writer_ = std::make_unique<Writer>(std::move(settings), std::move(notify));
    if (withServer) {
        // Queued before any run can begin, so a reachable server is connected for the first run.
        writer_->push(SendSpoolJob{});
        resendTimer_ = clock.createTimer();
        resendTimer_->setInterval(kResendIntervalMs);
        resendTimer_->setSingleShot(false);
        // Each tick retries the upload; jobs from several ticks simply queue up.
        resendTimer_->onTimeout = [this] { writer_->push(SendSpoolJob{}); };
        resendTimer_->start();
    }
}

Recorder::~Recorder() {
    // The timer goes first so it cannot queue jobs while the writer drains and stops.
    resendTimer_.reset();
    writer_.reset();
}

QString Recorder::beginRun(const RunInfo& info) {
    // An open run is ended as Interrupted with zero counts before the next begins.
    if (runOpen()) endRun(RunStatus::Interrupted, {});
    openRun_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    nextSeq_ = 1;
    writer_->push(BeginJob{openRun_, info, utcNow_()});
    return openRun_;
}

void Recorder::addReading(const Reading& reading) {
    // Readings outside a run are dropped.
    if (!runOpen()) return;
    writer_->push(ReadingJob{openRun_, nextSeq_++, reading, utcNow_()});
}

void Recorder::endRun(RunStatus status, RunCounts counts, std::optional<std::int64_t> endedAtMs) {
    if (!runOpen()) return;
    writer_->push(EndJob{openRun_, status, counts, endedAtMs ? *endedAtMs : utcNow_()});
    // Cleared so later readings are ignored until the next beginRun.
    openRun_.clear();
}

void Recorder::flush() {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> written = done->get_future();
    writer_->push(FlushJob{std::move(done)});
    // Blocks the caller until the writer reaches this job, that is until every job queued before
    // it has been handled.
    written.wait();
}

QString Recorder::recordingFile() const { return writer_->recordingFile(); }

}  // namespace kvx::results
