/*
 * Builds list steps from a sweep setup and splices them into the list table, and runs the sweep
 * dialog's field checks. Edits reach the shared ListSweepSetup through setText, and checkField
 * runs each field's check, warns, and on leaving records run_.entryErrorPending. That pending flag
 * blocks opening the dialog and pressing OK. SweepOkBtnClick checks every field again, reads a
 * ListSweepPlan, and GenerateListSweep then builds the steps: a template step carries the shared
 * values and each step gets its own swept value. The new steps go in before the destination row
 * through a single replaceSteps call.
 */
#include "list/ListSweepGenerator.h"

#include "measure/NumberText.h"
#include "sweep/NumberField.h"

#include <algorithm>
#include <cmath>

namespace kvx::list {

namespace {

using sweep::CheckOutcome;
using sweep::CheckTrigger;

// Written as "0.00000", as in DefaultListStep.
constexpr FixedNumber kZeroLimit{0.0, 5};

// A number written with `decimals` decimals and read back, as the cell holds it.
FixedNumber CellNumber(double value, int decimals) {
    // Rounds the value through text, so the stored value is what the cell reads back: 1.23456 with
    // 2 decimals becomes "1.23" and then 1.23. If the text is unreadable, the raw value is kept.
    const std::optional<FixedNumber> read = ReadFixedNumber(FixedText({value, decimals}));
    return read ? *read : FixedNumber{value, decimals};
}

// A swept frequency: "%.3f" below 10 kHz (1 Hz steps below 1 kHz too),
// "%.2f" below 100, "%.1f" above.
FixedNumber SweptFrequency(double kHz) {
    // For example, 5.5 writes "5.500", 47.25 writes "47.25" and 150 writes "150.0".
    return CellNumber(kHz, kHz < 10.0 ? 3 : kHz < 100.0 ? 2 : 1);
}

// The fixed frequency of a level sweep: five significant digits, 2 decimals
// below 1 kHz, then 3, 2, 1.
FixedNumber FixedFrequency(double kHz) {
    const std::optional<FixedNumber> read = ReadFixedNumber(sweep::FrequencyCellText(kHz));
    // If the cell text is unreadable, the raw kHz value is kept with 3 decimals.
    return read ? *read : FixedNumber{kHz, 3};
}

LimitUnit SecondUnitOf(measure::Function function) {
    // Secondary kinds not listed leave the second limit unit empty.
    switch (measure::SecondaryKindOf(function)) {
        case measure::SecondaryKind::Ohm:
            return LimitUnit::Ohm;
        case measure::SecondaryKind::AngleRadians:
            return LimitUnit::Radian;
        case measure::SecondaryKind::AngleDegrees:
            return LimitUnit::Degree;
        default:
            return LimitUnit::Empty;
    }
}

// Everything the new steps share; the swept value is written per step.
ListStep TemplateStep(const ListSweepPlan& plan) {
    const sweep::SweepSetup& s = plan.sweep;
    ListStep step;
    step.setFunction(s.function);
    step.setFreqUnit(FreqUnit::KHz);
    step.setLevelKind(s.levelType == sweep::LevelType::MilliAmp ? LevelKind::MilliAmp
                                                                : LevelKind::Volt);
    // A frequency sweep fixes the level and sweeps frequency, and a level sweep does the reverse.
    // The swept column stays empty here and is filled per step. An unreadable fixed level becomes
    // 0.
    if (s.type == sweep::SweepType::Frequency) {
        const double level = sweep::ReadNumberText(s.fixedLevelText).value_or(0.0);
        step.setNumber(ListColumn::LevelValue, CellNumber(level, 2));
    } else {
        step.setNumber(ListColumn::FreqValue, FixedFrequency(s.fixedFrequency));
    }
    step.setLimitType(plan.limitType);
    // With limits off, the mode cell stays empty.
    if (plan.limitType != LimitType::Off) step.setLimitMode(LimitMode::Seq);
    if (plan.limitType == LimitType::Primary || plan.limitType == LimitType::Both) {
        // The primary limit unit starts at the family's smallest unit, such as pF for capacitance.
        step.setUnit(ListColumn::PrimaryUnit, FamilyUnits(step.family()).front());
        step.setNumber(ListColumn::PrimaryLower, kZeroLimit);
        step.setNumber(ListColumn::PrimaryUpper, kZeroLimit);
    }
    if (plan.limitType == LimitType::Second || plan.limitType == LimitType::Both) {
        step.setUnit(ListColumn::SecondUnit, SecondUnitOf(s.function));
        step.setNumber(ListColumn::SecondLower, kZeroLimit);
        step.setNumber(ListColumn::SecondUpper, kZeroLimit);
    }
    step.setMonitor(ListColumn::Monitor1, s.monitor1);
    step.setMonitor(ListColumn::Monitor2, s.monitor2);
    // The nominal is copied only when a monitor needs it, otherwise it stays 0.
    if (s.usesNominal()) {
        step.nominalTimes10k = NominalTimes10k(s.nominalText);
        step.nominalUnitIndex = s.nominalUnit;
    }
    return step;
}

std::optional<int> ReadCount(const std::string& text, CheckOutcome& outcome) {
    const std::optional<int> count = sweep::ReadIntegerText(text);
    // Sets the message only when the text is not an integer; the range checks follow in the
    // callers.
    if (!count) outcome.message = sweep::NotAnIntegerMessage(text);
    return count;
}

}  // namespace

CheckOutcome CheckListSweepPoints(sweep::ListSweepSetup& setup, int stepCount,
                                  CheckTrigger trigger) {
    CheckOutcome outcome;
    // An empty point count is filled with "10" before checking.
    if (setup.points.empty()) setup.points = "10";
    const std::optional<int> count = ReadCount(setup.points, outcome);
    // A count must be at least 1 and must keep the table within kMaxSteps, so a count of 10 fails
    // when the table already holds kMaxSteps - 5 steps. Leaving the field selects the other
    // message text.
    if (count && (*count < 1 || stepCount + *count > kMaxSteps)) {
        outcome.message = trigger == CheckTrigger::Leave ? "1 <= ''ListSstup'' Step Count <= 1000 !"
                                                         : "1 <= Step Count <= 1000 !";
    }
    return outcome;
}

CheckOutcome CheckListSweepDestination(sweep::ListSweepSetup& setup, int stepCount) {
    CheckOutcome outcome;
    // An empty destination is filled with "1" and passes.
    if (setup.destination.empty()) {
        setup.destination = "1";
        return outcome;
    }
    const std::optional<int> destination = ReadCount(setup.destination, outcome);
    if (!destination) return outcome;
    // The step-count bound is tested first, so with 4 steps, "6" gets this message. Destination 4
    // puts the new steps before the last row.
    if (*destination > stepCount) {
        outcome.message = " Illegal destination step number !  Destination Step <= Setp Count !";
    } else if (*destination < 1 || *destination > kMaxSteps) {
        outcome.message = " ''Destination  '' over  range!  1 <= Destination  <= 1000 !";
    }
    return outcome;
}

std::optional<ListSweepPlan> ReadListSweepPlan(const sweep::ListSweepSetup& setup) {
    const std::optional<sweep::SweepSetup> sweep = sweep::ReadSweepSetup(setup);
    const std::optional<int> destination = sweep::ReadIntegerText(setup.destination);
    // No plan if the sweep or destination is unreadable, or if the limit type index falls outside
    // kListSweepLimitTypes.
    if (!sweep || !destination || setup.limitType < 0 ||
        setup.limitType >= static_cast<int>(std::size(kListSweepLimitTypes))) {
        return std::nullopt;
    }
    return ListSweepPlan{*sweep, *destination,
                         kListSweepLimitTypes[static_cast<std::size_t>(setup.limitType)]};
}

double ListSweepStep(const sweep::SweepSetup& sweep) {
    const int n = sweep.pointCount;
    // With 2 points or fewer, only start and end are written, so no step size is needed.
    if (n <= 2) return 0.0;
    const double exact = (sweep.end - sweep.start) / (n - 1);
    int decimals = 2;
    if (sweep.type == sweep::SweepType::Frequency) {
        // Frequency decimals depend on where the sweep starts; a level sweep uses 2.
        decimals = sweep.start < 1.0 ? 2 : sweep.start < 10.0 ? 3 : sweep.start < 100.0 ? 2 : 1;
    }
    const double rounded =
        sweep::ReadNumberText(measure::FixedDigitsText(exact, 5, decimals)).value_or(exact);
    // As in the sweep graph's schedule: step P-1 lies (P-2)·|exact-rounded|
    // from where it belongs; beyond half a step it would pass the end.
    if ((n - 2) * std::fabs(exact - rounded) <= rounded / 2) return rounded;
    return exact;
}

std::vector<ListStep> ListSweepSteps(const ListSweepPlan& plan) {
    const sweep::SweepSetup& s = plan.sweep;
    // At least one step is always generated.
    const int count = std::max(s.pointCount, 1);
    const double step = ListSweepStep(s);
    const ListStep shared = TemplateStep(plan);
    const bool frequency = s.type == sweep::SweepType::Frequency;
    std::vector<ListStep> steps(static_cast<std::size_t>(count), shared);
    if (s.spacing == sweep::Spacing::Logarithmic && count > 1) {
        const std::vector<sweep::SweepPoint> points = sweep::SweepSchedule(s);
        // Values come from the schedule's texts. An unreadable text, or a step beyond the
        // schedule, keeps the template's empty swept cell.
        for (std::size_t i = 0; i < steps.size() && i < points.size(); ++i) {
            const ListColumn column = frequency ? ListColumn::FreqValue : ListColumn::LevelValue;
            const std::string& text = frequency ? points[i].frequency : points[i].level;
            if (const std::optional<FixedNumber> value = ReadFixedNumber(text)) {
                steps[i].setNumber(column, *value);
            }
        }
        return steps;
    }
    for (int i = 0; i < count; ++i) {
        // The first and last steps take start and end exactly, and interior steps take start +
        // i·step, so step drift never moves the end.
        const double value = i == 0 ? s.start : i == count - 1 ? s.end : s.start + i * step;
        ListStep& target = steps[static_cast<std::size_t>(i)];
        if (frequency) {
            target.setNumber(ListColumn::FreqValue, SweptFrequency(value));
        } else {
            target.setNumber(ListColumn::LevelValue, CellNumber(value, 2));
        }
    }
    return steps;
}

void GenerateListSweep(ListSetupModel& model, const ListSweepPlan& plan) {
    const std::vector<ListStep>& old = model.table().steps();
    std::vector<ListStep> added = ListSweepSteps(plan);
    // The checks keep both within the table; anything else would lose steps.
    if (plan.destination < 1 || plan.destination > static_cast<int>(old.size()) ||
        old.size() + added.size() > static_cast<std::size_t>(kMaxSteps)) {
        return;
    }
    std::vector<ListStep> steps;
    steps.reserve(old.size() + added.size());
    // Destination 3 on 5 steps keeps rows 0 and 1, adds the new steps, then follows with old rows
    // 2 to 4.
    const auto front = old.begin() + (plan.destination - 1);
    steps.insert(steps.end(), old.begin(), front);
    steps.insert(steps.end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    steps.insert(steps.end(), front, old.end());
    // The full vector is built first, so one replaceSteps gives the view a single change.
    model.replaceSteps(std::move(steps));
}

ListSweepGenerator::ListSweepGenerator(sweep::ListSweepSetup& setup, ListSetupModel& model,
                                       session::RunState& run, seams::Dialogs& dialogs,
                                       std::function<std::string()> modelName)
    : setup_(setup),
      model_(model),
      run_(run),
      dialogs_(dialogs),
      modelName_(std::move(modelName)) {}

bool ListSweepGenerator::SetSweepBtnClick() {
    // The dialog cannot open while a field's error is still pending.
    if (run_.entryErrorPending) return false;
    open_ = true;
    return true;
}

CheckOutcome ListSweepGenerator::runCheck(ListSweepEdit edit, CheckTrigger trigger) {
    switch (edit) {
        case ListSweepEdit::Start:
            return sweep::CheckSweepStart(setup_, modelName(), trigger);
        case ListSweepEdit::End:
            return sweep::CheckSweepEnd(setup_, modelName(), trigger);
        case ListSweepEdit::Points:
            return CheckListSweepPoints(setup_, model_.table().stepCount(), trigger);
        case ListSweepEdit::Destination:
            return CheckListSweepDestination(setup_, model_.table().stepCount());
        case ListSweepEdit::FixedFrequency:
            return sweep::CheckFixedFrequency(setup_, modelName());
        case ListSweepEdit::FixedLevel:
            return sweep::CheckFixedLevel(setup_);
        case ListSweepEdit::Nominal:
            return sweep::CheckNominal(setup_);
    }
    return {};
}

bool ListSweepGenerator::checkField(ListSweepEdit edit, CheckTrigger trigger) {
    const CheckOutcome outcome = runCheck(edit, trigger);
    // Only a Leave check updates the pending flag; other triggers just warn.
    if (trigger == CheckTrigger::Leave) run_.entryErrorPending = !outcome.passed();
    if (!outcome.passed()) dialogs_.warning(outcome.message);
    return outcome.passed();
}

ListSweepFocus ListSweepGenerator::focusAfterFailure(ListSweepEdit edit) const {
    // A failed field that is disabled or hidden cannot take focus, so focus goes to the type group
    // or the first monitor box.
    switch (edit) {
        case ListSweepEdit::Start:
            return ListSweepFocus::StartEdit;
        case ListSweepEdit::End:
            return ListSweepFocus::EndEdit;
        case ListSweepEdit::Points:
            return ListSweepFocus::PointEdit;
        case ListSweepEdit::Destination:
            return ListSweepFocus::DesEdit;
        case ListSweepEdit::FixedFrequency:
            return setup_.frequencyFieldsEnabled() ? ListSweepFocus::FreqEdit
                                                   : ListSweepFocus::TypeGroup;
        case ListSweepEdit::FixedLevel:
            return setup_.levelFieldsEnabled() ? ListSweepFocus::LevelEdit
                                               : ListSweepFocus::TypeGroup;
        case ListSweepEdit::Nominal:
            return setup_.nominalShown() ? ListSweepFocus::NomEdit : ListSweepFocus::Mon1Box;
    }
    return ListSweepFocus::None;
}

ListSweepGenerator::OkOutcome ListSweepGenerator::SweepOkBtnClick() {
    OkOutcome outcome;
    // A pending entry error blocks OK, leaving generated false and no focus.
    if (run_.entryErrorPending) return outcome;
    // Every field is checked, shown or not, so no generated value is out of range.
    for (ListSweepEdit edit : {ListSweepEdit::FixedFrequency, ListSweepEdit::FixedLevel,
                               ListSweepEdit::Nominal, ListSweepEdit::Start, ListSweepEdit::End,
                               ListSweepEdit::Points, ListSweepEdit::Destination}) {
        if (!checkField(edit, CheckTrigger::Leave)) {
            // Clears the flag so OK can be pressed again once the field is corrected.
            run_.entryErrorPending = false;
            outcome.focus = focusAfterFailure(edit);
            return outcome;
        }
    }
    const std::optional<ListSweepPlan> plan = ReadListSweepPlan(setup_);
    // An unreadable plan ends with no warning and no focus change.
    if (!plan) return outcome;
    if (const std::string problem = sweep::LogarithmicSweepProblem(plan->sweep); !problem.empty()) {
        dialogs_.warning(problem);
        outcome.focus = ListSweepFocus::PointEdit;
        return outcome;
    }
    // The dialog is closed before the table changes. firstNewRow is the zero-based destination
    // row.
    open_ = false;
    GenerateListSweep(model_, *plan);
    outcome.generated = true;
    outcome.firstNewRow = plan->destination - 1;
    return outcome;
}

void ListSweepGenerator::setText(ListSweepEdit edit, std::string text) {
    std::string* field = nullptr;
    switch (edit) {
        case ListSweepEdit::Start:
            field = &setup_.start;
            break;
        case ListSweepEdit::End:
            field = &setup_.end;
            break;
        case ListSweepEdit::Points:
            field = &setup_.points;
            break;
        case ListSweepEdit::Destination:
            field = &setup_.destination;
            break;
        case ListSweepEdit::FixedFrequency:
            field = &setup_.fixedFrequency;
            break;
        case ListSweepEdit::FixedLevel:
            field = &setup_.fixedLevel;
            break;
        case ListSweepEdit::Nominal:
            field = &setup_.nominal;
            break;
    }
    // field stays null only for a value outside the listed edits.
    if (field != nullptr) *field = std::move(text);
}

void ListSweepGenerator::SweepCancelBtnClick() {
    // Clearing the pending error lets the dialog open again.
    run_.entryErrorPending = false;
    open_ = false;
}

void ListSweepGenerator::SweepTypeGroupClick(sweep::SweepType type) {
    sweep::SweepTypeChange(setup_, type, modelName());
}

void ListSweepGenerator::SweepLevelTypeBoxChange(sweep::LevelType type) {
    sweep::SweepLevelTypeBoxChange(setup_, type);
}

void ListSweepGenerator::SweepFunBoxChange(measure::Function function) {
    setup_.function = function;
    sweep::SweepFunctionOrMonitorChange(setup_);
}

void ListSweepGenerator::SweepMon1BoxChange(int which, int monitor) {
    (which == 2 ? setup_.monitor2 : setup_.monitor1) = monitor;
    sweep::SweepFunctionOrMonitorChange(setup_);
}

}  // namespace kvx::list
