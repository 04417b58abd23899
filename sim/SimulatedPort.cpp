/*
 * Simulates a serial line to a SimulatedInstrument, timing every character by the baud rate on the
 * driver's clock. write gathers outgoing text into lines at each line feed and hands every
 * complete line to the instrument with the time its last character arrived. The answers queue as
 * in-flight chunks, one after another, and readAll and waitingCount only show characters whose
 * time has passed. A single-shot timer reports the end of each answer through charactersReceived.
 * A scheduled unplug is applied by catchUp, which the reading, writing and notifying calls run
 * first, so it takes effect on time even before its timer fires.
 */
#include "sim/SimulatedPort.h"

#include <algorithm>

namespace kvx::sim {

namespace {

// At 9600 baud one character takes 10/9600 s, about 1.04 ms.
constexpr int kBitsPerCharacter = 10;  // start, eight data bits, stop

}  // namespace

SimulatedPort::SimulatedPort(seams::Clock& clock, std::unique_ptr<SimulatedInstrument> instrument)
    : clock_(clock),
      instrument_(std::move(instrument)),
      receivedTimer_(clock.createTimer()),
      lineTimer_(clock.createTimer()),
      unplugTimer_(clock.createTimer()) {
    unplugTimer_->setSingleShot(true);
    unplugTimer_->onTimeout = [this] { catchUp(); };
    receivedTimer_->setSingleShot(true);
    receivedTimer_->onTimeout = [this] { notify(); };
    lineTimer_->setSingleShot(true);
    lineTimer_->setInterval(0);
    lineTimer_->onTimeout = [this] {
        if (open_) lineChanged.notify();
    };
}

SimulatedPort::~SimulatedPort() = default;

bool SimulatedPort::open(int number, std::string& errorText) {
    // The number is kept even when opening fails.
    number_ = number;
    if (number < kFirstNumber || number > kLastNumber) {
        errorText = "COM" + std::to_string(number) + " does not exist.";
        return false;
    }
    if (!pluggedIn_) {
        errorText =
            "COM" + std::to_string(number) + ": the " + deviceName(number) + " is not connected.";
        return false;
    }
    open_ = true;
    return true;
}

void SimulatedPort::close() {
    open_ = false;
    dropLine();
}

// Clamped to at least 1, so characterTime never divides by zero.
void SimulatedPort::setBaudRate(int baud) { baud_ = std::max(1, baud); }

SimTime SimulatedPort::now() const { return std::chrono::milliseconds(clock_.nowMs()); }

SimTime SimulatedPort::characterTime() const {
    // Integer nanoseconds: 10 s / 9600 truncates to 1041666 ns.
    return SimTime(std::chrono::seconds(kBitsPerCharacter)) / baud_;
}

void SimulatedPort::write(std::string_view text) {
    catchUp();
    if (!open_ || !pluggedIn_) return;
    const SimTime perCharacter = characterTime();
    // New characters queue behind those still being clocked in from an earlier write.
    SimTime at = std::max(now(), inputFree_);
    for (char c : text) {
        // A character has arrived only once its whole time has passed, so a line counts as
        // received when its line feed is in.
        at += perCharacter;
        if (c != '\n') {
            partialLine_ += c;
            continue;
        }
        for (const SimulatedAnswer& answer : instrument_->receiveLine(partialLine_, at))
            send(answer);
        // A line without its line feed yet stays in partialLine_ across writes.
        partialLine_.clear();
    }
    inputFree_ = at;
}

void SimulatedPort::send(const SimulatedAnswer& answer) {
    if (answer.text.empty()) return;
    const SimTime perCharacter = characterTime();
    // An answer cannot start before the previous one has finished going out; outputFree_ becomes
    // the time its last character arrives.
    const SimTime start = std::max(answer.ready, outputFree_);
    inFlight_.push_back({start, perCharacter, answer.text});
    outputFree_ = start + perCharacter * static_cast<std::int64_t>(answer.text.size());
    notifications_.push_back(outputFree_);
    armNotification();
}

std::size_t SimulatedPort::arrived(const InFlight& flight, SimTime at) const {
    // Counts whole characters since start, capped at the text size; with start 0, 1 ms per
    // character and at 2.5 ms, 2.
    if (at <= flight.start) return 0;
    const auto count = static_cast<std::size_t>((at - flight.start) / flight.perCharacter);
    return std::min(count, flight.text.size());
}

std::string SimulatedPort::readAll() {
    catchUp();
    std::string result;
    const SimTime at = now();
    while (!inFlight_.empty()) {
        InFlight& flight = inFlight_.front();
        const std::size_t count = arrived(flight, at);
        // Only characters not taken before are appended; a chunk still arriving stops the loop, so
        // later chunks never overtake it.
        result.append(flight.text, flight.taken, count - flight.taken);
        flight.taken = count;
        if (count < flight.text.size()) break;
        inFlight_.pop_front();
    }
    return result;
}

int SimulatedPort::waitingCount() {
    catchUp();
    const SimTime at = now();
    std::size_t count = 0;
    for (const InFlight& flight : inFlight_) {
        const std::size_t arrivedCount = arrived(flight, at);
        count += arrivedCount - flight.taken;
        if (arrivedCount < flight.text.size()) break;
    }
    return static_cast<int>(count);
}

std::string SimulatedPort::deviceName(int number) const {
    if (number < kFirstNumber || number > kLastNumber) return {};
    return "simulated " + std::string(instrument_->model().name);
}

void SimulatedPort::armNotification() {
    if (notifications_.empty()) {
        receivedTimer_->stop();
        return;
    }
    // Round up: the timer must not fire before the last character is in.
    const auto dueMs = std::chrono::ceil<std::chrono::milliseconds>(notifications_.front()).count();
    // A due time already past gives interval 0.
    receivedTimer_->setInterval(
        static_cast<int>(std::max<std::int64_t>(0, dueMs - clock_.nowMs())));
    receivedTimer_->start();
}

void SimulatedPort::notify() {
    catchUp();
    const SimTime at = now();
    bool due = false;
    // All notifications already due are popped, so answers ending together give one signal.
    while (!notifications_.empty() && notifications_.front() <= at) {
        notifications_.pop_front();
        due = true;
    }
    armNotification();
    // A real-time timer that fired a little early only waits on.
    if (!due) return;
    // A synchronous read may have taken the characters already: then 0.
    if (open_) charactersReceived.notify(waitingCount());
}

void SimulatedPort::dropLine() {
    // Used on close and on unplug: pending input, answers in flight and their notifications are
    // all discarded.
    partialLine_.clear();
    inFlight_.clear();
    notifications_.clear();
    receivedTimer_->stop();
}

bool SimulatedPort::lineLost() {
    catchUp();
    return open_ && !pluggedIn_;
}

void SimulatedPort::unplugAfter(int ms) {
    // The deadline is remembered so catchUp can apply it whenever the time is reached.
    unplugDueMs_ = clock_.nowMs() + ms;
    unplugTimer_->setInterval(ms);
    unplugTimer_->start();
}

void SimulatedPort::catchUp() {
    if (!unplugDueMs_ || clock_.nowMs() < *unplugDueMs_) return;
    unplugDueMs_.reset();
    unplugTimer_->stop();
    unplug();
}

void SimulatedPort::unplug() {
    // Only a real change of state drops the line and signals lineChanged, through the
    // zero-interval timer, which stays silent if the port is closed by then.
    if (!pluggedIn_) return;
    pluggedIn_ = false;
    dropLine();
    lineTimer_->start();
}

void SimulatedPort::plugIn() {
    // Plugging back in leaves the port closed; open must be called again.
    if (pluggedIn_) return;
    pluggedIn_ = true;
    lineTimer_->start();
}

}  // namespace kvx::sim
