#pragma once

#include "link/LinkHost.h"
#include "link/ReadingRouter.h"
#include "list/ListTable.h"
#include "panel/PanelState.h"
#include "panel/RunState.h"
#include "seams/Clock.h"
#include "seams/ScreenModel.h"
#include "sweep/SweepSetup.h"

#include <functional>

namespace kvx {

// The program's state as the link sees it: the panel, the runs, the list
// table and the sweep panels, owned by the main window. Pure wiring.
struct ProgramState {
    PanelState& panel;
    RunState& run;
    list::ListTable& list;
    SweepPanelSetup& sweepGraph;
    ListSweepSetup& listSweep;
    ScreenModel& screen;
    Timer& lcrTimer;
};

// Answers the link's questions from the program state and takes what the
// link hands back. The page switching, the power-on settings and the reading
// parser are set by their owners through the hooks.
class ProgramBridge final : public LinkHost, public ReadingRouter {
  public:
    explicit ProgramBridge(ProgramState state) : s_(state) {}

    std::function<void()> loadPowerOnSettingsHook;
    std::function<void(const std::string& mode)> switchPageHook;
    std::function<bool(const std::string& answer, const std::string& query, bool dcrMode)>
        parseReadingHook;

    // LinkHost
    int page() const override { return s_.panel.page; }
    void setPage(int page) override { s_.panel.page = page; }
    int cursorField() const override { return s_.panel.cursorField; }
    int function() const override { return s_.panel.function; }
    bool dcrJustSet() const override { return s_.panel.dcrJustSet; }
    void clearDcrJustSet() override { s_.panel.dcrJustSet = false; }
    long long frequency() const override { return s_.panel.frequency; }
    int speed() const override { return s_.panel.speed; }
    int average() const override { return s_.panel.average; }
    int triggerDelay() const override { return s_.panel.triggerDelay; }
    bool alc() const override { return s_.panel.alc != 0; }
    bool compOn() const override { return s_.panel.compOn != 0; }
    bool auxOn() const override { return s_.panel.auxOn != 0; }
    bool autoLcz() const override { return s_.panel.autoLcz != 0; }
    int monitor1() const override { return s_.panel.monitor1; }
    int monitor2() const override { return s_.panel.monitor2; }
    int range() const override { return s_.panel.range; }
    void setRange(int range) override { s_.panel.range = range; }
    bool logRunning() const override { return s_.panel.logRunning; }
    bool singleTriggerPending() const override { return s_.panel.singleTriggerPending; }
    void clearSingleTriggerPending() override { s_.panel.singleTriggerPending = false; }
    bool listRunActive() const override { return s_.run.listRunActive; }
    bool sweepRunActive() const override { return s_.run.sweepRunActive; }
    bool sweepEngineActive() const override { return s_.run.sweepEngineActive; }
    int currentStep() const override { return s_.run.currentStep; }
    int currentPoint() const override { return s_.run.currentPoint; }
    std::string listSetupCell(int row, int column) const override {
        return s_.list.cellText(list::columnAt(column), row - 1);
    }
    // The sweep result grid has no filled rows until a sweep runs.
    std::string sweepResultCell(int, int) const override { return {}; }
    std::string sweepFunction() const override { return s_.sweepGraph.function; }
    std::string sweepMonitor(int which) const override {
        return which == 1 ? s_.sweepGraph.monitor1 : s_.sweepGraph.monitor2;
    }
    void setEndFrequencies(const std::string& topKHz) override {
        s_.sweepGraph.end = topKHz;
        s_.listSweep.end = topKHz;
    }
    void setFrequencyRangeCaption(const std::string& caption) override {
        s_.screen.setText("FreqTypeLab", caption);
    }
    void loadPowerOnSettings() override {
        if (loadPowerOnSettingsHook) loadPowerOnSettingsHook();
    }
    void switchPage(const std::string& mode) override {
        if (switchPageHook) switchPageHook(mode);
    }

    // ReadingRouter
    bool parseReading(const std::string& answer, const std::string& query, bool dcrMode) override {
        return !parseReadingHook || parseReadingHook(answer, query, dcrMode);
    }
    // The live log keeps no records until it is started from the panel.
    void endOfCycleLog() override {}
    void setFunction(int number) override {
        s_.panel.function = number;
        s_.panel.autoLczFunction = number;
    }
    void advanceListRun() override { s_.lcrTimer.stop(); }
    void completePoint() override { s_.lcrTimer.stop(); }

  private:
    ProgramState s_;
};

}  // namespace kvx
