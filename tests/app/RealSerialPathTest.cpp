// The real serial path end to end: the main window on a real serial port
// (a pseudo-terminal) against the kvx-sim program, in real time.
#include "app/LcrForm.h"
#include "link/Link.h"
#include "link/SerialPort.h"
#include "seams/QtClock.h"
#include "seams/ScriptedDialogs.h"

#include <gmock/gmock.h>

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

// Polls the condition, handling events in slices of up to 20 ms, until it holds or the time runs
// out. The final check means a condition that turns true during the last slice still counts.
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
    // The simulator is told which model to identify as and where to write the transcript of the
    // commands it receives.
    sim.start(KVX_SIM, {"--model", "KVX-4100", "--transcript", transcript});
    ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.errorString().toStdString();
    // The first line the simulator prints is the pseudo-terminal's path; it is mapped to COM 1
    // below.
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
    // On failure, the scripted warnings are printed to show why the link did not come up.
    ASSERT_TRUE(form.program().link().state().LinkConnected)
        << testing::PrintToString(dialogs.warnings());
    // The type label and the window title come from the identification exchanged over the real
    // port.
    EXPECT_EQ(form.findChild<QLabel*>("TypeLab")->text(), "KVX-4100");
    EXPECT_EQ(form.windowTitle(), "KVX-4000 Series   Com Port: 1  / Baud Rate: 115200");

    form.findChild<QToolButton*>("PowerBtn")->click();
    EXPECT_TRUE(form.program().link().state().PowerOn);

    // The panel polls on its own: a reading arrives through reception, is
    // shown in the console and on MEAS DISPLAY.
    auto* receiveBox = form.findChild<QPlainTextEdit*>("mReceive");
    // Waits up to five seconds for the measure display to show a value; on failure the receive
    // console's text is printed.
    ASSERT_TRUE(
        WaitFor([&] { return !form.screen().control("MeasDispFunc1ValueSta").text.empty(); }, 5000))
        << receiveBox->toPlainText().toStdString();
    // The received text must contain an exponent, as a reading in scientific notation does.
    EXPECT_THAT(receiveBox->toPlainText().toStdString(), ::testing::HasSubstr("e-"));

    form.show();
    // Closing asks a question first; the scripted yes lets it proceed, after which the port is
    // closed.
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(port.isOpen());

    // The simulator is stopped and waited for before its transcript is read.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList received;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Only lines carrying the "< " mark are kept; what follows the mark, trimmed, is one
        // command the simulator received.
        const int mark = line.indexOf("< ");
        if (mark >= 0) received << QString::fromLatin1(line.mid(mark + 2)).trimmed();
    }
    // POWER on: the page, the start settings in their order, the page again.
    const qsizetype powerOn = received.indexOf("DISP:PAGE MEAS");
    ASSERT_GE(powerOn, 0) << received.join(" | ").toStdString();
    EXPECT_EQ(received.mid(powerOn, 24), (QStringList{"DISP:PAGE MEAS",
                                                      "DISP:PAGE?",
                                                      "TRIG:SOUR BUS;:TRIG:SOUR?",
                                                      "FREQ 1.000K;:FREQ?",
                                                      "FUNC:IMP:AUTO OFF;:FUNC:IMP:AUTO?",
                                                      "LEV:ALC 0;:LEV:ALC?",
                                                      "FUNC Cs-D;:FUNC?",
                                                      "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?",
                                                      "LEV:VOLT 1.00;:VOLT?",
                                                      "FUNC:IMP:RANG:AUTO AUTO;:FUNC:RANG:AUTO?",
                                                      "APER SLOW;:APER:RATE?",
                                                      "VOLT:SRES 100;:LEV:SRES?",
                                                      "BIAS OFF;:BIAS?",
                                                      "TRIG:DLY 0.000",
                                                      "TRIG:DLY?",
                                                      "APER 1;:APER:AVG?",
                                                      "FUNC:MON1 OFF;:FUNC:MON1?",
                                                      "FUNC:MON2 OFF;:FUNC:MON2?",
                                                      "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?",
                                                      "COMP:STAT ON;:COMP:STAT?",
                                                      "COMP:AUX ON;:COMP:AUX?",
                                                      "TRIG:SOUR INT;:TRIG:SOUR?",
                                                      "DISP:PAGE MEAS",
                                                      "DISP:PAGE?"}))
        << received.join(" | ").toStdString();
    // The last two commands, sent on quitting, return to the measure page and release the key
    // lock.
    EXPECT_EQ(received.mid(received.size() - 2),
              (QStringList{"DISP:PAGE MEAS", "SYST:KEYLOCK OFF"}))
        << received.join(" | ").toStdString();
}

}  // namespace
}  // namespace kvx::app
