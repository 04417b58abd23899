#pragma once

#include <QObject>

namespace kvx::app {

// With KVX4000_A11Y_IDS=1 every widget that has an object name carries it as
// its accessible description, dialogs included, so external test drivers can
// find controls by the names the program uses.
class AccessibleIds final : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    static constexpr const char* kVariable = "KVX4000_A11Y_IDS";

    // Installs the filter on the application when the variable is set to 1.
    static void installIfRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kvx::app
