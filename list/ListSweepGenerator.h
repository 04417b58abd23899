#pragma once

#include "list/ListSetupModel.h"
#include "seams/Dialogs.h"
#include "session/RunState.h"
#include "sweep/SweepFieldChecks.h"
#include "sweep/SweepSetup.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvx::list {

// The checked edits of "Set List Sweep".
enum class ListSweepEdit { Start, End, Points, Destination, FixedFrequency, FixedLevel, Nominal };

// Where the focus goes after a failed check.
enum class ListSweepFocus {
    None,
    StartEdit,
    EndEdit,
    PointEdit,
    DesEdit,
    FreqEdit,
    LevelEdit,
    NomEdit,
    TypeGroup,  // reveals the fixed frequency and level
    Mon1Box,    // reveals the nominal
};

// Items of "Limit Type", in order; "OFF" at start.
constexpr LimitType kListSweepLimitTypes[] = {LimitType::Primary, LimitType::Second,
                                              LimitType::Both, LimitType::Off};

// The point count against the table: at least one, and the table may hold
// at most 1000 steps afterwards. Empty becomes "10", which is then checked
// like a typed 10 (ten more steps may not fit).
sweep::CheckOutcome CheckListSweepPoints(sweep::ListSweepSetup& setup, int stepCount,
                                         sweep::CheckTrigger trigger);
// The destination: a step of the table (the new steps go in front of it),
// then 1 to 1000. Empty becomes "1".
sweep::CheckOutcome CheckListSweepDestination(sweep::ListSweepSetup& setup, int stepCount);

// What a generation writes, read from fields whose checks passed.
struct ListSweepPlan {
    sweep::SweepSetup sweep;
    int destination = 1;  // the new steps go in front of this step (from 1)
    LimitType limitType = LimitType::Off;
};
std::optional<ListSweepPlan> ReadListSweepPlan(const sweep::ListSweepSetup& setup);

// The step between two new steps: (end - start) / (P - 1) as its text
// rounded to five significant digits reads back (2 decimals for levels and
// for frequencies starting below 1 kHz, then 3, 2, 1 by the start's band),
// unless that rounding would carry the points past the end: then the exact
// step. 0 for one or two points.
double ListSweepStep(const sweep::SweepSetup& sweep);

// The P new steps, first to last; a logarithmic plan takes the values of
// the sweep's logarithmic schedule.
std::vector<ListStep> ListSweepSteps(const ListSweepPlan& plan);

// Inserts the new steps in front of the destination step; the steps from
// there on move behind them with their nominals. One change notice.
void GenerateListSweep(ListSetupModel& model, const ListSweepPlan& plan);

// The logic of the "Set List Sweep" panel (ListSweepPan) on the List Setup
// tab: opening, the leave/Enter checks with EntryErrorPending, Ok (checks in
// order, then the generation) and Cancel, and the handlers of its lists.
class ListSweepGenerator {
  public:
    ListSweepGenerator(sweep::ListSweepSetup& setup, ListSetupModel& model, session::RunState& run,
                       seams::Dialogs& dialogs, std::function<std::string()> modelName);

    sweep::ListSweepSetup& setup() { return setup_; }
    const sweep::ListSweepSetup& setup() const { return setup_; }
    bool isOpen() const { return open_; }

    // "Set Sweep": nothing while an entry error is pending; true when the panel opened.
    bool SetSweepBtnClick();

    // The leave-field check (sets or clears EntryErrorPending) or the
    // Enter-key check of one edit; a failure shows its warning. True when passed.
    bool checkField(ListSweepEdit edit, sweep::CheckTrigger trigger);

    struct OkOutcome {
        bool generated = false;  // the panel closed and the steps went into the table
        int firstNewRow = 0;     // row (from 0) of the first new step
        ListSweepFocus focus = ListSweepFocus::None;
    };
    // "Ok": nothing while an entry error is pending; then the seven checks
    // in order, and with all passed the panel closes and GenerateListSweep runs.
    OkOutcome SweepOkBtnClick();
    // Closes without generating and clears EntryErrorPending.
    void SweepCancelBtnClick();

    void SweepTypeGroupClick(sweep::SweepType type);
    void SweepLevelTypeBoxChange(sweep::LevelType type);
    void SweepFunBoxChange(measure::Function function);
    // which: 1 or 2.
    void SweepMon1BoxChange(int which, int monitor);
    void SweepLimitTypeBoxChange(int index) { setup_.limitType = index; }
    void SweepSpacingChange(sweep::Spacing spacing) { setup_.spacing = spacing; }
    void SweepNomUnitBoxChange(int index) { setup_.nominalUnit = index; }
    // The text of one edit, as typed or set.
    void setText(ListSweepEdit edit, std::string text);

    // The control the focus goes to when `edit` failed while it was hidden
    // or disabled: the one that reveals it.
    ListSweepFocus focusAfterFailure(ListSweepEdit edit) const;

  private:
    sweep::CheckOutcome runCheck(ListSweepEdit edit, sweep::CheckTrigger trigger);
    std::string modelName() const { return modelName_ ? modelName_() : std::string(); }

    sweep::ListSweepSetup& setup_;
    ListSetupModel& model_;
    session::RunState& run_;
    seams::Dialogs& dialogs_;
    std::function<std::string()> modelName_;
    bool open_ = false;
};

}  // namespace kvx::list
