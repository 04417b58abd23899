#pragma once

#include "run/RunRecording.h"
#include "seams/Notifier.h"

#include <QWidget>

class QLineEdit;

namespace kvx::app {

// "DUT Serial" and "Lot": the part on the fixture, recorded with every run.
// Both run tabs carry one; what is typed in either goes to the recording at
// once and shows in the other. Optional; kept until changed.
class DutFields final : public QWidget {
    Q_OBJECT
  public:
    // `prefix` names the controls: prefix + "DutSerialEdit", prefix + "DutLotEdit".
    DutFields(run::RunRecording& recording, const QString& prefix, QWidget* parent);

    static constexpr int kMaxLength = 64;

  private:
    void showDut();

    run::RunRecording& recording_;
    QLineEdit* serial_ = nullptr;
    QLineEdit* lot_ = nullptr;
    seams::Subscription dutChanged_;
};

}  // namespace kvx::app
