#pragma once

#include "seams/Clock.h"
#include "seams/Port.h"

#include <QSerialPort>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvx::link {

// Which device each COM number 1..20 stands for. Numbers the user pinned
// keep their device; the other numbers take the remaining devices of this
// machine in order.
class PortMap {
  public:
    PortMap() = default;
    PortMap(const std::vector<std::string>& systemDevices, const std::map<int, std::string>& pins);
    // The serial devices of this machine with the user's pins applied. On
    // Windows every number n stands for "COMn" unless pinned.
    static PortMap ForThisMachine(const std::map<int, std::string>& pins);
    // Serial devices found on this machine, adapters (USB, ACM) first, each
    // group in natural order ("ttyUSB2" before "ttyUSB10").
    static std::vector<std::string> SystemDevices();

    // Empty when the number stands for nothing.
    std::string device(int number) const;

  private:
    std::map<int, std::string> devices_;
};

// The values of the repeatable command-line option --port, each "N=PATH"
// with N from 1 to 20; a later pin of the same number wins. On a malformed
// value `error` says what is wrong and `pins` holds the good ones before it.
struct PortPins {
    std::map<int, std::string> pins;
    std::string error;
};
PortPins ParsePortPins(const std::vector<std::string>& values);

// The serial line on QSerialPort: 8-N-1, no flow control, DTR and RTS on.
// The line counts as changed when DSR changes (watched every 250 ms where
// the line reports it; a pseudo-terminal does not) or when the device goes
// away; it counts as lost while DSR is down after being up, or once a read
// or a write failed. A device that went away is released, but the port
// stays open for the program until it is closed, as an instrument that was
// switched off.
class SerialPort final : public seams::Port {
  public:
    static constexpr int kPinoutPollMs = 250;
    // A write hands its text to the system in steps of the clock; a line
    // that takes nothing for kWriteStallMs gets the rest from the event loop.
    static constexpr int kWriteStepMs = 10;
    static constexpr int kWriteStallMs = 1000;

    SerialPort(PortMap map, seams::Clock& clock);
    ~SerialPort() override;

    bool open(int number, std::string& errorText) override;
    void close() override;
    bool isOpen() const override { return open_; }
    int number() const override { return number_; }
    void setBaudRate(int baud) override;
    int baudRate() const override { return baud_; }
    void write(std::string_view text) override;
    std::string readAll() override;
    int waitingCount() override;
    std::string deviceName(int number) const override { return map_.device(number); }
    // Asks the line now: what waits is taken in (a vanished device reports
    // its error on it) and DSR is read where it is watched.
    bool lineLost() override;

  private:
    bool usable() const { return open_ && !lost_ && serial_.isOpen(); }
    // Moves what the system holds for us into the port's buffer.
    void takeWaiting();
    // Tells the subscribers how many characters wait unread, if any.
    void announceWaiting();
    void handleError(QSerialPort::SerialPortError error);
    void releaseLostDevice();
    void startPinoutWatch();
    void checkPinout();
    // Reads DSR; a change is announced from the event loop.
    void readPins();

    PortMap map_;
    seams::Clock& clock_;
    QSerialPort serial_;
    std::unique_ptr<seams::Timer> pinoutTimer_;
    std::unique_ptr<seams::Timer> announceTimer_;  // characters waiting
    std::unique_ptr<seams::Timer> lostTimer_;      // the device went away
    std::unique_ptr<seams::Timer> pinsTimer_;      // DSR changed
    int number_ = 0;
    int baud_ = 9600;
    bool open_ = false;  // as the program sees it
    bool lost_ = false;  // the device went away; released until reopened
    bool busy_ = false;  // inside our own read or write: no notifications yet
    bool watchingPins_ = false;
    bool dsr_ = false;
    bool dsrDropped_ = false;  // DSR went down and has not come back
};

}  // namespace kvx::link
