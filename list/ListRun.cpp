/*
 * Runs the step table as a list measurement and keeps the shared RunState counters, which are all
 * 1-based: currentStep, currentLoop and resultRow. SendStepSettings opens the step's result row,
 * sends the settings that differ from the step before, settles, triggers and sets stepPending_.
 * The poll cycle then calls measurementContext to shape the query and takeReading to parse the
 * answer into that row. cycleComplete leads to AdvanceListRun, which moves on to the next step or
 * loop, or ends the run. Between steps the step timer runs, and its tick either sends the next
 * step ("Seq") or pauses for "Start" ("Step"). resultRow grows with every step, so 3 steps over 2
 * loops fill model rows 0 to 5.
 */
#include "list/ListRun.h"

#include "link/Commands.h"
#include "link/LinkRules.h"
#include "list/ListResultFile.h"
#include "measure/NumberText.h"
#include "measure/PollAnswer.h"
#include "measure/Units.h"
#include "measure/Vocabulary.h"

#include <QFileInfo>
#include <array>
#include <charconv>

namespace kvx::list {

namespace {

// Upper bound for the Loop edit; loopEditDone accepts 1 to this value inclusive.
constexpr int kMaxLoops = 1000;
constexpr const char* kLoopWarning = " ''Loop'' over  range!  1 <= Loop  <= 1000 !";
constexpr const char* kSaveCaption = "Save List Meas Result Data";
constexpr const char* kSaveFilter = "Text(*.txt)";
constexpr const char* kRemoveQuestion = "Sure you remove all ''List Meas Result'' ?";

// Fields in order: settings, start, terminate, other panels. Idle enables all but Terminate, a
// running step only Terminate, and a Step mode pause Start and Terminate, so the user can go on or
// end.
constexpr ListPanelControls kIdleControls{true, true, false, true};
constexpr ListPanelControls kRunningControls{false, false, true, false};
constexpr ListPanelControls kStepPauseControls{false, true, true, false};

// Strips spaces only, not tabs; an empty or all-space text gives an empty string, e.g. "  4.7 "
// becomes "4.7".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The word after "FUNC ": the function's command word, or the cell as it stands.
std::string FunctionWord(const ListStep& step) {
    // A cell naming no known function is sent as typed.
    if (step.function() != measure::Function::None)
        return std::string(measure::FunctionCommandWord(step.function()));
    return step.cellText(ListColumn::Function);
}

// The word after "FUNC:MON1 ": "THR" for "Theta_r", "PER" for "REL" ...
std::string MonitorWord(const ListStep& step, ListColumn column) {
    const int monitor = step.monitor(column);
    if (monitor != kNoChoice) return std::string(measure::MonitorCommandWord(monitor));
    return step.cellText(column);
}

// Compares the cells as text, so "1.0" after "1.000" counts as a change and is sent again.
bool Differs(const ListStep& step, const ListStep& previous, ListColumn column) {
    return step.cellText(column) != previous.cellText(column);
}

// "1.000" with 5 significant digits and the decimals its size asks for.
std::string ConfirmedNumber(double w, int decimalsFrom100, int decimalsFrom10, int decimalsBelow) {
    // Picks the decimals from the value's size, e.g. w = 250 with (1, 2, 3) takes 1 decimal and w
    // = 4.7 takes 3; the result is the text the instrument is expected to echo.
    const int decimals = w >= 100 ? decimalsFrom100 : w >= 10 ? decimalsFrom10 : decimalsBelow;
    return measure::FixedDigitsText(w, 5, decimals);
}

// The whole text must parse as one integer: spaces or a leading '+' are refused, and a value
// beyond long long gives nothing.
std::optional<long long> WholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

std::string StoredText(measure::UnitFamily family, const std::optional<std::string>& display,
                       measure::UnitSlot slot) {
    // Callers pass only engaged optionals; display is dereferenced unchecked.
    return measure::ResolveUnit(family, *display, slot).StoredText();
}

}  // namespace

ListRun::ListRun(const ListTable& table, session::RunState& run, session::CurrentPage& page,
                 const session::RunSettingsSource& settings, link::Link& link,
                 seams::Timer& stepTimer, seams::Dialogs& dialogs, ListResultModel& results,
                 seams::FileTimes fileTimes)
    : table_(table),
      run_(run),
      page_(page),
      settings_(settings),
      link_(link),
      stepTimer_(stepTimer),
      dialogs_(dialogs),
      results_(results),
      fileTimes_(fileTimes) {}

// A null view detaches; a new view gets the current controls and colours at once, so it matches a
// run already under way.
void ListRun::attachView(ListMeasView* view) {
    view_ = view;
    if (view_ == nullptr) return;
    view_->showPanelState(controls_);
    view_->setRunColours(runColours_);
}

measure::MeasurementContext ListRun::measurementContext() const {
    // The step at currentStep (1-based) describes the query; DCR is found by the cell text.
    const int row = run_.currentStep - 1;
    const auto cell = [&](ListColumn column) { return table_.cellText(column, row); };
    const std::string function = cell(ListColumn::Function);
    const bool dcr = function == "DCR";
    measure::MeasurementContext context;
    context.function = measure::FunctionNamed(function);
    context.frequencyCentiHz = link::FrequencyTextToCentiHz(
        cell(ListColumn::FreqValue), cell(ListColumn::FreqType) == "Freq(Hz)");
    // Speed is always Medium here; average, delay, ALC, comparator and aux come from the panel
    // settings.
    context.speed = measure::Speed::Medium;
    const session::RunSettings panel = settings_.runSettings();
    context.average = panel.average;
    context.triggerDelayMs = panel.triggerDelayMs;
    context.alc = panel.alc;
    context.comparatorOn = panel.comparatorOn;
    context.auxOn = panel.auxOn;
    context.dcrMode = dcr;
    // A monitor counts as on for any cell text but "OFF", an empty cell included.
    context.monitorOn = {cell(ListColumn::Monitor1) != "OFF", cell(ListColumn::Monitor2) != "OFF"};
    context.monitorsFollowFetch = !dcr;
    context.oddLengthAnswers = measure::OddLengthAnswer::SkipAndAdvance;
    return context;
}

bool ListRun::takeReading(const std::string& answer, measure::PollQuery query) {
    // Only the reading of a step sent counts; a poll of the tab alone fills no row.
    const int stepRow = run_.currentStep - 1;
    const int resultRow = run_.resultRow - 1;
    // Out-of-range counters or no step awaited: the answer is accepted but no row is written; only
    // an unparsable answer returns false.
    if (!stepPending_ || stepRow < 0 || stepRow >= table_.stepCount() || resultRow < 0 ||
        resultRow >= results_.rowCount()) {
        return true;
    }
    const ListStep& step = table_.step(stepRow);
    const measure::Function function = measure::FunctionNamed(step.cellText(ListColumn::Function));
    const bool dcr = function == measure::Function::Dcr;
    const int monitor1 = step.monitor(ListColumn::Monitor1);
    const int monitor2 = step.monitor(ListColumn::Monitor2);
    measure::PollAnswerLayout layout;
    layout.dcrMode = dcr;
    // In DCR mode both monitors are laid out as off, whatever their cells say.
    layout.monitorOn = {!dcr && monitor1 != measure::kMonitorOff,
                        !dcr && monitor2 != measure::kMonitorOff};
    const std::optional<measure::PollValues> values =
        measure::ParsePollAnswer(answer, query, layout);
    if (!values) return false;

    // What the answer does not carry stays as it was.
    const ListResultRow& row = results_.rows()[static_cast<std::size_t>(resultRow)];
    // Starts from the row's present texts, so each field the answer lacks keeps its old text.
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = row.readings[i].view();
    using measure::UnitSlot;
    if (values->primary) {
        texts[0] =
            StoredText(measure::PrimaryUnitFamily(function), values->primary, UnitSlot::Main);
    }
    if (values->secondary) {
        texts[1] =
            StoredText(measure::SecondaryUnitFamily(function), values->secondary, UnitSlot::Main);
    }
    if (values->monitor1) {
        texts[2] = StoredText(measure::MonitorUnitFamily(monitor1, function), values->monitor1,
                              UnitSlot::Monitor);
    }
    if (values->monitor2) {
        texts[3] = StoredText(measure::MonitorUnitFamily(monitor2, function), values->monitor2,
                              UnitSlot::Monitor);
    }
    // The verdict is judged from the primary and secondary texts just built, and columns 7 to 11
    // change together.
    results_.setReadings(resultRow, texts, JudgeStep(step, texts[0], texts[1]));
    return true;
}

void ListRun::Start() {
    // Ignored during a run; a refused Loop text (which also sets entryErrorPending) stops Start
    // before the page or mode changes.
    if (run_.runActive()) return;
    if (!link_.state().LinkConnected) {
        link_.reportOffLine();
        return;
    }
    if (!loopEditDone(true)) return;
    page_.set(session::Page::ListMeas);
    // Only from idle is the grid emptied and every counter reset; otherwise, as after a Step mode
    // pause, the run goes on from the counters stepTimerTick left.
    if (run_.runIdle()) {
        results_.clear();
        run_.resultRow = 1;
        run_.currentLoop = 1;
        run_.currentStep = 1;
        ListPanelState(ListPanelMode::Start);
        runStarted.notify();
    }
    run_.mode = measure::RunMode::ListRunning;
    run_.stepTimerEngine = session::StepTimerEngine::List;
    setRunColours(true);
    // Settings go out before polling starts, so stepPending_ is already set for the first poll.
    SendStepSettings(run_.currentStep);
    link_.startPolling();
    if (view_) view_->focusGrid();
}

void ListRun::Terminate() { stop(session::RunEnd::Terminated); }

void ListRun::lineLost() {
    if (!run_.listRunActive()) return;
    stepPending_ = false;  // nothing more comes over a dead line
    stop(session::RunEnd::OffLine);
}

void ListRun::stop(session::RunEnd end) {
    // Read before the mode is reset, so runEnded fires only when a list run was active; an idle
    // call still stops both timers and resets the panel.
    const bool running = run_.listRunActive();
    run_.mode = measure::RunMode::Idle;
    stepTimer_.stop();
    link_.stopPolling();
    setRunColours(false);
    ListPanelState(ListPanelMode::Terminate);
    if (running) runEnded.notify(end);
}

void ListRun::stepTimerTick() {
    stepTimer_.stop();
    // The result row moves on before the active check, so the next step always writes a new row.
    ++run_.resultRow;
    if (!run_.runActive()) return;
    // "Seq" sends the next step at once; "Step" pauses until "Start" sends it.
    if (testMode_ == TestMode::Seq) {
        SendStepSettings(run_.currentStep);
        link_.startPolling();
    } else {
        run_.mode = measure::RunMode::ListStepPause;
        ListPanelState(ListPanelMode::Step);
    }
}

void ListRun::AdvanceListRun() {
    link_.stopPolling();
    link_.setNextPoll(1);
    // Reads and clears the pending flag in one step; rowMeasured gets the model row, one less than
    // resultRow.
    const bool measured = std::exchange(stepPending_, false);
    if (measured) rowMeasured.notify(run_.resultRow - 1);
    // A late answer after "Terminate", or a poll of the tab alone: no run moves on.
    if (!measured || !run_.runActive()) return;
    // Example with 3 steps and loops_ = 2: after step 3 of loop 1 the loop becomes 2 and the step
    // 1; after step 3 of loop 2 the run ends as "OK", leaving the counters at their last values.
    if (run_.currentStep >= table_.stepCount()) {
        if (run_.currentLoop >= loops_) {
            setRunColours(false);
            run_.mode = measure::RunMode::Idle;
            ListPanelState(ListPanelMode::Ok);
            runEnded.notify(session::RunEnd::Complete);
            return;
        }
        ++run_.currentLoop;
        run_.currentStep = 1;
    } else {
        ++run_.currentStep;
    }
    // The step timer spaces the steps; its tick sends the next one.
    stepTimer_.start();
}

void ListRun::SendStepSettings(int s) {
    // The operation stays open until this function returns and so covers every send below.
    seams::WorkStatus::Operation operation(link_.workStatus(), "List step");
    link_.workStatus().progress(s, table_.stepCount());
    link_.setNextPoll(1);
    const ListStep& step = table_.step(s - 1);
    const ListStep empty;
    // Step 1 is compared with a default-constructed step, so each of its cells differing from
    // those defaults is sent.
    const ListStep& previous = s > 1 ? table_.step(s - 2) : empty;
    const bool dcr = step.cellText(ListColumn::Function) == "DCR";

    // The result row is opened before any command, so the reading has a row to fill.
    const int row = run_.resultRow - 1;
    ListResultRow settings;
    settings.loop = run_.currentLoop;
    settings.step = static_cast<std::int16_t>(s);
    settings.function = step.function();
    settings.monitor1 = static_cast<std::int8_t>(step.monitor(ListColumn::Monitor1));
    settings.monitor2 = static_cast<std::int8_t>(step.monitor(ListColumn::Monitor2));
    settings.frequencyInHertz = step.freqUnit() == FreqUnit::Hz;
    settings.frequency.assign(step.cellText(ListColumn::FreqValue));
    settings.levelInMilliAmp = step.levelKind() == LevelKind::MilliAmp;
    settings.level.assign(step.cellText(ListColumn::LevelValue));
    results_.startRow(row, settings);
    if (view_) view_->selectResultRow(row);

    if (dcr) {
        // DCR is chosen after frequency and level are set.
        link_.SendCommand(link::commands::Function("Cs-Rs").command);
        // DCR sends no monitor commands; DCR itself is chosen last, below.
        link_.sleep(link_.waitMs(200, 100));
    } else if (Differs(step, previous, ListColumn::Function)) {
        const link::Setting setting = link::commands::Function(FunctionWord(step));
        link_.SendAndConfirm(setting, link_.ExpectedAnswer(setting));
    }
    if (!dcr) {
        for (const int which : {1, 2}) {
            const ListColumn column = which == 1 ? ListColumn::Monitor1 : ListColumn::Monitor2;
            if (!Differs(step, previous, column)) continue;
            const link::Setting setting = link::commands::Monitor(which, MonitorWord(step, column));
            link_.SendAndConfirm(setting, link_.ExpectedAnswer(setting));
        }
    }
    // Each pass restarts the nominal record at its first step, so a nominal left from the loop
    // before does not hold back a send.
    if (s == 1) lastNominal_ = {0, 0, step.family()};
    if (step.usesNominal()) sendNominal(step, previous);

    if (Differs(step, previous, ListColumn::FreqType) ||
        Differs(step, previous, ListColumn::FreqValue)) {
        const std::string text = step.cellText(ListColumn::FreqValue);
        // A non-number is taken as zero; a value below 1 is scaled by 1000 for the expected echo,
        // e.g. 0.5 becomes 500 with 1 decimal, while 1.5 keeps 3 decimals.
        const double v = step.numberOrZero(ListColumn::FreqValue);
        const link::Setting setting = link::commands::Frequency(
            text, step.freqUnit() == FreqUnit::KHz ? link::FrequencyUnit::KiloHertz
                                                   : link::FrequencyUnit::Hertz);
        link_.SendAndConfirm(setting, ConfirmedNumber(v < 1 ? v * 1000 : v, 1, 2, 3));
    }
    if (Differs(step, previous, ListColumn::LevelType) ||
        Differs(step, previous, ListColumn::LevelValue)) {
        const std::string text = step.cellText(ListColumn::LevelValue);
        const double v = step.numberOrZero(ListColumn::LevelValue);
        if (step.levelKind() == LevelKind::Volt) {
            // A voltage of 0.01 V or less is sent as 10.00 mV, anything above as the cell's text
            // in volts.
            const link::Setting setting =
                v > 0.01 ? link::commands::VoltageLevel(text, link::VoltageUnit::Volt)
                         : link::commands::VoltageLevel("10.00", link::VoltageUnit::MilliVolt);
            link_.SendAndConfirm(setting, ConfirmedNumber(v < 1 ? v * 1000 : v, 1, 2, 2));
        } else if (step.levelKind() == LevelKind::MilliAmp) {
            // A milliampere level is confirmed by the echo of the cell text itself; any other
            // level kind sends nothing.
            link_.SendAndConfirm(link::commands::CurrentLevel(text), text);
        }
    }
    if (dcr) link_.SendAndConfirm(link::commands::Function("DCR"), "DCR");
    // Settle, trigger, then mark the step pending, so the next answer is taken as this step's
    // reading.
    link_.SettleDelay();
    link_.SendCommand(link::commands::kTrigger);
    stepPending_ = true;
}

void ListRun::sendNominal(const ListStep& step, const ListStep& previous) {
    const SentNominal nominal{step.nominalTimes10k, step.nominalUnitIndex, step.family()};
    // Sent when it differs from the step before, and also when it differs
    // from the nominal last sent in this pass (4.7 nF, then 4.7 mH).
    if (step.nominalTimes10k == previous.nominalTimes10k &&
        step.nominalUnitIndex == previous.nominalUnitIndex && nominal == lastNominal_) {
        return;
    }
    // Indexed by nominalUnitIndex; an index past a table gives no letter.
    static constexpr std::array<const char*, 4> kCapacitance{"p", "n", "u", "m"};
    static constexpr std::array<const char*, 4> kInductance{"u", "m", "", "K"};
    static constexpr std::array<const char*, 3> kResistance{"", "K", "M"};
    const auto letterAt = [&](const auto& letters) -> std::string {
        const auto index = static_cast<std::size_t>(step.nominalUnitIndex);
        return index < letters.size() ? letters[index] : "";
    };
    // The nominal is kept as the value times 10000, e.g. 47000 stands for 4.7.
    double v = step.nominalTimes10k * 0.0001;
    std::string letter;
    switch (nominal.family) {
        case measure::FunctionFamily::Capacitance:
            letter = letterAt(kCapacitance);
            break;
        case measure::FunctionFamily::Inductance:
            letter = letterAt(kInductance);
            break;
        default:
            letter = letterAt(kResistance);
            break;
    }
    // A nominal in KH is sent in H, one in Mohm in Kohm.
    if ((nominal.family == measure::FunctionFamily::Inductance && letter == "K") || letter == "M") {
        letter = letter == "K" ? "" : "K";
        v *= 1000;
    }
    const link::Setting setting =
        link::commands::Nominal(Trimmed(measure::FormatReading(v, measure::kMainDigits)) + letter);
    link_.SendAndConfirm(setting, link_.ExpectedAnswer(setting));
    // Kept so the next step in this pass compares against what was sent.
    lastNominal_ = nominal;
}

void ListRun::ListPanelState(ListPanelMode mode) {
    switch (mode) {
        // Only "Default" also resets the mode and counters and calls the sweep tab's operation
        // when one is set; the other moments change the controls alone.
        case ListPanelMode::Default:
            run_.mode = measure::RunMode::Idle;
            run_.currentStep = 1;
            run_.currentLoop = 1;
            run_.resultRow = 1;
            controls_ = kIdleControls;
            if (sweepPanelDefault) sweepPanelDefault();
            break;
        case ListPanelMode::Start:
            controls_ = kRunningControls;
            break;
        case ListPanelMode::Terminate:
        case ListPanelMode::Ok:
            controls_ = kIdleControls;
            break;
        case ListPanelMode::Step:
            controls_ = kStepPauseControls;
            break;
    }
    // The state lives in controls_, so a view attached later gets it from attachView.
    if (view_) view_->showPanelState(controls_);
}

bool ListRun::loopEditDone(bool leaving) {
    // An empty text is rewritten to "1" and shown, then checked like any other.
    if (loopText_.empty()) {
        loopText_ = "1";
        if (view_) view_->setLoopText(loopText_);
    }
    const std::optional<long long> loops = WholeNumber(loopText_);
    const bool accepted = loops && *loops >= 1 && *loops <= kMaxLoops;
    // Only leaving the edit sets or clears entryErrorPending; on refusal loops_ keeps its earlier
    // value.
    if (leaving) run_.entryErrorPending = !accepted;
    if (accepted) {
        loops_ = static_cast<int>(*loops);
        return true;
    }
    dialogs_.warning(kLoopWarning);
    if (view_) view_->focusLoopEdit();
    return false;
}

void ListRun::saveResults(const std::string& folder) {
    const std::optional<std::filesystem::path> chosen =
        dialogs_.saveFile(kSaveCaption, folder, kSaveFilter, "", "txt");
    if (chosen) {
        // Both the overwrite check and the write use the name as ListResultSaveName returns it; an
        // empty failure text means saved.
        const std::string name = ListResultSaveName(seams::PathText(*chosen));
        if (!QFileInfo::exists(QString::fromStdString(name)) ||
            dialogs_.askOkCancel("Overwrite the exists file !")) {
            const std::string failure =
                WriteListResult(seams::PathFromText(name), table_, results_, fileTimes_);
            if (!failure.empty()) dialogs_.warning("File save Error ! ''" + name + "'' " + failure);
        }
    }
    // Focus returns to the panel whether the dialog was cancelled, declined or saved.
    if (view_) view_->focusPanel();
}

void ListRun::removeAllResults() {
    // Clearing leaves the one empty row.
    if (dialogs_.askOkCancel(kRemoveQuestion)) results_.clear();
}

void ListRun::setRunColours(bool running) {
    // Kept so attachView can give a later view the same colours.
    runColours_ = running;
    if (view_) view_->setRunColours(running);
}

}  // namespace kvx::list
