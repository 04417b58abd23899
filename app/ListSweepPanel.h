#pragma once

#include "list/ListSweepGenerator.h"

#include <QFrame>
#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvx::app {

// SweepNomEditKeyPress, the key filter of the nominal edits: digits, "-"
// and "." pass; any other character is dropped with a beep, backspace too.
class NominalKeyFilter final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "Set List Sweep" (ListSweepPan), the overlay of the List Setup tab that
// writes a sweep into the step table. Its controls render the generator's
// fields and forward every change, leave and Enter to it.
class ListSweepPanel final : public QFrame {
    Q_OBJECT
  public:
    ListSweepPanel(list::ListSweepGenerator& generator, QWidget* parent);

    // Shows the panel over the tab with the fields as they are now.
    void showPanel();

  signals:
    // The panel closed: by Ok after generating (the first new step's row)
    // or by Cancel (-1).
    void closed(int firstNewRow);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void sync();
    void placeButtons(bool belowNominal);
    void runCheck(QLineEdit* edit, sweep::CheckTrigger trigger);
    void focus(list::ListSweepFocus target);
    void onOk();
    void onCancel();
    void hidePanel();

    list::ListSweepGenerator& generator_;
    QButtonGroup* typeGroup_ = nullptr;
    QLineEdit* startEdit_ = nullptr;
    QLineEdit* endEdit_ = nullptr;
    QLineEdit* pointEdit_ = nullptr;
    QLineEdit* desEdit_ = nullptr;
    QComboBox* funBox_ = nullptr;
    QComboBox* freqTypeBox_ = nullptr;
    QLineEdit* freqEdit_ = nullptr;
    QComboBox* levelTypeBox_ = nullptr;
    QLineEdit* levelEdit_ = nullptr;
    QComboBox* limitTypeBox_ = nullptr;
    QComboBox* limitModeBox_ = nullptr;
    QComboBox* spacingBox_ = nullptr;
    QComboBox* mon1Box_ = nullptr;
    QComboBox* mon2Box_ = nullptr;
    QLineEdit* nomEdit_ = nullptr;
    QComboBox* nomUnitBox_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    std::array<QWidget*, 4> frequencyControls_{};  // type box and edit with their labels
    std::array<QWidget*, 4> levelControls_{};
    std::array<QWidget*, 4> nominalControls_{};
    // A warning box takes the focus from the edit it is about: that must
    // not run the check again.
    bool checking_ = false;
};

}  // namespace kvx::app
