#include "list/ListRun.h"

#include "link/LinkRules.h"
#include "measure/Vocabulary.h"

namespace kvx::list {

measure::MeasurementContext ListRun::measurementContext() const {
    const int step = run_.currentStep;
    const std::string function = table_.cell(step, 1);
    const bool dcr = function == "DCR";
    measure::MeasurementContext context;
    context.function = measure::FunctionNumber(function);
    context.frequencyCentiHz =
        link::FrequencyTextToCentiHz(table_.cell(step, 3), table_.cell(step, 2) == "Freq(Hz)");
    context.speed = measure::Speed::Medium;
    context.average = panel_.settings.average;
    context.triggerDelayMs = panel_.settings.triggerDelay;
    context.alc = panel_.settings.alc;
    context.comparatorOn = panel_.compOn;
    context.auxOn = panel_.auxOn;
    context.dcrMode = dcr;
    context.monitorOn = {table_.cell(step, 16) != "OFF", table_.cell(step, 17) != "OFF"};
    context.monitorsFollowFetch = !dcr;
    context.oddLengthAnswers = measure::OddLengthAnswer::SkipAndAdvance;
    return context;
}

}  // namespace kvx::list
