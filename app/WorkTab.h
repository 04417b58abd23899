#pragma once

#include <QWidget>

namespace kvx::app {

// A list or sweep tab: its panel, named after the tab, and the "Main View "
// button that leads back to the front panel.
class WorkTab final : public QWidget {
    Q_OBJECT
  public:
    WorkTab(const char* panelName, const char* mainViewButtonName, QWidget* parent);

  signals:
    void mainViewRequested();
};

}  // namespace kvx::app
