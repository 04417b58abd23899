// Work that a timer starts runs through the one handler queue, as the
// window's handlers do: an action that comes while a step's or a point's
// settings go out (an accessibility client's) waits until they are out.
#include "run/Program.h"

#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "sweep/SweepParameterPanel.h"
#include "tests/run/NoView.h"
#include "tests/run/SpyPort.h"

#include <gmock/gmock.h>

namespace kvx::run {
namespace {

class TimerWorkTest : public testing::Test {
  protected:
    TimerWorkTest() {
        program.connection().ok(2, 4);
        program.frontPanel().state().settings.average = 1;
    }

    // While the line that starts with `prefix` is written, `action` asks to
    // run through the queue; returns how many lines were written when it ran.
    std::shared_ptr<std::size_t> actWhenWriting(const std::string& prefix,
                                                std::function<void()> action) {
        auto linesBefore = std::make_shared<std::size_t>(0);
        port.onWrite = [this, prefix, action, linesBefore](const std::string& text) {
            if (!text.starts_with(prefix)) return;
            port.onWrite = nullptr;
            program.handlers().run([this, action, linesBefore] {
                *linesBefore = port.written.size();
                action();
            });
        };
        return linesBefore;
    }
    std::string lineBefore(std::size_t count) const { return port.written.at(count - 1).text; }
    void runUntilIdle() {
        for (int ms = 0; ms < 60'000 && !program.runState().runIdle(); ms += 10) clock.runFor(10);
    }

    seams::VirtualClock clock;
    sim::SimulatedPort line{clock};
    SpyPort port{line, clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
};

TEST_F(TimerWorkTest, TerminateDuringAListStepsSettingsComesAfterThem) {
    list::ListStep second = list::DefaultListStep();
    second.setCellText(list::ListColumn::FreqValue, "2.000");
    program.listTable().replace({list::DefaultListStep(), second});
    const auto linesAtTerminate =
        actWhenWriting("FREQ 2.000K", [this] { program.listRun().Terminate(); });
    program.listRun().Start();
    runUntilIdle();

    ASSERT_GT(*linesAtTerminate, 0u);
    EXPECT_EQ(lineBefore(*linesAtTerminate), "TRIG\n");
}

TEST_F(TimerWorkTest, TerminateDuringASweepPointsSettingsComesAfterThem) {
    program.sweepPanel().fields().points = "3";
    program.sweepPanel().open(sweep::PanelPage::SweepParameter);
    const auto outcome = program.sweepPanel().okSweepParameter();
    ASSERT_TRUE(outcome.apply);
    sweep::ApplySweepSetup(*outcome.apply, program.sweepTable(), program.sweepGraph(),
                           program.runState());
    const std::string secondFrequency =
        "FREQ " + program.sweepTable().cell(1, sweep::kFrequencyColumn);
    const auto linesAtTerminate =
        actWhenWriting(secondFrequency, [this] { program.sweepRun().TerminateSweep(); });
    program.sweepRun().StartSweep();
    runUntilIdle();

    ASSERT_GT(*linesAtTerminate, 0u);
    EXPECT_EQ(lineBefore(*linesAtTerminate), "TRIG\n");
}

}  // namespace
}  // namespace kvx::run
