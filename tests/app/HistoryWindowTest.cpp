// Runs made in the main window are recorded with the DUT typed on its tabs
// and found again in the History window; the DUT fields move no control.
#include "app/HistoryWindow.h"
#include "app/LcrForm.h"
#include "app/SweepGraphTab.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace kvx::app {
namespace {

// A plain grey 8x8 pixmap for every image name the form asks for.
QPixmap Grey(const std::string&) {
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::gray);
    return pixmap;
}

// Runs are stamped from 2030-06-15 12:00 UTC on the virtual clock.
run::RecordingSettings RecordingIn(const QString& file, const seams::Clock& clock) {
    // Stamps are a fixed base plus the virtual clock's elapsed milliseconds, so they advance with
    // virtual time rather than the machine's. The lambda holds the clock by reference, so the
    // clock must outlive the settings.
    run::RecordingSettings settings;
    settings.utcNow = [&clock] { return 1'907'755'200'000 + clock.nowMs(); };
    settings.store.localFile = file;
    settings.store.station = "Line 2";
    settings.operatorName = "ann";
    settings.programVersion = "1.0";
    return settings;
}

// The main window recording into its folder, on the simulated instrument at
// 115200 baud, in virtual time, with the work tabs shown.
class HistoryWindowTest : public testing::Test {
  protected:
    // Members are built in declaration order, so root, clock and port exist before the form that
    // uses them is constructed.
    HistoryWindowTest()
        : port(clock),
          form(FormContext{clock, port, dialogs,
                           shell::FixedFoldersUnder(root.path().toStdString()), Grey,
                           RecordingIn(root.filePath("Results.sqlite"), clock)}) {
        form.program().connection().ok(2, 4);
        form.program().frontPanel().state().settings.average = 1;
        tabs = form.findChild<QTabWidget*>("LCRPag");
        // Tabs 1 to 3 are shown; the test uses 1 for List Meas and 3 for Sweep Graph.
        for (int i = 1; i <= 3; ++i) tabs->setTabVisible(i, true);
        form.show();
    }

    template <typename T = QWidget>
    T* find(QWidget& parent, const char* name) {
        T* widget = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Advances virtual time in 10 ms steps until the run is idle and no sweep point is under way,
    // capped at 120 s. It then runs 100 ms more and flushes, so the recording is written before
    // the history reads it.
    void playUntilIdle() {
        for (int ms = 0; ms < 120'000 && (!form.program().runState().runIdle() ||
                                          form.program().sweepRun().pointUnderWay());
             ms += 10) {
            clock.runFor(10);
        }
        clock.runFor(100);
        form.program().recording().flush();
    }
    // Triggers the menu action named HistoryMenu, then finds the window as a child of the form.
    HistoryWindow* openHistory() {
        for (QAction* action : form.menuBar()->actions()) {
            if (action->objectName() == "HistoryMenu") action->trigger();
        }
        return form.findChild<HistoryWindow*>("HistoryForm");
    }

    QTemporaryDir root;
    seams::VirtualClock clock;
    sim::SimulatedPort port;
    seams::ScriptedDialogs dialogs;
    TLCRForm form;
    QTabWidget* tabs = nullptr;
};

TEST_F(HistoryWindowTest, RunsAreRecordedWithTheDutOfTheTabsAndFoundInTheHistory) {
    // The DUT typed on the List Meas tab is the Sweep Graph tab's too.
    tabs->setCurrentIndex(1);
    // The serial and lot are typed on the List Meas tab. The Sweep Graph tab's field and the
    // recording's DUT must show them without further input.
    auto* listSerial = find<QLineEdit>(form, "ListMeasDutSerialEdit");
    QTest::keyClicks(listSerial, "C-0042");
    QTest::keyClicks(find<QLineEdit>(form, "ListMeasDutLotEdit"), "L7");
    EXPECT_EQ(find<QLineEdit>(form, "SweepGraphDutSerialEdit")->text(), "C-0042");
    EXPECT_EQ(form.program().recording().dut(), (run::DutIdentity{"C-0042", "L7"}));

    form.program().listTable().replace({list::DefaultListStep(), list::DefaultListStep()});
    find<QPushButton>(form, "ListMeasStartBtn")->click();
    // The fields are locked for the length of a run and unlocked once it is idle.
    EXPECT_FALSE(listSerial->isEnabled());  // a run records the DUT it started with
    playUntilIdle();
    EXPECT_TRUE(listSerial->isEnabled());
    QDir().mkpath(QStringLiteral(KVX_SCREENSHOT_DIR));
    EXPECT_TRUE(find(form, "ListMeasPan")->grab().save(KVX_SCREENSHOT_DIR "/ListMeasDut.png"));

    tabs->setCurrentIndex(3);
    find<QPushButton>(form, "SweepParaBtn")->click();
    // The default sweep parameters are accepted with OK; the export count below shows this sweep
    // has ten points.
    find<QPushButton>(form, "SweepGraphOkBtn")->click();
    auto* sweepSerial = find<QLineEdit>(form, "SweepGraphDutSerialEdit");
    // Selecting all first makes the typed serial replace the shared one.
    sweepSerial->selectAll();
    QTest::keyClicks(sweepSerial, "C-0043");
    find<QPushButton>(form, "SweepGraphStartBtn")->click();
    EXPECT_FALSE(sweepSerial->isEnabled());
    playUntilIdle();
    EXPECT_TRUE(sweepSerial->isEnabled());
    EXPECT_TRUE(find(form, "SweepGraphPan")->grab().save(KVX_SCREENSHOT_DIR "/SweepGraphDut.png"));
    // On the crowded top row of the Sweep Graph tab the empty Lot still reads "optional" whole.
    auto* sweepLot = find<QLineEdit>(form, "SweepGraphDutLotEdit");
    // The 10 px above the placeholder's width leaves room for the field's frame.
    EXPECT_GE(sweepLot->width(),
              sweepLot->fontMetrics().horizontalAdvance(sweepLot->placeholderText()) + 10);
    // The serial typed on the sweep tab reaches the List Meas tab as well.
    EXPECT_EQ(listSerial->text(), "C-0043");

    HistoryWindow* history = openHistory();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    auto* runs = find<QTableView>(*history, "HistoryRunsGrid");
    // Two runs, the sweep in row 0 and the earlier list run in row 1.
    ASSERT_EQ(runs->model()->rowCount(), 2);
    EXPECT_EQ(find<QLabel>(*history, "HistoryCountLab")->text(), "2 runs");
    EXPECT_EQ(runs->model()->index(0, run::RunListModel::kKindColumn).data(), "sweep");
    EXPECT_EQ(runs->model()->index(1, run::RunListModel::kSerialColumn).data(), "C-0042");
    EXPECT_EQ(runs->model()->index(1, run::RunListModel::kStationColumn).data(), "Line 2");
    // The filter's today is the day the runs are stamped on.
    EXPECT_EQ(find<QDateEdit>(*history, "HistoryToDate")->date(), QDate(2030, 6, 15));

    // The list run opened shows the rows of the List Meas grid.
    runs->selectRow(1);
    find<QPushButton>(*history, "HistoryOpenBtn")->click();
    auto* rows = find<QTableView>(*history, "HistoryRowsGrid");
    ASSERT_EQ(rows->model()->rowCount(), 2);
    const auto& grid = form.program().listResults().rows();
    for (int c = 0; c < list::kResultColumnCount; ++c) {
        EXPECT_EQ(rows->model()->index(1, c).data().toString().toStdString(), grid[1].cellText(c))
            << c;
    }
    EXPECT_TRUE(find<QLabel>(*history, "HistoryRunLab")->text().contains("C-0042"));

    // A filter by serial, then both runs exported.
    find<QLineEdit>(*history, "HistorySerialEdit")->setText("0043");
    find<QPushButton>(*history, "HistoryFindBtn")->click();
    EXPECT_EQ(runs->model()->rowCount(), 1);
    // Clearing the filter lists both runs again, and selecting all exports both.
    find<QLineEdit>(*history, "HistorySerialEdit")->clear();
    find<QPushButton>(*history, "HistoryFindBtn")->click();
    runs->selectAll();
    const QString csv = root.filePath("runs.csv");
    dialogs.fileAnswers = {std::filesystem::path(csv.toStdString())};
    find<QPushButton>(*history, "HistoryExportBtn")->click();
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The heading, two list rows and ten sweep points.
    EXPECT_EQ(exported.readAll().count("\r\n"), 1 + 2 + 10);

    runs->selectRow(1);
    find<QPushButton>(*history, "HistoryOpenBtn")->click();
    history->resize(1100, 640);
    EXPECT_TRUE(history->grab().save(QStringLiteral(KVX_SCREENSHOT_DIR "/HistoryWindow.png")));
}

// The results store is placed under a regular file, so it cannot be created. The failure must show
// as the status label's tooltip, and a list run must still finish without a warning box.
TEST_F(HistoryWindowTest, AResultsFailureShowsInTheStatusLineAndTheRunGoesOn) {
    QTemporaryDir other;
    // "file" is a plain file, so "file/Results.sqlite" lies under a path that cannot be a folder.
    QFile blocker(other.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    seams::VirtualClock otherClock;
    sim::SimulatedPort otherPort(otherClock);
    TLCRForm failing(FormContext{otherClock, otherPort, dialogs,
                                 shell::FixedFoldersUnder(other.path().toStdString()), Grey,
                                 RecordingIn(other.filePath("file/Results.sqlite"), otherClock)});
    failing.program().connection().ok(2, 4);
    // Flushing makes the recording try the store now, so the failure shows before the run starts.
    failing.program().recording().flush();
    QApplication::processEvents();
    auto* status = find<QLabel>(failing, "ResultsStatusLab");
    EXPECT_FALSE(status->toolTip().isEmpty());
    failing.program().listRun().Start();
    // Up to 60 s of virtual time in 10 ms steps.
    for (int ms = 0; ms < 60'000 && !failing.program().runState().runIdle(); ms += 10) {
        otherClock.runFor(10);
    }
    EXPECT_TRUE(failing.program().runState().runIdle());
    EXPECT_TRUE(dialogs.warnings().empty());
}

TEST(DutFieldsTest, TheFieldsMoveNoControlOfTheRunTabs) {
    seams::VirtualClock clock;
    sim::SimulatedPort port(clock);
    seams::ScriptedDialogs dialogs;
    QTemporaryDir root;
    TLCRForm form(FormContext{clock, port, dialogs,
                              shell::FixedFoldersUnder(root.path().toStdString()), Grey});

    // The List Meas tab's own controls keep their places; the fields sit
    // between "Remove All" and "Main View ", overlapping nothing.
    auto* listMeas = form.findChild<QWidget*>("ListMeasPan");
    auto* dut = listMeas->findChild<QWidget*>("ListMeasDutPan");
    ASSERT_NE(dut, nullptr);
    // The List Meas controls keep these fixed places, and none of them may overlap the DUT fields.
    const std::pair<const char*, QRect> places[] = {{"ListMeasStartBtn", {270, 12, 90, 30}},
                                                    {"ListMeasTerminateBtn", {366, 12, 90, 30}},
                                                    {"ListMeasResultSaveBtn", {480, 12, 90, 30}},
                                                    {"ListMeasResultRemoveBtn", {576, 12, 90, 30}},
                                                    {"MeasDispBtn", {984, 12, 110, 30}},
                                                    {"TestModeGroup", {8, 2, 150, 48}},
                                                    {"LoopGroup", {166, 2, 90, 48}}};
    for (const auto& [name, place] : places) {
        auto* control = listMeas->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->geometry(), place) << name;
        EXPECT_FALSE(control->geometry().intersects(dut->geometry())) << name;
    }
    // The fields must lie between Remove All's right edge (576 + 90 = 666) and the Main View
    // button's left edge at 984.
    EXPECT_GE(dut->geometry().left(), 666);
    EXPECT_LE(dut->geometry().right(), 984);
    EXPECT_LE(dut->minimumSizeHint().width(), dut->width());

    // The Sweep Graph tab's buttons stand where they stand without the fields.
    session::RunState run;
    sweep::SweepParameterPanel panel(dialogs, run, [] { return std::string("KVX-4200"); });
    sweep::SweepResultTable table;
    sweep::SweepGraph graph(table, run);
    // Builds a Sweep Graph tab at the tab's own size. Given a recording, the tab has the DUT
    // fields that the comparison below looks for.
    const auto tabOf = [&](run::RunRecording* recording) {
        auto tab = std::make_unique<SweepGraphTab>(
            SweepGraphTabContext{panel, table, graph, run, dialogs, form.program().fileTimes(),
                                 root.path().toStdString(), recording});
        tab->resize(1096, 508);
        tab->show();
        QApplication::processEvents();
        return tab;
    };
    const auto plain = tabOf(nullptr);
    const auto withFields = tabOf(&form.program().recording());
    QWidget* fields = withFields->findChild<QWidget*>("SweepGraphDutPan");
    ASSERT_NE(fields, nullptr);
    // Every visible button of the plain tab must keep its geometry in the tab with fields. Overlap
    // is checked only for buttons that share the fields' parent, since geometries are in parent
    // coordinates.
    for (QPushButton* button : plain->findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        auto* twin = withFields->findChild<QPushButton*>(button->objectName());
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->geometry(), button->geometry()) << button->objectName().toStdString();
        if (twin->parentWidget() == fields->parentWidget()) {
            EXPECT_FALSE(twin->geometry().intersects(fields->geometry()))
                << button->objectName().toStdString();
        }
    }
    // Room enough for the fields at their narrowest.
    EXPECT_GE(fields->width(), fields->minimumSizeHint().width());
}

}  // namespace
}  // namespace kvx::app
