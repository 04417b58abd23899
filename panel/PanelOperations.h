#pragma once

#include "link/Link.h"
#include "measure/LastReading.h"
#include "panel/LiveLog.h"
#include "panel/PanelActions.h"
#include "panel/SoftKeys.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/ScreenModel.h"

#include <memory>

namespace kvx::panel {

class BinCount;
class Comparator;
class Cursor;
class MeasurementSetup;
class Monitors;
class NumericEntry;
class Pages;

// What the front panel's operations are built with, besides the panel itself.
struct PanelOperationsContext {
    seams::ScreenModel& screen;
    link::Link& link;
    seams::Dialogs& dialogs;
    seams::Timer& lcrTimer;
    LiveLogSettings liveLog;
    seams::FileTimes fileTimes;
};

// The soft-key menus, setting operations, numeric entry, bin count and live
// log of the front panel, behind the one interface pages and cursor use.
// Built in two steps, as the panel they work on needs them first: attach()
// gives them the panel's state, page switching, cursor and last reading.
class PanelOperations final : public PanelActions {
  public:
    explicit PanelOperations(PanelOperationsContext context);
    ~PanelOperations() override;
    PanelOperations(const PanelOperations&) = delete;
    PanelOperations& operator=(const PanelOperations&) = delete;

    void attach(PanelState& state, Pages& pages, Cursor& cursor, measure::LastReading& lastReading);

    // What the tab soft keys ask of the program and the window; set by them.
    WorkTabHooks& workTabHooks() { return workTabHooks_; }

    MeasurementSetup& setup();
    Monitors& monitors();
    Comparator& comparator();
    BinCount& binCount();
    LiveLog& liveLog();
    NumericEntry& entry();
    SoftKeys& softKeys();

    // PanelActions
    void SoftKeyDispatch(int key) override;
    void SetFunction(measure::Function function) override;
    void SetMonitor(MonitorSlot slot, int value) override;
    void SetRange(RangeSetting range, Transmit transmit) override;
    void SetSourceResistance(int value, Transmit transmit) override;
    void ShowCompValue(std::int64_t value, int unit, Field field, Highlight look,
                       Transmit transmit) override;
    void ShowBinCount(int code) override;
    void KeypadKey(int code) override;
    void LoadPowerOnSettings() override;
    void LogCycleComplete() override;
    void EndLog() override;

  private:
    struct Parts;
    Parts& parts();

    PanelOperationsContext context_;
    WorkTabHooks workTabHooks_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace kvx::panel
