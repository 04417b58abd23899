#include "sweep/SweepRun.h"

#include "measure/Vocabulary.h"

namespace kvx::sweep {

measure::MeasurementContext SweepRun::measurementContext() const {
    const SweepSetup setup = table_.applied().value_or(SweepSetup{});
    const bool dcr = setup.function == measure::kFunctionDcr;
    measure::MeasurementContext context;
    context.function = setup.function;
    // No point is under way before a sweep runs: no settling base.
    context.frequencyCentiHz = 0;
    context.speed = measure::Speed::Medium;
    context.average = panel_.settings.average;
    context.triggerDelayMs = panel_.settings.triggerDelay;
    context.alc = panel_.settings.alc;
    context.comparatorOn = panel_.compOn;
    context.auxOn = panel_.auxOn;
    context.dcrMode = dcr;
    context.monitorOn = {setup.monitor1 != measure::kMonitorOff,
                         setup.monitor2 != measure::kMonitorOff};
    context.monitorsFollowFetch = !dcr;
    context.oddLengthAnswers = measure::OddLengthAnswer::SkipAndAdvance;
    return context;
}

}  // namespace kvx::sweep
