#pragma once

#include "seams/Clock.h"
#include "seams/Port.h"
#include "sim/SimulatedInstrument.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace kvx::sim {

// A serial line with the simulated instrument on its far end. Every COM
// number opens it. Characters take their time on the line (ten bits each at
// the baud rate) in both directions, the instrument its processing and
// measuring time; an answer is readable only once the clock has passed the
// arrival of its characters. The received-characters notification comes
// from a clock timer, so it fires only while the event loop runs (a
// VirtualClock's runFor, a QtClock's Qt event loop), never inside a sleep.
class SimulatedPort final : public seams::Port {
  public:
    explicit SimulatedPort(seams::Clock& clock, std::unique_ptr<SimulatedInstrument> instrument =
                                                    std::make_unique<SimulatedInstrument>());
    ~SimulatedPort() override;
    SimulatedPort(const SimulatedPort&) = delete;
    SimulatedPort& operator=(const SimulatedPort&) = delete;

    bool open(int number, std::string& errorText) override;
    void close() override;
    bool isOpen() const override { return open_; }
    int number() const override { return number_; }
    void setBaudRate(int baud) override;
    int baudRate() const override { return baud_; }

    void write(std::string_view text) override;
    std::string readAll() override;
    int waitingCount() override;

    // "simulated KVX-4100" for 1..20.
    std::string deviceName(int number) const override;
    // True from the moment the instrument is unplugged until it is back.
    bool lineLost() override;

    // The instrument drops off the line: lineChanged fires (from the event
    // loop), what is on its way is lost, writes go nowhere, reads return
    // nothing, and the port cannot be opened until it is plugged in again.
    void unplug();
    // The instrument drops off the line `ms` from now, wherever the program
    // is then, in the middle of a sleep too: the port knows it from then on.
    void unplugAfter(int ms);
    // The instrument is back; lineChanged fires again.
    void plugIn();
    bool pluggedIn() const { return pluggedIn_; }

    SimulatedInstrument& instrument() { return *instrument_; }
    const SimulatedInstrument& instrument() const { return *instrument_; }

  private:
    // Characters on their way to the port, the first arriving at `start` +
    // one character time.
    struct InFlight {
        SimTime start;
        SimTime perCharacter;
        std::string text;
        std::size_t taken = 0;
    };

    SimTime now() const;
    SimTime characterTime() const;
    std::size_t arrived(const InFlight& flight, SimTime at) const;
    void send(const SimulatedAnswer& answer);
    void armNotification();
    void notify();
    void dropLine();
    // An unplug that has fallen due happens now.
    void catchUp();

    seams::Clock& clock_;
    std::unique_ptr<SimulatedInstrument> instrument_;
    std::unique_ptr<seams::Timer> receivedTimer_;
    std::unique_ptr<seams::Timer> lineTimer_;
    std::unique_ptr<seams::Timer> unplugTimer_;
    std::optional<std::int64_t> unplugDueMs_;
    bool open_ = false;
    bool pluggedIn_ = true;
    int number_ = 0;
    int baud_ = 9600;
    std::string partialLine_;  // written without its line feed yet
    SimTime inputFree_{};      // the line towards the instrument is busy until then
    SimTime outputFree_{};     // the line from the instrument is busy until then
    std::deque<InFlight> inFlight_;
    std::deque<SimTime> notifications_;  // arrival of the last character of each answer
};

}  // namespace kvx::sim
