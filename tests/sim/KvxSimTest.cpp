// kvx-sim in real time over a pseudo-terminal, talked to through QSerialPort
// as the program talks to a real instrument.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the kvx-sim program as a child process, takes the pseudo-terminal path it prints as its
// first line of standard output, and opens that path with QSerialPort at 115200 baud. Each fixture
// test then writes one command line at a time and reads back up to a line feed, checking
// identification, poll answer lengths, a command-line fault, the transcript file, and what the
// port reports once the simulator unplugs itself. The destructor closes the port before ending the
// process, killing it only if terminate has not ended it within the patience. The last test runs
// the program with --help alone and looks for each option name.
constexpr int kPatienceMs = 10000;

// Collects everything the port receives until a line feed ends it.
QByteArray ReadLine(QSerialPort& port) {
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    // Stops at the first line feed or once kPatienceMs has passed; on timeout it returns whatever
    // arrived, possibly nothing, so the caller's check fails instead of hanging.
    while (!line.endsWith('\n') && waited.elapsed() < kPatienceMs) {
        // Bytes already buffered are taken without waiting; otherwise it waits at most 200 ms, so
        // the deadline is checked several times a second.
        if (port.bytesAvailable() > 0 || port.waitForReadyRead(200)) line += port.readAll();
    }
    return line;
}

class KvxSimTest : public testing::Test {
  protected:
    void start(const QStringList& arguments) {
        sim.start(QStringLiteral(KVX_SIM_PROGRAM), arguments);
        ASSERT_TRUE(sim.waitForStarted(kPatienceMs));
        QElapsedTimer waited;
        waited.start();
        while (!sim.canReadLine() && waited.elapsed() < kPatienceMs) sim.waitForReadyRead(200);
        // If no line came within the patience, the path is empty and the assertion below prints
        // the simulator's standard error to show why.
        const QString path = QString::fromUtf8(sim.readLine()).trimmed();
        ASSERT_FALSE(path.isEmpty()) << sim.readAllStandardError().toStdString();
        port.setPortName(path);
        port.setBaudRate(QSerialPort::Baud115200);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    }
    QByteArray ask(const char* line) {
        port.write(QByteArray(line) + '\n');
        port.waitForBytesWritten(kPatienceMs);
        return ReadLine(port);
    }
    // The port is closed first, then the process is asked to end, and it is killed only if it is
    // still running after kPatienceMs.
    ~KvxSimTest() override {
        port.close();
        sim.terminate();
        if (!sim.waitForFinished(kPatienceMs)) sim.kill();
    }

    QProcess sim;
    QSerialPort port;
};

TEST_F(KvxSimTest, IdentifiesTheModelAndAnswersPollsInTheirLength) {
    QTemporaryDir dir;
    const QString transcript = dir.filePath(QStringLiteral("transcript.txt"));
    start({QStringLiteral("--model"), QStringLiteral("KVX-4200"), QStringLiteral("--dut"),
           QStringLiteral("resistor:4.7k"), QStringLiteral("--transcript"), transcript});

    EXPECT_TRUE(ask("*IDN?").startsWith("KVX4200,"));
    EXPECT_EQ(ask("FETC:IMP?").size(), 52);
    // Switching the comparator and aux on lengthens the same poll answer from 52 to 67 characters.
    EXPECT_EQ(ask("COMP:STAT ON;:COMP:AUX ON;:FETC:IMP?").size(), 67);
    EXPECT_EQ(ask("FUNC R-X;:FETC?").left(8), "+4.70000");

    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("< *IDN?\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("> KVX4200,")) << text.toStdString();
}

TEST_F(KvxSimTest, FaultsFromTheCommandLineSpoilTheirAnswers) {
    start({QStringLiteral("--fault"), QStringLiteral("upper-e,query=FREQ?")});
    // With the upper-e fault on FREQ?, the first answer carries an upper-case E and the next one
    // is back to lower case.
    EXPECT_EQ(ask("FREQ?"), "+1.00000E+03\n");
    EXPECT_EQ(ask("FREQ?"), "+1.00000e+03\n");
}

TEST_F(KvxSimTest, UnpluggedTheLineGoesAwayUnderThePort) {
    start({QStringLiteral("--unplug-after"), QStringLiteral("1000")});
    EXPECT_TRUE(ask("*IDN?").startsWith("KVX4100,"));
    QElapsedTimer waited;
    waited.start();
    // Waits until the port reports an error, which the simulator's unplug after 1000 ms should
    // cause, or until the patience runs out.
    while (port.error() == QSerialPort::NoError && waited.elapsed() < kPatienceMs)
        port.waitForReadyRead(200);
    EXPECT_NE(port.error(), QSerialPort::NoError);
    EXPECT_TRUE(sim.waitForFinished(kPatienceMs));
    EXPECT_EQ(sim.exitCode(), 0);
}

TEST(KvxSim, HelpDocumentsTheOptions) {
    QProcess sim;
    sim.start(QStringLiteral(KVX_SIM_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(sim.waitForFinished(kPatienceMs));
    EXPECT_EQ(sim.exitCode(), 0);
    const QByteArray help = sim.readAllStandardOutput();
    for (const char* option : {"--model", "--dut", "--noise", "--seed", "--fault", "--device",
                               "--baud", "--transcript", "--unplug-after"}) {
        EXPECT_TRUE(help.contains(option)) << option;
    }
}

}  // namespace
