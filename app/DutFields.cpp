#include "app/DutFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace kvx::app {

namespace {

// At least `minimumWidth` and wide enough for its "optional" hint, more where
// the tab has room.
QLineEdit* Edit(const QString& name, const QString& label, int minimumWidth, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setMaxLength(DutFields::kMaxLength);
    const QString hint = QStringLiteral("optional");
    edit->setPlaceholderText(hint);
    // The frame and the text margins of the style take about a dozen pixels.
    constexpr int kFrameAndMargins = 14;
    edit->setMinimumWidth(
        std::max(minimumWidth, edit->fontMetrics().horizontalAdvance(hint) + kFrameAndMargins));
    return edit;
}

}  // namespace

DutFields::DutFields(run::RunRecording& recording, const QString& prefix, QWidget* parent)
    : QWidget(parent), recording_(recording) {
    setObjectName(prefix + QStringLiteral("DutPan"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    serial_ =
        Edit(prefix + QStringLiteral("DutSerialEdit"), QStringLiteral("DUT Serial"), 72, this);
    lot_ = Edit(prefix + QStringLiteral("DutLotEdit"), QStringLiteral("Lot"), 44, this);
    auto* serialLabel = new QLabel(QStringLiteral("DUT Serial"), this);
    serialLabel->setObjectName(prefix + QStringLiteral("DutSerialLab"));
    serialLabel->setBuddy(serial_);
    auto* lotLabel = new QLabel(QStringLiteral("Lot"), this);
    lotLabel->setObjectName(prefix + QStringLiteral("DutLotLab"));
    lotLabel->setBuddy(lot_);
    row->addWidget(serialLabel);
    row->addWidget(serial_, 3);
    row->addWidget(lotLabel);
    row->addWidget(lot_, 2);

    const auto store = [this] { recording_.setDut({serial_->text(), lot_->text()}); };
    connect(serial_, &QLineEdit::textEdited, this, store);
    connect(lot_, &QLineEdit::textEdited, this, store);
    // Blanks around a value are not kept: the edit shows what a run records.
    connect(serial_, &QLineEdit::editingFinished, this, &DutFields::showDut);
    connect(lot_, &QLineEdit::editingFinished, this, &DutFields::showDut);
    dutChanged_ = recording_.dutChanged.subscribe([this] {
        if (!serial_->hasFocus() && !lot_->hasFocus()) showDut();
    });
    showDut();
}

void DutFields::showDut() {
    const run::DutIdentity& dut = recording_.dut();
    if (serial_->text() != dut.serial) serial_->setText(dut.serial);
    if (lot_->text() != dut.lot) lot_->setText(dut.lot);
}

}  // namespace kvx::app
