#pragma once

#include "link/Connection.h"
#include "link/Roles.h"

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

}  // namespace kvx::panel::test
