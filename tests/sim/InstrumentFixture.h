#pragma once

#include "sim/SimulatedInstrument.h"

#include <string>
#include <string_view>

namespace kvx::sim {

// Talks to a SimulatedInstrument directly, one line at a time, each line
// arriving after the answer to the one before.
class InstrumentConversation {
  public:
    explicit InstrumentConversation(const SimulatedModel& model = DefaultSimulatedModel(),
                                    DeviceUnderTest device = DeviceUnderTest::Capacitor(100e-9))
        : instrument(model, device) {}

    // The answer with its line feed, or "" when none comes.
    std::string ask(std::string_view line) {
        std::vector<SimulatedAnswer> answers = instrument.receiveLine(line, now);
        now += std::chrono::milliseconds(1);
        if (answers.empty()) return {};
        now = std::max(now, answers.front().ready + std::chrono::milliseconds(1));
        return answers.front().text;
    }
    // The answer without its line feed.
    std::string value(std::string_view line) {
        std::string answer = ask(line);
        if (!answer.empty() && answer.back() == '\n') answer.pop_back();
        return answer;
    }
    std::string fetch(std::string_view query = "FETC:IMP?") { return value(query); }

    SimulatedInstrument instrument;
    SimTime now{};
};

}  // namespace kvx::sim
