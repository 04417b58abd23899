#pragma once

#include "link/Link.h"
#include "link/Roles.h"
#include "list/ListResults.h"
#include "list/ListTable.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/FileTimes.h"
#include "seams/Notifier.h"
#include "session/Page.h"
#include "session/RunSettings.h"
#include "session/RunState.h"

#include <functional>
#include <string>

namespace kvx::list {

// "Test Mode": steps follow one another by themselves, or each waits for "Start".
enum class TestMode { Seq, Step };

// The run's moments that set the List Meas tab's controls: "Default" (a
// reset to the first step and loop), "Start", "Step" (a "Step" mode pause),
// "Terminate" and "OK" (the last step measured).
enum class ListPanelMode { Default, Start, Step, Terminate, Ok };

// What ListPanelState leaves enabled on the List Meas tab.
struct ListPanelControls {
    bool settingsEnabled = true;  // Test Mode and Loop groups, "Main View ", "Save", "Remove All"
    bool startEnabled = true;
    bool terminateEnabled = false;
    bool otherPanelsEnabled = true;  // the List Setup and Sweep Graph panels
    bool operator==(const ListPanelControls&) const = default;
};

// What the run asks of the List Meas tab's widgets.
class ListMeasView {
  public:
    virtual ~ListMeasView() = default;
    virtual void showPanelState(const ListPanelControls& controls) = 0;
    // The selection is red while a run measures, aqua otherwise.
    virtual void setRunColours(bool running) = 0;
    // Selects columns 0 to 10 of a result row (model row) and scrolls to it.
    virtual void selectResultRow(int row) = 0;
    virtual void setLoopText(const std::string& text) = 0;
    virtual void focusLoopEdit() = 0;
    virtual void focusGrid() = 0;
    virtual void focusPanel() = 0;
};

// The list measurement: runs the step table on the instrument, one step
// after another in "Seq" mode or one per "Start" in "Step" mode, for the
// Loop count; sends only the settings that differ from the step before,
// settles, triggers and lets the poll timer fetch the reading, which it
// takes as the measuring owner into the step's result row with its verdict.
// RunState::mode carries the run: ListRunning, ListStepPause or Idle.
class ListRun final : public link::ReadingSink {
  public:
    ListRun(const ListTable& table, session::RunState& run, session::CurrentPage& page,
            const session::RunSettingsSource& settings, link::Link& link, seams::Timer& stepTimer,
            seams::Dialogs& dialogs, ListResultModel& results, seams::FileTimes fileTimes);

    // The tab's widgets, once they exist; the run works without them.
    void attachView(ListMeasView* view);

    // ReadingSink: the step under way, at MED speed.
    measure::MeasurementContext measurementContext() const override;
    // Columns 7 to 10 of the step's row and its verdict in column 11.
    bool takeReading(const std::string& answer, measure::PollQuery query) override;
    // AdvanceListRun.
    void cycleComplete() override { AdvanceListRun(); }

    // "Start": a fresh run, or the next step of a "Step" mode run.
    void Start();
    // "Terminate": the run ends at once, both timers stopped; a reading on
    // its way still fills its row.
    void Terminate();
    // A tick of StepTimer that belongs to the list run.
    void stepTimerTick();
    // The step's reading is complete: the next step, the next loop or "OK".
    void AdvanceListRun();
    // Sends step s's settings that differ from step s - 1, settles and triggers.
    void SendStepSettings(int s);
    // The tab's controls for the moment `mode`.
    void ListPanelState(ListPanelMode mode);
    // The line was lost and the off-line sequence has run: a run ends as by
    // "Terminate", without a warning of its own.
    void lineLost();

    // "Test Mode" and the Loop edit.
    void setTestMode(TestMode mode) { testMode_ = mode; }
    TestMode testMode() const { return testMode_; }
    void setLoopText(const std::string& text) { loopText_ = text; }
    // Enter in the edit, or the focus leaving it (`leaving`, which also sets
    // or clears entryErrorPending): an empty text becomes "1", anything but
    // a whole number from 1 to 1000 is refused with its warning.
    bool loopEditDone(bool leaving);
    int loops() const { return loops_; }

    // "Save" and "Remove All".
    void saveResults(const std::string& folder);
    void removeAllResults();

    const ListPanelControls& panelControls() const { return controls_; }
    bool runColours() const { return runColours_; }
    // The sweep tab's own state operation, which "Default" calls too.
    std::function<void()> sweepPanelDefault;

    // A fresh run has begun (its grid emptied); a step's row is complete
    // (the model row, its readings and verdict in place, a reading that came
    // after "Terminate" too); the run has ended.
    seams::Notifier<> runStarted;
    seams::Notifier<int> rowMeasured;
    seams::Notifier<session::RunEnd> runEnded;

  private:
    struct SentNominal {
        int times10k = 0;
        int unitIndex = 0;
        measure::FunctionFamily family = measure::FunctionFamily::None;
        bool operator==(const SentNominal&) const = default;
    };

    void sendNominal(const ListStep& step, const ListStep& previous);
    // Ends the run as "Terminate" does, for the reason given.
    void stop(session::RunEnd end);
    void setRunColours(bool running);

    const ListTable& table_;
    session::RunState& run_;
    session::CurrentPage& page_;
    const session::RunSettingsSource& settings_;
    link::Link& link_;
    seams::Timer& stepTimer_;
    seams::Dialogs& dialogs_;
    ListResultModel& results_;
    seams::FileTimes fileTimes_;
    ListMeasView* view_ = nullptr;

    TestMode testMode_ = TestMode::Seq;
    std::string loopText_ = "1";
    int loops_ = 1;
    ListPanelControls controls_;
    bool runColours_ = false;
    // A step's settings were sent and its reading is awaited.
    bool stepPending_ = false;
    SentNominal lastNominal_;
};

}  // namespace kvx::list
