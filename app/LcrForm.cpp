#include "app/LcrForm.h"

#include "app/AboutBox.h"
#include "app/ComPortPanel.h"
#include "app/FrontPanel.h"
#include "app/ListSetupTab.h"
#include "app/ProgramBridge.h"
#include "app/ScreenRenderer.h"
#include "link/Console.h"
#include "link/Reception.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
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
    wireLink();
    wireConsole();

    resize(1150, 590);
    setFixedSize(sizeHint().expandedTo(QSize(1102, 534 + menuBar()->sizeHint().height())));
}

TLCRForm::~TLCRForm() {
    // The port outlives the window: leave it nothing to call back into.
    context_.port.onCharactersReceived = nullptr;
    context_.port.onLineChanged = nullptr;
}

void TLCRForm::wireLink() {
    bridge_ = std::make_unique<ProgramBridge>(
        ProgramState{panel_, run_, list_, sweepGraph_, listSweep_, screen_, *lcrTimer_});
    link_ = std::make_unique<Link>(context_.port, context_.clock, *lcrTimer_, context_.dialogs,
                                   screen_, *bridge_);
    reception_ = std::make_unique<Reception>(*link_, *bridge_);
    instrument_ = std::make_unique<Instrument>(*link_);
    connection_ =
        std::make_unique<Connection>(*link_, *instrument_, static_cast<ConnectionView&>(*this));
    console_ = std::make_unique<Console>(*link_);

    comPortPanel_ =
        new ComPortPanel([this](int number) { return context_.port.deviceName(number); }, this);
    comPortPanel_->onOk = [this](int portIndex, int baudIndex) {
        connection_->ok(portIndex, baudIndex);
        openPanels_.settings = connection_->settingsOpen();
    };
    comPortPanel_->onCancel = [this] {
        connection_->cancel();
        openPanels_.settings = connection_->settingsOpen();
    };
    connect(frontPanel_, &FrontPanel::keyPressed, this, &TLCRForm::onKey);
}

void TLCRForm::onKey(const QString& name) {
    if (name == QLatin1String("PowerBtn")) instrument_->pressPower();
}

void TLCRForm::openSettings() {
    comPortPanel_->refreshDevices();
    connection_->openSettings();
    openPanels_.settings = connection_->settingsOpen();
}

void TLCRForm::setSettingsPanelVisible(bool visible) { comPortPanel_->setVisible(visible); }

void TLCRForm::setWorkingPanelsEnabled(bool enabled) {
    for (const char* name : {"MainViewPan", "ListMeasPan", "ListSetupPan", "SweepGraphPan"}) {
        findChild<QWidget*>(name)->setEnabled(enabled);
    }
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
    auto* listSetup = new app::ListSetupTab(
        list_, run_, openPanels_, context_.dialogs, context_.folders.listSetupFolder,
        [this] { return link_ ? link_->state().ModelName : std::string(); }, pages_);
    connect(listSetup, &app::ListSetupTab::mainViewRequested, this, &TLCRForm::returnToMainView);
    pages_->addTab(listSetup, "List Setup");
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

void TLCRForm::wireConsole() {
    auto* send = findChild<QLineEdit*>("mSend");
    auto* receive = findChild<QPlainTextEdit*>("mReceive");
    auto* catalogue = findChild<QComboBox*>("SendComboBox");
    for (std::string_view entry : CommandCatalogue()) {
        catalogue->addItem(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    }
    send->installEventFilter(this);
    link_->onReceiveText = [receive](const std::string& text) {
        receive->setPlainText(QString::fromStdString(text));
    };
    connect(findChild<QPushButton*>("btnSend"), &QPushButton::clicked, this,
            [this, send] { console_->send(send->text().toStdString()); });
    connect(send, &QLineEdit::returnPressed, this,
            [this, send] { console_->send(send->text().toStdString()); });
    connect(findChild<QPushButton*>("btnReceive"), &QPushButton::clicked, this,
            [this] { console_->receive(); });
    connect(findChild<QPushButton*>("SendClearBtn"), &QPushButton::clicked, this,
            [this] { console_->clear(); });
}

bool TLCRForm::eventFilter(QObject* watched, QEvent* event) {
    auto* send = qobject_cast<QLineEdit*>(watched);
    if (send != nullptr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const std::string current = send->text().toStdString();
            const std::string recalled = key == Qt::Key_Up ? console_->history().older(current)
                                                           : console_->history().newer(current);
            send->setText(QString::fromStdString(recalled));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
    if (const QScreen* shown = QWidget::screen()) {
        about.move(shown->availableGeometry().center() - about.rect().center());
    }
    about.exec();
}

void TLCRForm::closeEvent(QCloseEvent* event) {
    if (!ConfirmQuit(run_, context_.dialogs)) {
        event->ignore();
        return;
    }
    link_->quit();
    event->accept();
}

}  // namespace kvx
