// The instrument vanishes in the middle of a sequence: the sequence ends
// within a second, nothing more is written, and the off-line warning shows
// once, from the event loop.
#include "run/LinkWarnings.h"
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/run/NoView.h"
#include "tests/run/SpyPort.h"

#include <gmock/gmock.h>

namespace kvx::run {
namespace {

using ::testing::ElementsAre;

class LineLostTest : public testing::Test {
  protected:
    LineLostTest() {
        program.connection().ok(2, 4);
        // A long settling wait: a vanished instrument must not be waited for.
        program.frontPanel().state().settings.triggerDelay = 5000;
        port.written.clear();
    }

    // Runs `sequence` as a handler with the instrument gone `afterMs` into it.
    void vanishDuring(int afterMs, const std::function<void()>& sequence) {
        const std::int64_t goneAt = clock.nowMs() + afterMs;
        line.unplugAfter(afterMs);
        program.handlers().run(sequence);

        EXPECT_LE(clock.nowMs(), goneAt + 1000);
        ASSERT_FALSE(port.written.empty());
        EXPECT_LE(port.written.back().atMs, goneAt) << port.written.back().text;
        clock.runFor(200);
        EXPECT_THAT(dialogs.warnings(), ElementsAre("''KVX-4100'' ComPort Off_Line !"));
        EXPECT_FALSE(program.link().state().LinkConnected);
        EXPECT_FALSE(program.lcrTimer().isActive());
        EXPECT_TRUE(program.runState().runIdle());
        EXPECT_EQ(program.frontPanel().state().page, session::Page::Off);
    }

    seams::VirtualClock clock;
    sim::SimulatedPort line{clock};
    SpyPort port{line, clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
    LinkWarnings linkWarnings{program.link(), program.connection(), dialogs};
};

TEST_F(LineLostTest, DuringPowersStartSettings) {
    program.frontPanel().state().settings.triggerDelay = 0;
    vanishDuring(2000, [this] { program.frontPanel().pressKey(panel::Key::Power); });
}

TEST_F(LineLostTest, DuringTheConfirmationOfASetting) {
    program.frontPanel().pressKey(panel::Key::Power);
    program.frontPanel().state().settings.triggerDelay = 5000;
    port.written.clear();
    vanishDuring(1500, [this] { program.link().SendAndConfirm("FREQ 2.000K", "FREQ?", "2.000"); });
}

TEST_F(LineLostTest, DuringAListStepsSettings) {
    vanishDuring(700, [this] { program.listRun().Start(); });
}

TEST_F(LineLostTest, DuringASweepPoint) {
    program.sweepPanel().fields().points = "3";
    program.sweepPanel().open(sweep::PanelPage::SweepParameter);
    const auto outcome = program.sweepPanel().okSweepParameter();
    ASSERT_TRUE(outcome.apply);
    sweep::ApplySweepSetup(*outcome.apply, program.sweepTable(), program.sweepGraph(),
                           program.runState());
    vanishDuring(1500, [this] { program.sweepRun().StartSweep(); });
}

}  // namespace
}  // namespace kvx::run
