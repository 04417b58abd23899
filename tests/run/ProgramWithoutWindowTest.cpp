// The program's logic alone, under a QCoreApplication: no widget, no window
// system, no box. It identifies the instrument, switches the panel on, runs
// a list and a sweep with the lines the window sends.
#include "run/Program.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/run/NoView.h"
#include "tests/run/SessionScenario.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <vector>

namespace kvx::run {
namespace {

class ProgramWithoutWindowTest : public testing::Test {
  protected:
    // Advances in 10 ms steps until the run is idle or 120 s of virtual time have passed.
    void runUntilIdle() {
        const std::int64_t end = clock.nowMs() + 120'000;
        while (!program.runState().runIdle() && clock.nowMs() < end) clock.runFor(10);
        // A failed assertion inside this helper only leaves the helper, and the test carries on
        // after it.
        ASSERT_TRUE(program.runState().runIdle());
        // The extra 50 ms lets work queued at the end of the run finish before the test checks
        // anything.
        clock.runFor(50);
    }

    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
};

TEST_F(ProgramWithoutWindowTest, IdentifiesSwitchesOnAndRunsAListAndASweep) {
    // This guards the premise of the file: the application object has no GUI part.
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));

    program.connection().ok(2, 4);  // COM 3 at 115200 baud
    EXPECT_TRUE(program.link().state().LinkConnected);
    // The key press goes through the program's handlers, the way the window would deliver it.
    program.handlers().run([this] { program.frontPanel().pressKey(panel::Key::Power); });
    EXPECT_EQ(program.frontPanel().state().page, session::Page::MeasDisplay);
    // Gives the power-on exchange time to finish before the list page is chosen.
    clock.runFor(500);

    program.handlers().run([this] { program.frontPanel().pressKey(panel::Key::Soft3); });
    EXPECT_EQ(program.frontPanel().state().page, session::Page::ListMeas);
    program.listSetupEditor().model().replaceSteps(test::SessionListSteps());
    program.handlers().run([this] { program.listRun().Start(); });
    runUntilIdle();
    ASSERT_EQ(program.listResults().rows().size(), 2u);

    // A false returnToTab means the tab change stands, and the panel page follows it to
    // SweepGraph.
    const shell::TabChangeOutcome tab = program.changeTab(shell::kTabSweepGraph);
    EXPECT_FALSE(tab.returnToTab);
    EXPECT_EQ(program.frontPanel().state().page, session::Page::SweepGraph);
    sweep::SweepParameterPanel& sweepPanel = program.sweepPanel();
    sweepPanel.open(sweep::PanelPage::SweepParameter);
    sweepPanel.setText(sweep::SweepEdit::Points, test::kSessionSweepPoints);
    // No focus returned means no edit was rejected, so the panel closes and the sweep setup is
    // applied.
    EXPECT_EQ(sweepPanel.ok(program.sweepTable(), program.sweepGraph()), sweep::SweepFocus::None);
    EXPECT_FALSE(sweepPanel.isOpen());
    program.handlers().run([this] { program.sweepRun().StartSweep(); });
    runUntilIdle();
    EXPECT_EQ(program.sweepTable().dataRows(), 3);

    program.quit();
    EXPECT_TRUE(dialogs.warnings().empty()) << testing::PrintToString(dialogs.warnings());
    // Poll lines are dropped, so what remains must be exactly the list lines, then the sweep
    // lines, then the quit lines.
    EXPECT_THAT(test::LinesWithoutPolls(port.instrument().received()),
                testing::ElementsAreArray(test::Joined(
                    {test::kSessionListLines, test::kSessionSweepLines, test::kQuitLines})));
}

TEST_F(ProgramWithoutWindowTest, EveryMoveOfThePageIsAnnounced) {
    std::vector<session::Page> announced;
    // Records every page the panel moves to, in order, for as long as the subscription is held.
    const seams::Subscription listening = program.frontPanel().state().page.changed.subscribe(
        [&](session::Page page) { announced.push_back(page); });
    program.connection().ok(2, 4);
    program.handlers().run([this] { program.frontPanel().pressKey(panel::Key::Power); });
    clock.runFor(500);

    program.listSetupEditor().model().replaceSteps(test::SessionListSteps());
    program.handlers().run([this] { program.listRun().Start(); });
    runUntilIdle();
    // The return to the main view is the third announcement, MeasDisplay.
    program.returnToMainView();

    sweep::SweepParameterPanel& sweepPanel = program.sweepPanel();
    sweepPanel.open(sweep::PanelPage::SweepParameter);
    sweepPanel.setText(sweep::SweepEdit::Points, test::kSessionSweepPoints);
    ASSERT_EQ(sweepPanel.ok(program.sweepTable(), program.sweepGraph()), sweep::SweepFocus::None);
    program.handlers().run([this] { program.sweepRun().StartSweep(); });
    runUntilIdle();
    // Going to the list tab is the fifth announcement; the second Power press turns the panel off,
    // which is the last.
    EXPECT_FALSE(program.changeTab(shell::kTabListMeas).returnToTab);
    program.handlers().run([this] { program.frontPanel().pressKey(panel::Key::Power); });

    using session::Page;
    EXPECT_THAT(announced,
                testing::ElementsAre(Page::MeasDisplay, Page::ListMeas, Page::MeasDisplay,
                                     Page::SweepGraph, Page::ListMeas, Page::Off));
}

}  // namespace
}  // namespace kvx::run
