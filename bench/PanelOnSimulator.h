#pragma once

// The front panel with its operations over the real link and the simulated
// instrument, connected at 115200 baud and switched on; the link's waits run
// in virtual time, so a benchmark on it measures CPU alone.
#include "link/Connection.h"
#include "link/Instrument.h"
#include "link/Link.h"
#include "link/Reception.h"
#include "panel/FrontPanelController.h"
#include "panel/PanelOperations.h"
#include "seams/FileTimes.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <memory>
#include <string>

namespace kvx::bench {

// The panel connected and switched on, over the simulated instrument.
struct PanelOnSimulator {
    struct Router final : link::ReadingRouter {
        link::ReadingSink* sink = nullptr;
        link::ReadingSink& measuringSink() const override { return *sink; }
    };
    struct NoModelInfo final : link::ModelInfoSink {
        void modelIdentified(const link::InstrumentModel&) override {}
    };
    struct NoView final : link::ConnectionView {
        void setSettingsPanelVisible(bool) override {}
        void setWorkingPanelsEnabled(bool) override {}
        void setMainViewEnabled(bool) override {}
        void setCaption(const std::string&) override {}
    };

    PanelOnSimulator() {
        router.sink = &panel;
        actions.attach(panel.state(), panel.pages(), panel.cursor(), panel.lastReading());
        lcrTimer->setInterval(200);
        connection.ok(2, 4);
        panel.pressKey(panel::Key::Power);
    }

    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    std::unique_ptr<seams::Timer> lcrTimer = clock.createTimer();
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    Router router;
    NoModelInfo modelInfo;
    NoView view;
    link::Link link{port, clock, *lcrTimer, router};
    link::Reception reception{link, port, router};
    link::Instrument instrument{link, modelInfo};
    seams::FixedProgramFile programFile{std::nullopt};
    panel::PanelOperations actions{{screen, link, dialogs, *lcrTimer, {}, {clock, programFile}}};
    panel::FrontPanelController panel{link, instrument, screen, *lcrTimer, actions};
    link::Connection connection{link, port, instrument, panel, view};
};

}  // namespace kvx::bench
