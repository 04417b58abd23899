#pragma once

#include <string>

namespace kvx::link {

// Where reception hands complete poll answers and the decisions that follow
// them. Implemented by the owners of the reading display, the live log, the
// front panel and the two run engines.
class ReadingRouter {
  public:
    virtual ~ReadingRouter() = default;

    // A complete answer (with its line feed) to the poll query `query`;
    // dcrMode tells which field layout it has. Returns false when a value
    // field is not a number: the answer is then dropped and polled again.
    virtual bool parseReading(const std::string& answer, const std::string& query,
                              bool dcrMode) = 0;
    // End of a front-panel cycle while the live log runs: append one record.
    virtual void endOfCycleLog() = 0;
    // The instrument chose this function by itself (AUTO LCZ): store it as
    // `function` and `autoLczFunction` and redraw the panel for it.
    virtual void setFunction(int number) = 0;
    // The reading of the current list step or sweep point is complete: stop
    // LCRTimer and move the run on. The link then asks for the main reading
    // first again (NextPoll 1).
    virtual void advanceListRun() = 0;
    virtual void completePoint() = 0;
};

}  // namespace kvx::link
