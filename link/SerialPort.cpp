#include "link/SerialPort.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <tuple>

namespace kvx::link {

namespace {

// "ttyUSB10" sorts after "ttyUSB2": the trailing number counts as a number.
std::tuple<std::string, long long, std::string> NaturalKey(const std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    long long number = -1;
    if (digits < name.size() && name.size() - digits <= 9) number = std::stoll(name.substr(digits));
    return {name.substr(0, digits), number, name};
}

bool IsAdapter(const std::string& device) {
    return device.find("USB") != std::string::npos || device.find("ACM") != std::string::npos;
}

std::string OpenErrorText(const std::string& device, QSerialPort::SerialPortError error,
                          const QString& systemText) {
    std::string text = device + ": " + systemText.toStdString();
    if (error != QSerialPort::PermissionError) return text;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QFileInfo info(QString::fromStdString(device));
    if (info.exists() && !(info.isReadable() && info.isWritable())) {
        const std::string group = info.group().isEmpty() ? "dialout" : info.group().toStdString();
        return text + "\nYour user may not use serial devices: add it to the \"" + group +
               "\" group (sudo usermod -aG " + group + " $USER), then log out and in again.";
    }
#endif
    return text + "\nThe port may be in use by another program.";
}

}  // namespace

PortMap::PortMap(const std::vector<std::string>& systemDevices,
                 const std::map<int, std::string>& pins) {
    std::set<std::string> pinned;
    for (const auto& [number, device] : pins) {
        if (number < seams::Port::kFirstNumber || number > seams::Port::kLastNumber) continue;
        devices_[number] = device;
        pinned.insert(device);
    }
    auto next = systemDevices.begin();
    for (int number = seams::Port::kFirstNumber; number <= seams::Port::kLastNumber; ++number) {
        if (devices_.count(number) != 0) continue;
        while (next != systemDevices.end() && pinned.count(*next) != 0) ++next;
        if (next == systemDevices.end()) break;
        devices_[number] = *next++;
    }
}

PortMap PortMap::ForThisMachine(const std::map<int, std::string>& pins) {
#ifdef Q_OS_WIN
    std::map<int, std::string> all = pins;
    for (int number = seams::Port::kFirstNumber; number <= seams::Port::kLastNumber; ++number) {
        all.try_emplace(number, "COM" + std::to_string(number));
    }
    return PortMap({}, all);
#else
    return PortMap(SystemDevices(), pins);
#endif
}

std::vector<std::string> PortMap::SystemDevices() {
    std::vector<std::string> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        devices.push_back(info.systemLocation().toStdString());
    }
    std::sort(devices.begin(), devices.end(), [](const std::string& a, const std::string& b) {
        if (IsAdapter(a) != IsAdapter(b)) return IsAdapter(a);
        return NaturalKey(a) < NaturalKey(b);
    });
    return devices;
}

std::string PortMap::device(int number) const {
    const auto it = devices_.find(number);
    return it == devices_.end() ? std::string() : it->second;
}

PortPins ParsePortPins(const std::vector<std::string>& values) {
    PortPins result;
    for (const std::string& value : values) {
        const std::size_t equals = value.find('=');
        int number = 0;
        const char* first = value.data();
        const char* last = value.data() + (equals == std::string::npos ? 0 : equals);
        const auto [end, status] = std::from_chars(first, last, number);
        if (equals == std::string::npos || status != std::errc() || end != last ||
            number < seams::Port::kFirstNumber || number > seams::Port::kLastNumber ||
            equals + 1 == value.size()) {
            result.error = "--port expects N=PATH with N from 1 to 20, not \"" + value + "\"";
            return result;
        }
        result.pins[number] = value.substr(equals + 1);
    }
    return result;
}

SerialPort::SerialPort(PortMap map, seams::Clock& clock)
    : map_(std::move(map)),
      clock_(clock),
      pinoutTimer_(clock.createTimer()),
      announceTimer_(clock.createTimer()),
      lostTimer_(clock.createTimer()),
      pinsTimer_(clock.createTimer()) {
    pinoutTimer_->setInterval(kPinoutPollMs);
    pinoutTimer_->onTimeout = [this] { checkPinout(); };
    // Notifications leave from the event loop through clock timers, which a
    // wait holds back: never in the middle of a transaction.
    for (seams::Timer* notice : {announceTimer_.get(), lostTimer_.get(), pinsTimer_.get()}) {
        notice->setInterval(0);
        notice->setSingleShot(true);
    }
    announceTimer_->onTimeout = [this] { announceWaiting(); };
    lostTimer_->onTimeout = [this] { releaseLostDevice(); };
    pinsTimer_->onTimeout = [this] {
        if (open_) lineChanged.notify();
    };
    QObject::connect(&serial_, &QSerialPort::readyRead, [this] {
        if (!busy_) announceTimer_->start();
    });
    QObject::connect(&serial_, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError error) { handleError(error); });
}

SerialPort::~SerialPort() {
    pinoutTimer_->stop();
    announceTimer_->stop();
    lostTimer_->stop();
    pinsTimer_->stop();
    QObject::disconnect(&serial_, nullptr, nullptr, nullptr);
}

bool SerialPort::open(int number, std::string& errorText) {
    if (open_) close();
    number_ = number;
    const std::string device = map_.device(number);
    if (device.empty()) {
        errorText = "COM port " + std::to_string(number) +
                    " stands for no serial device on this computer. Choose another port, "
                    "or start the program with --port " +
                    std::to_string(number) + "=DEVICE.";
        return false;
    }
    serial_.setPortName(QString::fromStdString(device));
    serial_.setBaudRate(baud_);
    serial_.setDataBits(QSerialPort::Data8);
    serial_.setParity(QSerialPort::NoParity);
    serial_.setStopBits(QSerialPort::OneStop);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    serial_.clearError();
    if (!serial_.open(QIODevice::ReadWrite)) {
        errorText = OpenErrorText(device, serial_.error(), serial_.errorString());
        serial_.clearError();
        return false;
    }
    // A pseudo-terminal has no modem lines: these fail there and do no harm.
    serial_.setDataTerminalReady(true);
    serial_.setRequestToSend(true);
    serial_.clearError();
    open_ = true;
    lost_ = false;
    dsrDropped_ = false;
    startPinoutWatch();
    return true;
}

void SerialPort::close() {
    pinoutTimer_->stop();
    if (serial_.isOpen()) serial_.close();
    serial_.clearError();
    open_ = false;
    lost_ = false;
    watchingPins_ = false;
    dsrDropped_ = false;
}

void SerialPort::setBaudRate(int baud) {
    baud_ = baud;
    if (serial_.isOpen()) serial_.setBaudRate(baud);
}

void SerialPort::write(std::string_view text) {
    if (!usable()) return;
    busy_ = true;
    serial_.write(text.data(), static_cast<qint64>(text.size()));
    // Hand the text to the system now, for the caller's waits run no socket
    // notifications. What the line does not take at once is waited for as
    // every wait is, through the clock: the window paints, input waits.
    for (int stalledMs = 0; usable() && serial_.bytesToWrite() > 0 && stalledMs < kWriteStallMs;) {
        const qint64 left = serial_.bytesToWrite();
        serial_.waitForBytesWritten(0);
        if (serial_.error() == QSerialPort::TimeoutError) serial_.clearError();
        if (!usable() || serial_.bytesToWrite() < left) {
            stalledMs = 0;
            continue;
        }
        clock_.sleep(kWriteStepMs);
        stalledMs += kWriteStepMs;
    }
    busy_ = false;
    // While it waits for the write, the port also takes in what arrives and
    // announces it to nobody: announce it from the event loop, as if it had
    // come a moment later. Never from here: the caller is mid-transaction.
    if (usable() && serial_.bytesAvailable() > 0) announceTimer_->start();
}

void SerialPort::announceWaiting() {
    // A read of our own pulls data in and makes the port announce it; that
    // data is being read already.
    if (busy_ || !usable()) return;
    const qint64 waiting = serial_.bytesAvailable();
    // Nothing when a synchronous read took it meanwhile.
    if (waiting > 0) charactersReceived.notify(static_cast<int>(waiting));
}

void SerialPort::takeWaiting() {
    busy_ = true;
    for (int chunk = 0; chunk < 64 && serial_.isOpen() && serial_.waitForReadyRead(0); ++chunk) {
    }
    busy_ = false;
    if (serial_.error() == QSerialPort::TimeoutError) serial_.clearError();
}

std::string SerialPort::readAll() {
    if (!usable()) return {};
    takeWaiting();
    if (!usable()) return {};
    const QByteArray data = serial_.readAll();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

int SerialPort::waitingCount() {
    if (!usable()) return 0;
    takeWaiting();
    return usable() ? static_cast<int>(serial_.bytesAvailable()) : 0;
}

bool SerialPort::lineLost() {
    if (!open_) return false;
    if (usable() && !busy_) {
        takeWaiting();
        // Taken in now, announced from the event loop as if it came later.
        if (usable() && serial_.bytesAvailable() > 0) announceTimer_->start();
        if (usable() && watchingPins_) readPins();
    }
    return lost_ || dsrDropped_;
}

void SerialPort::handleError(QSerialPort::SerialPortError error) {
    // A vanished device reports a read, write or resource error, then
    // repeats it for as long as the device is held: act on the first one only.
    if (error != QSerialPort::ReadError && error != QSerialPort::WriteError &&
        error != QSerialPort::ResourceError) {
        return;
    }
    if (!open_ || lost_) return;
    lost_ = true;
    pinoutTimer_->stop();
    // Not from inside the port's own handler, and never in the middle of a
    // transaction: the notification goes out from the event loop.
    lostTimer_->start();
}

void SerialPort::releaseLostDevice() {
    if (!lost_) return;
    if (serial_.isOpen()) serial_.close();
    serial_.clearError();
    lineChanged.notify();
}

void SerialPort::startPinoutWatch() {
    serial_.clearError();
    const QSerialPort::PinoutSignals pins = serial_.pinoutSignals();
    if (serial_.error() != QSerialPort::NoError) {
        serial_.clearError();  // a line without modem signals: nothing to watch
        return;
    }
    dsr_ = pins.testFlag(QSerialPort::DataSetReadySignal);
    watchingPins_ = true;
    pinoutTimer_->start();
}

void SerialPort::checkPinout() {
    if (!usable() || busy_) return;
    readPins();
}

void SerialPort::readPins() {
    const QSerialPort::PinoutSignals pins = serial_.pinoutSignals();
    if (serial_.error() != QSerialPort::NoError) {
        if (!lost_) serial_.clearError();
        return;
    }
    const bool dsr = pins.testFlag(QSerialPort::DataSetReadySignal);
    if (dsr == dsr_) return;
    dsr_ = dsr;
    dsrDropped_ = !dsr;
    pinsTimer_->start();
}

}  // namespace kvx::link
