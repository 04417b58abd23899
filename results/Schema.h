#pragma once

#include "results/ResultsUrl.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>

namespace kvx::results {

// The schema this program writes; older databases are migrated forward to
// it, newer ones are left alone.
constexpr int kSchemaVersion = 1;

constexpr const char* kResultsFileName = "Results.sqlite";

// The columns of `runs` and `readings` in the order the writers bind them.
std::span<const char* const> RunColumns();
std::span<const char* const> ReadingColumns();

// One database connection of this thread, closed and forgotten with it
// (Qt's connections are bound to the thread that made them).
class Connection {
  public:
    explicit Connection(const QString& driver);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& database() { return database_; }
    bool isServer() const { return database_.driverName() == QLatin1String("QPSQL"); }

  private:
    QString name_;
    QSqlDatabase database_;
};

// The local file opened for writing: the one asked for, or, when that one is
// not a results database or is damaged, the first good or new file beside it
// ("Results-1.sqlite", ...), with the one message that says so.
struct LocalStore {
    std::unique_ptr<Connection> connection;  // none when no file could be used
    QString file;
    QString notice;
};
LocalStore OpenLocalStore(const QString& file);

// Why a local file cannot serve as a results database, or empty when it can
// (a missing file can). Only reads the file. Before writing, every page is
// checked (SQLite's quick check, which takes time in proportion to the
// file); a reader only checks the header and the schema.
enum class FileCheck { Schema, EveryPage };
QString CheckLocalFile(const QString& file, FileCheck check);

// A connection to the results server with the schema brought up to date;
// none, and the reason, when it cannot be reached or used.
std::unique_ptr<Connection> OpenServer(const ServerAddress& address, QString& error);

// A local file opened for reading only (the history of a station without a
// server); none, and the reason, when it cannot be used.
std::unique_ptr<Connection> OpenLocalForReading(const QString& file, QString& error);

// Marks the runs left "running" as "interrupted", ended at their last
// reading (or their start); only those of `station` when it is not empty.
bool MarkInterrupted(QSqlDatabase& database, const QString& station);

}  // namespace kvx::results
