#include "link/Reception.h"

#include "link/LinkRules.h"
#include "link/PanelControls.h"
#include "measure/Vocabulary.h"

namespace kvx {

namespace {

bool IsListOrSweepPage(int page) { return page >= 7 && page <= 9; }

// Answers of these lengths are complete whatever the comparator state.
constexpr std::size_t kFetchLongest = 43;
constexpr std::size_t kImpedanceLongest = 67;
constexpr std::size_t kFetchDcr = 22;
constexpr std::size_t kImpedanceDcr = 21;
constexpr std::size_t kMainLength = 28;
constexpr std::size_t kMonitorLength = 13;

}  // namespace

Reception::Reception(Link& link, ReadingRouter& router)
    : link_(link),
      router_(router),
      received_(link_.port().charactersReceived.subscribe(
          [this](int count) { onCharactersReceived(count); })) {}

std::size_t Reception::comparatorLength(const std::string& query) const {
    const LinkHost& host = link_.host();
    const bool fetch = query == "FETC?";
    if (!host.compOn()) return fetch ? 28 : 52;
    if (!host.auxOn()) return fetch ? 36 : 60;
    return fetch ? kFetchLongest : kImpedanceLongest;
}

bool Reception::dcrMode() const {
    const LinkHost& host = link_.host();
    const int page = host.page();
    if (!IsListOrSweepPage(page) && host.function() == kFunctionDcr) return true;
    if ((page == 7 || host.listRunActive()) && host.listSetupCell(host.currentStep(), 1) == "DCR") {
        return true;
    }
    return (page == 9 || host.sweepRunActive()) && host.sweepFunction() == "DCR";
}

bool Reception::isComplete(const std::string& query, std::size_t n) const {
    if (query == "FETC?") {
        return n == comparatorLength(query) || n == kFetchLongest || (dcrMode() && n == kFetchDcr);
    }
    if (query == "FETC:IMP?") {
        return n == comparatorLength(query) || n == kImpedanceLongest ||
               (dcrMode() && n == kImpedanceDcr);
    }
    if (query == "FETC:MAIN?") return n == kMainLength;
    return n == kMonitorLength;
}

void Reception::onCharactersReceived(int count) {
    LinkState& state = link_.state();
    state.AnswerIncomplete = false;
    if (count == 0) return;
    const std::string chunk = link_.port().readAll();
    state.ReceiveBuffer += chunk;
    if (chunk.empty() || chunk.back() != '\n') return;  // the answer goes on
    std::string& answer = state.ReceiveBuffer;
    const std::size_t n = answer.size();
    link_.showReceived(answer);
    const std::string query = state.LastCommand;
    if (!IsPollQuery(query)) return;  // a synchronous answer: ReadAnswer takes it

    if (isComplete(query, n)) {
        parse(answer, query);
    } else if (query == "FETC?" || query == "FETC:IMP?") {
        if (dcrMode()) {
            // A DCR answer of 22 characters to "FETC:IMP?" is passed on unshown.
            if (n > kFetchDcr) {
                parseOrDiscard(answer.substr(0, kFetchDcr), query);
            } else if (n < kFetchDcr) {
                discard();
            }
        } else if (!IsListOrSweepPage(link_.host().page())) {
            // Two answers glued together: the first one counts.
            const std::size_t length = comparatorLength(query);
            if (n > length) {
                parseOrDiscard(answer.substr(0, length), query);
            } else {
                discard();
            }
        }
        // A run shows no answer of unexpected length but still advances.
    } else if (query == "FETC:MAIN?") {
        if (n <= kMainLength) {
            discard();
        } else {
            parseOrDiscard(answer.substr(0, kMainLength), query);
        }
    } else if (n > kMonitorLength && answer[kMonitorLength - 1] == '\n') {
        parse(answer.substr(0, kMonitorLength), query);
    } else {
        state.NextPoll = query == "FETC:MON1?" ? 2 : 3;  // ask for the same monitor again
        state.AnswerIncomplete = true;
    }

    state.ReceiveBuffer.clear();
    if (state.AnswerIncomplete) {
        state.LinkIdle = true;
        state.AnswerIncomplete = false;
        return;
    }
    decideCycle(query);
    state.LinkIdle = true;
}

void Reception::parse(const std::string& text, const std::string& query) {
    if (!router_.parseReading(text, query, dcrMode())) link_.state().AnswerIncomplete = true;
}

void Reception::parseOrDiscard(const std::string& text, const std::string& query) {
    if (text.back() == '\n') {
        parse(text, query);
    } else {
        discard();
    }
}

void Reception::discard() {
    link_.state().NextPoll = 1;
    link_.state().AnswerIncomplete = true;
}

bool Reception::monitorOn(int which) const {
    const LinkHost& host = link_.host();
    if (host.sweepEngineActive()) return host.sweepMonitor(which) != "OFF";
    return host.listSetupCell(host.currentStep(), which == 1 ? 16 : 17) != "OFF";
}

bool Reception::functionIsDcr() const {
    const LinkHost& host = link_.host();
    if (host.sweepEngineActive()) return host.sweepFunction() == "DCR";
    return host.listSetupCell(host.currentStep(), 1) == "DCR";
}

void Reception::runAdvance() {
    if (link_.host().sweepEngineActive()) {
        router_.completePoint();
    } else {
        router_.advanceListRun();
    }
    link_.state().NextPoll = 1;
}

void Reception::decideCycle(const std::string& query) {
    LinkHost& host = link_.host();
    int& nextPoll = link_.state().NextPoll;
    if (!IsListOrSweepPage(host.page())) {
        const bool monitor1 = host.monitor1() != kMonitorOff;
        const bool monitor2 = host.monitor2() != kMonitorOff;
        if (query == "FETC:MON1?" && monitor2 && nextPoll == 2) {
            nextPoll = 3;
        } else if (query == "FETC?" && (monitor1 || monitor2) && host.function() != kFunctionDcr &&
                   host.page() != 4 && nextPoll == 1) {
            nextPoll = monitor1 ? 2 : 3;
        } else {
            endOfCycle();
            nextPoll = 1;
        }
        return;
    }
    const bool monitor1 = monitorOn(1);
    const bool monitor2 = monitorOn(2);
    if (query == "FETC:MON1?" && monitor2 && nextPoll == 2) {
        nextPoll = 3;
    } else if (query == "FETC?" && (monitor1 || monitor2) && !functionIsDcr() && nextPoll == 1) {
        nextPoll = monitor1 ? 2 : 3;
    } else {
        runAdvance();
    }
}

void Reception::endOfCycle() {
    LinkHost& host = link_.host();
    if (host.logRunning()) router_.endOfCycleLog();
    if (host.autoLcz()) readBackFunction();
    const int page = host.page();
    const int range = host.range();
    if ((page == 1 || page == 4) && range >= 10 && range <= 18) readBackRange();
    if (host.singleTriggerPending()) {
        host.clearSingleTriggerPending();
        link_.lcrTimer().stop();
    }
}

void Reception::readBackFunction() {
    // Written straight to the port: LastCommand keeps naming the poll.
    link_.writeLine("FUNC?");
    link_.clock().sleep(link_.waitMs(100, 50));
    std::string answer = link_.ReadAnswer();
    for (int retry = 0; retry < 3 && answer.empty(); ++retry) {
        link_.writeLine("FUNC?");
        link_.clock().sleep(link_.waitMs(200, 100));
        answer = link_.ReadAnswer();
    }
    if (!answer.empty()) router_.setFunction(FunctionNumber(answer));
}

void Reception::readBackRange() {
    const std::string query =
        link_.host().function() == kFunctionDcr ? "FUNC:DCR:RANG?" : "FUNC:IMP:RANG?";
    const auto ask = [&] {
        link_.port().readAll();
        link_.writeLine(query);
        link_.clock().sleep(link_.waitMs(100, 50));
        return link_.ReadAnswer();
    };
    std::string answer = ask();
    for (int retry = 0; retry < 4 && answer.size() > 1; ++retry) answer = ask();
    if (answer.size() != 1 || answer[0] < '0' || answer[0] > '8') return;

    link_.host().setRange(10 + (answer[0] - '0'));
    const std::string text = " [" + answer + "]" + "  AUTO";
    ScreenModel& screen = link_.screen();
    if (screen.control(kRangeFields[0]).text == text) return;
    for (const std::string& field : kRangeFields) screen.setText(field, text);
}

}  // namespace kvx
