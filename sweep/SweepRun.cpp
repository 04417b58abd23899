/*
 * Drives a sweep run point by point over the instrument link. StartSweep picks the slot, clears
 * its rows and stored copy, sets the run state and sends point 1. SendPoint sends function,
 * monitors and nominal on the first point, then frequency and level only where they differ from
 * the previous point, then triggers. Poll answers go through takeReading into the table.
 * CompletePoint plots the point and either starts the step timer, whose StepTimerTimer sends the
 * next point, or ends the run. pointUnderWay_ ties each trigger to the answers that complete it.
 */
#include "sweep/SweepRun.h"

#include "link/Commands.h"
#include "link/LinkRules.h"
#include "measure/NumberText.h"
#include "measure/PollAnswer.h"
#include "measure/Units.h"
#include "measure/Vocabulary.h"
#include "sweep/NumberField.h"

#include <optional>

namespace kvx::sweep {

namespace {

// Trims spaces only; an all-space string gives an empty result.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDcr(const SweepSetup& setup) { return setup.function == measure::Function::Dcr; }

// A unit one prefix too large for the instrument's nominal ("Mohm", "KH"):
// it is sent one prefix lower, the value times 1000.
bool SentOnePrefixLower(const SweepSetup& setup) {
    // Resistance unit index 2 and inductance unit index 3 are the two units sendNominal sends one
    // prefix lower.
    return (setup.nominalUnitFamily == measure::FunctionFamily::Resistance &&
            setup.nominalUnit == 2) ||
           (setup.nominalUnitFamily == measure::FunctionFamily::Inductance &&
            setup.nominalUnit == 3);
}

}  // namespace

std::string_view SweepStateWord(SweepState state) {
    switch (state) {
        case SweepState::Default:
            return "Default";
        case SweepState::Start:
            return "Start";
        case SweepState::Terminate:
            return "Terminate";
        case SweepState::Ok:
            return "OK";
    }
    return {};
}

int SweepRun::chooseSlot() const {
    // Outside compare mode the run always uses slot 1. In compare mode, empty readings in the
    // first row mean slot 1; otherwise the slot alternates, so after a slot 1 run the next goes to
    // slot 2.
    if (!p_.graph.compareMode()) return 1;
    if (p_.table.cellsEmpty(0, kPrimaryColumn, kMonitor2Column)) return 1;
    return p_.run.runSlot == 1 ? 2 : 1;
}

void SweepRun::StartSweep() {
    if (!p_.run.runIdle()) return;
    // After removeAll a row still exists, but its function cell is empty, so both conditions are
    // needed.
    if (!p_.table.applied() || p_.table.cell(0, kFunctionColumn).empty()) {
        p_.dialogs.warning(" ''Sweep Parameter'' has not been Set !");
        return;
    }
    // An instrument off the line would take every setting and never answer.
    if (!p_.link.state().LinkConnected) {
        p_.link.reportOffLine();
        return;
    }
    const int slot = chooseSlot();
    // The block is built at most once per schedule, because applySchedule and removeAll reset the
    // flag.
    if (slot == 2 && !p_.table.secondBlockMade()) p_.table.makeSecondBlock();
    p_.table.clearReadings(slot);
    p_.table.storedRun(slot).clear();

    // The slot and the current point are set before SendPoint, which reads them to choose the row
    // to show.
    p_.run.runSlot = slot;
    p_.run.mode = measure::RunMode::SweepRunning;
    p_.run.stepTimerEngine = session::StepTimerEngine::Sweep;
    p_.run.currentPoint = 1;
    p_.page.set(session::Page::SweepGraph);
    SetSweepState(SweepState::Start);
    runStarted.notify();

    // The curves are cleared before point 1 so plotting starts from nothing.
    p_.graph.ClearCurves();
    SendPoint(1);
    p_.link.startPolling();
}

void SweepRun::SendPoint(int point) {
    const SweepSetup& setup = *p_.table.applied();
    // The operation lasts to the end of the method and so covers every send it makes.
    seams::WorkStatus::Operation operation(p_.link.workStatus(), "Sweep point");
    p_.link.workStatus().progress(point, p_.run.pointCount);
    p_.link.setNextPoll(1);
    p_.table.showRow(p_.table.rowOf(point, p_.run.runSlot));
    if (point == 1) sendFirstPointSettings(setup);

    // Rows N+p of the second block repeat the schedule of rows p.
    const auto cellOf = [this](int p, int column) -> const std::string& {
        return p_.table.cell(p_.table.rowOf(p, 1), column);
    };
    const auto changed = [&](int column) {
        // Point 1 always sends both values. Later points resend a value only when its text differs
        // from the previous point's, so a frequency sweep at a fixed level sends only frequencies
        // after point 1.
        return point == 1 || cellOf(point, column) != cellOf(point - 1, column);
    };
    if (changed(kFrequencyColumn)) {
        const std::string& text = cellOf(point, kFrequencyColumn);
        // Unreadable text counts as 0. The expected answer is in Hz, so the kHz value is
        // multiplied by 1000.
        const double kHz = ReadNumberText(text).value_or(0.0);
        p_.link.SendAndConfirm(
            link::commands::Frequency(text, link::FrequencyUnit::KiloHertz),
            link::ExpectedAnswerForValue(kHz * 1000.0, link::AnswerKind::Frequency));
    }
    if (changed(kLevelColumn)) {
        const std::string& text = cellOf(point, kLevelColumn);
        const double level = ReadNumberText(text).value_or(0.0);
        // A milliamp level is expected back in amperes: 5 mA is expected as 0.005.
        if (setup.levelType == LevelType::MilliAmp) {
            p_.link.SendAndConfirm(
                link::commands::CurrentLevel(text),
                link::ExpectedAnswerForValue(level * 0.001, link::AnswerKind::CurrentLevel));
        } else {
            // A level of 0.01 V or below is sent as 10.00 mV and expected back as 0.01; for
            // example, 0.005 is sent as 10.00 mV.
            const bool aboveFloor = level > 0.01;
            p_.link.SendAndConfirm(
                aboveFloor ? link::commands::VoltageLevel(text, link::VoltageUnit::Volt)
                           : link::commands::VoltageLevel("10.00", link::VoltageUnit::MilliVolt),
                link::ExpectedAnswerForValue(aboveFloor ? level : 0.01,
                                             link::AnswerKind::VoltageLevel));
        }
    }
    p_.link.SettleDelay();
    p_.link.SendCommand(link::commands::kTrigger);
    // Set only after the trigger, so takeReading and CompletePoint act only on answers that follow
    // this trigger.
    pointUnderWay_ = true;
}

void SweepRun::sendFirstPointSettings(const SweepSetup& setup) {
    const std::string function(measure::FunctionCommandWord(setup.function));
    p_.link.SendAndConfirm(link::commands::Function(function), function);
    for (const int which : {1, 2}) {
        const int monitor = which == 1 ? setup.monitor1 : setup.monitor2;
        // DCR sends OFF for both monitors whatever they are set to, and the confirmation expects
        // the word that was sent.
        const std::string word = monitor != measure::kMonitorOff && !IsDcr(setup)
                                     ? std::string(measure::MonitorCommandWord(monitor))
                                     : "OFF";
        p_.link.SendAndConfirm(link::commands::Monitor(which, word), word);
    }
    if (setup.usesNominal()) sendNominal(setup);
}

void SweepRun::sendNominal(const SweepSetup& setup) {
    const std::string_view unit = setup.nominalUnitText();
    std::string value = setup.nominalText;
    // The prefix is the first character of the unit text, or a blank when the unit text is empty.
    std::string prefix(unit.empty() ? std::string_view(" ") : unit.substr(0, 1));
    // For these units the nominal times 1000 is formatted with kMainDigits and trimmed. A
    // resistance value is followed by "K"; an inductance value gets no prefix.
    if (SentOnePrefixLower(setup)) {
        value = Trimmed(measure::FormatReading(setup.nominal * 1000.0, measure::kMainDigits));
        prefix = setup.nominalUnitFamily == measure::FunctionFamily::Resistance ? "K" : "";
    }
    // An out-of-range unit index leaves the exponent at 0, so the expected value is the nominal
    // unchanged.
    int exponent = 0;
    const auto units = measure::UnitNames(setup.nominalUnitFamily);
    if (setup.nominalUnit >= 0 && setup.nominalUnit < static_cast<int>(units.size())) {
        exponent = units[static_cast<std::size_t>(setup.nominalUnit)].exponent;
    }
    // The expected answer is the nominal in the base unit, whatever prefix was actually sent.
    const double inBaseUnit = measure::ShiftDecimal(setup.nominal, exponent);
    p_.link.SendAndConfirm(
        link::commands::Nominal(value + prefix),
        link::ExpectedAnswerForValue(inBaseUnit, link::AnswerKind::Nominal, {setup.function}));
}

measure::MeasurementContext SweepRun::measurementContext() const {
    // Without an applied setup the context is built from a default setup.
    const SweepSetup setup = p_.table.applied().value_or(SweepSetup{});
    const bool dcr = IsDcr(setup);
    measure::MeasurementContext context;
    context.function = setup.function;
    // Settling follows the point under way (the last one set between points).
    context.frequencyCentiHz = link::FrequencyTextToCentiHz(
        p_.table.cell(p_.table.rowOf(p_.run.currentPoint, 1), kFrequencyColumn));
    context.speed = measure::Speed::Medium;
    const session::RunSettings panel = p_.settings.runSettings();
    context.average = panel.average;
    context.triggerDelayMs = panel.triggerDelayMs;
    context.alc = panel.alc;
    context.comparatorOn = panel.comparatorOn;
    context.auxOn = panel.auxOn;
    context.dcrMode = dcr;
    context.monitorOn = {setup.monitor1 != measure::kMonitorOff,
                         setup.monitor2 != measure::kMonitorOff};
    context.monitorsFollowFetch = !dcr;
    context.oddLengthAnswers = measure::OddLengthAnswer::SkipAndAdvance;
    return context;
}

bool SweepRun::takeReading(const std::string& answer, measure::PollQuery query) {
    const std::optional<SweepSetup>& setup = p_.table.applied();
    // Answers with no point under way or no setup are accepted (true) and ignored.
    if (!pointUnderWay_ || !setup) return true;
    const bool dcr = IsDcr(*setup);
    measure::PollAnswerLayout layout;
    layout.dcrMode = dcr;
    // The point under way keeps its secondary even when Terminate came first.
    layout.skipSecondary = false;
    layout.monitorOn = {!dcr && setup->monitor1 != measure::kMonitorOff,
                        !dcr && setup->monitor2 != measure::kMonitorOff};
    const std::optional<measure::PollValues> values =
        measure::ParsePollAnswer(answer, query, layout);
    // False tells the caller the answer could not be parsed, and nothing is stored.
    if (!values) return false;

    const measure::Function function = setup->function;
    const auto put = [this](const std::optional<std::string>& text, measure::UnitFamily family,
                            measure::UnitSlot slot, int column) {
        if (!text) return;
        // Each value goes to the current point's row in the run slot; a value missing from the
        // answer leaves its cell as it was.
        p_.table.setReading(p_.run.currentPoint, p_.run.runSlot, column,
                            measure::ResolveUnit(family, *text, slot).StoredText());
    };
    put(values->primary, measure::PrimaryUnitFamily(function), measure::UnitSlot::Main,
        kPrimaryColumn);
    put(values->secondary, measure::SecondaryUnitFamily(function), measure::UnitSlot::Main,
        kSecondColumn);
    put(values->monitor1, measure::MonitorUnitFamily(setup->monitor1, function),
        measure::UnitSlot::Monitor, kMonitor1Column);
    put(values->monitor2, measure::MonitorUnitFamily(setup->monitor2, function),
        measure::UnitSlot::Monitor, kMonitor2Column);
    // The measured pair is stored only when a primary value was parsed.
    if (values->primary) {
        p_.table.setMeasuredPair(p_.run.currentPoint, p_.run.runSlot,
                                 {values->primaryNumber, values->secondaryNumber});
    }
    return true;
}

void SweepRun::cycleComplete() { CompletePoint(); }

void SweepRun::CompletePoint() {
    p_.lcrTimer.stop();
    p_.link.setNextPoll(1);
    // A poll on the tab outside a run completes no point.
    if (!pointUnderWay_) return;
    pointUnderWay_ = false;
    p_.graph.PlotPoint(p_.run.currentPoint);
    pointMeasured.notify(p_.run.currentPoint);
    // Once the run is stopped, the point under way is still plotted and added to the stored copy,
    // but no further point is sent.
    if (!p_.run.sweepRunActive()) {
        // Stopping: the point under way at "Terminate" joins the stored copy.
        StoreRunCopy();
        p_.graph.RefreshLimitUnits();
        return;
    }
    // After the last point the run returns to Idle before the Ok state and the Complete notice.
    if (p_.run.currentPoint >= p_.table.pointCount()) {
        StoreRunCopy();
        // The run is over: the front panel measures with its own settings again.
        p_.run.mode = measure::RunMode::Idle;
        SetSweepState(SweepState::Ok);
        runEnded.notify(session::RunEnd::Complete);
        return;
    }
    ++p_.run.currentPoint;
    // The next point is sent when the step timer fires, not at once.
    p_.stepTimer.start();
}

void SweepRun::StepTimerTimer() {
    p_.stepTimer.stop();
    // A timer firing after the run stopped does nothing.
    if (!p_.run.sweepRunActive()) return;
    SendPoint(p_.run.currentPoint);
    p_.link.startPolling();
}

void SweepRun::TerminateSweep() { stop(session::RunEnd::Terminated); }

void SweepRun::instrumentOffLine() {
    // Nothing more arrives: the point under way stays unmeasured.
    pointUnderWay_ = false;
    if (!p_.run.sweepRunActive()) return;
    // The step timer is stopped so that no further point is sent.
    p_.stepTimer.stop();
    stop(session::RunEnd::OffLine);
}

void SweepRun::stop(session::RunEnd end) {
    // A second call is ignored. pointUnderWay_ stays set, so the point in flight can still
    // complete through CompletePoint, which stores the copy again.
    if (!p_.run.sweepRunActive()) return;
    p_.run.mode = measure::RunMode::Idle;
    StoreRunCopy();
    SetSweepState(SweepState::Terminate);
    runEnded.notify(end);
}

void SweepRun::StoreRunCopy() {
    // Outside compare mode the copy always goes to slot 1.
    p_.table.storeRunCopy(p_.graph.compareMode() ? p_.run.runSlot : 1);
}

void SweepRun::SetSweepState(SweepState state) {
    state_ = state;
    // Only the Start state marks the table as running.
    p_.table.setRunning(state == SweepState::Start);
    switch (state) {
        case SweepState::Default:
            p_.run.mode = measure::RunMode::Idle;
            p_.run.currentPoint = 1;
            break;
        case SweepState::Start:
            break;
        case SweepState::Terminate:
        case SweepState::Ok:
            p_.graph.RefreshLimitUnits();
            break;
    }
}

}  // namespace kvx::sweep
