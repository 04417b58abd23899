#pragma once

#include "link/Link.h"
#include "link/Roles.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/Notifier.h"
#include "session/Page.h"
#include "session/RunSettings.h"
#include "session/RunState.h"
#include "sweep/SweepGraph.h"
#include "sweep/SweepResultTable.h"

#include <string>
#include <string_view>

namespace kvx::sweep {

// The run-state words of the sweep tab: "Default", "Start", "Terminate", "OK".
enum class SweepState { Default, Start, Terminate, Ok };
std::string_view SweepStateWord(SweepState state);

// What the parts the sweep run works with are.
struct SweepRunParts {
    link::Link& link;
    SweepResultTable& table;
    SweepGraph& graph;
    session::RunState& run;
    session::CurrentPage& page;
    const session::RunSettingsSource& settings;
    seams::Dialogs& dialogs;
    seams::Timer& lcrTimer;
    seams::Timer& stepTimer;
};

// The sweep run engine: it measures the points of the applied schedule one
// after the other (the settings of a point, "TRIG", the poll of its reading,
// the point plotted), paced by StepTimer, into run slot 1 or, when two runs
// are compared, alternately 1 and 2. As the link's measuring owner it
// measures the point under way, at MED speed, with the function and
// monitors of the applied setup, and writes its readings into the table.
class SweepRun final : public link::ReadingSink {
  public:
    explicit SweepRun(const SweepRunParts& parts) : p_(parts) {}

    // "Start": a fresh run of the applied setup, from point 1.
    void StartSweep();
    // "Terminate": the run stops; the point under way is still completed.
    void TerminateSweep();
    // StepTimer's tick while the sweep engine holds it: the next point.
    void StepTimerTimer();
    // The instrument dropped off the line: the run ends as by "Terminate",
    // keeping what was measured (the off-line warning has been shown).
    void instrumentOffLine();

    // The tab's buttons and the run flags for a run-state word; the list run
    // passes "Default" on when it returns to its own.
    void SetSweepState(SweepState state);
    SweepState sweepState() const { return state_; }
    // A point has been set and triggered and its reading is awaited.
    bool pointUnderWay() const { return pointUnderWay_; }

    // ReadingSink
    measure::MeasurementContext measurementContext() const override;
    // The readings of the point under way go into its row; outside a point
    // they are taken and dropped.
    bool takeReading(const std::string& answer, measure::PollQuery query) override;
    // CompletePoint: the point's readings are complete.
    void cycleComplete() override;

    // A fresh run has begun (its slot emptied); a point's readings are
    // complete in its row (the point under way at "Terminate" too, after
    // runEnded); the run has ended.
    seams::Notifier<> runStarted;
    seams::Notifier<int> pointMeasured;
    seams::Notifier<session::RunEnd> runEnded;

  private:
    void SendPoint(int point);
    void sendFirstPointSettings(const SweepSetup& setup);
    void sendNominal(const SweepSetup& setup);
    void CompletePoint();
    // Ends the run as "Terminate" does, for the reason given.
    void stop(session::RunEnd end);
    void StoreRunCopy();
    int chooseSlot() const;

    SweepRunParts p_;
    SweepState state_ = SweepState::Default;
    bool pointUnderWay_ = false;
};

}  // namespace kvx::sweep
