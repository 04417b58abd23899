#include "run/Program.h"

#include "seams/ScriptedDialogs.h"
#include "tests/link/ScriptedPort.h"

#include <gtest/gtest.h>

namespace kvx::run {
namespace {

struct NoView final : link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

TEST(Program, BuildsEveryPartWiredAndInItsStartState) {
    seams::VirtualClock clock;
    test::ScriptedPort port(clock);
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program({clock, port, dialogs, screen, view});

    EXPECT_TRUE(program.coordinator().wired());
    EXPECT_EQ(&program.coordinator().measuringSink(),
              static_cast<link::ReadingSink*>(&program.frontPanel()));
    EXPECT_EQ(program.lcrTimer().interval(), 100);
    EXPECT_FALSE(program.lcrTimer().isActive());
    EXPECT_EQ(program.stepTimer().interval(), 10);
    EXPECT_EQ(program.frontPanel().state().page, panel::Page::Off);
    EXPECT_TRUE(program.runState().runIdle());
    EXPECT_EQ(program.listTable().stepCount(), 1);
}

}  // namespace
}  // namespace kvx::run
