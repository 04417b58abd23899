#pragma once

#include "link/Roles.h"
#include "list/ListTable.h"
#include "panel/PanelState.h"
#include "panel/RunState.h"
#include "seams/Clock.h"

namespace kvx::list {

// The list run as the link sees it: it measures the step under way, at MED
// speed, with the step's function, frequency and monitors.
class ListRun final : public link::ReadingSink {
  public:
    ListRun(const ListTable& table, const panel::RunState& run, const panel::PanelState& panel,
            seams::Timer& lcrTimer)
        : table_(table), run_(run), panel_(panel), lcrTimer_(lcrTimer) {}

    measure::MeasurementContext measurementContext() const override;
    // The result grid takes the readings once list runs are built; until
    // then a complete answer is taken as it comes.
    bool takeReading(const std::string&, const std::string&) override { return true; }
    // AdvanceListRun: the step's reading is complete.
    void cycleComplete() override { lcrTimer_.stop(); }

  private:
    const ListTable& table_;
    const panel::RunState& run_;
    const panel::PanelState& panel_;
    seams::Timer& lcrTimer_;
};

}  // namespace kvx::list
