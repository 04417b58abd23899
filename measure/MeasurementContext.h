#pragma once

#include "measure/Vocabulary.h"

#include <array>

namespace kvx::measure {

// Codes as the panel and the instrument number them.
enum class TriggerSource { Internal = 1, Manual = 2, External = 3, Bus = 4 };
enum class Speed { Slow = 1, Medium = 2, Fast = 3 };
enum class CompMode { Absolute = 1, Percent = 2, Sequential = 3 };

// Progress of the list and sweep runs, which share the step timer.
enum class RunMode {
    Idle,           // no run under way; the next "Start" begins a fresh one
    ListRunning,    // list steps are measured one after another
    ListStepPause,  // a "Step" mode list run waits for the next "Start"
    SweepRunning,   // sweep points are measured
};

// How reception treats a main poll answer of a length it does not expect.
enum class OddLengthAnswer {
    CutOrDiscard,    // keep the first answer of two glued ones, drop a short one
    SkipAndAdvance,  // show nothing, but let the cycle move on
};

// What the link needs to know of the measurement under way, published by
// whoever measures now: the front panel, the list run or the sweep run.
struct MeasurementContext {
    Function function = Function::None;  // the function in use
    long long frequencyCentiHz = 0;
    Speed speed = Speed::Slow;
    int average = 1;
    int triggerDelayMs = 0;
    bool alc = false;
    bool comparatorOn = false;
    bool auxOn = false;
    // Poll answers carry the DCR layout.
    bool dcrMode = false;
    // A monitor kind other than OFF is in use, by monitor 1 and 2.
    std::array<bool, 2> monitorOn{};
    // After an answer to "FETC?" the monitors in use are asked for one by one.
    bool monitorsFollowFetch = false;
    // The DCR nominal field is under the cursor: nominal answers in mega-ohm
    // are confirmed in kilo-ohm.
    bool dcrNominalFieldLive = false;
    OddLengthAnswer oddLengthAnswers = OddLengthAnswer::CutOrDiscard;
};

}  // namespace kvx::measure
