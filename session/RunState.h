#pragma once

#include "measure/MeasurementContext.h"

namespace kvx::session {

// Which engine the step timer serves between two steps or points.
enum class StepTimerEngine { List, Sweep };

// How a list run or a sweep came to its end: its last step or point
// measured, "Terminate", or the instrument gone from the line.
enum class RunEnd { Complete, Terminated, OffLine };

// Progress of a list run or a sweep run; both engines share StepTimer.
struct RunState {
    measure::RunMode mode = measure::RunMode::Idle;
    StepTimerEngine stepTimerEngine = StepTimerEngine::List;
    int currentStep = 1;
    int currentLoop = 1;
    int resultRow = 1;
    int currentPoint = 1;
    int pointCount = 1;
    int runSlot = 1;
    // A rejected value entry awaits correction; buttons that would act on
    // the table do nothing meanwhile.
    bool entryErrorPending = false;

    // A run is in progress and goes on at the next step timer tick.
    bool runActive() const {
        return mode == measure::RunMode::ListRunning || mode == measure::RunMode::SweepRunning;
    }
    // No run is under way; the next "Start" begins a fresh one.
    bool runIdle() const { return mode == measure::RunMode::Idle; }
    bool listRunActive() const {
        return mode == measure::RunMode::ListRunning || mode == measure::RunMode::ListStepPause;
    }
    bool sweepRunActive() const { return mode == measure::RunMode::SweepRunning; }
    bool sweepEngineActive() const { return stepTimerEngine == StepTimerEngine::Sweep; }
};

}  // namespace kvx::session
