/*
 * Collects the asynchronous poll answers that the port announces into the link's shared
 * ReceiveBuffer until a line feed ends them, or until the buffer grows too long. It judges each
 * answer by its length against the context of the sink that measures now, then parses it whole,
 * cuts a glued answer down to its first part, or discards it. Reception works on the link's state
 * directly: NextPoll picks the next query (1 restarts the cycle, 2 and 3 are the monitors),
 * AnswerIncomplete blocks the cycle decision, and LinkIdle is set once an answer is dealt with.
 * Text that arrives while no poll is outstanding is left for the synchronous reader.
 */
#include "link/Reception.h"

namespace kvx::link {

using measure::PollQuery;

namespace {

// Answers of these lengths are complete whatever the comparator state.
constexpr std::size_t kFetchLongest = 43;
constexpr std::size_t kImpedanceLongest = 67;
constexpr std::size_t kFetchDcr = 22;
constexpr std::size_t kImpedanceDcr = 21;
constexpr std::size_t kMainLength = 28;
constexpr std::size_t kMonitorLength = 13;

}  // namespace

Reception::Reception(Link& link, seams::Port& port, const ReadingRouter& router)
    : link_(link),
      port_(port),
      router_(router),
      received_(
          port_.charactersReceived.subscribe([this](int count) { onCharactersReceived(count); })) {}

std::size_t Reception::comparatorLength(PollQuery query,
                                        const measure::MeasurementContext& measuring) {
    const bool fetch = query == PollQuery::Fetch;
    // The lengths grow with the comparator and again with aux: FETC? is 28, 36 or 43, and
    // FETC:IMP? is 52, 60 or 67.
    if (!measuring.comparatorOn) return fetch ? 28 : 52;
    if (!measuring.auxOn) return fetch ? 36 : 60;
    return fetch ? kFetchLongest : kImpedanceLongest;
}

bool Reception::isComplete(PollQuery query, std::size_t n,
                           const measure::MeasurementContext& measuring) const {
    switch (query) {
        case PollQuery::Fetch:
            // The longest length is accepted whatever the context says; the DCR lengths are
            // accepted only in DCR mode.
            return n == comparatorLength(query, measuring) || n == kFetchLongest ||
                   (measuring.dcrMode && n == kFetchDcr);
        case PollQuery::Impedance:
            return n == comparatorLength(query, measuring) || n == kImpedanceLongest ||
                   (measuring.dcrMode && n == kImpedanceDcr);
        case PollQuery::Main:
            return n == kMainLength;
        case PollQuery::Monitor1:
        case PollQuery::Monitor2:
            return n == kMonitorLength;
    }
    // Reached only for a query value that none of the cases names.
    return false;
}

void Reception::onCharactersReceived(int count) {
    LinkState& state = link_.state_;
    // Cleared on entry, so a flag left over from an earlier call cannot skip this call's cycle
    // decision.
    state.AnswerIncomplete = false;
    if (count == 0) return;
    const std::string chunk = port_.readAll();
    state.ReceiveBuffer += chunk;
    // A line that will not end is no answer: what came so far counts as one,
    // garbled, and is handled as such.
    const bool overlong = state.ReceiveBuffer.size() > kLongestKept;
    // Waits for a line feed at the end of the chunk; a buffer longer than kLongestKept is judged
    // now, even if unfinished.
    if (!overlong && (chunk.empty() || chunk.back() != '\n')) return;  // the answer goes on
    std::string& answer = state.ReceiveBuffer;
    const std::size_t n = answer.size();
    link_.receiveText.notify(answer);
    // No poll is outstanding: the text stays in ReceiveBuffer for the synchronous reader unless it
    // is overlong.
    if (!state.LastAsked) {
        // A synchronous answer: ReadAnswer takes it.
        if (overlong) answer.clear();
        return;
    }
    const PollQuery query = *state.LastAsked;
    state.OverduePolls = 0;  // the instrument answers, whatever it said

    ReadingSink& sink = router_.measuringSink();
    const measure::MeasurementContext measuring = sink.measurementContext();
    if (isComplete(query, n, measuring)) {
        parse(sink, answer, query);
    } else if (query == PollQuery::Fetch || query == PollQuery::Impedance) {
        if (measuring.dcrMode) {
            // A DCR answer of 22 characters to "FETC:IMP?" is passed on unshown.
            if (n > kFetchDcr) {
                parseOrDiscard(sink, answer.substr(0, kFetchDcr), query);
            } else if (n < kFetchDcr) {
                discard();
            }
        } else if (measuring.oddLengthAnswers == measure::OddLengthAnswer::CutOrDiscard) {
            // Two answers glued together: the first one counts.
            const std::size_t length = comparatorLength(query, measuring);
            if (n > length) {
                parseOrDiscard(sink, answer.substr(0, length), query);
            } else {
                discard();
            }
        }
        // Otherwise the answer is not shown, but the cycle still moves on.
    } else if (query == PollQuery::Main) {
        // An answer of exactly 28 was complete above, so here n ≤ 28 means it was cut short; a
        // longer one keeps its first 28 characters if they end a line.
        if (n <= kMainLength) {
            discard();
        } else {
            parseOrDiscard(sink, answer.substr(0, kMainLength), query);
        }
    } else if (n > kMonitorLength && answer[kMonitorLength - 1] == '\n') {
        parse(sink, answer.substr(0, kMonitorLength), query);
    } else {
        state.NextPoll = query == PollQuery::Monitor1 ? 2 : 3;  // ask for the same monitor again
        state.AnswerIncomplete = true;
    }

    // The buffer is emptied whatever the outcome, so the next answer starts fresh.
    state.ReceiveBuffer.clear();
    // Discards, refused readings and monitor retries keep the NextPoll they set and skip the cycle
    // decision.
    if (state.AnswerIncomplete) {
        state.LinkIdle = true;
        state.AnswerIncomplete = false;
        return;
    }
    decideCycle(sink, query, measuring);
    state.LinkIdle = true;
}

void Reception::parse(ReadingSink& sink, const std::string& text, PollQuery query) {
    // When the sink refuses a reading, the answer is marked incomplete, so the cycle does not
    // advance on it.
    if (!sink.takeReading(text, query)) link_.state_.AnswerIncomplete = true;
}

void Reception::parseOrDiscard(ReadingSink& sink, const std::string& text, PollQuery query) {
    // Callers pass a cut prefix; without its line feed it is not an answer.
    if (text.back() == '\n') {
        parse(sink, text, query);
    } else {
        discard();
    }
}

void Reception::discard() {
    // NextPoll 1 restarts the cycle from its first poll, and the flag keeps decideCycle from
    // overriding it.
    link_.state_.NextPoll = 1;
    link_.state_.AnswerIncomplete = true;
}

void Reception::decideCycle(ReadingSink& sink, PollQuery query,
                            const measure::MeasurementContext& measuring) {
    int& nextPoll = link_.state_.NextPoll;
    const auto [monitor1, monitor2] = measuring.monitorOn;
    // With both monitors on, FETC? at NextPoll 1 moves to 2, MON1 at 2 moves to 3, and MON2 then
    // ends the cycle. With only monitor 2 on, FETC? jumps to 3. FETC:IMP?, MAIN, and any NextPoll
    // that does not match end the cycle and reset it to 1.
    if (query == PollQuery::Monitor1 && monitor2 && nextPoll == 2) {
        nextPoll = 3;
    } else if (query == PollQuery::Fetch && (monitor1 || monitor2) &&
               measuring.monitorsFollowFetch && nextPoll == 1) {
        nextPoll = monitor1 ? 2 : 3;
    } else {
        sink.cycleComplete();
        nextPoll = 1;
    }
}

}  // namespace kvx::link
