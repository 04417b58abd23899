#pragma once

#include "link/Connection.h"

#include <string>

namespace kvx::run {

// The program's connection without a window.
struct NoView final : link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

}  // namespace kvx::run
