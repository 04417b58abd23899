/*
 * Lets a user type raw command lines, write them to the instrument and watch every sent line and
 * every received text in a timestamped log. The constructor subscribes the log to the link's
 * receiveText, so each text shown in the receive box is logged as Received, while the empty text
 * that clears the box is dropped by ConsoleLog::add. send empties the receive box and the link's
 * record of the last command and poll before it writes, so the answer is shown rather than matched
 * to a poll. SendHistory keeps the typed lines for recall with the up and down keys.
 */
#include "link/Console.h"

#include <cstdio>

namespace kvx::link {

// Returns a function-local static array, built once and valid for the whole run; listing more
// entries than kCatalogueSize fails to compile.
const std::array<std::string_view, kCatalogueSize>& CommandCatalogue() {
    static constexpr std::array<std::string_view, kCatalogueSize> kCatalogue = {
        // Display pages
        "DISP:PAGE MEAS",
        "DISP:PAGE ENLA",
        "DISP:PAGE BINM",
        "DISP:PAGE BCO",
        "DISP:PAGE LIST",
        "DISP:PAGE MSET",
        "DISP:PAGE CSET",
        "DISP:PAGE BSET",
        "DISP:PAGE LSET",
        "DISP:PAGE SYST",
        "DISP:PAGE SINF",
        "DISP:PAGE?",
        // Measurement function
        "FUNC Cs-Rs",
        "FUNC Cs-D",
        "FUNC Cp-Rp",
        "FUNC Cp-D",
        "FUNC Lp-Rp",
        "FUNC LP-Q",
        "FUNC Ls-Rs",
        "FUNC Ls-Q",
        "FUNC Rs-Q",
        "FUNC Rp-Q",
        "FUNC R-X",
        "FUNC DCR",
        "FUNC Z-thr",
        "FUNC Z-thd",
        "FUNC Z-D",
        "FUNC Z-Q",
        "FUNC?",
        // Ranges
        "FUNC:IMP:RANG 0",
        "FUNC:IMP:RANG 1",
        "FUNC:IMP:RANG 2",
        "FUNC:IMP:RANG 3",
        "FUNC:IMP:RANG 4",
        "FUNC:IMP:RANG 5",
        "FUNC:IMP:RANG 6",
        "FUNC:IMP:RANG 7",
        "FUNC:IMP:RANG 8",
        "FUNC:IMP:RANG?",
        "FUNC:DCR:RANG 0",
        "FUNC:DCR:RANG 1",
        "FUNC:DCR:RANG 2",
        "FUNC:DCR:RANG 3",
        "FUNC:DCR:RANG 4",
        "FUNC:DCR:RANG 5",
        "FUNC:DCR:RANG 6",
        "FUNC:DCR:RANG 7",
        "FUNC:DCR:RANG 8",
        "FUNC:DCRP:RANG?",
        "FUNC:RANG:AUTO AUTO",
        "FUNC:RANG:AUTO OFF",
        "FUNC:RANG:AUTO?",
        // Monitor 1
        "FUNC:MON1 off",
        "FUNC:MON1 Z",
        "FUNC:MON1 D",
        "FUNC:MON1 Q",
        "FUNC:MON1 THR",
        "FUNC:MON1 THD",
        "FUNC:MON1 R",
        "FUNC:MON1 X",
        "FUNC:MON1 G",
        "FUNC:MON1 B",
        "FUNC:MON1 Y",
        "FUNC:MON1 ABS",
        "FUNC:MON1 PER",
        "FUNC:MON1 VAC",
        "FUNC:MON1 IAC",
        "FUNC:MON1?",
        // Monitor 2
        "FUNC:MON2 off",
        "FUNC:MON2 Z",
        "FUNC:MON2 D",
        "FUNC:MON2 Q",
        "FUNC:MON2 THR",
        "FUNC:MON2 THD",
        "FUNC:MON2 R",
        "FUNC:MON2 X",
        "FUNC:MON2 G",
        "FUNC:MON2 B",
        "FUNC:MON2 Y",
        "FUNC:MON2 ABS",
        "FUNC:MON2 PER",
        "FUNC:MON2 VAC",
        "FUNC:MON2 IAC",
        "FUNC:MON2?",
        // Test frequency
        "FREQ 10.00",
        "FREQ 50.00",
        "FREQ 60.00",
        "FREQ 100.0",
        "FREQ 120.0",
        "FREQ 1.000K",
        "FREQ 10.00K",
        "FREQ 20.00K",
        "FREQ 40.00K",
        "FREQ 50.00K",
        "FREQ 100.0K",
        "FREQ 200.0K",
        "FREQ?",
        // Test level, source resistance and ALC
        "LEV:VOLT MAX",
        "LEV:VOLT MIN",
        "LEV:VOLT 10.00m",
        "LEV:VOLT 100.0m",
        "LEV:VOLT 300.0m",
        "LEV:VOLT 500.0m",
        "LEV:VOLT 1.00",
        "LEV:VOLT 1.50",
        "LEV:VOLT 2.00",
        "LEV:VOLT?",
        "LEV:CURR 0.1m",
        "LEV:CURR 0.5m",
        "LEV:CURR 1.00m",
        "LEV:CURR 5.00m",
        "LEV:CURR 10.00m",
        "LEV:CURR MAX",
        "LEV:CURR MIN",
        "LEV:SRES 30",
        "LEV:SRES 50",
        "LEV:SRES 100",
        "LEV:SRES?",
        "LEV:ALC on",
        "LEV:ALC off",
        "LEV:ALC?",
        // Speed and averaging
        "APER FAST",
        "APER MED",
        "APER SLOW",
        "APER:RATE?",
        "APER:AVG 2",
        "APER:AVG?",
        // Readings
        "FETCH?",
        "FETCH:MAIN?",
        "FETCH:MON1?",
        "FETCH;MON2?",
        // Comparator
        "COMP:STAT ON",
        "COMP:STAT OFF",
        "COMP:STAT?",
        "COMP:MODE ABS",
        "COMP:MODE PER",
        "COMP:MODE SEQ",
        "COMP:MODE?",
        "COMP:AUX ON",
        "COMP:AUX OFF",
        "COMP:AUX?",
        "COMP:BINS 1",
        "COMP:BINS 2",
        "COMP:BINS 3",
        "COMP:BINS 4",
        "COMP:BINS 5",
        "COMP:BINS 6",
        "COMP:BINS 7",
        "COMP:BINS 8",
        "COMP:BINS 9",
        "COMP:BINS?",
        "COMP:TOL:NOM 100N",
        "COMP:TOL:NOM?",
        "COMP:TOL:BIN 1,100P,200P",
        "COMP:TOL:BIN? 1",
        "COMP:SLIM 0.0001,0.0010",
        "COMP:SLIM?",
        "COMP:BEEP OFF",
        "COMP:BEEP PASS",
        "COMP:BEEP FAIL",
        "COMP:BEEP?",
        "COMP:OPEN OFF",
        "COMP:OPEN 2",
        "COMP:OPEN 5",
        "COMP:OPEN 10",
        "COMP:OPEN 20",
        "COMP:OPEN 50",
        "COMP:OPEN?",
        // Trigger source
        "TRIG:SOUR INT",
        "TRIG:SOUR MAN",
        "TRIG:SOUR EXT",
        "TRIG:SOUR BUS",
        "TRIG:SOUR?",
        // DC bias
        "BIAS 2.00V",
        "BIAS 1.50V",
        "BIAS -2.00V",
        "BIAS -1.50V",
        "BIAS?",
        // Error reporting
        "ERR:SHAK OFF",
        "ERR:SHAK ON",
        "ERR:SHAK?",
        "ERR:CODE OFF",
        "ERR:CODE ON",
        "ERR:CODE?",
        // System
        "SYST:KEYLOCK OFF",
        "SYST:RES fetch",
        "SYST:RES auto",
        "SYST:RES?",
    };
    return kCatalogue;
}

// The position is reset and the draft dropped on every call, so browsing restarts after any send,
// even one that was not kept because it was empty or repeated the newest line.
void SendHistory::add(const std::string& line) {
    if (!line.empty() && (lines_.empty() || lines_.back() != line)) {
        lines_.push_back(line);
        // At most kCapacity lines are kept: the 101st line pushes out index 0.
        if (lines_.size() > kCapacity) lines_.erase(lines_.begin());
    }
    position_ = lines_.size();
    draft_.clear();
}

// Example: with lines {a, b}, not browsing (position 2) and "x" typed, the draft becomes "x", the
// position 1, and "b" is returned; the next call gives "a", and further calls keep giving "a" at
// position 0.
std::string SendHistory::older(const std::string& current) {
    if (lines_.empty()) return current;
    // The draft is saved only when browsing starts, so later edits to a recalled line are not
    // remembered.
    if (position_ == lines_.size()) draft_ = current;
    if (position_ > 0) --position_;
    return lines_[position_];
}

// When not browsing, the current text comes back unchanged; from position 1 of {a, b}, the next
// call moves to 2 and returns the saved draft.
std::string SendHistory::newer(const std::string& current) {
    if (position_ >= lines_.size()) return current;
    ++position_;
    return position_ == lines_.size() ? draft_ : lines_[position_];
}

void ConsoleLog::add(Direction direction, const std::string& text) {
    if (text.empty()) return;
    // The timestamp is the clock's own time; line() turns it into a time of day.
    entries_.push_back({clock_.nowMs(), direction, text});
    if (entries_.size() > kCapacity) entries_.pop_front();
    // Listeners get the entry just stored, after the oldest one has been trimmed.
    added.notify(entries_.back());
}

void ConsoleLog::clear() {
    entries_.clear();
    cleared.notify();
}

std::string ConsoleLog::line(const Entry& entry) const {
    constexpr std::int64_t kDayMs = 24 * 3600 * 1000;
    // The offset is added, then the sum is wrapped into one day; the second modulo keeps negative
    // sums in range, because % in C++ keeps the sign of the dividend. Example: a zero at
    // 23:59:59.000 (86399000) plus 2000 ms gives 1000, shown as "00:00:01.000"; a sum of -1000
    // gives 86399000, shown as "23:59:59.000".
    const std::int64_t ms = ((clockZeroTimeOfDayMs_ + entry.atMs) % kDayMs + kDayMs) % kDayMs;
    // "HH:MM:SS.mmm" takes 12 characters plus the terminator, and the hours stay below 24 after
    // the wrap.
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000));
    std::string_view text = entry.text;
    // A text ending in "\r\n" loses both characters; any other CR or LF stays and is escaped
    // below.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    // Both labels are ten characters wide, so the texts line up in a column.
    std::string out =
        std::string(time) + (entry.direction == Direction::Sent ? " Sent     " : " Received ");
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

Console::Console(Link& link, seams::Port& port, const seams::Clock& clock)
    : link_(link), port_(port), log_(clock) {
    // The subscription lives in shownTexts_ as long as the Console, so the log receives texts that
    // come from reception and from show() alike.
    shownTexts_ = link_.receiveText.subscribe(
        [this](const std::string& text) { log_.add(ConsoleLog::Direction::Received, text); });
}

// The order matters: the box and the poll state are cleared, the line is written raw through
// writeLine (no off-line check, LastCommand and LastAsked left empty), logged, waited for, and
// only then stored in the history.
void Console::send(const std::string& text) {
    // With nothing asked the answer is not taken for a reading.
    clearReceiveBox();
    link_.writeLine(text);
    log_.add(ConsoleLog::Direction::Sent, text);
    // The wait is 300 ms at 1200 baud, otherwise 150 ms, and it ends early if the line is lost.
    link_.sleep(link_.waitMs(300, 150));
    history_.add(text);
}

// An empty read notifies "", which empties the receive box and adds nothing to the log.
void Console::receive() { show(port_.readAll()); }

void Console::clear() {
    clearReceiveBox();
    log_.clear();
}

// The unfinished answer, the last command and the outstanding poll are all forgotten, so an answer
// that arrives later is not taken for a reading of an earlier poll.
void Console::clearReceiveBox() {
    link_.state_.ReceiveBuffer.clear();
    link_.state_.LastCommand.clear();
    link_.state_.LastAsked.reset();
    show("");
}

void Console::show(const std::string& text) { link_.receiveText.notify(text); }

}  // namespace kvx::link
