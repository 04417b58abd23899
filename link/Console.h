#pragma once

#include "link/Link.h"

#include <array>
#include <cstddef>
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

// A typed command line sent unchanged and the raw answer shown.
class Console {
  public:
    Console(Link& link, seams::Port& port) : link_(link), port_(port) {}

    // "Send ": writes the line as typed, blanks included, straight to the
    // port (polling goes on, no off-line check) and waits. The answer shows
    // up in the receive box through reception, never as a reading.
    void send(const std::string& text);
    // "Receive": shows whatever is waiting in the port.
    void receive();
    // "Clear".
    void clear();

    SendHistory& history() { return history_; }

  private:
    void show(const std::string& text);

    Link& link_;
    seams::Port& port_;
    SendHistory history_;
};

}  // namespace kvx::link
