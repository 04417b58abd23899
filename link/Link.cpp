/*
 * Writes command lines to the port, reads the answers and runs confirmed settings, all blocking
 * the one thread with clock waits that are longer at baud code 1 and end early once the line is
 * lost. SendCommand is the common path: it stops the poll timer around lines that are not polls,
 * drains stale input, writes the line, records LastCommand and LastAsked, and waits.
 * SendAndConfirm holds the timer through TimerHeld, drains any outstanding poll answer, and sends
 * the setting with its query until the converted answer matches. LinkIdle acts as a token:
 * pollWhenIdle takes it, and restarting the timer or abandoning an overdue poll hands it back.
 */
#include "link/Link.h"

#include "link/Commands.h"
#include "link/LinkRules.h"
#include "measure/Vocabulary.h"

#include <algorithm>
#include <cctype>

namespace kvx::link {

namespace {

// Queries the instrument cannot take joined to their setting: the setting
// goes alone and the query follows as a line of its own.
bool NeedsSeparateQuery(const std::string& query) {
    // The match is exact, so only these five queries are sent on their own; every other query is
    // joined to its setting with ";:".
    return query == "DISP:PAGE?" || query == "TRIG:DLY?" || query == "SYST:SHAK?" ||
           query == "SYST:CODE?" || query == "SYST:RES?";
}

// Settings after which the instrument needs a long pause before the query.
bool NeedsLongPause(const std::string& query) {
    return query == "SYST:SHAK?" || query == "SYST:CODE?" || query == "SYST:RES?" ||
           query == "DISP:PAGE?";
}

std::string UpperCase(std::string text) {
    // Each character is cast to unsigned char before std::toupper, which is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

Link::Link(seams::Port& port, seams::Clock& clock, seams::Timer& lcrTimer,
           const ReadingRouter& router)
    : port_(port), clock_(clock), lcrTimer_(lcrTimer), router_(router), workStatus_(clock) {}

void Link::SendCommand(const std::string& line) {
    // An empty line is ignored before the timer or the port is touched.
    if (line.empty()) return;
    const std::optional<measure::PollQuery> asked = measure::PollQueryOf(line);
    const bool poll = asked.has_value();
    bool stoppedTimer = false;
    if (lcrTimer_.isActive() && !poll) {
        lcrTimer_.stop();
        stoppedTimer = true;
    }
    if (!port_.isOpen()) {
        reportOffLine();
        return;
    }
    // A lost line returns silently, unlike a closed port.
    if (lineLost()) return;
    // Both are emptied before the drain and set again only after the write, so during the drain no
    // earlier line is credited with what arrives.
    state_.LastCommand.clear();
    state_.LastAsked.reset();
    port_.readAll();  // a late answer to an earlier line must not pass for this one's
    port_.write(line + "\n");
    state_.LastCommand = line;
    state_.LastAsked = asked;
    if (!poll) sleep(line.back() == '?' ? waitMs(300, 50) : waitMs(200, 100));
    // The timer is restarted only by the call that stopped it, and only when no SendAndConfirm
    // holds it; LinkIdle then lets the next tick poll.
    if (stoppedTimer && !state_.TimerHeld) {
        lcrTimer_.start();
        state_.LinkIdle = true;
    }
}

std::string Link::ReadAnswer() {
    state_.ReceiveBuffer.clear();
    std::string text = port_.readAll();
    // Up to four more reads while the text has no final line feed; if nothing arrived at all, it
    // stops at once.
    for (int retry = 0; retry < 4 && (text.empty() || text.back() != '\n'); ++retry) {
        text += port_.readAll();
        if (text.empty()) break;  // nothing has arrived at all
    }
    // Only the line feed is removed: a carriage return before it stays in the answer.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool Link::SendAndConfirm(const std::string& command, const std::string& query,
                          const std::string& expected) {
    if (lineLost()) return false;
    // TimerHeld keeps the inner SendCommand calls from restarting the timer until this transaction
    // ends.
    if (lcrTimer_.isActive() && !IsPollQuery(command)) {
        state_.TimerHeld = true;
        lcrTimer_.stop();
    }
    // A poll answer may still be on its way: let it arrive and drop it.
    int answersDrained = 0;
    // Up to four passes, each reading every 100 ms until a read comes back empty; after the fourth
    // answer dropped, a further answer ends the pass, so at most eight reads are made.
    for (int pass = 0; pass < 4 && !state_.LinkIdle; ++pass) {
        for (;;) {
            sleep(100);
            if (ReadAnswer().empty()) {
                state_.LinkIdle = true;
                break;
            }
            if (answersDrained >= 4) break;
            ++answersDrained;
        }
    }
    // The link stays busy for the rest of the transaction whatever the drain found, so no poll can
    // be sent in the middle.
    state_.LinkIdle = false;

    const bool combined = !NeedsSeparateQuery(query);
    // Example: "FREQ 1.000K" with "FREQ?" becomes "FREQ 1.000K;:FREQ?"; "DISP:PAGE MEAS" goes
    // alone and "DISP:PAGE?" follows after the long pause.
    const std::string line = combined ? command + ";:" + query : command;
    SendCommand(line);
    if (combined) {
        if (line == "FUNC Z-thr;:FUNC?") {
            sleep(200);
        } else {
            if (query == "FREQ?") SettleDelay();
            sleep(100);
        }
    }
    // The flag is consumed by the first line that takes the extra 800 or 400 ms wait.
    const bool afterDcr = state_.dcrJustSet && line != "FUNC DCR";
    if (NeedsLongPause(query) || afterDcr) {
        if (afterDcr) state_.dcrJustSet = false;
        sleep(waitMs(800, 400));
    }
    if (!combined) SendCommand(query);
    // The first conversion always accepts ten-character levels; the repeats decide that from the
    // context's ALC setting.
    std::string answer = convertAnswer(ReadAnswer(), query, true);

    // Each repeat resends the whole setting, waits 400 or 200 ms (after the settle delay for
    // "FREQ?"), and asks a split query again.
    for (int repeat = 0; repeat < 4 && answer != expected && !lineLost(); ++repeat) {
        SendCommand(line);
        if (query == "FREQ?") SettleDelay();
        sleep(waitMs(400, 200));
        if (!combined) SendCommand(query);
        answer = convertAnswer(ReadAnswer(), query, context().alc);
    }

    // The timer is restarted only when this call held it, and the link is marked idle again for
    // the next poll.
    if (state_.TimerHeld) {
        state_.TimerHeld = false;
        lcrTimer_.start();
        state_.LinkIdle = true;
    }
    if (answer == expected) return true;
    // A lost line is no failed confirmation: its own report follows.
    if (!lineLost()) events_.confirmationFailed.notify(command, query, answer);
    return false;
}

std::string Link::convertAnswer(const std::string& answer, const std::string& query,
                                bool tenCharacterLevel) const {
    std::string text = answer;
    const std::size_t n = text.size();
    // Only answers of these exact lengths are converted: 12 characters for "FREQ?", 9 (or 10 when
    // allowed) for the levels, 11 for the nominal; any other length is compared raw.
    if (query == "FREQ?" && n == 12) {
        text = AnswerToDisplay(text, AnswerKind::Frequency);
    } else if ((query == "VOLT?" || query == "LEV:CURR?") &&
               (n == 9 || (n == 10 && tenCharacterLevel))) {
        text = AnswerToDisplay(
            text, query == "VOLT?" ? AnswerKind::VoltageLevel : AnswerKind::CurrentLevel);
    } else if (query == "COMP:TOL:NOM?" && n == 11) {
        text = AnswerToDisplay(text, AnswerKind::Nominal);
    }
    // The function names and the nominal keep their case; every other answer is compared in upper
    // case.
    if (query != "FUNC?" && query != "COMP:TOL:NOM?") text = UpperCase(std::move(text));
    return text;
}

void Link::sendUnanswered(const std::string& line, int waitMs) {
    if (port_.isOpen()) writeLine(line);
    sleep(waitMs);
}

void Link::SettleDelay() { sleep(settleDelayMs()); }

void Link::sleep(int ms) {
    clock_.sleepUnless(ms, [this] { return lineLost(); });
}

// A closed port never counts as lost; that case is reported as off line by SendCommand.
bool Link::lineLost() { return port_.isOpen() && port_.lineLost(); }

int Link::settleDelayMs() const {
    const measure::MeasurementContext measuring = context();
    // The delay follows what is measured now: frequency, speed, averaging and trigger delay.
    return SettleDelayMs(measuring.frequencyCentiHz, measuring.speed, measuring.average,
                         measuring.triggerDelayMs);
}

std::string Link::AnswerToDisplay(const std::string& answer, AnswerKind kind) const {
    // Only nominals need the function and the DCR field state; the other kinds get a
    // default-constructed context.
    NominalContext nominal;
    if (kind == AnswerKind::Nominal) {
        const measure::MeasurementContext measuring = context();
        nominal = {measuring.function, measuring.dcrNominalFieldLive};
    }
    return link::AnswerToDisplay(answer, kind, nominal);
}

std::string Link::ExpectedAnswer(const std::string& query, const std::string& sent) const {
    const measure::MeasurementContext measuring = context();
    return link::ExpectedAnswer(query, sent, {measuring.function, measuring.dcrNominalFieldLive});
}

void Link::startPolling() {
    lcrTimer_.start();
    state_.LinkIdle = true;
}

void Link::stopPolling() { lcrTimer_.stop(); }

bool Link::pollWhenIdle(measure::PollQuery query) {
    if (!state_.LinkIdle) return false;
    state_.LinkIdle = false;
    // The time is stamped before the send, so pollOverdue counts from the moment the query goes
    // out.
    state_.PollSentAtMs = clock_.nowMs();
    SendCommand(std::string(measure::PollQueryLine(query)));
    return true;
}

bool Link::pollOverdue() const {
    // Example: with a settle delay of 500 ms, a poll is overdue more than 1500 ms after it was
    // sent, and only while its answer is outstanding.
    return !state_.LinkIdle &&
           clock_.nowMs() - state_.PollSentAtMs > settleDelayMs() + kPollGraceMs;
}

int Link::abandonOverduePoll() {
    state_.ReceiveBuffer.clear();
    state_.NextPoll = 1;
    state_.LinkIdle = true;
    // Each call adds one to the count of polls given up in a row and returns it.
    return ++state_.OverduePolls;
}

std::optional<measure::Function> Link::readBackFunction() {
    // Written straight to the port: LastAsked keeps naming the poll.
    writeLine("FUNC?");
    sleep(waitMs(100, 50));
    std::string answer = ReadAnswer();
    // At most four queries in all; the retries wait longer, 200 or 100 ms.
    for (int retry = 0; retry < 3 && answer.empty(); ++retry) {
        writeLine("FUNC?");
        sleep(waitMs(200, 100));
        answer = ReadAnswer();
    }
    if (answer.empty()) return std::nullopt;
    return measure::FunctionNamed(answer);
}

std::optional<int> Link::readBackRange(bool dcr) {
    const std::string query = dcr ? "FUNC:DCR:RANG?" : "FUNC:IMP:RANG?";
    const auto ask = [&] {
        port_.readAll();
        writeLine(query);
        sleep(waitMs(100, 50));
        return ReadAnswer();
    };
    std::string answer = ask();
    // Each try drains the port first; an answer longer than one character is asked again up to
    // four times, while an empty one stops the retries.
    for (int retry = 0; retry < 4 && answer.size() > 1; ++retry) answer = ask();
    // Only a single digit '0'..'8' is accepted, "5" giving 5.
    if (answer.size() != 1 || answer[0] < '0' || answer[0] > '8') return std::nullopt;
    return answer[0] - '0';
}

void Link::setBaudCode(int baudCode) {
    // The code is stored first, so waitMs follows the new rate from the next wait on.
    state_.BaudCode = baudCode;
    port_.setBaudRate(BaudRateOfCode(baudCode));
}

void Link::writeLine(const std::string& line) {
    // The only guard is a lost line; a newline is appended to every line written.
    if (!lineLost()) port_.write(line + "\n");
}

void Link::reportOffLine() { events_.offLine.notify(); }

void Link::quit() {
    if (!port_.isOpen()) return;
    // The timer stops first so that no poll is sent between the closing lines, which go
    // unconfirmed before the port closes.
    lcrTimer_.stop();
    SendCommand(commands::Page("MEAS").command);
    SendCommand(commands::KeyLock(false).command);
    port_.close();
}

}  // namespace kvx::link
