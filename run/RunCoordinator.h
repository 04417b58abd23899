#pragma once

#include "link/Roles.h"
#include "panel/PanelState.h"
#include "session/RunState.h"
#include "sweep/SweepParameterPanel.h"
#include "sweep/SweepSetup.h"

#include <optional>

namespace kvx::run {

// Decides who measures now, so the link hands every reading to exactly one
// owner: a running sweep or list run first, otherwise the tab on show (the
// List Meas and List Setup tabs belong to the list run, Sweep Graph to the
// sweep run), otherwise the front panel. Also passes the identified model's
// top frequency to the two sweep parameter panels.
class RunCoordinator final : public link::ReadingRouter, public link::ModelInfoSink {
  public:
    RunCoordinator(const session::RunState& run, sweep::SweepFields& sweepGraph,
                   sweep::ListSweepSetup& listSweep)
        : run_(run), sweepGraph_(sweepGraph), listSweep_(listSweep) {}

    // The owners exist only after the link they use; they are attached once,
    // right after they are built.
    struct Owners {
        const panel::PanelState& panel;
        link::ReadingSink& frontPanel;
        link::ReadingSink& listRun;
        link::ReadingSink& sweepRun;
    };
    void attach(const Owners& owners) { owners_.emplace(owners); }
    bool wired() const { return owners_.has_value(); }

    // ReadingRouter
    link::ReadingSink& measuringSink() const override;
    // ModelInfoSink
    void modelIdentified(const link::InstrumentModel& model) override;

  private:
    const session::RunState& run_;
    sweep::SweepFields& sweepGraph_;
    sweep::ListSweepSetup& listSweep_;
    std::optional<Owners> owners_;
};

}  // namespace kvx::run
