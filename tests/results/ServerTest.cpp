// The recorder and the history against a private PostgreSQL server, which
// the test command starts (postgres-fixture.sh as a CTest fixture).
#include "results/History.h"
#include "results/Recorder.h"
#include "results/Schema.h"
#include "seams/VirtualClock.h"
#include "tests/results/ResultsSamples.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <set>

namespace kvx::results {
namespace {

using test::Column;
using test::ListReading;
using test::ListRunInfo;
using test::Settle;

// The server the fixture started, read from its state file.
class PrivateServer {
  public:
    static std::optional<PrivateServer> Running() {
        QFile state(QStringLiteral(KVX_PG_STATE));
        if (!state.open(QIODevice::ReadOnly)) return std::nullopt;
        PrivateServer server;
        for (const QByteArray& line : state.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            const QString value = QString::fromUtf8(line.mid(equals + 1));
            if (line.startsWith("folder=")) server.folder_ = value;
            if (line.startsWith("user=")) server.user_ = value;
            if (line.startsWith("passfile=")) server.passfile_ = value;
        }
        return server;
    }

    ServerAddress address(const QString& database) const {
        return {user_, folder_, 5432, database};
    }
    // The password, only to prove that no message repeats it.
    QString password() const {
        QFile file(passfile_);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).trimmed().section(':', 4);
    }
    const QString& passfile() const { return passfile_; }

    // A new, empty database of that name.
    void createDatabase(const QString& name) const {
        Connection admin("QPSQL");
        admin.database().setHostName(folder_);
        admin.database().setUserName(user_);
        admin.database().setDatabaseName("postgres");
        ASSERT_TRUE(admin.database().open()) << admin.database().lastError().text().toStdString();
        QSqlQuery query(admin.database());
        ASSERT_TRUE(query.exec("DROP DATABASE IF EXISTS " + name));
        ASSERT_TRUE(query.exec("CREATE DATABASE " + name));
    }

    // Stops the server (its data kept) or starts it again.
    static void control(const char* action) {
        ASSERT_EQ(QProcess::execute("sh", {KVX_PG_FIXTURE, action, KVX_PG_STATE}), 0) << action;
    }

  private:
    QString folder_;
    QString user_;
    QString passfile_;
};

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = PrivateServer::Running();
        ASSERT_TRUE(server_) << "no private PostgreSQL server: run these tests through ctest, "
                                "whose fixture starts one";
        // The client library reads the password from the standard file.
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", server_->passfile().toUtf8());
        const QString name =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .toLower();
        database_ = "kvx_" + name.left(40);
        server_->createDatabase(database_);
    }

    std::unique_ptr<Recorder> recorder(const QString& station,
                                       std::optional<ServerAddress> address = std::nullopt) {
        if (!address) address = server_->address(database_);
        return std::make_unique<Recorder>(
            RecorderSettings{folder_.filePath("Results-" + station + ".sqlite"), address, station},
            clock_, [this](const QString& text) { notices_ << text; });
    }
    std::unique_ptr<Connection> onServer() {
        QString error;
        auto connection = OpenServer(server_->address(database_), error);
        EXPECT_TRUE(connection) << error.toStdString();
        return connection;
    }
    std::unique_ptr<Connection> spool(const QString& station) {
        QString error;
        auto connection =
            OpenLocalForReading(folder_.filePath("Results-" + station + ".sqlite"), error);
        EXPECT_TRUE(connection) << error.toStdString();
        return connection;
    }

    std::optional<PrivateServer> server_;
    QString database_;
    QTemporaryDir folder_;
    seams::VirtualClock clock_;
    QStringList notices_;
};

TEST_F(ServerTest, RunsGoToTheServerAndTheHistoryFindsThem) {
    const QString serial = "x'); DROP TABLE runs;--";
    auto recording = recorder("ST-1");
    recording->beginRun(ListRunInfo(serial));
    recording->addReading(ListReading(1, " 100.020 nF", "PASS"));
    recording->addReading(ListReading(2, " 120.000 nF", "P-H"));
    recording->endRun(RunStatus::Complete, {1, 1});
    recording->beginRun(ListRunInfo("AB-100%"));
    recording->endRun(RunStatus::Terminated, {});
    Settle(*recording);
    EXPECT_TRUE(notices_.isEmpty()) << notices_.join("\n").toStdString();
    EXPECT_EQ(Column(*spool("ST-1"), "SELECT COUNT(*) FROM runs"), QStringList{"0"});

    QString error;
    auto history = History::OpenServer(server_->address(database_), error);
    ASSERT_TRUE(history) << error.toStdString();
    EXPECT_EQ(history->count({}), 2);
    RunFilter filter;
    filter.serialContains = "X'); drop";  // any case, as on SQLite
    std::vector<RunRecord> found = history->page(filter, 10);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].info.dutSerial, serial);
    filter.serialContains = "0%";
    EXPECT_EQ(history->count(filter), 1);
    filter = {};
    filter.verdict = RunVerdict::Failed;
    EXPECT_EQ(history->page(filter, 10).size(), 1u);
    const std::vector<StoredReading> rows = history->readings(found[0].uuid);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].reading.verdict, "P-H");
    const std::vector<RunRecord> second =
        history->page({}, 1, History::MarkOf(history->page({}, 1)[0]));
    ASSERT_EQ(second.size(), 1u);

    const std::vector<YieldSummary> yield = history->yieldSummary({});
    ASSERT_EQ(yield.size(), 1u) << history->lastError().toStdString();
    EXPECT_EQ(yield[0].runs, 2);
    EXPECT_EQ(yield[0].mostFailingStep, 2);
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    ASSERT_TRUE(history->exportCsv({found[0].uuid}, csv)) << history->lastError().toStdString();
    EXPECT_TRUE(csv.data().contains(",\" 100.020 nF\",1.0002e-07,F,")) << csv.data().toStdString();
}

TEST_F(ServerTest, FourStationsWritingAtOnceLoseNothingAndDoubleNothing) {
    std::vector<std::unique_ptr<Recorder>> stations;
    for (int station = 1; station <= 4; ++station) {
        stations.push_back(recorder(QString("ST-%1").arg(station)));
    }
    for (int run = 0; run < 50; ++run) {
        for (std::size_t station = 0; station < stations.size(); ++station) {
            Recorder& recording = *stations[station];
            recording.beginRun(ListRunInfo(QString("SN-%1-%2").arg(station + 1).arg(run),
                                           QString("ST-%1").arg(station + 1)));
            for (int step = 1; step <= 3; ++step) {
                recording.addReading(ListReading(step, " 100.000 nF", "PASS"));
            }
            recording.endRun(RunStatus::Complete, {3, 0});
        }
    }
    for (auto& recording : stations) Settle(*recording);
    EXPECT_TRUE(notices_.isEmpty()) << notices_.join("\n").toStdString();
    auto db = onServer();
    EXPECT_EQ(Column(*db, "SELECT COUNT(*) FROM runs"), QStringList{"200"});
    EXPECT_EQ(Column(*db, "SELECT COUNT(DISTINCT uuid) FROM runs"), QStringList{"200"});
    EXPECT_EQ(Column(*db, "SELECT COUNT(DISTINCT dut_serial) FROM runs WHERE status = 'complete'"),
              QStringList{"200"});
    EXPECT_EQ(Column(*db, "SELECT COUNT(*) FROM readings"), QStringList{"600"});
    EXPECT_EQ(Column(*db,
                     "SELECT station || ':' || COUNT(*) FROM runs GROUP BY station "
                     "ORDER BY station"),
              (QStringList{"ST-1:50", "ST-2:50", "ST-3:50", "ST-4:50"}));
}

TEST_F(ServerTest, ARunDuringWhichTheServerStopsIsSpooledAndSentOnceWhenItIsBack) {
    auto recording = recorder("ST-1");
    const QString cut = recording->beginRun(ListRunInfo("SN-CUT"));
    recording->addReading(ListReading(1, " 100.000 nF", "PASS"));
    recording->addReading(ListReading(2, " 100.000 nF", "PASS"));
    Settle(*recording);

    PrivateServer::control("pause");
    recording->addReading(ListReading(3, " 100.000 nF", "PASS"));
    recording->addReading(ListReading(4, " 100.000 nF", "P-L"));
    recording->endRun(RunStatus::Complete, {3, 1});
    const QString whole = recording->beginRun(ListRunInfo("SN-WHOLE"));
    recording->addReading(ListReading(1, " 100.000 nF", "PASS"));
    recording->endRun(RunStatus::Complete, {1, 0});
    Settle(*recording);
    ASSERT_EQ(notices_.size(), 1) << notices_.join("\n").toStdString();
    EXPECT_TRUE(notices_[0].contains("cannot be reached")) << notices_[0].toStdString();
    EXPECT_FALSE(notices_[0].contains(server_->password()));
    {
        auto local = spool("ST-1");
        EXPECT_EQ(Column(*local, "SELECT COUNT(*) FROM pending_upload"), QStringList{"2"});
        EXPECT_EQ(
            Column(*local, "SELECT seq FROM readings WHERE run_uuid = '" + cut + "' ORDER BY seq"),
            (QStringList{"3", "4"}));
    }

    PrivateServer::control("resume");
    clock_.runFor(Recorder::kResendIntervalMs - 1);
    Settle(*recording);
    auto db = onServer();
    EXPECT_EQ(Column(*db, "SELECT status FROM runs"), QStringList{"running"});
    clock_.runFor(1);  // the resend timer
    Settle(*recording);
    const auto onServerNow = [&] {
        return Column(*db,
                      "SELECT dut_serial || ' ' || status || ' ' || passed || '/' || failed || "
                      "' ' || (SELECT string_agg(seq::text, ',' ORDER BY seq) FROM readings "
                      "WHERE run_uuid = uuid) FROM runs ORDER BY dut_serial");
    };
    const QStringList expected{"SN-CUT complete 3/1 1,2,3,4", "SN-WHOLE complete 1/0 1"};
    EXPECT_EQ(onServerNow(), expected);
    EXPECT_EQ(Column(*spool("ST-1"), "SELECT COUNT(*) FROM pending_upload"), QStringList{"0"});
    EXPECT_EQ(Column(*db, "SELECT uuid FROM runs ORDER BY dut_serial"), (QStringList{cut, whole}));

    // Another round, and the next start, send nothing twice.
    clock_.runFor(Recorder::kResendIntervalMs);
    Settle(*recording);
    recording.reset();
    Settle(*recorder("ST-1"));
    EXPECT_EQ(onServerNow(), expected);
    EXPECT_EQ(notices_.size(), 1);
}

TEST_F(ServerTest, RunsKeptWhileTheServerWasUnreachableAreSentAtTheNextStart) {
    ServerAddress nowhere = server_->address(database_);
    nowhere.host = folder_.filePath("no-server-here");
    {
        auto recording = recorder("ST-1", nowhere);
        recording->beginRun(ListRunInfo("SN-1"));
        recording->addReading(ListReading(1, " 100.000 nF", "PASS"));
        recording->endRun(RunStatus::Complete, {1, 0});
        // A run left open by a crash goes as "interrupted".
        recording->beginRun(ListRunInfo("SN-2"));
        recording->addReading(ListReading(1, " 100.000 nF", "PASS"));
        Settle(*recording);
    }
    ASSERT_EQ(notices_.size(), 1);
    auto recording = recorder("ST-1");
    Settle(*recording);
    EXPECT_EQ(
        Column(*onServer(), "SELECT dut_serial || ' ' || status FROM runs ORDER BY dut_serial"),
        (QStringList{"SN-1 complete", "SN-2 interrupted"}));
    EXPECT_EQ(Column(*onServer(), "SELECT COUNT(*) FROM readings"), QStringList{"2"});
}

TEST_F(ServerTest, AtStartOnlyTheStationsOwnOpenRunsAreMarkedInterrupted) {
    for (const char* station : {"ST-A", "ST-B"}) {
        auto recording = recorder(station);
        recording->beginRun(ListRunInfo(station, station));
        Settle(*recording);
    }  // both stations die during their runs
    Settle(*recorder("ST-A"));
    EXPECT_EQ(Column(*onServer(), "SELECT station || ' ' || status FROM runs ORDER BY station"),
              (QStringList{"ST-A interrupted", "ST-B running"}));
}

}  // namespace
}  // namespace kvx::results
