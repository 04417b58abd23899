// The bench session of the program-alone test, clicked through the window:
// the same lines go on the wire.
#include "app/LcrForm.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/run/SessionScenario.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace kvx::app {
namespace {

// Drives the whole form through its widgets on a virtual clock and a simulated port. The lines the
// instrument received, with polls removed, must match the scripted list, sweep and quit lines in
// order.
TEST(SessionWindowTest, TheWindowSendsWhatTheProgramAloneSends) {
    QTemporaryDir root;
    seams::VirtualClock clock;
    sim::SimulatedPort port(clock);
    seams::ScriptedDialogs dialogs;
    TLCRForm form(FormContext{clock, port, dialogs,
                              shell::FixedFoldersUnder(root.path().toStdString()),
                              [](const std::string&) { return QPixmap(8, 8); }});
    form.show();
    const auto click = [&form](const char* name) {
        QAbstractButton* button = form.findChild<QAbstractButton*>(name);
        // An ASSERT inside the lambda leaves only the lambda, so the test continues after a
        // missing button.
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };
    const auto runUntilIdle = [&form, &clock] {
        // The virtual clock advances in 10 ms steps until the program is idle, giving up after 120
        // s of virtual time.
        const std::int64_t end = clock.nowMs() + 120'000;
        while (!form.program().runState().runIdle() && clock.nowMs() < end) clock.runFor(10);
        ASSERT_TRUE(form.program().runState().runIdle());
        clock.runFor(50);
    };

    form.openSettings();
    auto* settings = form.findChild<QDialog*>("ComPortPanel");
    // Index 2 and 115200 baud are chosen before OK, so the port is set up before POWER is pressed.
    settings->findChild<QComboBox*>("SetComPort")->setCurrentIndex(2);
    settings->findChild<QRadioButton*>("Baud115200Radio")->setChecked(true);
    click("ComtOkBtn");
    click("PowerBtn");
    clock.runFor(500);

    click("View3Btn");  // List Meas
    form.program().listSetupEditor().model().replaceSteps(test::SessionListSteps());
    click("ListMeasStartBtn");
    runUntilIdle();

    form.findChild<QTabWidget*>("LCRPag")->setCurrentIndex(shell::kTabSweepGraph);
    click("SweepParaBtn");
    form.findChild<QLineEdit*>("SweepGraphPointEdit")->setText(test::kSessionSweepPoints);
    click("SweepGraphOkBtn");
    click("SweepGraphStartBtn");
    runUntilIdle();
    EXPECT_EQ(form.program().sweepTable().dataRows(), 3);

    // One scripted "yes" answers the quit prompt, so close() succeeds.
    dialogs.questionAnswers = {true};  // "Sure to quit ?"
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(dialogs.warnings().empty()) << testing::PrintToString(dialogs.warnings());
    EXPECT_THAT(test::LinesWithoutPolls(port.instrument().received()),
                testing::ElementsAreArray(test::Joined(
                    {test::kSessionListLines, test::kSessionSweepLines, test::kQuitLines})));
}

}  // namespace
}  // namespace kvx::app
