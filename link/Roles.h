#pragma once

#include "link/InstrumentModel.h"
#include "measure/MeasurementContext.h"
#include "measure/PollAnswer.h"

#include <string>

namespace kvx::link {

// Whoever measures: the front panel, the list run or the sweep run. The link
// asks the one that measures now for its context and hands it its readings.
class ReadingSink {
  public:
    virtual ~ReadingSink() = default;

    virtual measure::MeasurementContext measurementContext() const = 0;
    // A complete answer (with its line feed) to the poll query `query`, laid
    // out as the context's DCR mode says. False when a value field is not a
    // number: the answer is then dropped and polled again.
    virtual bool takeReading(const std::string& answer, measure::PollQuery query) = 0;
    // The readings of one poll cycle are complete: the front panel ends its
    // cycle, a run moves on to its next step or point.
    virtual void cycleComplete() = 0;
};

// Picks the one sink that measures now; the run coordinator implements it.
class ReadingRouter {
  public:
    virtual ~ReadingRouter() = default;
    virtual ReadingSink& measuringSink() const = 0;
};

// What the virtual panel does when POWER switches it, or the line drops it.
class PowerSequence {
  public:
    virtual ~PowerSequence() = default;
    // The instrument shows MEAS DISPLAY: load the start settings, show the
    // page and start measuring.
    virtual void panelSwitchedOn() = 0;
    // The panel goes dark; nothing more is measured.
    virtual void panelSwitchedOff() = 0;
};

// Learns the model that identification found.
class ModelInfoSink {
  public:
    virtual ~ModelInfoSink() = default;
    virtual void modelIdentified(const InstrumentModel& model) = 0;
};

}  // namespace kvx::link
