#pragma once

#include "link/Roles.h"
#include "panel/PanelState.h"
#include "seams/Clock.h"
#include "sweep/SweepResultTable.h"

namespace kvx::sweep {

// The sweep run as the link sees it: it measures the point under way, at
// MED speed, with the function and monitors of the setup the result table
// shows (the last one applied by "Ok").
class SweepRun final : public link::ReadingSink {
  public:
    SweepRun(const SweepResultTable& table, const panel::PanelState& panel, seams::Timer& lcrTimer)
        : table_(table), panel_(panel), lcrTimer_(lcrTimer) {}

    measure::MeasurementContext measurementContext() const override;
    // The sweep result grid takes the readings once sweep runs are built;
    // until then a complete answer is taken as it comes.
    bool takeReading(const std::string&, const std::string&) override { return true; }
    // CompletePoint: the point's reading is complete.
    void cycleComplete() override { lcrTimer_.stop(); }

  private:
    const SweepResultTable& table_;
    const panel::PanelState& panel_;
    seams::Timer& lcrTimer_;
};

}  // namespace kvx::sweep
