#pragma once

#include "link/Link.h"
#include "seams/Clock.h"
#include "seams/Notifier.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::link {

// The instrument's command vocabulary as a reference list, in its order.
// Some entries differ from what the program itself sends ("FUNC LP-Q",
// "FETCH;MON2?"): they are shown, never used.
constexpr std::size_t kCatalogueSize = 188;
const std::array<std::string_view, kCatalogueSize>& CommandCatalogue();

// Lines sent from the console, for recalling them with the up and down keys.
class SendHistory {
  public:
    static constexpr std::size_t kCapacity = 100;

    // Keeps a sent line; empty lines and repeats of the newest are not kept.
    void add(const std::string& line);
    // Up key: the next older line; the text being edited is remembered.
    std::string older(const std::string& current);
    // Down key: the next newer line; past the newest, the remembered text.
    std::string newer(const std::string& current);
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
    std::size_t position_ = 0;  // lines_.size() while not browsing
    std::string draft_;
};

// What went through the console: every line sent and every text shown in
// the receive box, each with its time, the newest last. A poll answer that
// replaces an answer in the receive box leaves that answer here.
class ConsoleLog {
  public:
    static constexpr std::size_t kCapacity = 10000;
    enum class Direction { Sent, Received };
    struct Entry {
        std::int64_t atMs = 0;  // the clock's time
        Direction direction = Direction::Sent;
        std::string text;
    };

    explicit ConsoleLog(const seams::Clock& clock) : clock_(clock) {}

    // The time of day when the clock read 0, so entries show the time of day.
    void setClockZeroTimeOfDayMs(std::int64_t ms) { clockZeroTimeOfDayMs_ = ms; }
    // Keeps a text now; an empty one (the receive box cleared) is not kept.
    // Past kCapacity the oldest entry goes.
    void add(Direction direction, const std::string& text);
    void clear();
    const std::deque<Entry>& entries() const { return entries_; }

    // "09:05:00.123 Sent     *IDN?": the time of day, the direction and the
    // text without its line end, other control characters written as \r, \n
    // or \xNN.
    std::string line(const Entry& entry) const;

    seams::Notifier<const Entry&> added;
    seams::Notifier<> cleared;

  private:
    const seams::Clock& clock_;
    std::int64_t clockZeroTimeOfDayMs_ = 0;
    std::deque<Entry> entries_;
};

// A typed command line sent unchanged and the raw answer shown.
class Console {
  public:
    Console(Link& link, seams::Port& port, const seams::Clock& clock);

    // "Send ": writes the line as typed, blanks included, straight to the
    // port (polling goes on, no off-line check) and waits. The answer shows
    // up in the receive box through reception, never as a reading.
    void send(const std::string& text);
    // "Receive": shows whatever is waiting in the port.
    void receive();
    // "Clear": the receive box and the log.
    void clear();

    SendHistory& history() { return history_; }
    ConsoleLog& log() { return log_; }

  private:
    void clearReceiveBox();
    void show(const std::string& text);

    Link& link_;
    seams::Port& port_;
    SendHistory history_;
    ConsoleLog log_;
    seams::Subscription shownTexts_;
};

}  // namespace kvx::link
