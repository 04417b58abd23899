/*
 * The main window. It creates run::Program from the context's parts, handing itself over as the
 * ConnectionView, then builds the menu, tab pages, console, COM-port panel, status line and screen
 * renderer. User actions reach the program through handlers().run, which runs them one at a time.
 * The program answers through the showWorkTab hook and the showingMainView subscription, which
 * swap the Main View for the work tabs and back. Every tab change is first checked by
 * program_->changeTab, which may send the user back to another tab. Teardown removes the views
 * before the program goes.
 */
#include "app/LcrForm.h"

#include "app/AboutBox.h"
#include "app/ComPortPanel.h"
#include "app/ConsolePanel.h"
#include "app/FrontPanel.h"
#include "app/GraphReportTab.h"
#include "app/HistoryWindow.h"
#include "app/ListMeasTab.h"
#include "app/ListSetupTab.h"
#include "app/ScreenRenderer.h"
#include "app/SweepGraphTab.h"
#include "panel/Keys.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kvx::app {

// The order here matters. program_ must exist before buildMenu and buildPages, which read its
// parts. The console joins the layout that buildPages creates. The renderer needs the finished
// central widget, and the front panel made in buildPages gets its pictures last.
TLCRForm::TLCRForm(FormContext context) : context_(std::move(context)) {
    setObjectName("LCRForm");
    setWindowTitle(QString::fromStdString(link::kPlainCaption));
    // Close and minimise only: the window keeps its size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    program_ = std::make_unique<run::Program>(
        run::ProgramContext{context_.clock,
                            context_.port,
                            context_.dialogs,
                            screen_,
                            static_cast<link::ConnectionView&>(*this),
                            {context_.folders.liveLogFolder},
                            context_.folders.listSetupFolder});
    Q_ASSERT(program_->coordinator().wired());
    // The recording is optional: without one in the context, the program's recording is simply not
    // opened.
    if (context_.recording) program_->recording().open(*context_.recording);
    linkWarnings_ = std::make_unique<run::LinkWarnings>(program_->link(), program_->connection(),
                                                        context_.dialogs);
    program_->panelOperations().workTabHooks().showWorkTab = [this](session::Page page) {
        showWorkTab(page);
    };
    showingMainView_ = program_->showingMainView.subscribe([this] { showMainView(); });

    buildMenu();
    buildPages();
    consolePanel_ = new ConsolePanel(program_->console(), program_->link(), program_->handlers(),
                                     centralWidget());
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(consolePanel_);
    consolePanel_->hide();
    buildSettingsPanel();
    buildStatusLine();
    // The screens and the reading edits of the console.
    renderer_ = std::make_unique<ScreenRenderer>(screen_, *centralWidget(), context_.pictures);
    frontPanel_->loadPictures();

    resize(1150, 590);
    // Fixes the window at no less than the pages' 1102 x 534 plus the menu bar. For example, a
    // 22-pixel menu bar gives at least 1102 x 556.
    setFixedSize(sizeHint().expandedTo(QSize(1102, 534 + menuBar()->sizeHint().height())));
}

// Members and Qt children are destroyed only after this body, with program_ going before QWidget
// deletes its children. So the renderer, the central widget and the history window, itself a child
// of this window, are removed explicitly here while the program still exists.
TLCRForm::~TLCRForm() {
    // The tabs talk to the program's parts up to their last breath (a run
    // lets go of its view): they go before the program does.
    renderer_.reset();
    delete takeCentralWidget();
    delete history_;
}

// Below everything else, so no control moves: what a long handler is doing
// while it holds the keys, and on the right what went wrong with the
// results store (a run goes on without it).
void TLCRForm::buildStatusLine() {
    auto* line = new QLabel(statusBar());
    line->setObjectName("WorkStatusLab");
    statusBar()->setObjectName("WorkStatusBar");
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(line, 1);
    seams::WorkStatus& status = program_->link().workStatus();
    // The status line copies the work status text each time the program reports a change.
    workStatusChanged_ = status.changed.subscribe(
        [line, &status] { line->setText(QString::fromStdString(status.text())); });
    auto* results = new QLabel(statusBar());
    results->setObjectName("ResultsStatusLab");
    results->setStyleSheet("color: #b00000;");
    results->setMaximumWidth(700);
    statusBar()->addPermanentWidget(results);
    resultsNotice_ = program_->recording().notice.subscribe([results](const QString& text) {
        // The notice is elided in the middle to 690 pixels, inside the label's 700-pixel maximum,
        // and the full text stays in the tooltip.
        results->setText(QFontMetrics(results->font()).elidedText(text, Qt::ElideMiddle, 690));
        results->setToolTip(text);
    });
}

void TLCRForm::buildSettingsPanel() {
    comPortPanel_ =
        new ComPortPanel([this](int number) { return context_.port.deviceName(number); }, this);
    link::Connection& connection = program_->connection();
    // OK and Cancel reach the connection through handlers().run, like every other user action, and
    // the chosen port and baud are passed as indexes.
    comPortPanel_->onOk = [this, &connection](int portIndex, int baudIndex) {
        program_->handlers().run(
            [&connection, portIndex, baudIndex] { connection.ok(portIndex, baudIndex); });
    };
    comPortPanel_->onCancel = [this, &connection] {
        program_->handlers().run([&connection] { connection.cancel(); });
    };
}

void TLCRForm::onKey(const QString& name) {
    // Object names with no matching instrument key are ignored.
    if (const std::optional<panel::Key> key = panel::KeyOfControl(name.toStdString())) {
        program_->handlers().run([this, key = *key] { program_->frontPanel().pressKey(key); });
    }
}

void TLCRForm::openSettings() {
    program_->handlers().run([this] {
        // The device list is refreshed inside the same handler, just before the settings open.
        comPortPanel_->refreshDevices();
        program_->connection().openSettings();
    });
}

void TLCRForm::setSettingsPanelVisible(bool visible) { comPortPanel_->setVisible(visible); }

void TLCRForm::setWorkingPanelsEnabled(bool enabled) {
    // The working panels are the front panel, List Meas, List Setup and Sweep Graph; the Graph
    // Report tab is not among them.
    for (QWidget* panel : workingPanels_) panel->setEnabled(enabled);
}

void TLCRForm::setMainViewEnabled(bool enabled) { frontPanel_->setEnabled(enabled); }

void TLCRForm::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void TLCRForm::buildMenu() {
    QAction* setting = menuBar()->addAction("Setting");
    setting->setObjectName("SettingMenu");
    connect(setting, &QAction::triggered, this, &TLCRForm::openSettings);
    QAction* about = menuBar()->addAction("About");
    about->setObjectName("AboutMenu");
    connect(about, &QAction::triggered, this, &TLCRForm::showAbout);
    QAction* console = menuBar()->addAction("Console");
    console->setObjectName("ConsoleMenu");
    connect(console, &QAction::triggered, this, &TLCRForm::toggleConsole);
    QAction* history = menuBar()->addAction("History");
    history->setObjectName("HistoryMenu");
    connect(history, &QAction::triggered, this, &TLCRForm::showHistory);
}

void TLCRForm::showHistory() {
    // The history window is created on first use and kept afterwards. Each opening runs find
    // again, so the list shows the runs recorded since.
    if (history_ == nullptr) {
        history_ =
            new HistoryWindow(program_->recording(), context_.dialogs, context_.folders.root, this);
    }
    history_->find();
    history_->show();
    history_->raise();
    history_->activateWindow();
}

void TLCRForm::buildPages() {
    auto* central = new QWidget(this);
    central->setObjectName("LCRFormClient");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    lcrPanel_ = new QWidget(central);
    lcrPanel_->setObjectName("LCRPanel");
    // Its fixed size is the minimum that setFixedSize in the constructor allows for.
    lcrPanel_->setFixedSize(1102, 534);
    column->addWidget(lcrPanel_);

    pages_ = new QTabWidget(lcrPanel_);
    pages_->setObjectName("LCRPag");
    pages_->setGeometry(0, 0, 1102, 534);

    frontPanel_ = new FrontPanel(context_.pictures, pages_);
    // The front panel stays disabled until setMainViewEnabled switches it on.
    frontPanel_->setEnabled(false);
    connect(frontPanel_, &FrontPanel::keyPressed, this, &TLCRForm::onKey);
    auto* listMeas =
        new ListMeasTab(program_->listRun(), program_->listResults(), program_->recording(),
                        context_.folders.listResultFolder, pages_);
    connect(listMeas, &ListMeasTab::mainViewRequested, this, &TLCRForm::returnToMainView);
    auto* listSetup =
        new ListSetupTab(program_->listSetupEditor(), program_->listSweepGenerator(), pages_);
    connect(listSetup, &ListSetupTab::mainViewRequested, this, &TLCRForm::returnToMainView);
    auto* sweepGraph = new SweepGraphTab(
        SweepGraphTabContext{program_->sweepPanel(), program_->sweepTable(), program_->sweepGraph(),
                             program_->runState(), context_.dialogs, program_->fileTimes(),
                             context_.folders.sweepResultFolder, &program_->recording()},
        pages_);
    connect(sweepGraph, &SweepGraphTab::mainViewRequested, this, &TLCRForm::returnToMainView);
    // The runs wait for the instrument: their buttons run one handler at a time.
    connect(sweepGraph, &SweepGraphTab::startRequested, this,
            [this] { program_->handlers().run([this] { program_->sweepRun().StartSweep(); }); });
    connect(sweepGraph, &SweepGraphTab::terminateRequested, this, [this] {
        program_->handlers().run([this] { program_->sweepRun().TerminateSweep(); });
    });
    connect(listMeas, &ListMeasTab::startRequested, this,
            [this] { program_->handlers().run([this] { program_->listRun().Start(); }); });
    connect(listMeas, &ListMeasTab::terminateRequested, this,
            [this] { program_->handlers().run([this] { program_->listRun().Terminate(); }); });
    // List Setup and Sweep Graph are enabled or disabled together, as the List Meas tab reports.
    connect(listMeas, &ListMeasTab::otherPanelsEnabledChanged, this,
            [listSetup, sweepGraph](bool on) {
                listSetup->setEnabled(on);
                sweepGraph->setEnabled(on);
            });
    auto* report =
        new GraphReportTab(program_->sweepGraph(), context_.dialogs, context_.clock, pages_);
    connect(sweepGraph, &SweepGraphTab::previewRequested, report, &GraphReportTab::showPreview);
    workingPanels_ = {frontPanel_, listMeas, listSetup, sweepGraph};
    sweepGraphTab_ = sweepGraph;

    pages_->addTab(frontPanel_, "Main View");
    pages_->addTab(listMeas, "List Meas");
    pages_->addTab(listSetup, "List Setup");
    pages_->addTab(sweepGraph, "Sweep Graph");
    pages_->addTab(report, "Graph Report");
    // At start only Main View is visible. Graph Report is hidden and reached only through the
    // preview.
    setWorkTabsVisible(false);
    pages_->setTabVisible(shell::kTabGraphReport, false);
    pages_->setCurrentIndex(shell::kTabMainView);
    // This is connected after the initial tab is set, so building the pages does not pass a tab
    // change to the program.
    connect(pages_, &QTabWidget::currentChanged, this, &TLCRForm::onTabChanged);
}

void TLCRForm::toggleConsole() {
    consolePanel_->setVisible(!consolePanel_->isVisible());
    // The size is fixed again from the size hint, so the window grows or shrinks with the console.
    setFixedSize(QWidget::sizeHint());
}

void TLCRForm::setWorkTabsVisible(bool visible) {
    pages_->setTabVisible(shell::kTabListMeas, visible);
    pages_->setTabVisible(shell::kTabListSetup, visible);
    pages_->setTabVisible(shell::kTabSweepGraph, visible);
}

void TLCRForm::onTabChanged(int index) {
    // The program decides each change. It may reset the sweep result page, or send the user back
    // to a tab. The bounce happens with signals blocked so it does not come back here. Otherwise
    // the new page may take the focus.
    const shell::TabChangeOutcome outcome = program_->changeTab(index);
    if (outcome.resetSweepResultTab) sweepGraphTab_->showFirstResultPage();
    if (outcome.returnToTab) {
        QSignalBlocker quiet(pages_);
        pages_->setCurrentIndex(*outcome.returnToTab);
        return;
    }
    if (outcome.focusMainGroup) pages_->widget(index)->setFocus();
}

void TLCRForm::showWorkTab(session::Page page) {
    // Signals are blocked, so these programmatic tab switches do not reach onTabChanged and the
    // program.
    QSignalBlocker quiet(pages_);
    pages_->setTabVisible(shell::kTabMainView, false);
    setWorkTabsVisible(true);
    switch (page) {
        case session::Page::ListMeas:
            pages_->setCurrentIndex(shell::kTabListMeas);
            break;
        case session::Page::ListSetup:
            pages_->setCurrentIndex(shell::kTabListSetup);
            break;
        // Any page other than the two list pages opens the Sweep Graph tab.
        default:
            pages_->setCurrentIndex(shell::kTabSweepGraph);
            break;
    }
}

// The tabs themselves switch in showMainView, when the program's showingMainView fires.
void TLCRForm::returnToMainView() { program_->requestMainView(); }

void TLCRForm::showMainView() {
    QSignalBlocker quiet(pages_);
    pages_->setTabVisible(shell::kTabMainView, true);
    pages_->setCurrentIndex(shell::kTabMainView);
    setWorkTabsVisible(false);
}

void TLCRForm::showAbout() {
    TAboutBox about(context_.pictures("AboutBanner.bmp"), this);
    if (const QScreen* shown = QWidget::screen()) {
        // Centres the About box on the screen this window is on, when that screen is known.
        about.move(shown->availableGeometry().center() - about.rect().center());
    }
    about.exec();
}

void TLCRForm::closeEvent(QCloseEvent* event) {
    // If quitting is not confirmed, the close is ignored and the window stays open. Otherwise the
    // program quits before the window closes.
    if (!shell::ConfirmQuit(program_->runState(), context_.dialogs)) {
        event->ignore();
        return;
    }
    program_->quit();
    event->accept();
}

}  // namespace kvx::app
