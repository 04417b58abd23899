#pragma once

#include "link/Link.h"
#include "link/ReadingRouter.h"
#include "seams/ScreenModel.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "tests/link/ScriptedPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvx::test {

// Front-panel and run state as plain fields, with every call recorded.
struct FakeLinkHost final : link::LinkHost {
    int page_ = 1;
    int cursorField_ = 0;
    int function_ = 1;
    bool dcrJustSet_ = false;
    long long frequency_ = 100000;  // 1 kHz
    int speed_ = 1;
    int average_ = 1;
    int triggerDelay_ = 0;
    bool alc_ = false;
    bool compOn_ = false;
    bool auxOn_ = false;
    bool autoLcz_ = false;
    int monitor1_ = 0;
    int monitor2_ = 0;
    int range_ = 0;
    bool logRunning_ = false;
    bool singleTriggerPending_ = false;
    bool listRunActive_ = false;
    bool sweepRunActive_ = false;
    bool sweepEngineActive_ = false;
    int currentStep_ = 1;
    int currentPoint_ = 1;
    std::map<std::pair<int, int>, std::string> listSetup_;
    std::map<std::pair<int, int>, std::string> sweepResult_;
    std::string sweepFunction_ = "Cs-Rs";
    std::string sweepMonitor1_ = "OFF";
    std::string sweepMonitor2_ = "OFF";
    // switchPage("Send") starts polling, as the panel does on a measuring page.
    std::function<void()> startPolling;

    std::vector<std::string> calls;
    std::string endFrequencies;
    std::string frequencyRangeCaption;

    int page() const override { return page_; }
    void setPage(int page) override {
        page_ = page;
        calls.push_back("setPage " + std::to_string(page));
    }
    int cursorField() const override { return cursorField_; }
    int function() const override { return function_; }
    bool dcrJustSet() const override { return dcrJustSet_; }
    void clearDcrJustSet() override { dcrJustSet_ = false; }
    long long frequency() const override { return frequency_; }
    int speed() const override { return speed_; }
    int average() const override { return average_; }
    int triggerDelay() const override { return triggerDelay_; }
    bool alc() const override { return alc_; }
    bool compOn() const override { return compOn_; }
    bool auxOn() const override { return auxOn_; }
    bool autoLcz() const override { return autoLcz_; }
    int monitor1() const override { return monitor1_; }
    int monitor2() const override { return monitor2_; }
    int range() const override { return range_; }
    void setRange(int range) override { range_ = range; }
    bool logRunning() const override { return logRunning_; }
    bool singleTriggerPending() const override { return singleTriggerPending_; }
    void clearSingleTriggerPending() override { singleTriggerPending_ = false; }
    bool listRunActive() const override { return listRunActive_; }
    bool sweepRunActive() const override { return sweepRunActive_; }
    bool sweepEngineActive() const override { return sweepEngineActive_; }
    int currentStep() const override { return currentStep_; }
    int currentPoint() const override { return currentPoint_; }
    std::string listSetupCell(int row, int column) const override {
        auto it = listSetup_.find({row, column});
        return it == listSetup_.end() ? "" : it->second;
    }
    std::string sweepResultCell(int row, int column) const override {
        auto it = sweepResult_.find({row, column});
        return it == sweepResult_.end() ? "" : it->second;
    }
    std::string sweepFunction() const override { return sweepFunction_; }
    std::string sweepMonitor(int which) const override {
        return which == 1 ? sweepMonitor1_ : sweepMonitor2_;
    }
    void setEndFrequencies(const std::string& topKHz) override { endFrequencies = topKHz; }
    void setFrequencyRangeCaption(const std::string& caption) override {
        frequencyRangeCaption = caption;
    }
    void loadPowerOnSettings() override { calls.push_back("loadPowerOnSettings"); }
    void switchPage(const std::string& mode) override {
        calls.push_back("switchPage " + mode);
        if (startPolling) startPolling();
    }
};

// Records what reception routes, in order.
struct RecordingRouter final : link::ReadingRouter {
    std::vector<std::string> calls;
    std::vector<std::string> parsed;
    bool acceptReadings = true;

    bool parseReading(const std::string& answer, const std::string& query, bool dcrMode) override {
        parsed.push_back(answer);
        calls.push_back("parse " + query + (dcrMode ? " dcr" : ""));
        return acceptReadings;
    }
    void endOfCycleLog() override { calls.push_back("log"); }
    void setFunction(int number) override { calls.push_back("function " + std::to_string(number)); }
    void advanceListRun() override { calls.push_back("advanceListRun"); }
    void completePoint() override { calls.push_back("completePoint"); }
};

// A link over a scripted port in virtual time, the port open at 115200 baud.
class LinkTest : public ::testing::Test {
  protected:
    LinkTest() {
        lcrTimer->setInterval(100);
        host.startPolling = [this] {
            lcrTimer->start();
            link.state().LinkIdle = true;
        };
        std::string error;
        port.open(3, error);
        link.setBaudCode(5);
    }

    seams::VirtualClock clock;
    ScriptedPort port{clock};
    std::unique_ptr<seams::Timer> lcrTimer = clock.createTimer();
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    FakeLinkHost host;
    link::Link link{port, clock, *lcrTimer, dialogs, screen, host};
};

// An answer of n characters, its line feed included.
inline std::string AnswerOfLength(std::size_t n) { return std::string(n - 1, '1') + "\n"; }

}  // namespace kvx::test
