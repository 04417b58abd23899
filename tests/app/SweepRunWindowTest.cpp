// A sweep run from the Sweep Graph tab of the main window, against the
// simulated instrument in virtual time.
#include "app/LcrForm.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace kvx::app {
namespace {

class SweepRunWindowTest : public testing::Test {
  protected:
    SweepRunWindowTest()
        : port(clock),
          form(FormContext{clock, port, dialogs,
                           shell::FixedFoldersUnder(root.path().toStdString()),
                           [](const std::string&) { return QPixmap(8, 8); }}) {
        // Members are built in declaration order, so root, clock, port and dialogs all exist
        // before form takes them into its FormContext; the picture loader ignores the name it is
        // given and always returns an 8×8 pixmap.
        form.program().connection().ok(2, 4);  // COM 3 at 115200 baud
        form.program().frontPanel().state().settings.average = 1;
        // Index 3 of the LCRPag tab widget is the Sweep Graph page; it is made visible and current
        // so its buttons can be found and clicked.
        auto* pages = form.findChild<QTabWidget*>("LCRPag");
        pages->setTabVisible(3, true);
        pages->setCurrentIndex(3);
        form.show();
    }

    QPushButton* button(const char* name) { return form.findChild<QPushButton*>(name); }
    // True only when all eight listed buttons are enabled and Terminate is disabled, which is the
    // layout expected while no sweep runs; it returns false at the first disabled button.
    bool idleButtons() {
        for (const char* name :
             {"SweepGraphMeasDispBtn", "SweepParaBtn", "GraphParaBtn", "SweepGraphStartBtn",
              "SweepGraphSaveBtn", "SweepGraphSaveGraphBtn", "SweepGraphPreviewBtn",
              "SweepGraphRemoveBtn"}) {
            if (!button(name)->isEnabled()) return false;
        }
        return !button("SweepGraphTerminateBtn")->isEnabled();
    }

    QTemporaryDir root;
    seams::VirtualClock clock;
    sim::SimulatedPort port;
    seams::ScriptedDialogs dialogs;
    TLCRForm form;
};

TEST_F(SweepRunWindowTest, StartRunsTheSweepWithTheButtonsOfARunAndIdlesThemAfter) {
    // Opening the sweep parameters and confirming with OK applies the sweep table; if that fails,
    // the assertion stops the test and prints the warnings the scripted dialogs collected.
    button("SweepParaBtn")->click();
    button("SweepGraphOkBtn")->click();
    ASSERT_TRUE(form.program().sweepTable().applied())
        << testing::PrintToString(dialogs.warnings());

    button("SweepGraphStartBtn")->click();
    // The controls switch to their running layout as soon as Start is clicked, before any virtual
    // time passes.
    EXPECT_FALSE(button("SweepGraphStartBtn")->isEnabled());
    EXPECT_FALSE(button("SweepParaBtn")->isEnabled());
    EXPECT_TRUE(button("SweepGraphTerminateBtn")->isEnabled());
    // Advances virtual time in 10 ms steps up to 60 000 ms, stopping as soon as the run reports
    // idle; a run that never ends drops out of the loop and fails the checks below.
    for (int ms = 0; ms < 60'000 && !form.program().runState().runIdle(); ms += 10) {
        clock.runFor(10);
    }
    EXPECT_TRUE(idleButtons());
    // Trace 0 must hold ten points, and row 9, the tenth and last result row, must be left
    // selected.
    EXPECT_EQ(form.program().sweepGraph().points(0).size(), 10u);
    auto* grid = form.findChild<QTableView*>("SweepResultGrid");
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(9, {}));
    EXPECT_TRUE(dialogs.warnings().empty());

    // Page 0 of the result tabs is made current before the panel is grabbed; the PNG goes into the
    // build-configured screenshot folder, which is created first if absent.
    form.findChild<QTabWidget*>("SweepGraphResultPage")->setCurrentIndex(0);
    const QImage shot = form.findChild<QWidget*>("SweepGraphPan")->grab().toImage();
    QDir().mkpath(QStringLiteral(KVX_SCREENSHOT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(KVX_SCREENSHOT_DIR "/sweep-run.png")));
}

TEST_F(SweepRunWindowTest, TerminateStopsTheRunAndIdlesTheButtons) {
    button("SweepParaBtn")->click();
    button("SweepGraphOkBtn")->click();
    button("SweepGraphStartBtn")->click();
    // Terminate is pressed 1500 virtual milliseconds into the run, while a point can still be
    // under way.
    clock.runFor(1500);
    button("SweepGraphTerminateBtn")->click();
    EXPECT_TRUE(idleButtons());
    EXPECT_TRUE(form.program().runState().runIdle());
    // The extra 3000 ms shows that no late completion re-enables the run or leaves a point pending
    // after Terminate.
    clock.runFor(3000);
    EXPECT_TRUE(idleButtons());
    EXPECT_FALSE(form.program().sweepRun().pointUnderWay());
}

}  // namespace
}  // namespace kvx::app
