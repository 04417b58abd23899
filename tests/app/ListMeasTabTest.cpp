/*
 * Checks the List Meas tab on a window linked to the simulated instrument at 115200 baud. The
 * fixture's constructor makes the link, sets the poll interval to 200 and the average to 1, shows
 * work tabs 1 to 3 on List Meas and shows the form. One test loads a four-step list, runs it on
 * the virtual clock until idle, and checks locking, grid results, row selection and enlarging. The
 * other checks how the loop count is checked and how the test mode is set.
 */
#include "app/LcrForm.h"
#include "app/ListMeasTab.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace kvx::app {
namespace {

using list::ListColumn;

// The main window on the simulated instrument at 115200 baud, in virtual
// time, with the List Meas tab on show.
class ListMeasTabTest : public testing::Test {
  protected:
    ListMeasTabTest()
        : port(clock),
          form(FormContext{clock, port, dialogs,
                           shell::FixedFoldersUnder(root.path().toStdString()),
                           [](const std::string&) {
                               QPixmap pixmap(8, 8);
                               pixmap.fill(Qt::gray);
                               return pixmap;
                           }}) {
        form.openSettings();
        auto* panel = form.findChild<QDialog*>("ComPortPanel");
        // Index 2 picks the third port entry.
        panel->findChild<QComboBox*>("SetComPort")->setCurrentIndex(2);
        panel->findChild<QRadioButton*>("Baud115200Radio")->setChecked(true);
        panel->findChild<QPushButton*>("ComtOkBtn")->click();
        // These settings are made after the link is up and before any test runs.
        form.program().lcrTimer().setInterval(200);
        form.program().frontPanel().state().settings.average = 1;
        auto* tabs = form.findChild<QTabWidget*>("LCRPag");
        for (int i = 1; i <= 3; ++i) tabs->setTabVisible(i, true);
        // Index 1 is the List Meas tab.
        tabs->setCurrentIndex(1);
        form.show();
    }

    // A missing widget is reported with its name as a non-fatal failure. The result of findChild
    // is returned unchanged.
    template <typename T = QWidget>
    T* find(const char* name) {
        T* widget = form.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QTemporaryDir root;
    seams::VirtualClock clock;
    sim::SimulatedPort port;
    seams::ScriptedDialogs dialogs;
    TLCRForm form;
};

TEST_F(ListMeasTabTest, ARunLocksTheTabAndTheOtherPanelsUntilItEnds) {
    // The four steps are a default step, one with both limits set, a copy of it at 10.000 on Vac,
    // and one with limits OFF.
    list::ListStep both = list::DefaultListStep();
    both.setCellText(ListColumn::LimitType, "Both");
    both.setCellText(ListColumn::PrimaryUnit, "nF");
    both.setCellText(ListColumn::PrimaryLower, "90");
    both.setCellText(ListColumn::PrimaryUpper, "110");
    both.setCellText(ListColumn::SecondUnit, " ohm");
    both.setCellText(ListColumn::SecondLower, "0");
    both.setCellText(ListColumn::SecondUpper, "0.01");
    list::ListStep vac = both;
    vac.setCellText(ListColumn::FreqValue, "10.000");
    vac.setCellText(ListColumn::Monitor1, "Vac");
    list::ListStep off = list::DefaultListStep();
    off.setCellText(ListColumn::LimitType, "OFF");
    form.program().listTable().replace({list::DefaultListStep(), both, vac, off});

    auto* loop = find<QLineEdit>("MeasListSetupLoopEdit");
    EXPECT_EQ(loop->text(), "1");
    EXPECT_EQ(loop->alignment(), Qt::AlignCenter);
    // The loop field is centred and takes at most four characters.
    EXPECT_EQ(loop->maxLength(), 4);
    loop->setText("2");
    auto* start = find<QPushButton>("ListMeasStartBtn");
    auto* terminate = find<QPushButton>("ListMeasTerminateBtn");
    EXPECT_FALSE(terminate->isEnabled());
    start->click();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(terminate->isEnabled());
    // While a run is active, the test mode group, the return and result buttons and the other work
    // panels are disabled.
    for (const char* locked : {"TestModeGroup", "MeasDispBtn", "ListMeasResultSaveBtn",
                               "ListMeasResultRemoveBtn", "ListSetupPan", "SweepGraphPan"}) {
        EXPECT_FALSE(find(locked)->isEnabled()) << locked;
    }
    // The run advances in steps of 50 units, up to 400 times (20000 in all), and stops as soon as
    // it is idle.
    for (int i = 0; i < 400 && !form.program().runState().runIdle(); ++i) clock.runFor(50);
    ASSERT_TRUE(form.program().runState().runIdle());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(terminate->isEnabled());
    EXPECT_TRUE(find("ListSetupPan")->isEnabled());

    auto* grid = find<QTableView>("ListMeasGrid");
    // 4 steps × loop 2 gives 8 rows.
    ASSERT_EQ(grid->model()->rowCount(), 8);
    // Row 1 is the step with both limits: its primary passes and its second value is above the
    // upper limit, and the tooltip spells this out.
    EXPECT_EQ(grid->model()->index(1, 11).data().toString(), "PASS,S-H");
    EXPECT_EQ(grid->model()->index(1, 11).data(Qt::ToolTipRole).toString(),
              "Primary PASS and Second Upper Over !");
    // Row 3 is the step with limits OFF, so it has no verdict.
    EXPECT_EQ(grid->model()->index(3, 11).data().toString(), "");
    // The last row measured is selected across columns 0 to 10.
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 11);
    EXPECT_EQ(selected.front().row(), 7);

    // A left click selects another row; "O" with the right button held enlarges the window.
    const QRect second = grid->visualRect(grid->model()->index(1, 4));
    // A left press on row 1, column 4, moves the selection to that row across the same 11 columns.
    QMouseEvent left(QEvent::MouseButtonPress, second.center(),
                     grid->viewport()->mapToGlobal(second.center()), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &left);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().front().row(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 11);

    // KVX_SCREENSHOT_DIR comes from the build as a string literal and is joined to the file name
    // at compile time.
    QDir().mkpath(QStringLiteral(KVX_SCREENSHOT_DIR));
    EXPECT_TRUE(find("ListMeasPan")
                    ->grab()
                    .toImage()
                    .save(QStringLiteral(KVX_SCREENSHOT_DIR "/list-meas-tab.png")));

    const QSize normal = form.size();
    QMouseEvent right(QEvent::MouseButtonPress, second.center(),
                      grid->viewport()->mapToGlobal(second.center()), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // With the right button held, the "O" key enlarges the window to more than 1.3 times its
    // height; for example, from 600 to over 780. "C" restores the exact former size.
    QApplication::sendEvent(grid->viewport(), &right);
    QKeyEvent enlarge(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, "o");
    QApplication::sendEvent(grid, &enlarge);
    EXPECT_GT(form.height(), normal.height() * 13 / 10);
    QKeyEvent restore(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
    QApplication::sendEvent(grid, &restore);
    EXPECT_EQ(form.size(), normal);
}

TEST_F(ListMeasTabTest, ALoopOutOfRangeIsRefusedOnEnterAndAtStart) {
    auto* loop = find<QLineEdit>("MeasListSetupLoopEdit");
    loop->setText("0");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter on a loop of 0 warns once and Start warns again, so there are two identical warnings,
    // and the run never begins.
    QApplication::sendEvent(loop, &enter);
    find<QPushButton>("ListMeasStartBtn")->click();
    EXPECT_EQ(dialogs.warnings(),
              (std::vector<std::string>{" ''Loop'' over  range!  1 <= Loop  <= 1000 !",
                                        " ''Loop'' over  range!  1 <= Loop  <= 1000 !"}));
    EXPECT_TRUE(form.program().runState().runIdle());
    loop->setText("");
    // An empty loop field is reset to "1" on Enter.
    QApplication::sendEvent(loop, &enter);
    EXPECT_EQ(loop->text(), "1");
    // The Step radio sets the list run's test mode directly.
    find<QRadioButton>("TestModeStepRadio")->click();
    EXPECT_EQ(form.program().listRun().testMode(), list::TestMode::Step);
}

}  // namespace
}  // namespace kvx::app
