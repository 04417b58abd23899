/*
 * Drives the main window through a virtual clock, a simulated port with a simulated instrument,
 * scripted dialogs and a picture loader that records every name it is asked for. Each test finds
 * widgets by object name, clicks them or sends key events, then checks widget state, program
 * state, dialog texts and the lines the instrument received. Time moves only through clock.runFor,
 * so polling and off-line detection happen at known points. Tests that need a live link call
 * connect() first, which picks the third port entry at 9600 baud.
 */
#include "app/AccessibleIds.h"
#include "app/LcrForm.h"
#include "app/ListSetupTab.h"
#include "images/PictureTable.h"
#include "panel/Screens.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace kvx::app {
namespace {

// Looks at the next modal box once it is shown, then closes it whatever the
// look found, so a failed expectation never leaves the test waiting.
void AnswerModalBox(std::function<void(QWidget*)> look) {
    // The timer has no parent and is freed by deleteLater once it finds a box. It is a real
    // QTimer, not the virtual clock, so it fires inside the event loop that the modal box runs.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, look = std::move(look)] {
        QWidget* box = QApplication::activeModalWidget();
        // Until the box is shown there is no active modal widget, so the early ticks do nothing.
        if (box == nullptr) return;
        // The timer is stopped before look runs, so a look that fails an ASSERT and returns early
        // cannot be called a second time.
        poll->stop();
        poll->deleteLater();
        look(box);
        // Looks that close the box themselves, such as the About test clicking its OKBtn, leave
        // nothing to close here.
        if (box->isVisible()) box->close();
    });
    poll->start();
}

// The fixture's members are built in declaration order. The form comes last because its
// FormContext refers to the clock, port and dialogs, and its picture loader writes into requested.
class LcrFormTest : public testing::Test {
  protected:
    // The picture loader stores each requested name and returns an 8x8 gray pixmap. Tests can then
    // see which pictures were asked for, and in what order, without any image files.
    LcrFormTest()
        : port(clock),
          form(FormContext{clock, port, dialogs,
                           shell::FixedFoldersUnder(root.path().toStdString()),
                           [this](const std::string& name) {
                               requested.push_back(name);
                               QPixmap pixmap(8, 8);
                               pixmap.fill(Qt::gray);
                               return pixmap;
                           }}) {}

    // The tab widget is looked up by object name and is null if no child has that name.
    QTabWidget* pages() { return form.findChild<QTabWidget*>("LCRPag"); }

    // What the instrument received, in order.
    std::vector<std::string> linesReceived() {
        // Only the text of each line is kept, in the order the instrument received it.
        std::vector<std::string> lines;
        for (const sim::ReceivedLine& line : port.instrument().received())
            lines.push_back(line.text);
        return lines;
    }

    // "Setting", then "Ok" on COM 3 at 9600 baud.
    void connect() {
        form.openSettings();
        auto* panel = form.findChild<QDialog*>("ComPortPanel");
        // Index 2 is the third entry, which the title checks read back as "Com Port: 3".
        panel->findChild<QComboBox*>("SetComPort")->setCurrentIndex(2);
        panel->findChild<QRadioButton*>("Baud9600Radio")->setChecked(true);
        // The click connects at once, so tests check the result on the next line without advancing
        // the clock.
        panel->findChild<QPushButton*>("ComtOkBtn")->click();
    }

    // Gives the form its own folders under a fresh temporary directory, so saved files do not
    // outlive the test.
    QTemporaryDir root;
    seams::VirtualClock clock;
    sim::SimulatedPort port;
    seams::ScriptedDialogs dialogs;
    std::vector<std::string> requested;
    TLCRForm form;
};

TEST_F(LcrFormTest, OpensOnMainViewWithThePanelOffAndDisabled) {
    EXPECT_EQ(form.windowTitle(), "KVX-4000 Series");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The panel's fixed pixel size is part of the expected layout.
    EXPECT_EQ(form.findChild<QWidget*>("LCRPanel")->size(), QSize(1102, 534));

    QTabWidget* tabs = pages();
    ASSERT_EQ(tabs->count(), 5);
    const char* const titles[] = {"Main View", "List Meas", "List Setup", "Sweep Graph",
                                  "Graph Report"};
    // Only tab 0 may be visible at start. Streaming the title names the failing tab.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs->tabText(i), titles[i]);
        EXPECT_EQ(tabs->isTabVisible(i), i == 0) << titles[i];
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Before any connection the main panel is disabled.
    EXPECT_FALSE(form.findChild<QWidget*>("MainViewPan")->isEnabled());
    for (const char* screen :
         {"MeasDispPan", "MeasSetupPan", "EnlargeDispPan", "BinMeasPan", "BinSetupPan",
          "BinCountPan", "LockCompIma", "View1Ima", "View2Ima", "View3Ima", "View4Ima", "View5Ima",
          "View6Ima", "View7Ima", "View8Ima"}) {
        EXPECT_TRUE(form.findChild<QWidget*>(screen)->isHidden()) << screen;
    }
    // The white power picture is the off look, as the power-key test shows with green for on.
    EXPECT_NE(std::find(requested.begin(), requested.end(), "Power_White.bmp"), requested.end());

    const QList<QAction*> menu = form.menuBar()->actions();
    // The ASSERT guards the two indexed reads below.
    ASSERT_GE(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), "Setting");
    EXPECT_EQ(menu[1]->text(), "About");
}

TEST_F(LcrFormTest, StartsWithEveryPieceOfStateAtItsStartValue) {
    const panel::PanelState& panel = form.program().frontPanel().state();
    EXPECT_EQ(panel.page, session::Page::Off);
    // Comparing with a default-built value checks every field of the settings at once.
    EXPECT_EQ(panel.settings, panel::MeasurementSettings{});
    EXPECT_EQ(panel.settings.function, measure::Function::None);
    EXPECT_EQ(panel.settings.frequency, 0);
    EXPECT_EQ(panel.setup.autoLczFunction, measure::Function::LpQ);
    EXPECT_TRUE(panel.entry.delayMs);
    // Spot checks into the comparator limit arrays: index 9 of the absolute lower units starts at
    // 1, and index 0 of the sequence upper values starts at 0.
    EXPECT_EQ(panel.comparator.limits.absLowerUnit[9], 1);
    EXPECT_EQ(panel.comparator.limits.seqUpperValue[0], 0);
    const session::RunState& run = form.program().runState();
    // A fresh run is idle, not active, and both step and slot count from 1.
    EXPECT_FALSE(run.runActive());
    EXPECT_TRUE(run.runIdle());
    EXPECT_EQ(run.currentStep, 1);
    EXPECT_EQ(run.runSlot, 1);
    // The poll timer starts stopped, with an interval of 100, and the step timer's interval is 10.
    EXPECT_FALSE(form.program().lcrTimer().isActive());
    EXPECT_EQ(form.program().lcrTimer().interval(), 100);
    EXPECT_EQ(form.program().stepTimer().interval(), 10);
}

TEST_F(LcrFormTest, LoadsTheKeyPicturesInTheirOrder) {
    // The screens' start pictures come with the screens; the panel's own
    // pictures follow in the order of their table, the logo first.
    const auto start = std::find(requested.begin(), requested.end(), "ZQ2.bmp");
    // The ASSERT stops the test before a tail is built from end().
    ASSERT_NE(start, requested.end());
    // Copying from the logo onward leaves out the names the screens asked for, so the counts below
    // cover only the panel's own table. For example, "Warning.bmp" must appear twice, and the last
    // time must be the final request.
    const std::vector<std::string> panel(start, requested.end());
    EXPECT_EQ(panel.back(), "Warning.bmp");
    EXPECT_EQ(std::count(panel.begin(), panel.end(), "Warning.bmp"), 2);
    EXPECT_EQ(std::count(panel.begin(), panel.end(), "BtnC.bmp"), 8);
    EXPECT_EQ(std::count(panel.begin(), panel.end(), "test.bmp"), 4);
}

TEST_F(LcrFormTest, AsksOnlyForPicturesThatTheBuildDraws) {
    // Setting a picture that startup did not ask for, then opening About, adds names from both
    // paths to requested.
    form.screen().setPicture("PowerBtn", "Power_Green.bmp");
    // The helper must be armed before showAbout, which blocks in the modal loop until the box is
    // closed.
    AnswerModalBox([](QWidget*) {});
    form.showAbout();
    for (const std::string& name : requested) {
        // FindPicture returns null for a name missing from the picture table, so every requested
        // name must be drawable.
        EXPECT_NE(images::FindPicture(QString::fromStdString(name)), nullptr) << name;
    }
}

TEST_F(LcrFormTest, PictureOnlyKeysHaveAccessibleNames) {
    // Every picture-only key on the main panel needs both an object name and an accessible name.
    // The object name in the message tells which key failed.
    for (QToolButton* key : form.findChild<QWidget*>("MainViewPan")->findChildren<QToolButton*>()) {
        EXPECT_FALSE(key->objectName().isEmpty());
        EXPECT_FALSE(key->accessibleName().isEmpty()) << key->objectName().toStdString();
    }
    EXPECT_EQ(form.findChild<QToolButton*>("PowerBtn")->accessibleName(), "POWER");
}

TEST_F(LcrFormTest, QuitAsksAndCancelKeepsTheWindow) {
    form.show();
    // Each scripted answer is used by one question, and false plays Cancel.
    dialogs.questionAnswers = {false};
    // close() returns false when the form ignores its close event, and the window stays shown.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Sure to quit ?");

    // Even with Yes, quitting is refused while a sweep is running, and a warning is shown instead.
    form.program().runState().mode = measure::RunMode::SweepRunning;
    dialogs.questionAnswers = {true};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(dialogs.warnings(), std::vector<std::string>{"''Sweep Graph'' is testing !"});

    // Putting back a default run state clears the sweep, so the next Yes lets the window close.
    form.program().runState() = session::RunState{};
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(form.close());
}

TEST_F(LcrFormTest, MainViewButtonsReturnToThePanelUnlessAnEntryAwaitsCorrection) {
    QTabWidget* tabs = pages();
    for (int i = 1; i <= 3; ++i) tabs->setTabVisible(i, true);
    tabs->setTabVisible(0, false);
    // Changing the current tab on its own moves the panel page to ListSetup.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(form.program().frontPanel().state().page, session::Page::ListSetup);

    // While an entry awaits correction, the return button leaves the tab where it is.
    form.program().runState().entryErrorPending = true;
    form.findChild<QPushButton*>("ListSetupMeasDispBtn")->click();
    EXPECT_EQ(tabs->currentIndex(), 2);

    form.program().runState().entryErrorPending = false;
    form.findChild<QPushButton*>("ListSetupMeasDispBtn")->click();
    // Returning shows only tab 0 again and sets the page back to MeasDisplay.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(tabs->isTabVisible(0));
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(tabs->isTabVisible(i));
    EXPECT_EQ(form.program().frontPanel().state().page, session::Page::MeasDisplay);
}

// A panel left open keeps the user on its tab; leaving the sweep's panel
// open also brings its "Graph" page back to the front.
TEST_F(LcrFormTest, OpenPanelsHoldTheirTab) {
    // The sweep panel buttons are used only with a live link.
    connect();
    QTabWidget* tabs = pages();
    for (int i = 1; i <= 3; ++i) tabs->setTabVisible(i, true);
    tabs->setCurrentIndex(shell::kTabSweepGraph);
    auto* results = form.findChild<QTabWidget*>("SweepGraphResultPage");
    // Page 1 is selected first so that its switch back to 0 can be seen.
    results->setCurrentIndex(1);
    // This opens the Sweep Parameter panel. Leaving the tab while it is open is then refused with
    // a warning.
    form.findChild<QPushButton*>("SweepParaBtn")->click();
    tabs->setCurrentIndex(shell::kTabListMeas);
    EXPECT_EQ(tabs->currentIndex(), shell::kTabSweepGraph);
    EXPECT_EQ(results->currentIndex(), 0);
    EXPECT_EQ(dialogs.warnings().back(), " ''Sweep Parameter'' has not been close !");
    // Cancel closes the panel so that the List Setup part starts with no panel open.
    form.findChild<QPushButton*>("SweepGraphCancelBtn")->click();

    tabs->setCurrentIndex(shell::kTabListSetup);
    // This opens the Set List Sweep panel, which holds the List Setup tab in the same way.
    form.findChild<QPushButton*>("SetSweepBtn")->click();
    tabs->setCurrentIndex(shell::kTabListMeas);
    EXPECT_EQ(tabs->currentIndex(), shell::kTabListSetup);
    EXPECT_EQ(dialogs.warnings().back(), " ''Set List Sweep'' has not been close !");
    // The refused switch leaves the page at ListSetup.
    EXPECT_EQ(form.program().frontPanel().state().page, session::Page::ListSetup);
}

TEST_F(LcrFormTest, TabSoftKeysOpenTheWorkTabsAndMainViewComesBack) {
    connect();
    // The first power press switches the panel on, which the soft keys need.
    form.findChild<QToolButton*>("PowerBtn")->click();
    QTabWidget* tabs = pages();
    // View3 opens the work tabs 1 to 3 on List Meas and hides the main view and tab 4.
    form.findChild<QToolButton*>("View3Btn")->click();  // List Meas
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(tabs->isTabVisible(0));
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(tabs->isTabVisible(i));
    EXPECT_FALSE(tabs->isTabVisible(4));
    EXPECT_EQ(form.program().frontPanel().state().page, session::Page::ListMeas);
    // Leaving the main view stops the poll timer. MeasDispBtn starts it again below.
    EXPECT_FALSE(form.program().lcrTimer().isActive());

    form.findChild<QPushButton*>("MeasDispBtn")->click();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(form.program().frontPanel().state().page, session::Page::MeasDisplay);
    EXPECT_TRUE(form.program().lcrTimer().isActive());
}

// No link is needed: the copy and sweep panels hold the tab even while the panels are disabled.
TEST_F(LcrFormTest, ListSetupPanelsKeepTheUserOnTheTab) {
    QTabWidget* tabs = pages();
    for (int i = 1; i <= 3; ++i) tabs->setTabVisible(i, true);
    tabs->setCurrentIndex(2);
    // qobject_cast yields null if tab 2 is not a ListSetupTab, and the ASSERT stops the test
    // before it is used.
    auto* tab = qobject_cast<app::ListSetupTab*>(tabs->widget(2));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->objectName(), "ListSetupPan");

    tab->findChild<QPushButton*>("ListSetupCopyBtn")->click();
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 2);
    // The refused switch gives exactly one warning.
    EXPECT_EQ(dialogs.warnings().size(), 1u);
    // Once the copy panel is cancelled, the same switch goes through.
    tab->findChild<QPushButton*>("CopyCancelBtn")->click();
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 1);

    tabs->setCurrentIndex(2);
    // The sweep panel then holds the tab against a move to tab 3 as well.
    tab->findChild<QPushButton*>("SetSweepBtn")->click();
    tabs->setCurrentIndex(3);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(dialogs.warnings().back(), " ''Set List Sweep'' has not been close !");
    tab->findChild<QPushButton*>("SweepCancelBtn")->click();
    tabs->setCurrentIndex(3);
    EXPECT_EQ(tabs->currentIndex(), 3);
}

TEST_F(LcrFormTest, ListSetupChecksFrequenciesAgainstTheConnectedModel) {
    connect();
    form.findChild<QToolButton*>("PowerBtn")->click();
    form.show();
    QTabWidget* tabs = pages();
    for (int i = 1; i <= 3; ++i) tabs->setTabVisible(i, true);
    tabs->setCurrentIndex(2);
    auto* tab = qobject_cast<app::ListSetupTab*>(tabs->widget(2));
    ASSERT_NE(tab, nullptr);

    // Column 3 of row 0 holds the frequency value. "100.1" is above the 100 kHz top of the
    // connected model.
    tab->model().setData(tab->model().index(0, 3), "100.1");
    // Enter marks the cell, and ValidateStepCell then checks it. The warning names step 1 and the
    // allowed range.
    tab->editor().enterPressed(0, list::ListColumn::FreqValue);
    tab->editor().ValidateStepCell();
    EXPECT_EQ(dialogs.warnings(),
              std::vector<std::string>{
                  "Step1 ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <= 100 kHz !"});
    // "100" is at the top of the range, so it is accepted and stored with one decimal as "100.0".
    tab->model().setData(tab->model().index(0, 3), "100");
    tab->editor().enterPressed(0, list::ListColumn::FreqValue);
    tab->editor().ValidateStepCell();
    EXPECT_EQ(form.program().listTable().cellText(list::ListColumn::FreqValue, 0), "100.0");

    // The window as the user sees it, for a look by eye.
    QDir().mkpath(QDir::currentPath() + "/screenshots");
    form.grab().save(QDir::currentPath() + "/screenshots/ListSetupInWindow.png");
}

TEST_F(LcrFormTest, AboutBoxShowsVersionAndProductName) {
    bool seen = false;
    // An ASSERT inside the look returns only from the lambda. The helper still closes the box, so
    // the test goes on to check seen.
    AnswerModalBox([&](QWidget* about) {
        seen = true;
        EXPECT_EQ(about->windowTitle(), "About");
        EXPECT_EQ(about->size(), QSize(459, 291));
        auto* version = about->findChild<QLabel*>("VersionLab");
        auto* product = about->findChild<QLabel*>("ProductNameLab");
        ASSERT_NE(version, nullptr);
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(version->text(), "Version :  1.150703");
        EXPECT_EQ(product->text(), "Product Name : KVX-4000 Series");
        auto* ok = about->findChild<QPushButton*>("OKBtn");
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    form.showAbout();
    // seen is set only if showAbout opened a modal box and the look ran.
    EXPECT_TRUE(seen);
}

TEST_F(LcrFormTest, ScreenModelChangesReachTheNamedWidgets) {
    // Setters on the screen model change the widget with that object name at once.
    form.screen().setVisible("LockCompIma", true);
    form.screen().setText("TypeLab", "KVX-4100");
    EXPECT_FALSE(form.findChild<QWidget*>("LockCompIma")->isHidden());
    EXPECT_EQ(form.findChild<QLabel*>("TypeLab")->text(), "KVX-4100");
}

TEST_F(LcrFormTest, SettingOkIdentifiesTheInstrumentAndShowsTheConnection) {
    connect();
    // The type label and frequency range come from the identity the instrument reports when the
    // link is made.
    EXPECT_TRUE(form.program().link().state().LinkConnected);
    EXPECT_EQ(form.windowTitle(), "KVX-4000 Series   Com Port: 3  / Baud Rate: 9600");
    EXPECT_TRUE(form.findChild<QWidget*>("MainViewPan")->isEnabled());
    EXPECT_TRUE(form.findChild<QDialog*>("ComPortPanel")->isHidden());
    EXPECT_EQ(form.findChild<QLabel*>("TypeLab")->text(), "KVX-4100");
    EXPECT_EQ(form.findChild<QLabel*>("FreqTypeLab")->text(), "  10 Hz - 100 KHz");
    // Both sweep ends are set to the model's top frequency of 100.
    EXPECT_EQ(form.program().sweepPanel().fields().end, "100");
    EXPECT_EQ(form.program().listSweepSetup().end, "100");
    const std::vector<std::string> lines = linesReceived();
    ASSERT_FALSE(lines.empty());
    // Identification is the first thing sent on a new link.
    EXPECT_EQ(lines.front(), "*IDN?");

    // A second Ok keeps the connection and does not identify again.
    port.instrument().clearReceived();
    connect();
    // The second Ok only warns that the port is already open, and the link stays up.
    EXPECT_EQ(dialogs.warnings(), std::vector<std::string>{"Com port have been opened!"});
    EXPECT_TRUE(linesReceived().empty());
}

TEST_F(LcrFormTest, CancelBeforeAnyConnectionLeavesThePanelsDisabled) {
    form.openSettings();
    EXPECT_FALSE(form.findChild<QDialog*>("ComPortPanel")->isHidden());
    // The List Setup panel is also disabled while the settings panel is open before any link.
    EXPECT_FALSE(form.findChild<QWidget*>("ListSetupPan")->isEnabled());
    form.findChild<QPushButton*>("ComCancelBtn")->click();
    EXPECT_TRUE(form.findChild<QDialog*>("ComPortPanel")->isHidden());
    for (const char* panel : {"MainViewPan", "ListMeasPan", "ListSetupPan", "SweepGraphPan"}) {
        EXPECT_FALSE(form.findChild<QWidget*>(panel)->isEnabled()) << panel;
    }
    EXPECT_EQ(form.windowTitle(), "KVX-4000 Series");
}

TEST_F(LcrFormTest, EnterInThePortListActsAsOk) {
    form.openSettings();
    auto* ports = form.findChild<QComboBox*>("SetComPort");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return in the port list acts as Ok with the default choices, which the title shows as port 1
    // at 115200.
    QApplication::sendEvent(ports, &enter);
    EXPECT_TRUE(form.program().link().state().LinkConnected);
    EXPECT_EQ(form.windowTitle(), "KVX-4000 Series   Com Port: 1  / Baud Rate: 115200");
}

TEST_F(LcrFormTest, PowerKeySwitchesThePanelOnAndOff) {
    connect();
    form.findChild<QToolButton*>("PowerBtn")->click();
    EXPECT_TRUE(form.program().link().state().PowerOn);
    EXPECT_FALSE(form.findChild<QWidget*>("LockCompIma")->isHidden());
    EXPECT_FALSE(form.findChild<QWidget*>("View1Ima")->isHidden());
    // The key's picture turns green when the panel is on and white when it is off.
    EXPECT_EQ(form.screen().control("PowerBtn").picture, "Power_Green.bmp");

    // Clearing keeps only the lines sent by switching off.
    port.instrument().clearReceived();
    form.findChild<QToolButton*>("PowerBtn")->click();
    EXPECT_FALSE(form.program().link().state().PowerOn);
    EXPECT_TRUE(form.findChild<QWidget*>("LockCompIma")->isHidden());
    EXPECT_EQ(form.screen().control("PowerBtn").picture, "Power_White.bmp");
    const std::vector<std::string> lines = linesReceived();
    ASSERT_FALSE(lines.empty());
    // Switching off sends the measurement page first and releases the key lock last.
    EXPECT_EQ(lines.front(), "DISP:PAGE MEAS");
    EXPECT_EQ(lines.back(), "SYST:KEYLOCK OFF");
}

TEST_F(LcrFormTest, QuitWithAnOpenPortHandsTheInstrumentBack) {
    connect();
    form.show();
    port.instrument().clearReceived();
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(form.close());
    // Quitting with a link sends the same two lines as switching the panel off, then closes the
    // port.
    EXPECT_EQ(linesReceived(), (std::vector<std::string>{"DISP:PAGE MEAS", "SYST:KEYLOCK OFF"}));
    EXPECT_FALSE(port.isOpen());
}

TEST_F(LcrFormTest, AnInstrumentThatDropsOffWarnsOnceAndCanBeReconnected) {
    connect();
    form.findChild<QToolButton*>("PowerBtn")->click();
    port.unplug();
    // A second of virtual time lets polling notice that the instrument is gone.
    clock.runFor(1000);
    EXPECT_EQ(dialogs.warnings(), std::vector<std::string>{"''KVX-4100'' ComPort Off_Line !"});
    // Off-line drops the port from the title and disables only the main panel. The List Meas panel
    // stays enabled.
    EXPECT_EQ(form.windowTitle(), "KVX-4000 Series");
    EXPECT_FALSE(form.findChild<QWidget*>("MainViewPan")->isEnabled());
    EXPECT_TRUE(form.findChild<QWidget*>("ListMeasPan")->isEnabled());
    EXPECT_FALSE(form.program().link().state().PowerOn);

    port.plugIn();
    clock.runFor(1000);
    // Plugging back in while disconnected gives no second warning. The link has to be made again
    // by hand.
    EXPECT_EQ(dialogs.warnings().size(), 1u);  // a change while disconnected shows nothing
    connect();
    EXPECT_TRUE(form.program().link().state().LinkConnected);
    EXPECT_EQ(form.windowTitle(), "KVX-4000 Series   Com Port: 3  / Baud Rate: 9600");
}

TEST_F(LcrFormTest, OffLineLeavesThePanelDarkWithItsModelAndNoReadingInView) {
    connect();
    form.findChild<QToolButton*>("PowerBtn")->click();
    for (const std::string& field : panel::kReadingValueFields) {
        // Readings are filled first so that off-line can be seen to blank them.
        form.screen().setText(field, " 4.70000");
    }
    port.unplug();
    clock.runFor(1000);

    EXPECT_FALSE(form.findChild<QWidget*>("MainViewPan")->isEnabled());
    for (const std::string& name : panel::kScreenPanels) {
        EXPECT_TRUE(form.findChild<QWidget*>(QString::fromStdString(name))->isHidden()) << name;
    }
    for (int n = 1; n <= 8; ++n) {
        EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("View%1Ima").arg(n))->isHidden()) << n;
    }
    EXPECT_TRUE(form.findChild<QWidget*>("LockCompIma")->isHidden());
    EXPECT_EQ(form.screen().control("PowerBtn").picture, "Power_White.bmp");
    // The model label is kept while the rest of the panel goes dark.
    EXPECT_EQ(form.findChild<QLabel*>("TypeLab")->text(), "KVX-4100");
    for (const std::string& field : panel::kReadingValueFields) {
        EXPECT_EQ(form.findChild<QLabel*>(QString::fromStdString(field))->text(), "") << field;
    }
}

TEST_F(LcrFormTest, ConsoleSendsALineAndShowsTheRawAnswer) {
    connect();
    auto* send = form.findChild<QLineEdit*>("mSend");
    auto* receive = form.findChild<QPlainTextEdit*>("mReceive");
    EXPECT_EQ(form.findChild<QComboBox*>("SendComboBox")->count(), 188);

    // The leading space reaches the instrument unchanged.
    send->setText(" *IDN?");
    form.findChild<QPushButton*>("btnSend")->click();
    // 200 units of virtual time let the answer arrive in the receive box.
    clock.runFor(200);
    EXPECT_EQ(port.instrument().received().back().text, " *IDN?");
    EXPECT_TRUE(receive->toPlainText().startsWith("KVX4100,"))
        << receive->toPlainText().toStdString();

    // Clear empties the receive box.
    form.findChild<QPushButton*>("SendClearBtn")->click();
    EXPECT_TRUE(receive->toPlainText().isEmpty());

    send->setText("FREQ?");
    form.findChild<QPushButton*>("btnSend")->click();
    send->clear();
    // Up recalls earlier lines, newest first: "FREQ?" and then " *IDN?".
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(send, &up);
    EXPECT_EQ(send->text(), "FREQ?");
    QApplication::sendEvent(send, &up);
    EXPECT_EQ(send->text(), " *IDN?");
}

TEST_F(LcrFormTest, TheConsoleHistoryKeepsAnAnswerThatPollsReplaced) {
    connect();
    // With the panel on, the measurement display polls on the poll timer.
    form.findChild<QToolButton*>("PowerBtn")->click();  // MEAS DISPLAY polls
    ASSERT_TRUE(form.program().lcrTimer().isActive());
    auto* send = form.findChild<QLineEdit*>("mSend");
    auto* receive = form.findChild<QPlainTextEdit*>("mReceive");
    auto* history = form.findChild<QPlainTextEdit*>("mHistory");
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isReadOnly());

    send->setText("*IDN?");
    form.findChild<QPushButton*>("btnSend")->click();
    // A second of polling overwrites the receive box with poll answers, while the history keeps
    // every exchange.
    clock.runFor(1000);
    EXPECT_FALSE(receive->toPlainText().startsWith("KVX4100,"));  // a poll answer replaced it
    const QStringList lines = history->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 3);
    const auto sent = std::find_if(lines.begin(), lines.end(),
                                   [](const QString& l) { return l.endsWith(" Sent     *IDN?"); });
    ASSERT_NE(sent, lines.end());
    ASSERT_NE(std::next(sent), lines.end());
    EXPECT_TRUE(std::next(sent)->contains(" Received KVX4100,")) << std::next(sent)->toStdString();
    // The last history line is the console log's own formatting of its last entry.
    EXPECT_EQ(lines.back(), QString::fromStdString(form.program().console().log().line(
                                form.program().console().log().entries().back())));

    // Clear empties the history as well as the receive box.
    form.findChild<QPushButton*>("SendClearBtn")->click();
    EXPECT_TRUE(history->toPlainText().isEmpty());
}

TEST(ConsolePanelTest, NothingReachesAPanelThatIsGone) {
    seams::VirtualClock clock;
    sim::SimulatedPort port(clock);
    seams::ScriptedDialogs dialogs;
    QTemporaryDir root;
    TLCRForm form(FormContext{clock, port, dialogs,
                              shell::FixedFoldersUnder(root.path().toStdString()),
                              [](const std::string&) { return QPixmap(8, 8); }});
    // With the console panel deleted, incoming text must still be logged without touching any
    // widget. One entry is recorded.
    delete form.findChild<QWidget*>("ConsolePan");
    form.program().link().receiveText.notify("KVX4100,V1.02\n");
    EXPECT_EQ(form.program().console().log().entries().size(), 1u);
}

TEST(AccessibleIdsTest, DescribeEveryNamedWidgetByItsNameWhenAsked) {
    // The variable is read when installIfRequested is called, so unsetting it afterwards leaves
    // the install in place.
    qputenv(AccessibleIds::kVariable, "1");
    AccessibleIds::installIfRequested();
    qunsetenv(AccessibleIds::kVariable);
    QWidget window;
    auto* button = new QPushButton("Ok", &window);
    button->setObjectName("ComtOkBtn");
    window.show();
    // After show, a named widget's accessible description is its object name.
    EXPECT_EQ(button->accessibleDescription(), "ComtOkBtn");
}

}  // namespace
}  // namespace kvx::app
