#pragma once

#include "link/Commands.h"
#include "link/LinkEvents.h"
#include "link/LinkRules.h"
#include "link/Roles.h"
#include "measure/PollAnswer.h"
#include "measure/Vocabulary.h"
#include "seams/Clock.h"
#include "seams/Notifier.h"
#include "seams/Port.h"
#include "seams/WorkStatus.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kvx::link {

class Connection;
class Console;
class Instrument;
class Reception;

// The link's own state, held for the life of the main window. Only the link
// changes it; everyone else reads it through Link::state().
struct LinkState {
    bool LinkConnected = false;  // port open and instrument identified
    bool PowerOn = false;        // the virtual panel is switched on
    int BaudCode = 1;            // 1..5 for 1200 .. 115200; 1 selects the long waits
    bool LinkIdle = true;        // no poll answer outstanding, no transaction running
    std::string LastCommand;     // the line last written
    // What the line last written asked for, when it was a poll: tells
    // reception which poll an answer belongs to.
    std::optional<measure::PollQuery> LastAsked;
    std::string ReceiveBuffer;  // received characters of an unfinished answer
    int NextPoll = 1;           // 1 main reading, 2 monitor 1, 3 monitor 2
    bool AnswerIncomplete = false;
    bool TimerHeld = false;         // a confirmed setting holds the poll timer
    bool dcrJustSet = false;        // the next confirmed setting after "FUNC DCR" waits longer
    std::int64_t PollSentAtMs = 0;  // when the last poll of a measuring page went out
    int OverduePolls = 0;           // polls given up in a row, with no answer between
    std::string ModelName;          // empty until the first identification; kept when off line
    std::string IdnAnswer;          // the "*IDN?" answer that named it, kept with it
};

// Command lines and transactions with the instrument. Everything blocks the
// one thread for its waits, so a transaction is never interleaved with a
// poll; the poll timer LCRTimer (owned by the main window) is held around
// every line that is not a poll. What is measured, and so how long a reading
// takes to settle, comes from the measurement context of whoever measures.
class Link {
  public:
    Link(seams::Port& port, seams::Clock& clock, seams::Timer& lcrTimer,
         const ReadingRouter& router);

    const LinkState& state() const { return state_; }
    // What the link reports; it shows and writes nothing itself.
    LinkEvents& events() { return events_; }

    // Writes one command line and waits after it (none after a poll query).
    // With the port closed: reported off line, nothing sent.
    void SendCommand(const std::string& line);
    // The answer waiting for the last query, without its line feed; may be empty.
    std::string ReadAnswer();
    // Sends a setting with its query (as one line joined by ";:" where the
    // instrument allows it) and repeats it, at most four times, until the
    // answer reads `expected`. True when it did; callers may ignore that,
    // and a failure is reported as confirmationFailed.
    bool SendAndConfirm(const std::string& command, const std::string& query,
                        const std::string& expected);
    bool SendAndConfirm(const Setting& setting, const std::string& expected) {
        return SendAndConfirm(setting.command, setting.query, expected);
    }
    // A line the instrument does not answer (a limit pair), written straight
    // to the port, then waitMs: no answer is read, LastCommand and the poll
    // timer stay as they are. With the port closed only the wait remains.
    void sendUnanswered(const std::string& line, int waitMs);
    // Waits until a reading taken after a change has settled.
    void SettleDelay();
    int settleDelayMs() const;
    // Answer of "FREQ?", "VOLT?", "LEV:CURR?", "COMP:TOL:NOM?" to the text
    // SendAndConfirm compares, a nominal for the one who measures now.
    std::string AnswerToDisplay(const std::string& answer, AnswerKind kind) const;
    // What a correct answer to `sent` reads after that conversion, for the
    // one who measures now (ExpectedAnswer of LinkRules).
    std::string ExpectedAnswer(const std::string& query, const std::string& sent) const;
    std::string ExpectedAnswer(const Setting& setting) const {
        return ExpectedAnswer(setting.query, setting.value);
    }
    // The function just selected is DCR: the next confirmed setting waits longer.
    void noteDcrSelected() { state_.dcrJustSet = true; }

    // The poll timer runs and the next tick may ask for a reading; or it stops.
    void startPolling();
    void stopPolling();
    // The reading polled next: 1 main, 2 monitor 1, 3 monitor 2.
    void setNextPoll(int nextPoll) { state_.NextPoll = nextPoll; }
    // Sends a poll query only when the last one has been answered, and marks
    // it outstanding. False when it was not sent.
    bool pollWhenIdle(measure::PollQuery query);
    // The link has waited for a poll answer longer than a reading can take
    // (SettleDelay + kPollGraceMs): the answer was lost, cut off for good or
    // never sent.
    bool pollOverdue() const;
    // Gives up the overdue poll, silently: what came of it is dropped, the
    // cycle starts again from the main reading and the next poll may go.
    // Returns how many polls in a row have been given up so.
    int abandonOverduePoll();
    static constexpr int kPollGraceMs = 1000;

    // The instrument's own choice of function (AUTO LCZ) and of range (AUTO
    // ranging), asked for at the end of a front-panel cycle: the function's
    // number, or the range digit 0..8; nothing when no usable answer came.
    std::optional<measure::Function> readBackFunction();
    std::optional<int> readBackRange(bool dcr);

    // Selects the line speed by BaudCode 1..5; applies at once, also to an open port.
    void setBaudCode(int baudCode);
    // slowMs at 1200 baud, fastMs at any other rate.
    int waitMs(int slowMs, int fastMs) const { return state_.BaudCode == 1 ? slowMs : fastMs; }
    // Sleeps on the injected clock, unless the line is lost: then there is
    // nothing to wait for, and the wait ends within Clock::kStopCheckMs.
    void sleep(int ms);
    // The instrument's side of the open port is gone (a read or write
    // failed, DSR dropped). Every operation of the link then returns at
    // once: nothing is written, nothing waited for. The port reports the
    // loss from the event loop, where the off-line sequence runs.
    bool lineLost();
    // What a long sequence on the line is doing, for the window's status
    // line.
    seams::WorkStatus& workStatus() { return workStatus_; }

    // No instrument can be reached: reported as offLine (the window warns,
    // the panel puts its key-lock indicator out).
    void reportOffLine();

    // Every text for the console's receive box: each received line, and
    // what the console itself shows there ("" empties it).
    seams::Notifier<const std::string&> receiveText;

    // Leaving the program with the port open: the instrument back on its
    // measuring page with its keys unlocked, then the port closed.
    void quit();

  private:
    friend class Connection;
    friend class Console;
    friend class Instrument;
    friend class Reception;
    friend class LinkStateAccess;  // tests set the state a case starts from

    // Writes a line straight to the port: no off-line check, no waits, the
    // poll timer and LastCommand untouched.
    void writeLine(const std::string& line);
    std::string convertAnswer(const std::string& answer, const std::string& query,
                              bool tenCharacterLevel) const;
    measure::MeasurementContext context() const {
        return router_.measuringSink().measurementContext();
    }

    seams::Port& port_;
    seams::Clock& clock_;
    seams::Timer& lcrTimer_;
    const ReadingRouter& router_;
    LinkState state_;
    LinkEvents events_;
    seams::WorkStatus workStatus_;
};

}  // namespace kvx::link
