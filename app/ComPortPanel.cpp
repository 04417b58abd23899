/*
 * Builds the modal "Setting" dialog: a combo with one entry per COM number in the port range, each
 * followed by the name the deviceName callback gives it, and a grid of radio buttons, one per link
 * baud rate. Ok, Enter in the port combo, Cancel, Escape and the title bar's close all report
 * through the onOk and onCancel callbacks, with the chosen indices for Ok. The dialog itself
 * neither closes nor applies the choice.
 */
#include "app/ComPortPanel.h"

#include "link/LinkRules.h"
#include "seams/Port.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvx::app {

ComPortPanel::ComPortPanel(std::function<std::string(int)> deviceName, QWidget* parent)
    : QDialog(parent), deviceName_(std::move(deviceName)) {
    setObjectName("ComPortPanel");
    setWindowTitle("Setting");
    setWindowModality(Qt::ApplicationModal);

    auto* communication = new QGroupBox("Communication", this);
    communication->setObjectName("CommunicationGroup");
    auto* portRow = new QHBoxLayout(communication);
    auto* portLab = new QLabel("Com Port", communication);
    ports_ = new QComboBox(communication);
    ports_->setObjectName("SetComPort");
    ports_->setMinimumWidth(260);
    portLab->setBuddy(ports_);
    ports_->installEventFilter(this);
    portRow->addWidget(portLab);
    portRow->addWidget(ports_, 1);
    refreshDevices();

    auto* baudGroup = new QGroupBox("Baud Rate", this);
    baudGroup->setObjectName("BaudRateGroup");
    auto* baudGrid = new QGridLayout(baudGroup);
    bauds_ = new QButtonGroup(this);
    // Button ids are the indices into kBaudRates, so baudIndex returns the checked rate's index;
    // with eight rates the grid is two rows of four.
    for (int i = 0; i < static_cast<int>(link::kBaudRates.size()); ++i) {
        const QString rate = QString::number(link::kBaudRates[static_cast<std::size_t>(i)]);
        auto* radio = new QRadioButton(rate, baudGroup);
        radio->setObjectName(QStringLiteral("Baud%1Radio").arg(rate));
        bauds_->addButton(radio, i);
        baudGrid->addWidget(radio, i / 4, i % 4);  // four columns
    }
    // The last rate in kBaudRates is checked at start, so a fresh panel opens with a rate chosen.
    bauds_->button(static_cast<int>(link::kBaudRates.size()) - 1)->setChecked(true);

    auto* ok = new QPushButton("Ok", this);
    ok->setObjectName("ComtOkBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("ComCancelBtn");
    connect(ok, &QPushButton::clicked, this, [this] {
        if (onOk) onOk(portIndex(), baudIndex());
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel) onCancel();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(communication);
    column->addWidget(baudGroup);
    column->addLayout(buttons);
}

void ComPortPanel::refreshDevices() {
    // The index, not the text, survives the refresh: the list always has one entry per number from
    // kFirstNumber to kLastNumber, so an index keeps naming the same COM number when its device
    // name changes; -1, from the still-empty combo in the constructor, falls back to the first
    // entry.
    const int chosen = ports_->currentIndex();
    ports_->clear();
    for (int number = seams::Port::kFirstNumber; number <= seams::Port::kLastNumber; ++number) {
        const std::string device = deviceName_ ? deviceName_(number) : std::string();
        QString text = QString::number(number);
        if (!device.empty()) text += QStringLiteral("   ") + QString::fromStdString(device);
        ports_->addItem(text);
    }
    ports_->setCurrentIndex(chosen < 0 ? 0 : chosen);
}

int ComPortPanel::portIndex() const { return ports_->currentIndex(); }
int ComPortPanel::baudIndex() const { return bauds_->checkedId(); }

// QDialog::reject is not called, so the dialog does not hide itself; whatever onCancel does
// decides that.
void ComPortPanel::reject() {
    // The title bar's close and Escape act as "Cancel".
    if (onCancel) onCancel();
}

bool ComPortPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ports_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter in the combo is consumed here and confirms like Ok, instead of reaching
        // the combo or the default button as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (onOk) onOk(portIndex(), baudIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kvx::app
