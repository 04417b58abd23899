#pragma once

#include "link/Link.h"
#include "link/Roles.h"
#include "seams/VirtualClock.h"
#include "tests/link/ScriptedPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::link {
// Lets tests put the link into the state a case starts from.
class LinkStateAccess {
  public:
    static LinkState& of(Link& link) { return link.state_; }
};
}  // namespace kvx::link

namespace kvx::test {

// Whoever measures, as plain fields: its context is set by the test, and
// what reception hands it is recorded in order.
struct RecordingOwner final : link::ReadingSink {
    measure::MeasurementContext context;
    bool acceptReadings = true;
    std::vector<std::string> calls;
    std::vector<std::string> parsed;

    measure::MeasurementContext measurementContext() const override { return context; }
    bool takeReading(const std::string& answer, measure::PollQuery query) override {
        parsed.push_back(answer);
        calls.push_back("parse " + std::string(measure::PollQueryLine(query)));
        return acceptReadings;
    }
    void cycleComplete() override { calls.push_back("cycle"); }
};

// One owner measures all the time.
struct SingleOwnerRouter final : link::ReadingRouter {
    explicit SingleOwnerRouter(link::ReadingSink& owner) : owner_(owner) {}
    link::ReadingSink& measuringSink() const override { return owner_; }

  private:
    link::ReadingSink& owner_;
};

struct RecordingPanel final : link::PowerSequence {
    std::vector<std::string> calls;
    void panelSwitchedOn() override { calls.push_back("on"); }
    void panelSwitchedOff() override { calls.push_back("off"); }
};

// Every report of the link, in order: "offLine", "modelRecognised KVX-4100",
// "confirmationFailed FUNC DCR" ...
class RecordedReports {
  public:
    explicit RecordedReports(link::LinkEvents& events) {
        const auto record = [this](std::string report) {
            return [this, report] { reports.push_back(report); };
        };
        const auto recordModel = [this](std::string report) {
            return [this, report](const link::InstrumentModel& model) {
                reports.push_back(report + " " + std::string(model.name));
            };
        };
        subscriptions_.push_back(events.offLine.subscribe(record("offLine")));
        subscriptions_.push_back(
            events.identificationFailed.subscribe(record("identificationFailed")));
        subscriptions_.push_back(events.portAlreadyOpen.subscribe(record("portAlreadyOpen")));
        subscriptions_.push_back(events.modelRecognised.subscribe(recordModel("modelRecognised")));
        subscriptions_.push_back(events.identified.subscribe(recordModel("identified")));
        subscriptions_.push_back(events.portError.subscribe(
            [this](const std::string& text) { reports.push_back("portError " + text); }));
        subscriptions_.push_back(events.confirmationFailed.subscribe(
            [this](const std::string& command, const std::string&, const std::string&) {
                reports.push_back("confirmationFailed " + command);
            }));
    }

    std::vector<std::string> reports;

  private:
    std::vector<seams::Subscription> subscriptions_;
};

struct RecordingModelInfo final : link::ModelInfoSink {
    std::string topKHz;
    void modelIdentified(const link::InstrumentModel& model) override {
        topKHz = std::string(model.topKHz);
    }
};

// A link over a scripted port in virtual time, the port open at 115200 baud.
class LinkTest : public ::testing::Test {
  protected:
    LinkTest() {
        lcrTimer->setInterval(100);
        owner.context.function = measure::Function::CsRs;
        owner.context.frequencyCentiHz = 100000;  // 1 kHz
        std::string error;
        port.open(3, error);
        link.setBaudCode(5);
    }

    link::LinkState& linkState() { return link::LinkStateAccess::of(link); }

    std::vector<std::string>& reports() { return recorded.reports; }

    seams::VirtualClock clock;
    ScriptedPort port{clock};
    std::unique_ptr<seams::Timer> lcrTimer = clock.createTimer();
    RecordingOwner owner;
    SingleOwnerRouter router{owner};
    link::Link link{port, clock, *lcrTimer, router};
    RecordedReports recorded{link.events()};
};

// An answer of n characters, its line feed included.
inline std::string AnswerOfLength(std::size_t n) { return std::string(n - 1, '1') + "\n"; }

}  // namespace kvx::test
