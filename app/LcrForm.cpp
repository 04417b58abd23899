#include "app/LcrForm.h"

#include "app/AboutBox.h"
#include "app/FrontPanel.h"
#include "app/ScreenRenderer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kvx {

namespace {
constexpr int kPollIntervalAtStart = 100;
constexpr int kStepInterval = 10;
}  // namespace

TLCRForm::TLCRForm(FormContext context)
    : context_(std::move(context)),
      lcrTimer_(context_.clock.createTimer()),
      stepTimer_(context_.clock.createTimer()) {
    setObjectName("LCRForm");
    setWindowTitle(kCaption);
    // Close and minimise only: the window keeps its size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    lcrTimer_->setInterval(kPollIntervalAtStart);
    stepTimer_->setInterval(kStepInterval);
    stepTimer_->setSingleShot(true);

    buildMenu();
    buildPages();
    buildConsole();
    renderer_ = std::make_unique<ScreenRenderer>(screen_, *lcrPanel_, context_.pictures);
    frontPanel_->loadPictures();

    resize(1150, 590);
    setFixedSize(sizeHint().expandedTo(QSize(1102, 534 + menuBar()->sizeHint().height())));
}

TLCRForm::~TLCRForm() = default;

void TLCRForm::buildMenu() {
    QAction* setting = menuBar()->addAction("Setting");
    setting->setObjectName("SettingMenu");
    QAction* about = menuBar()->addAction("About");
    about->setObjectName("AboutMenu");
    connect(about, &QAction::triggered, this, &TLCRForm::showAbout);
    QAction* console = menuBar()->addAction("Console");
    console->setObjectName("ConsoleMenu");
    connect(console, &QAction::triggered, this, &TLCRForm::toggleConsole);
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
    lcrPanel_->setFixedSize(1102, 534);
    column->addWidget(lcrPanel_);

    pages_ = new QTabWidget(lcrPanel_);
    pages_->setObjectName("LCRPag");
    pages_->setGeometry(0, 0, 1102, 534);

    frontPanel_ = new FrontPanel(context_.pictures, pages_);
    frontPanel_->setEnabled(false);
    pages_->addTab(frontPanel_, "Main View");
    pages_->addTab(buildWorkTab("ListMeasPan", "MeasDispBtn"), "List Meas");
    pages_->addTab(buildWorkTab("ListSetupPan", "ListSetupMeasDispBtn"), "List Setup");
    pages_->addTab(buildWorkTab("SweepGraphPan", "SweepGraphMeasDispBtn"), "Sweep Graph");
    auto* report = new QWidget(pages_);
    report->setObjectName("GraphReportPan");
    pages_->addTab(report, "Graph Report");
    setWorkTabsVisible(false);
    pages_->setTabVisible(kTabGraphReport, false);
    pages_->setCurrentIndex(kTabMainView);
    connect(pages_, &QTabWidget::currentChanged, this, &TLCRForm::onTabChanged);
}

QWidget* TLCRForm::buildWorkTab(const char* panelName, const char* mainViewButton) {
    auto* tab = new QWidget(pages_);
    tab->setObjectName(panelName);
    auto* button = new QPushButton("Main View ", tab);
    button->setObjectName(mainViewButton);
    button->setGeometry(8, 8, 110, 30);
    connect(button, &QPushButton::clicked, this, &TLCRForm::returnToMainView);
    return tab;
}

void TLCRForm::buildConsole() {
    consolePanel_ = new QWidget(centralWidget());
    consolePanel_->setObjectName("ConsolePan");
    auto* grid = new QGridLayout(consolePanel_);

    auto* sendLab = new QLabel("Send Text  ", consolePanel_);
    auto* send = new QLineEdit(consolePanel_);
    send->setObjectName("mSend");
    sendLab->setBuddy(send);
    auto* catalogue = new QComboBox(consolePanel_);
    catalogue->setObjectName("SendComboBox");
    auto* sendBtn = new QPushButton("Send ", consolePanel_);
    sendBtn->setObjectName("btnSend");
    auto* receiveBtn = new QPushButton("Receive", consolePanel_);
    receiveBtn->setObjectName("btnReceive");
    auto* clearBtn = new QPushButton("Clear", consolePanel_);
    clearBtn->setObjectName("SendClearBtn");
    auto* receive = new QPlainTextEdit(consolePanel_);
    receive->setObjectName("mReceive");
    receive->setReadOnly(true);
    receive->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    receive->setFixedHeight(90);

    grid->addWidget(sendLab, 0, 0);
    grid->addWidget(send, 0, 1);
    grid->addWidget(catalogue, 0, 2);
    grid->addWidget(sendBtn, 0, 3);
    grid->addWidget(receiveBtn, 0, 4);
    grid->addWidget(clearBtn, 0, 5);
    grid->addWidget(receive, 1, 0, 1, 6);

    const char* const edits[][2] = {{"Primary ", "PrimaryEdit"},
                                    {"Second", "SecondEdit"},
                                    {"Mon1", "Mon1Edit"},
                                    {"Mon2", "Mon2Edit"}};
    auto* readings = new QHBoxLayout;
    for (const auto& [caption, name] : edits) {
        auto* label = new QLabel(caption, consolePanel_);
        auto* edit = new QLineEdit(consolePanel_);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        label->setBuddy(edit);
        readings->addWidget(label);
        readings->addWidget(edit);
    }
    grid->addLayout(readings, 2, 0, 1, 6);

    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(consolePanel_);
    consolePanel_->hide();
}

void TLCRForm::toggleConsole() {
    consolePanel_->setVisible(!consolePanel_->isVisible());
    setFixedSize(QWidget::sizeHint());
}

void TLCRForm::setWorkTabsVisible(bool visible) {
    pages_->setTabVisible(kTabListMeas, visible);
    pages_->setTabVisible(kTabListSetup, visible);
    pages_->setTabVisible(kTabSweepGraph, visible);
}

void TLCRForm::onTabChanged(int index) {
    lastTab_ = index;
    const TabChangeOutcome outcome = GuardTabChange(index, openPanels_, run_, context_.dialogs);
    if (outcome.resetSweepResultTab) openPanels_.sweepResultTab = 0;
    if (outcome.returnToTab) {
        QSignalBlocker quiet(pages_);
        pages_->setCurrentIndex(*outcome.returnToTab);
        lastTab_ = *outcome.returnToTab;
        return;
    }
    if (outcome.newPage) panel_.page = *outcome.newPage;
    if (outcome.focusMainGroup) pages_->widget(index)->setFocus();
}

void TLCRForm::returnToMainView() {
    if (run_.entryErrorPending) return;
    {
        QSignalBlocker quiet(pages_);
        pages_->setTabVisible(kTabMainView, true);
        pages_->setCurrentIndex(kTabMainView);
        lastTab_ = kTabMainView;
        setWorkTabsVisible(false);
    }
    panel_.page = kPageMeasDisplay;
}

void TLCRForm::showAbout() {
    TAboutBox about(context_.pictures("AboutBanner.bmp"), this);
    about.exec();
}

void TLCRForm::closeEvent(QCloseEvent* event) {
    if (!ConfirmQuit(run_, context_.dialogs)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace kvx
