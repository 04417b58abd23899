// The real serial path end to end: the main window on a real serial port
// (a pseudo-terminal) against the kvx-sim program, in real time.
#include "app/LcrForm.h"
#include "link/Link.h"
#include "link/SerialPort.h"
#include "seams/QtClock.h"
#include "seams/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace kvx::app {
namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

TEST(RealSerialPath, IdentifiesSwitchesOnRoutesAPollAnswerAndQuits) {
    QTemporaryDir root;
    const QString transcript = root.filePath("transcript.txt");
    QProcess sim;
    sim.start(KVX_SIM, {"--model", "KVX-4100", "--transcript", transcript});
    ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.errorString().toStdString();
    const std::string ptyPath = sim.readLine().trimmed().toStdString();
    ASSERT_FALSE(ptyPath.empty());

    seams::QtClock clock;
    link::SerialPort port(link::PortMap::ForThisMachine({{1, ptyPath}}), clock);
    seams::ScriptedDialogs dialogs;
    TLCRForm form(FormContext{clock, port, dialogs,
                              shell::FixedFoldersUnder(root.path().toStdString()),
                              [](const std::string&) { return QPixmap(4, 4); }});

    form.openSettings();
    form.findChild<QPushButton*>("ComtOkBtn")->click();  // COM 1 at 115200 baud
    ASSERT_TRUE(form.program().link().state().LinkConnected)
        << testing::PrintToString(dialogs.warnings());
    EXPECT_EQ(form.findChild<QLabel*>("TypeLab")->text(), "KVX-4100");
    EXPECT_EQ(form.windowTitle(), "KVX-4000 Series   Com Port: 1  / Baud Rate: 115200");

    form.findChild<QToolButton*>("PowerBtn")->click();
    EXPECT_TRUE(form.program().link().state().PowerOn);

    // A poll answer arrives through reception: shown in the console, taken
    // as a complete reading (comparator off: 52 characters).
    auto* receiveBox = form.findChild<QPlainTextEdit*>("mReceive");
    form.program().link().SendCommand("FETC:IMP?");
    ASSERT_TRUE(WaitFor([&] { return receiveBox->toPlainText().size() == 52; }, 5000))
        << receiveBox->toPlainText().toStdString();
    EXPECT_TRUE(form.program().link().state().LinkIdle);
    EXPECT_TRUE(form.program().link().state().ReceiveBuffer.empty());

    form.show();
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(port.isOpen());

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList received;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int mark = line.indexOf("< ");
        if (mark >= 0) received << QString::fromLatin1(line.mid(mark + 2)).trimmed();
    }
    ASSERT_GE(received.size(), 2);
    EXPECT_EQ(received.mid(received.size() - 2),
              (QStringList{"DISP:PAGE MEAS", "SYST:KEYLOCK OFF"}))
        << received.join(" | ").toStdString();
}

}  // namespace
}  // namespace kvx::app
