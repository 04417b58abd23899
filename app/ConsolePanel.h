#pragma once

#include "link/Console.h"
#include "link/Link.h"
#include "seams/HandlerQueue.h"

#include <QWidget>

class QLineEdit;

namespace kvx::app {

// The command console below the panel: a line to send, the catalogue of
// commands, "Send ", "Receive", "Clear", the receive box and the four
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
    link::Console& console_;
    QLineEdit* sendEdit_ = nullptr;
};

}  // namespace kvx::app
