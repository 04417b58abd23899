#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QButtonGroup;
class QComboBox;

namespace kvx::app {

// The "Setting" panel: COM number (with the device each stands for) and
// baud rate. It only collects the choice; the connection logic acts on it.
class ComPortPanel final : public QDialog {
    Q_OBJECT
  public:
    ComPortPanel(std::function<std::string(int)> deviceName, QWidget* parent);

    int portIndex() const;
    int baudIndex() const;
    // Shows the devices as they are now (an adapter may have come or gone).
    void refreshDevices();

    std::function<void(int portIndex, int baudIndex)> onOk;
    std::function<void()> onCancel;

  protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<std::string(int)> deviceName_;
    QComboBox* ports_ = nullptr;
    QButtonGroup* bauds_ = nullptr;
};

}  // namespace kvx::app
