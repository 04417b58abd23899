#pragma once

#include "link/Roles.h"
#include "panel/PanelState.h"
#include "seams/Clock.h"
#include "sweep/SweepSetup.h"

namespace kvx::sweep {

// The sweep run as the link sees it: it measures the point under way, at
// MED speed, with the sweep's function and monitors.
class SweepRun final : public link::ReadingSink {
  public:
    SweepRun(const SweepPanelSetup& setup, const panel::PanelState& panel, seams::Timer& lcrTimer)
        : setup_(setup), panel_(panel), lcrTimer_(lcrTimer) {}

    measure::MeasurementContext measurementContext() const override;
    // The sweep result grid takes the readings once sweep runs are built;
    // until then a complete answer is taken as it comes.
    bool takeReading(const std::string&, const std::string&) override { return true; }
    // CompletePoint: the point's reading is complete.
    void cycleComplete() override { lcrTimer_.stop(); }

  private:
    const SweepPanelSetup& setup_;
    const panel::PanelState& panel_;
    seams::Timer& lcrTimer_;
};

}  // namespace kvx::sweep
