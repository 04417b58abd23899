/*
 * Builds the console grid and ties it to a link::Console and to the link's receive text. The
 * history box is filled first from the entries already in the log, then kept in step by the log's
 * added and cleared notifiers. The receive box is replaced with each text the link publishes. Send
 * and Receive run their console call through the HandlerQueue, while Clear calls the console
 * directly. The three subscriptions are held in members.
 */
#include "app/ConsolePanel.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kvx::app {

ConsolePanel::ConsolePanel(link::Console& console, link::Link& link, seams::HandlerQueue& handlers,
                           QWidget* parent)
    : QWidget(parent), console_(console) {
    setObjectName("ConsolePan");
    auto* grid = new QGridLayout(this);

    auto* sendLab = new QLabel("Send Text  ", this);
    sendEdit_ = new QLineEdit(this);
    sendEdit_->setObjectName("mSend");
    sendLab->setBuddy(sendEdit_);
    auto* catalogue = new QComboBox(this);
    catalogue->setObjectName("SendComboBox");
    for (std::string_view entry : link::CommandCatalogue()) {
        catalogue->addItem(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    }
    auto* sendBtn = new QPushButton("Send ", this);
    sendBtn->setObjectName("btnSend");
    auto* receiveBtn = new QPushButton("Receive", this);
    receiveBtn->setObjectName("btnReceive");
    auto* clearBtn = new QPushButton("Clear", this);
    clearBtn->setObjectName("SendClearBtn");
    receive_ = new QPlainTextEdit(this);
    receive_->setObjectName("mReceive");
    receive_->setReadOnly(true);
    receive_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    receive_->setFixedHeight(90);
    auto* historyLab = new QLabel("History", this);
    history_ = new QPlainTextEdit(this);
    history_->setObjectName("mHistory");
    history_->setReadOnly(true);
    history_->setLineWrapMode(QPlainTextEdit::NoWrap);
    history_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The widget keeps at most kCapacity lines, dropping the oldest first, matching the log's
    // capacity constant.
    history_->setMaximumBlockCount(static_cast<int>(link::ConsoleLog::kCapacity));
    history_->setFixedHeight(120);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    history_->setFont(fixed);
    historyLab->setBuddy(history_);

    grid->addWidget(sendLab, 0, 0);
    grid->addWidget(sendEdit_, 0, 1);
    grid->addWidget(catalogue, 0, 2);
    grid->addWidget(sendBtn, 0, 3);
    grid->addWidget(receiveBtn, 0, 4);
    grid->addWidget(clearBtn, 0, 5);
    grid->addWidget(receive_, 1, 0, 1, 6);
    grid->addWidget(historyLab, 2, 0, 1, 6);
    grid->addWidget(history_, 3, 0, 1, 6);

    // Four read-only reading edits, each captioned, in one row below the history; this constructor
    // only creates and names them.
    const char* const edits[][2] = {{"Primary ", "PrimaryEdit"},
                                    {"Second", "SecondEdit"},
                                    {"Mon1", "Mon1Edit"},
                                    {"Mon2", "Mon2Edit"}};
    auto* readings = new QHBoxLayout;
    for (const auto& [caption, name] : edits) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        label->setBuddy(edit);
        readings->addWidget(label);
        readings->addWidget(edit);
    }
    grid->addLayout(readings, 4, 0, 1, 6);

    sendEdit_->installEventFilter(this);
    receiveText_ = link.receiveText.subscribe(
        [this](const std::string& text) { receive_->setPlainText(QString::fromStdString(text)); });
    // The panel may be built after lines were already logged, so those are replayed before live
    // additions are taken from the notifier.
    for (const link::ConsoleLog::Entry& entry : console_.log().entries()) appendToHistory(entry);
    historyAdded_ = console_.log().added.subscribe(
        [this](const link::ConsoleLog::Entry& entry) { appendToHistory(entry); });
    historyCleared_ = console_.log().cleared.subscribe([this] { history_->clear(); });
    // `handlers` is captured by reference, so the queue must outlive the panel; the line's text is
    // read when the queued handler runs, not at the click.
    const auto send = [this, &handlers] {
        handlers.run([this] { console_.send(sendEdit_->text().toStdString()); });
    };
    connect(sendBtn, &QPushButton::clicked, this, send);
    connect(sendEdit_, &QLineEdit::returnPressed, this, send);
    connect(receiveBtn, &QPushButton::clicked, this,
            [this, &handlers] { handlers.run([this] { console_.receive(); }); });
    // Unlike Send and Receive, Clear does not go through the handler queue.
    connect(clearBtn, &QPushButton::clicked, this, [this] { console_.clear(); });
}

// Each entry is formatted by the log's own line(), so the box shows the text the log renders.
void ConsolePanel::appendToHistory(const link::ConsoleLog::Entry& entry) {
    history_->appendPlainText(QString::fromStdString(console_.log().line(entry)));
}

bool ConsolePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sendEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up asks the history for an older line and Down for a newer one, each given the current
        // text; the key is consumed, so the line edit's own cursor movement does not act on it.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const std::string current = sendEdit_->text().toStdString();
            const std::string recalled = key == Qt::Key_Up ? console_.history().older(current)
                                                           : console_.history().newer(current);
            sendEdit_->setText(QString::fromStdString(recalled));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kvx::app
