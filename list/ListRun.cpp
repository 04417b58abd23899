#include "list/ListRun.h"

#include "link/LinkRules.h"
#include "measure/Vocabulary.h"

namespace kvx::list {

measure::MeasurementContext ListRun::measurementContext() const {
    const int row = run_.currentStep - 1;
    const auto cell = [&](ListColumn column) { return table_.cellText(column, row); };
    const std::string function = cell(ListColumn::Function);
    const bool dcr = function == "DCR";
    measure::MeasurementContext context;
    context.function = measure::FunctionNumber(function);
    context.frequencyCentiHz = link::FrequencyTextToCentiHz(
        cell(ListColumn::FreqValue), cell(ListColumn::FreqType) == "Freq(Hz)");
    context.speed = measure::Speed::Medium;
    context.average = panel_.settings.average;
    context.triggerDelayMs = panel_.settings.triggerDelay;
    context.alc = panel_.settings.alc;
    context.comparatorOn = panel_.compOn;
    context.auxOn = panel_.auxOn;
    context.dcrMode = dcr;
    context.monitorOn = {cell(ListColumn::Monitor1) != "OFF", cell(ListColumn::Monitor2) != "OFF"};
    context.monitorsFollowFetch = !dcr;
    context.oddLengthAnswers = measure::OddLengthAnswer::SkipAndAdvance;
    return context;
}

}  // namespace kvx::list
