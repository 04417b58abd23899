#include "sweep/SweepRun.h"

#include "measure/Vocabulary.h"

namespace kvx::sweep {

measure::MeasurementContext SweepRun::measurementContext() const {
    const bool dcr = setup_.function == "DCR";
    measure::MeasurementContext context;
    context.function = measure::FunctionNumber(setup_.function);
    // No point is under way before a sweep runs: no settling base.
    context.frequencyCentiHz = 0;
    context.speed = measure::Speed::Medium;
    context.average = panel_.settings.average;
    context.triggerDelayMs = panel_.settings.triggerDelay;
    context.alc = panel_.settings.alc;
    context.comparatorOn = panel_.compOn;
    context.auxOn = panel_.auxOn;
    context.dcrMode = dcr;
    context.monitorOn = {setup_.monitor1 != "OFF", setup_.monitor2 != "OFF"};
    context.monitorsFollowFetch = !dcr;
    context.oddLengthAnswers = measure::OddLengthAnswer::SkipAndAdvance;
    return context;
}

}  // namespace kvx::sweep
