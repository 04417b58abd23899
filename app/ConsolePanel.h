#pragma once

#include "link/Console.h"
#include "link/Link.h"
#include "seams/HandlerQueue.h"
#include "seams/Notifier.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace kvx::app {

// The command console below the panel: a line to send, the catalogue of
// commands, "Send ", "Receive", "Clear", the receive box, the history of
// what was sent and shown (mHistory, selectable for copying) and the four
// reading edits. Up and Down in the line recall the lines sent before.
class ConsolePanel final : public QWidget {
    Q_OBJECT
  public:
    // The buttons' handlers run through `handlers`, one at a time with the window's others.
    ConsolePanel(link::Console& console, link::Link& link, seams::HandlerQueue& handlers,
                 QWidget* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void appendToHistory(const link::ConsoleLog::Entry& entry);

    link::Console& console_;
    QLineEdit* sendEdit_ = nullptr;
    QPlainTextEdit* receive_ = nullptr;
    QPlainTextEdit* history_ = nullptr;
    seams::Subscription receiveText_;
    seams::Subscription historyAdded_;
    seams::Subscription historyCleared_;
};

}  // namespace kvx::app
