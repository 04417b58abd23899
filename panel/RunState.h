#pragma once

namespace kvx::panel {

// Progress of a list run or a sweep run; both engines share StepTimer.
struct RunState {
    bool runActive = false;
    bool runIdle = true;
    bool listRunActive = false;
    bool sweepRunActive = false;
    bool sweepEngineActive = false;  // StepTimer serves the sweep engine
    int currentStep = 1;
    int currentLoop = 1;
    int resultRow = 1;
    int currentPoint = 1;
    int pointCount = 1;
    int runSlot = 1;
    // A rejected value entry awaits correction; buttons that would act on
    // the table do nothing meanwhile.
    bool entryErrorPending = false;
};

}  // namespace kvx::panel
