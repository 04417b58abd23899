#pragma once

#include "link/Connection.h"
#include "link/Instrument.h"
#include "link/Link.h"
#include "link/Reception.h"
#include "link/Roles.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <memory>
#include <string>

namespace kvx::panel::test {

// The one sink that measures: the panel a fixture sets.
struct PanelRouter final : link::ReadingRouter {
    link::ReadingSink* sink = nullptr;
    link::ReadingSink& measuringSink() const override { return *sink; }
};

// Identification tells nobody.
struct NoModelInfo final : link::ModelInfoSink {
    void modelIdentified(const link::InstrumentModel&) override {}
};

// A connection without a window.
struct NoView final : link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

// The link to the simulated instrument in virtual time, with no panel yet:
// what the panel fixtures build their front panel on.
struct SimulatedLink {
    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    std::unique_ptr<seams::Timer> lcrTimer = clock.createTimer();
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    PanelRouter router;
    NoModelInfo modelInfo;
    NoView view;
    link::Link link{port, clock, *lcrTimer, router};
    link::Reception reception{link, port, router};
    link::Instrument instrument{link, modelInfo};
};

}  // namespace kvx::panel::test
