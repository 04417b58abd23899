/*
 * Each reading goes to one sink: an active run wins over the visible page. An identified model's
 * top frequency is copied into both sweep end fields.
 */
#include "run/RunCoordinator.h"

#include <stdexcept>

namespace kvx::run {

link::ReadingSink& RunCoordinator::measuringSink() const {
    if (!owners_) throw std::logic_error("RunCoordinator: measuring owners not attached");
    if (run_.sweepRunActive()) return owners_->sweepRun;
    if (run_.listRunActive()) return owners_->listRun;
    // With no run active, the page on show picks the owner.
    switch (owners_->panel.page) {
        case session::Page::ListMeas:
        case session::Page::ListSetup:
            return owners_->listRun;
        case session::Page::SweepGraph:
            return owners_->sweepRun;
        default:
            return owners_->frontPanel;
    }
}

void RunCoordinator::modelIdentified(const link::InstrumentModel& model) {
    const std::string topKHz(model.topKHz);
    sweepGraph_.end = topKHz;
    listSweep_.end = topKHz;
}

}  // namespace kvx::run
