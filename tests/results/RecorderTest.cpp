// The recorder against SQLite files in temporary folders.
#include "results/History.h"
#include "results/Recorder.h"
#include "results/Schema.h"
#include "seams/VirtualClock.h"
#include "tests/results/ResultsSamples.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

namespace kvx::results {
namespace {

using test::Column;
using test::ListReading;
using test::ListRunInfo;
using test::Settle;

// Each recorder collects its notices into notices_ and takes its times from SteppingUtc, which in
// the first test gives a start at 12:34:56, the first reading at :57 and the end at 12:35:00.
class RecorderTest : public ::testing::Test {
  protected:
    QString file() const { return folder_.filePath("Results.sqlite"); }
    std::unique_ptr<Recorder> recorder(const QString& path) {
        return std::make_unique<Recorder>(
            RecorderSettings{path, std::nullopt, "ST-1"}, clock_,
            [this](const QString& text) { notices_ << text; }, test::SteppingUtc{});
    }
    // ASSERT_* cannot be used in a function that returns a value, so a failed open reports its
    // error text and returns the empty pointer.
    std::unique_ptr<Connection> read(const QString& path) {
        QString error;
        auto connection = OpenLocalForReading(path, error);
        EXPECT_TRUE(connection) << error.toStdString();
        return connection;
    }

    QTemporaryDir folder_;
    seams::VirtualClock clock_;
    QStringList notices_;
};

TEST_F(RecorderTest, AListRunIsKeptWithEveryRowAsMeasured) {
    auto recording = recorder(file());
    const QString uuid = recording->beginRun(ListRunInfo("SN-0001"));
    recording->addReading(ListReading(1, " 100.020 nF", "PASS"));
    recording->addReading(ListReading(2, " 120.000 nF", "P-H"));
    recording->addReading(ListReading(3, "--------  ", "P-L"));
    Settle(*recording);

    // Rows are in the file while the run goes on.
    EXPECT_TRUE(notices_.isEmpty()) << notices_.join("\n").toStdString();
    // A separate reading connection sees the run and its three rows before the run has ended.
    auto db = read(file());
    EXPECT_EQ(Column(*db, "SELECT status FROM runs"), QStringList{"running"});
    EXPECT_EQ(Column(*db, "SELECT step FROM readings ORDER BY seq"), (QStringList{"1", "2", "3"}));

    // Passed 1 and failed 2, as the three verdicts give.
    recording->endRun(RunStatus::Complete, {1, 2});
    Settle(*recording);
    // The columns scripts rely on, by name.
    QSqlQuery run(db->database());
    ASSERT_TRUE(
        run.exec("SELECT uuid, kind, status, dut_serial, started_at, ended_at, passed, "
                 "failed, list_sha256, station, operator FROM runs"));
    ASSERT_TRUE(run.next());
    EXPECT_EQ(run.value(0).toString(), uuid);
    EXPECT_EQ(run.value(1).toString(), "list");
    EXPECT_EQ(run.value(2).toString(), "complete");
    EXPECT_EQ(run.value(3).toString(), "SN-0001");
    EXPECT_EQ(run.value(4).toString(), "2024-05-01T12:34:56.000Z");
    EXPECT_EQ(run.value(5).toString(), "2024-05-01T12:35:00.000Z");
    EXPECT_EQ(run.value(6).toInt(), 1);
    EXPECT_EQ(run.value(7).toInt(), 2);
    EXPECT_EQ(run.value(8).toString(), ContentSha256("steps"));
    EXPECT_FALSE(run.next());

    QSqlQuery rows(db->database());
    ASSERT_TRUE(
        rows.exec("SELECT run_uuid, loop, step, verdict, primary_text, primary_value, "
                  "primary_unit, secondary_value, frequency_hz, measured_at FROM readings "
                  "ORDER BY seq"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), uuid);
    EXPECT_EQ(rows.value(1).toInt(), 1);
    EXPECT_EQ(rows.value(3).toString(), "PASS");
    EXPECT_EQ(rows.value(4).toString(), " 100.020 nF");
    // 100.020 nF is stored in farads, 1.0002e-7, with its unit as F.
    EXPECT_DOUBLE_EQ(rows.value(5).toDouble(), 100.020e-9);
    EXPECT_EQ(rows.value(6).toString(), "F");
    EXPECT_DOUBLE_EQ(rows.value(7).toDouble(), 1500.0);
    EXPECT_DOUBLE_EQ(rows.value(8).toDouble(), 1000.0);
    // Each reading keeps its own time, one second after the start here.
    EXPECT_EQ(rows.value(9).toString(), "2024-05-01T12:34:57.000Z");
    ASSERT_TRUE(rows.next() && rows.next());
    EXPECT_EQ(rows.value(3).toString(), "P-L");
    EXPECT_TRUE(rows.value(5).isNull());  // "--------" holds no number
    EXPECT_TRUE(notices_.isEmpty()) << notices_.join("\n").toStdString();
}

TEST_F(RecorderTest, ARunLeftOpenIsMarkedInterruptedAtTheNextStart) {
    {
        auto recording = recorder(file());
        recording->beginRun(ListRunInfo("SN-1"));
        recording->addReading(ListReading(1, " 100.000 nF", "PASS"));
        recording->addReading(ListReading(2, " 100.000 nF", "PASS"));
    }  // the program ends without ending the run
    auto next = recorder(file());
    // Opening the same file again is what closes the run left open.
    Settle(*next);
    auto db = read(file());
    EXPECT_EQ(Column(*db, "SELECT status FROM runs"), QStringList{"interrupted"});
    // The end of an interrupted run is the time of its newest reading, not the time of the next
    // start.
    EXPECT_EQ(Column(*db, "SELECT ended_at FROM runs"),
              Column(*db, "SELECT MAX(measured_at) FROM readings"));
    // The readings made before the program ended are kept.
    EXPECT_EQ(Column(*db, "SELECT COUNT(*) FROM readings"), QStringList{"2"});
}

TEST_F(RecorderTest, AnInstrumentLostAtStepFourLeavesAnOffLineRunWithStepsOneToThree) {
    auto recording = recorder(file());
    recording->beginRun(ListRunInfo("SN-2"));
    for (int step = 1; step <= 3; ++step) {
        recording->addReading(ListReading(step, " 100.000 nF", "PASS"));
    }
    recording->endRun(RunStatus::OffLine, {3, 0});
    // What comes after the end belongs to no run.
    recording->addReading(ListReading(4, " 100.000 nF", "PASS"));
    // The reading sent after endRun is dropped, so step 4 never reaches the file.
    Settle(*recording);
    auto db = read(file());
    EXPECT_EQ(Column(*db, "SELECT status FROM runs"), QStringList{"off-line"});
    EXPECT_EQ(Column(*db, "SELECT step FROM readings ORDER BY seq"), (QStringList{"1", "2", "3"}));
}

TEST_F(RecorderTest, TheFileIsTheUsersOnlyAndKeepsAWriteAheadLog) {
    auto recording = recorder(file());
    recording->beginRun(ListRunInfo("SN-3"));
    Settle(*recording);
    EXPECT_EQ(recording->recordingFile(), file());
    // Bits that must be clear: group and other access of any kind and the owner's execute bit.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeOwner;
    // The write-ahead log beside the file must exist and carry the same restriction.
    for (const QString& path : {file(), file() + "-wal"}) {
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(QFile::permissions(path) & others, 0) << path.toStdString();
    }
    auto db = read(file());
    EXPECT_EQ(Column(*db, "PRAGMA journal_mode"), QStringList{"wal"});
    // A new file records the schema version the recorder is built for.
    EXPECT_EQ(Column(*db, "SELECT version FROM schema_version"),
              QStringList{QString::number(kSchemaVersion)});
}

// Makes a file at `path` that must not be taken for a results database.
using Spoiler = std::function<void(const QString& path)>;

// An ASSERT here ends only this helper, not the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// Opens the file through its own QSQLITE connection, making it if it does not exist.
void RunSql(const QString& path, const QStringList& statements) {
    Connection connection("QSQLITE");
    connection.database().setDatabaseName(path);
    ASSERT_TRUE(connection.database().open());
    QSqlQuery query(connection.database());
    for (const QString& statement : statements)
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
}

TEST_F(RecorderTest, AFileThatIsNoResultsDatabaseIsLeftUntouchedAndRecordingGoesBesideIt) {
    struct Case {
        const char* name;
        Spoiler spoil;
    };
    const Case cases[] = {
        {"text", [](const QString& path) { WriteBytes(path, "Date: 2024/05/01\r\n"); }},
        {"other tables",
         [](const QString& path) {
             // A valid SQLite file without the results tables.
             RunSql(path, {"CREATE TABLE parts (id INTEGER)", "INSERT INTO parts VALUES (1)"});
         }},
        {"newer schema",
         [](const QString& path) {
             RunSql(path, {"CREATE TABLE schema_version (version INTEGER)",
                           "INSERT INTO schema_version VALUES (99)"});
         }},
        {"damaged",
         [](const QString& path) {
             // The hex of 3000 random bytes is 6000 characters; two self-inserts make four such
             // rows, so the file runs well past the page that is then overwritten.
             RunSql(path,
                    {"CREATE TABLE schema_version (version INTEGER)",
                     "INSERT INTO schema_version VALUES (1)", "CREATE TABLE filler (text TEXT)",
                     "INSERT INTO filler VALUES (hex(randomblob(3000)))",
                     "INSERT INTO filler SELECT text FROM filler",
                     "INSERT INTO filler SELECT text FROM filler"});
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(4096);  // the second page: the version table's
             file.write(QByteArray(100, '\x5a'));
         }},
    };
    // Each case gets its own folder, so one case's fallback file cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("Results.sqlite");
        c.spoil(path);
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // The bytes before recording, compared once both starts are done.
        const QByteArray before = original.readAll();
        original.close();

        notices_.clear();
        // Two starts show that the fallback file is reused rather than a third file being made.
        for (int start = 0; start < 2; ++start) {
            auto recording = recorder(path);
            recording->beginRun(ListRunInfo("SN-4"));
            recording->endRun(RunStatus::Complete, {});
            Settle(*recording);
            // Every start says it once, and records into the same file beside it.
            EXPECT_EQ(recording->recordingFile(), folder.filePath("Results-1.sqlite"));
        }
        // One notice per start, naming both the refused file and the one used instead.
        ASSERT_EQ(notices_.size(), 2);
        EXPECT_TRUE(notices_[0].contains(path)) << notices_[0].toStdString();
        EXPECT_TRUE(notices_[0].contains("Results-1.sqlite")) << notices_[0].toStdString();
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // The refused file is byte for byte as it was, and no write-ahead log appears beside it.
        EXPECT_EQ(original.readAll(), before);
        EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
        auto db = read(folder.filePath("Results-1.sqlite"));
        // Both starts' runs landed in the one fallback file.
        EXPECT_EQ(Column(*db, "SELECT COUNT(*) FROM runs"), QStringList{"2"});
    }
}

TEST_F(RecorderTest, AnEmptyFileBecomesAResultsDatabase) {
    // A zero-byte file is taken as a new results database: no fallback and no notice.
    WriteBytes(file(), {});
    auto recording = recorder(file());
    recording->beginRun(ListRunInfo("SN-5"));
    Settle(*recording);
    EXPECT_EQ(recording->recordingFile(), file());
    EXPECT_TRUE(notices_.isEmpty());
}

TEST_F(RecorderTest, ASerialThatLooksLikeSqlIsStoredAndFoundAsText) {
    const QString serial = "x'); DROP TABLE runs;--";
    auto recording = recorder(file());
    recording->beginRun(ListRunInfo(serial));
    recording->addReading(ListReading(1, " 100.000 nF", "PASS"));
    recording->endRun(RunStatus::Complete, {1, 0});
    recording->beginRun(ListRunInfo("100%_OK"));
    recording->endRun(RunStatus::Complete, {1, 0});
    recording->beginRun(ListRunInfo("100X1OK"));
    recording->endRun(RunStatus::Complete, {1, 0});
    Settle(*recording);

    QString error;
    auto history = History::OpenLocal(file(), error);
    ASSERT_TRUE(history) << error.toStdString();
    RunFilter filter;
    filter.serialContains = serial;
    // Searching for the serial text itself finds exactly its run, and that run's one reading.
    const std::vector<RunRecord> found = history->page(filter, 10);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].info.dutSerial, serial);
    EXPECT_EQ(history->readings(found[0].uuid).size(), 1u);
    // LIKE's own wildcards are plain characters in a serial.
    filter.serialContains = "%_";
    // As LIKE wildcards "%_" would match every one of the three serials; taken as text it matches
    // only 100%_OK.
    ASSERT_EQ(history->page(filter, 10).size(), 1u);
    EXPECT_EQ(history->page(filter, 10)[0].info.dutSerial, "100%_OK");
    // All three runs are still there, so the serial's text never ran as SQL.
    EXPECT_EQ(history->count({}), 3);
}

}  // namespace
}  // namespace kvx::results
