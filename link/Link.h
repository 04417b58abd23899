#pragma once

#include "link/LinkHost.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/Port.h"
#include "seams/ScreenModel.h"

#include <functional>
#include <string>

namespace kvx::link {

// The link's own state, held for the life of the main window.
struct LinkState {
    bool LinkConnected = false;  // port open and instrument identified
    bool PowerOn = false;        // the virtual panel is switched on
    int BaudCode = 1;            // 1..5 for 1200 .. 115200; 1 selects the long waits
    bool LinkIdle = true;        // no poll answer outstanding, no transaction running
    std::string LastCommand;     // the line last written; tells reception which poll it answers
    std::string ReceiveBuffer;   // received characters of an unfinished answer
    int NextPoll = 1;            // 1 main reading, 2 monitor 1, 3 monitor 2
    bool AnswerIncomplete = false;
    bool TimerHeld = false;  // a confirmed setting holds the poll timer
    std::string ModelName;   // empty until the first identification; kept when off line
};

// Command lines and transactions with the instrument. Everything blocks the
// one thread for its waits, so a transaction is never interleaved with a
// poll; the poll timer LCRTimer (owned by the main window) is held around
// every line that is not a poll.
class Link {
  public:
    Link(seams::Port& port, seams::Clock& clock, seams::Timer& lcrTimer, seams::Dialogs& dialogs,
         seams::ScreenModel& screen, LinkHost& host);

    LinkState& state() { return state_; }
    const LinkState& state() const { return state_; }
    seams::Port& port() { return port_; }
    seams::Clock& clock() { return clock_; }
    seams::Timer& lcrTimer() { return lcrTimer_; }
    seams::Dialogs& dialogs() { return dialogs_; }
    seams::ScreenModel& screen() { return screen_; }
    LinkHost& host() { return host_; }

    // Writes one command line and waits after it (none after a poll query).
    // With the port closed: the off-line warning, nothing sent.
    void SendCommand(const std::string& line);
    // The answer waiting for the last query, without its line feed; may be empty.
    std::string ReadAnswer();
    // Sends a setting with its query (as one line joined by ";:" where the
    // instrument allows it) and repeats it, at most four times, until the
    // answer reads `expected`. True when it did; callers may ignore that.
    bool SendAndConfirm(const std::string& command, const std::string& query,
                        const std::string& expected);
    // Waits until a reading taken after a change has settled.
    void SettleDelay();
    int settleDelayMs() const;
    // Answer of "FREQ?", "VOLT?", "LEV:CURR?", "COMP:TOL:NOM?" to the text
    // SendAndConfirm compares; kind "Freq", "Level(V)", "Level(mA)", "Nominal".
    std::string AnswerToDisplay(const std::string& answer, const std::string& kind) const;

    // Selects the line speed by BaudCode 1..5; applies at once, also to an open port.
    void setBaudCode(int baudCode);
    // slowMs at 1200 baud, fastMs at any other rate.
    int waitMs(int slowMs, int fastMs) const { return state_.BaudCode == 1 ? slowMs : fastMs; }

    // Writes a line straight to the port: no off-line check, no waits, the
    // poll timer and LastCommand untouched.
    void writeLine(const std::string& line);
    // The off-line warning; the key-lock indicator goes out with it.
    void warnOffLine();

    // Leaving the program with the port open: the instrument back on its
    // measuring page with its keys unlocked, then the port closed.
    void quit();

    // Shows a text in the console's receive box.
    std::function<void(const std::string&)> onReceiveText;
    void showReceived(const std::string& text) {
        if (onReceiveText) onReceiveText(text);
    }

  private:
    std::string convertAnswer(const std::string& answer, const std::string& query,
                              bool tenCharacterLevel) const;
    int functionInUse() const;

    seams::Port& port_;
    seams::Clock& clock_;
    seams::Timer& lcrTimer_;
    seams::Dialogs& dialogs_;
    seams::ScreenModel& screen_;
    LinkHost& host_;
    LinkState state_;
};

}  // namespace kvx::link
