/*
 * Opens the results databases and keeps their schema current: local SQLite files for writing or
 * reading, and PostgreSQL servers. Each opening for writing runs Migrate, which in one transaction
 * reads or creates schema_version and applies the migrations from that version up to
 * kSchemaVersion, under an advisory lock on a server. Before a local file is written,
 * CheckLocalFile tells whether it is new, an SQLite results file of a known schema, or something
 * to leave alone. OpenLocalStore then moves on to numbered files beside it. MarkInterrupted closes
 * runs that stayed in the running state.
 */
#include "results/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <array>
#include <vector>

namespace kvx::results {

namespace {

// Same names and order as the runs table created by the first migration; the array size is the
// column count, 19.
constexpr std::array<const char*, 19> kRunColumns{"uuid",
                                                  "kind",
                                                  "status",
                                                  "started_at",
                                                  "ended_at",
                                                  "program_version",
                                                  "instrument_model",
                                                  "instrument_id",
                                                  "port",
                                                  "station",
                                                  "operator",
                                                  "dut_serial",
                                                  "dut_lot",
                                                  "list_file",
                                                  "list_sha256",
                                                  "sweep_setup",
                                                  "loops",
                                                  "passed",
                                                  "failed"};

// Same names and order as the readings table, 33 columns.
constexpr std::array<const char*, 33> kReadingColumns{"run_uuid",
                                                      "seq",
                                                      "loop",
                                                      "step",
                                                      "function",
                                                      "monitor1",
                                                      "monitor2",
                                                      "frequency",
                                                      "frequency_hz",
                                                      "level",
                                                      "level_value",
                                                      "level_unit",
                                                      "limit_type",
                                                      "primary_lower",
                                                      "primary_upper",
                                                      "primary_limit_unit",
                                                      "second_lower",
                                                      "second_upper",
                                                      "second_limit_unit",
                                                      "primary_text",
                                                      "primary_value",
                                                      "primary_unit",
                                                      "secondary_text",
                                                      "secondary_value",
                                                      "secondary_unit",
                                                      "monitor1_text",
                                                      "monitor1_value",
                                                      "monitor1_unit",
                                                      "monitor2_text",
                                                      "monitor2_value",
                                                      "monitor2_unit",
                                                      "verdict",
                                                      "measured_at"};

// Migration n brings a database from version n to n + 1. The statements
// are the same for SQLite and PostgreSQL.
const std::vector<std::vector<const char*>>& Migrations() {
    // Entry n runs only for a database at version n or below, so a database already past n never
    // sees an edit to it. Migrate indexes this vector up to kSchemaVersion - 1, so it needs that
    // many entries.
    static const std::vector<std::vector<const char*>> kMigrations{
        {
            R"(CREATE TABLE runs (
    uuid TEXT PRIMARY KEY,
    kind TEXT NOT NULL CHECK (kind IN ('list', 'sweep')),
    status TEXT NOT NULL
        CHECK (status IN ('running', 'complete', 'terminated', 'off-line', 'interrupted')),
    started_at TEXT NOT NULL,
    ended_at TEXT,
    program_version TEXT NOT NULL,
    instrument_model TEXT NOT NULL,
    instrument_id TEXT NOT NULL,
    port TEXT NOT NULL,
    station TEXT NOT NULL,
    operator TEXT NOT NULL,
    dut_serial TEXT NOT NULL,
    dut_lot TEXT NOT NULL,
    list_file TEXT NOT NULL,
    list_sha256 TEXT NOT NULL,
    sweep_setup TEXT NOT NULL,
    loops INTEGER NOT NULL,
    passed INTEGER NOT NULL,
    failed INTEGER NOT NULL))",
            R"(CREATE TABLE readings (
    run_uuid TEXT NOT NULL REFERENCES runs (uuid),
    seq INTEGER NOT NULL,
    loop INTEGER NOT NULL,
    step INTEGER NOT NULL,
    function TEXT NOT NULL,
    monitor1 TEXT NOT NULL,
    monitor2 TEXT NOT NULL,
    frequency TEXT NOT NULL,
    frequency_hz DOUBLE PRECISION NOT NULL,
    level TEXT NOT NULL,
    level_value DOUBLE PRECISION NOT NULL,
    level_unit TEXT NOT NULL,
    limit_type TEXT NOT NULL,
    primary_lower TEXT NOT NULL,
    primary_upper TEXT NOT NULL,
    primary_limit_unit TEXT NOT NULL,
    second_lower TEXT NOT NULL,
    second_upper TEXT NOT NULL,
    second_limit_unit TEXT NOT NULL,
    primary_text TEXT NOT NULL,
    primary_value DOUBLE PRECISION,
    primary_unit TEXT NOT NULL,
    secondary_text TEXT NOT NULL,
    secondary_value DOUBLE PRECISION,
    secondary_unit TEXT NOT NULL,
    monitor1_text TEXT NOT NULL,
    monitor1_value DOUBLE PRECISION,
    monitor1_unit TEXT NOT NULL,
    monitor2_text TEXT NOT NULL,
    monitor2_value DOUBLE PRECISION,
    monitor2_unit TEXT NOT NULL,
    verdict TEXT NOT NULL,
    measured_at TEXT NOT NULL,
    PRIMARY KEY (run_uuid, seq)))",
            // The serial beside the order keys: the newest-first scan tests a
            // serial filter in the index and reads only the matching rows.
            "CREATE INDEX runs_by_start ON runs (started_at, uuid, dut_serial)",
            "CREATE INDEX runs_by_serial ON runs (dut_serial)",
            "CREATE INDEX runs_by_station ON runs (station, status)",
            "CREATE INDEX runs_by_list_file ON runs (list_file, list_sha256)",
            "CREATE TABLE pending_upload (run_uuid TEXT PRIMARY KEY)",
        },
    };
    return kMigrations;
}

// Serialises schema changes of several stations starting at once.
constexpr qint64 kMigrationLockKey = 0x4b5658524553;  // "KVXRES"

// Prefers the server's text, then the driver's, and never returns empty, so every failure message
// carries a reason.
QString Describe(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Runs one statement on its own query. On failure only `error` is set; the transaction is left to
// the caller.
bool Exec(QSqlDatabase& database, const QString& statement, QString& error) {
    QSqlQuery query(database);
    if (query.exec(statement)) return true;
    error = Describe(query.lastError());
    return false;
}

// Brings the schema to kSchemaVersion in one transaction.
bool Migrate(Connection& connection, QString& error) {
    QSqlDatabase& database = connection.database();
    // Everything below, table creation included, is inside this transaction, so a failure at any
    // step rolls back to the schema as it was; SQLite and PostgreSQL both undo DDL on rollback.
    if (!database.transaction()) {
        error = Describe(database.lastError());
        return false;
    }
    const auto fail = [&](const QString& why) {
        error = why;
        database.rollback();
        return false;
    };
    QSqlQuery query(database);
    if (connection.isServer()) {
        // pg_advisory_xact_lock holds until this transaction commits or rolls back. A second
        // station starting at the same time waits here, then reads the version the first one wrote
        // instead of running the migrations again.
        query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(:key)"));
        query.bindValue(QStringLiteral(":key"), kMigrationLockKey);
        if (!query.exec()) return fail(Describe(query.lastError()));
    }
    int version = 0;
    // A database without schema_version is taken as version 0 and gets the table with that row. So
    // a new file goes: create the version table, run the migrations from 0, set the version,
    // commit.
    if (database.tables().contains(QStringLiteral("schema_version"))) {
        if (!query.exec(QStringLiteral("SELECT version FROM schema_version")) || !query.next()) {
            return fail(QStringLiteral("its schema version cannot be read"));
        }
        version = query.value(0).toInt();
    } else {
        QString why;
        if (!Exec(database,
                  QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"), why) ||
            !Exec(database, QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"),
                  why)) {
            return fail(why);
        }
    }
    // An older program stops here rather than write into a schema it does not know.
    if (version > kSchemaVersion) {
        return fail(QStringLiteral("it was written by a newer program (schema %1)").arg(version));
    }
    const auto& migrations = Migrations();
    for (int step = version; step < kSchemaVersion; ++step) {
        for (const char* statement : migrations[static_cast<std::size_t>(step)]) {
            QString why;
            if (!Exec(database, QString::fromLatin1(statement), why)) return fail(why);
        }
    }
    // A database already current commits unchanged.
    if (version != kSchemaVersion) {
        query.prepare(QStringLiteral("UPDATE schema_version SET version = :version"));
        query.bindValue(QStringLiteral(":version"), kSchemaVersion);
        if (!query.exec()) return fail(Describe(query.lastError()));
    }
    if (!database.commit()) return fail(Describe(database.lastError()));
    return true;
}

// Read and write for the owner only, for the results file and its side files.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file beside `file` that takes over when it is refused: "Results-1.sqlite".
QString Replacement(const QString& file, int number) {
    // baseName stops at the first dot and completeSuffix is everything after it. "Results.sqlite"
    // with 1 gives "Results-1.sqlite", "a.b.sqlite" gives "a-1.b.sqlite", and a name without a
    // suffix gets "-1" alone, in the same folder.
    const QFileInfo info(file);
    const QString suffix = info.completeSuffix();
    QString name = info.baseName() + QLatin1Char('-') + QString::number(number);
    if (!suffix.isEmpty()) name += QLatin1Char('.') + suffix;
    return info.dir().filePath(name);
}

std::unique_ptr<Connection> OpenLocalForWriting(const QString& file, QString& error) {
    // Made here, new and owner-only, so the database starts with restricted permissions rather
    // than whatever SQLite's own creation would give.
    if (!QFileInfo::exists(file)) {
        QFile create(file);
        if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
            error = create.errorString();
            return nullptr;
        }
    }
    auto connection = std::make_unique<Connection>(QStringLiteral("QSQLITE"));
    QSqlDatabase& database = connection->database();
    database.setDatabaseName(file);
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open()) {
        error = Describe(database.lastError());
        return nullptr;
    }
    // A power cut keeps every committed row: a full sync at each commit.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if (!Exec(database, QString::fromLatin1(pragma), error)) return nullptr;
    }
    if (!Migrate(*connection, error)) return nullptr;
    // Set after Migrate has written through the WAL; each side file is changed only if present.
    for (const QString& path :
         {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path)) QFile::setPermissions(path, kOwnerOnly);
    }
    return connection;
}

}  // namespace

std::span<const char* const> RunColumns() { return kRunColumns; }
std::span<const char* const> ReadingColumns() { return kReadingColumns; }

// Qt keeps connections in a registry by name; a fresh UUID in each name keeps two Connection
// objects, on any thread, from sharing one.
Connection::Connection(const QString& driver)
    : name_(QStringLiteral("kvx-results-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      database_(QSqlDatabase::addDatabase(driver, name_)) {}

// The handle is closed and dropped before removeDatabase, which Qt requires to have no handle to
// the connection still in use.
Connection::~Connection() {
    database_.close();
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

QString CheckLocalFile(const QString& file, FileCheck check) {
    QFile raw(file);
    // A missing file, an empty file and an SQLite file without tables all return empty, the sign
    // of a usable file; OpenLocalForWriting creates or fills them.
    if (!raw.exists()) return {};
    if (!raw.open(QIODevice::ReadOnly)) return raw.errorString();
    // The first 16 bytes of every SQLite 3 file are this header, its terminating zero included; a
    // shorter non-empty file fails the comparison.
    const QByteArray header = raw.read(16);
    raw.close();
    if (header.isEmpty()) return {};
    if (header != QByteArray("SQLite format 3\0", 16)) {
        return QStringLiteral("it is not an SQLite database");
    }
    Connection connection(QStringLiteral("QSQLITE"));
    QSqlDatabase& database = connection.database();
    database.setDatabaseName(file);
    // Opened read-only so checking never changes a file that is then refused.
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open()) return Describe(database.lastError());
    QSqlQuery query(database);
    // quick_check walks every page and gives "ok" or the first problem found; FileCheck::Schema
    // skips it.
    if (check == FileCheck::EveryPage) {
        if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
            return QStringLiteral("it is damaged: ") + Describe(query.lastError());
        }
        const QString result = query.value(0).toString();
        if (result != QLatin1String("ok")) return QStringLiteral("it is damaged: ") + result;
    }
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        return QStringLiteral("it is damaged: ") + Describe(query.lastError());
    }
    QStringList tables;
    while (query.next()) tables << query.value(0).toString();
    if (tables.isEmpty()) return {};
    // Tables without schema_version mean some other program's database. When schema_version is
    // present, other tables beside the results ones are not tested.
    if (!tables.contains(QStringLiteral("schema_version"))) {
        return QStringLiteral("it holds other tables than results");
    }
    if (!query.exec(QStringLiteral("SELECT version FROM schema_version")) || !query.next()) {
        return QStringLiteral("its schema version cannot be read");
    }
    const int version = query.value(0).toInt();
    // A version at or below kSchemaVersion passes; Migrate raises it when the file is opened for
    // writing.
    if (version > kSchemaVersion) {
        return QStringLiteral("it was written by a newer program (schema %1)").arg(version);
    }
    return {};
}

LocalStore OpenLocalStore(const QString& file) {
    // The asked-for file plus replacements 1 to 100 beside it, 101 candidates in all.
    constexpr int kReplacements = 100;
    LocalStore store;
    QString firstRefusal;
    for (int attempt = 0; attempt <= kReplacements; ++attempt) {
        const QString candidate = attempt == 0 ? file : Replacement(file, attempt);
        // A replacement left by an earlier start passes the check and is used again, so while the
        // asked-for file stays refused, each start goes back to the same replacement.
        QString why = CheckLocalFile(candidate, FileCheck::EveryPage);
        if (why.isEmpty()) {
            store.connection = OpenLocalForWriting(candidate, why);
            if (store.connection) {
                store.file = candidate;
                break;
            }
        }
        // Keeps the reason of the first refused candidate, normally the asked-for file, for the
        // notice.
        if (firstRefusal.isEmpty()) firstRefusal = why;
    }
    // A notice appears only when nothing could be opened or a replacement is in use; opening the
    // asked-for file gives none.
    if (!store.connection) {
        store.notice =
            QStringLiteral("Results cannot be recorded: the file \"%1\" cannot be used (%2).")
                .arg(file, firstRefusal);
    } else if (store.file != file) {
        store.notice =
            QStringLiteral(
                "The results file \"%1\" is not a results database or is damaged (%2). It is "
                "left as it is; results are recorded in \"%3\".")
                .arg(file, firstRefusal, store.file);
    }
    return store;
}

std::unique_ptr<Connection> OpenServer(const ServerAddress& address, QString& error) {
    // Checked first so a missing QPSQL plugin gets its own message instead of an opening error.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        error = QStringLiteral("the PostgreSQL driver of Qt (QPSQL) is not installed");
        return nullptr;
    }
    auto connection = std::make_unique<Connection>(QStringLiteral("QPSQL"));
    QSqlDatabase& database = connection->database();
    database.setHostName(address.host);
    database.setPort(address.port);
    database.setUserName(address.user);
    database.setDatabaseName(address.database);
    // The password comes from PGPASSWORD or the password file, read by the
    // client library itself.
    database.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=kvx4000"));
    if (!database.open()) {
        error = Describe(database.lastError());
        return nullptr;
    }
    // A server is migrated like a local file, under the advisory lock.
    if (!Migrate(*connection, error)) return nullptr;
    return connection;
}

std::unique_ptr<Connection> OpenLocalForReading(const QString& file, QString& error) {
    // CheckLocalFile passes a missing file, so existence is tested here; reading never creates a
    // file.
    if (!QFileInfo::exists(file)) {
        error = QStringLiteral("the file \"%1\" does not exist").arg(file);
        return nullptr;
    }
    // Only the schema is checked, not every page, and nothing is migrated: a file at an older
    // schema opens as it is.
    error = CheckLocalFile(file, FileCheck::Schema);
    if (!error.isEmpty()) return nullptr;
    auto connection = std::make_unique<Connection>(QStringLiteral("QSQLITE"));
    QSqlDatabase& database = connection->database();
    database.setDatabaseName(file);
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open()) {
        error = Describe(database.lastError());
        return nullptr;
    }
    return connection;
}

// ended_at becomes the time of the run's last reading, or its start when it has none; MAX over the
// ISO texts picks the latest time because they sort as times do. An empty station marks the
// running runs of every station. Only success or failure is returned, with no error text.
bool MarkInterrupted(QSqlDatabase& database, const QString& station) {
    QSqlQuery query(database);
    QString statement = QStringLiteral(
        "UPDATE runs SET status = 'interrupted', ended_at = COALESCE("
        "(SELECT MAX(measured_at) FROM readings WHERE run_uuid = runs.uuid), started_at) "
        "WHERE status = 'running'");
    if (!station.isEmpty()) statement += QStringLiteral(" AND station = :station");
    query.prepare(statement);
    if (!station.isEmpty()) query.bindValue(QStringLiteral(":station"), station);
    return query.exec();
}

}  // namespace kvx::results
