#pragma once

#include <string>

namespace kvx::link {

// What the link reads and changes of the state that the front panel, the
// list run and the sweep run own. The main window implements it over
// PanelState, the run state and the grids, so the link needs none of them.
class LinkHost {
  public:
    virtual ~LinkHost() = default;

    // Front panel.
    virtual int page() const = 0;
    virtual void setPage(int page) = 0;
    virtual int cursorField() const = 0;
    virtual int function() const = 0;
    // The last function command was "FUNC DCR": the next confirmed setting
    // waits longer.
    virtual bool dcrJustSet() const = 0;
    virtual void clearDcrJustSet() = 0;
    virtual long long frequency() const = 0;  // 0.01 Hz
    virtual int speed() const = 0;            // 1 SLOW, 2 MED, 3 FAST
    virtual int average() const = 0;
    virtual int triggerDelay() const = 0;  // ms
    virtual bool alc() const = 0;
    virtual bool compOn() const = 0;
    virtual bool auxOn() const = 0;
    virtual bool autoLcz() const = 0;
    virtual int monitor1() const = 0;  // MonitorParam, 0 = OFF
    virtual int monitor2() const = 0;
    virtual int range() const = 0;
    virtual void setRange(int range) = 0;
    virtual bool logRunning() const = 0;
    // One reading per TRIG press: the end of the next cycle stops polling.
    virtual bool singleTriggerPending() const = 0;
    virtual void clearSingleTriggerPending() = 0;

    // List and sweep runs.
    virtual bool listRunActive() const = 0;
    virtual bool sweepRunActive() const = 0;
    virtual bool sweepEngineActive() const = 0;
    virtual int currentStep() const = 0;
    virtual int currentPoint() const = 0;
    // Cell texts as shown; empty outside the grid.
    virtual std::string listSetupCell(int row, int column) const = 0;
    virtual std::string sweepResultCell(int row, int column) const = 0;
    // The sweep graph's function and monitor boxes ("DCR", "OFF" ...).
    virtual std::string sweepFunction() const = 0;
    virtual std::string sweepMonitor(int which) const = 0;  // 1 or 2

    // Filled by identification: the model's top test frequency in kHz ("100")
    // into the end-frequency edits of the list sweep generator and of the
    // sweep graph, and the frequency-range caption `FreqTypeLab`.
    virtual void setEndFrequencies(const std::string& topKHz) = 0;
    virtual void setFrequencyRangeCaption(const std::string& caption) = 0;

    // Switching the panel on: send the panel's start settings, then show the
    // page (mode word "Send": command the instrument and start polling).
    virtual void loadPowerOnSettings() = 0;
    virtual void switchPage(const std::string& mode) = 0;
};

}  // namespace kvx::link
