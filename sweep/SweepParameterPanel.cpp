/*
 * SweepParameterPanel holds the texts of the sweep parameter fields and runs each field's check.
 * It fetches the model name from its callback at every check. Failures are shown through the
 * dialogs. run_.entryErrorPending records whether the last check on leaving a field failed. On
 * "Ok", the graph page closes and lets the graph redraw. The sweep page checks every field, reads
 * the setup, rejects a bad logarithmic sweep, closes, and applies the setup to the table and
 * graph; the returned focus tells the caller where to move after a failure.
 */
#include "sweep/SweepParameterPanel.h"

namespace kvx::sweep {

SweepParameterPanel::SweepParameterPanel(seams::Dialogs& dialogs, session::RunState& run,
                                         std::function<std::string()> modelName)
    : dialogs_(dialogs), run_(run), modelName_(std::move(modelName)) {}

void SweepParameterPanel::open(PanelPage page) {
    open_ = true;
    page_ = page;
}

void SweepParameterPanel::setText(SweepEdit edit, std::string text) {
    switch (edit) {
        case SweepEdit::Start:
            fields_.start = std::move(text);
            return;
        case SweepEdit::End:
            fields_.end = std::move(text);
            return;
        case SweepEdit::Points:
            fields_.points = std::move(text);
            return;
        case SweepEdit::FixedFrequency:
            fields_.fixedFrequency = std::move(text);
            return;
        case SweepEdit::FixedLevel:
            fields_.fixedLevel = std::move(text);
            return;
        case SweepEdit::Nominal:
            fields_.nominal = std::move(text);
            return;
    }
}

CheckOutcome SweepParameterPanel::runCheck(SweepEdit edit, CheckTrigger trigger) {
    // Without a callback, the model name is empty, and the checks treat the model as unknown.
    const std::string model = modelName_ ? modelName_() : std::string();
    switch (edit) {
        case SweepEdit::Start:
            return CheckSweepStart(fields_, model, trigger);
        case SweepEdit::End:
            return CheckSweepEnd(fields_, model, trigger);
        case SweepEdit::Points:
            return CheckSweepPoints(fields_);
        case SweepEdit::FixedFrequency:
            return CheckFixedFrequency(fields_, model);
        case SweepEdit::FixedLevel:
            return CheckFixedLevel(fields_);
        case SweepEdit::Nominal:
            return CheckNominal(fields_);
    }
    // Only reached for a value outside the enum; its empty message counts as passing.
    return {};
}

bool SweepParameterPanel::checkField(SweepEdit edit, CheckTrigger trigger) {
    const CheckOutcome outcome = runCheck(edit, trigger);
    // Only a check on leaving a field updates the pending flag; a check from Enter leaves it as it
    // was.
    if (trigger == CheckTrigger::Leave) run_.entryErrorPending = !outcome.passed();
    if (!outcome.passed()) dialogs_.warning(outcome.message);
    return outcome.passed();
}

// A disabled or hidden field cannot take focus, so its type group or the monitor 1 box gets it
// instead.
SweepFocus SweepParameterPanel::focusAfterFailure(SweepEdit edit) const {
    switch (edit) {
        case SweepEdit::Start:
            return SweepFocus::StartEdit;
        case SweepEdit::End:
            return SweepFocus::EndEdit;
        case SweepEdit::Points:
            return SweepFocus::PointEdit;
        case SweepEdit::FixedFrequency:
            return fields_.frequencyFieldsEnabled() ? SweepFocus::FreqEdit : SweepFocus::TypeGroup;
        case SweepEdit::FixedLevel:
            return fields_.levelFieldsEnabled() ? SweepFocus::LevelEdit : SweepFocus::TypeGroup;
        case SweepEdit::Nominal:
            return fields_.nominalShown() ? SweepFocus::NomEdit : SweepFocus::Mon1Box;
    }
    return SweepFocus::None;
}

SweepParameterPanel::OkOutcome SweepParameterPanel::okSweepParameter() {
    OkOutcome outcome;
    // A failed leave-check has already warned the user, so Ok does nothing until that error is
    // cleared.
    if (run_.entryErrorPending) return outcome;
    // Every field is checked, shown or not, so no applied value is out of range.
    for (SweepEdit edit : {SweepEdit::FixedFrequency, SweepEdit::FixedLevel, SweepEdit::Nominal,
                           SweepEdit::Start, SweepEdit::End, SweepEdit::Points}) {
        if (!checkField(edit, CheckTrigger::Leave)) {
            // The flag is cleared because this Ok has shown its warning. Otherwise the next Ok
            // would stop at the pending check without checking the fields again.
            run_.entryErrorPending = false;
            outcome.focus = focusAfterFailure(edit);
            return outcome;
        }
    }
    outcome.apply = ReadSweepSetup(fields_);
    if (outcome.apply) {
        // A setup that parses can still be an invalid logarithmic sweep. The panel stays open,
        // with focus on the point count.
        if (const std::string problem = LogarithmicSweepProblem(*outcome.apply); !problem.empty()) {
            dialogs_.warning(problem);
            outcome.apply.reset();
            outcome.focus = SweepFocus::PointEdit;
            return outcome;
        }
        close();
    }
    return outcome;
}

SweepFocus SweepParameterPanel::ok(SweepResultTable& table, SweepGraph& graph) {
    // The graph page closes before the redraw, so graphParameterOk runs with the panel closed.
    if (page_ == PanelPage::GraphParameter) {
        okGraphParameter();
        graph.graphParameterOk(dialogs_);
        return SweepFocus::None;
    }
    const OkOutcome outcome = okSweepParameter();
    if (outcome.apply) ApplySweepSetup(*outcome.apply, table, graph, run_);
    return outcome.focus;
}

void SweepParameterPanel::okGraphParameter() { close(); }

void SweepParameterPanel::cancel() {
    // Clearing the flag lets the next Ok check the fields again.
    run_.entryErrorPending = false;
    close();
}

void SweepParameterPanel::close() {
    open_ = false;
    // closed observers are notified on each close, whether from Ok or Cancel.
    closed.notify();
}

void SweepParameterPanel::typeChanged(SweepType type) {
    SweepTypeChange(fields_, type, modelName_ ? modelName_() : std::string());
}

void SweepParameterPanel::levelTypeChanged(LevelType type) {
    SweepLevelTypeBoxChange(fields_, type);
}

void SweepParameterPanel::functionChanged(measure::Function function) {
    fields_.function = function;
    SweepFunctionOrMonitorChange(fields_);
}

void SweepParameterPanel::monitorChanged(int which, int monitor) {
    (which == 2 ? fields_.monitor2 : fields_.monitor1) = monitor;
    SweepFunctionOrMonitorChange(fields_);
}

}  // namespace kvx::sweep
