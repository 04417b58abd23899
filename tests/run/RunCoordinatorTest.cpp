/*
 * Checks how RunCoordinator chooses the ReadingSink that measures, from the run mode and the page
 * shown, and how it pushes an identified model's top frequency into both sweep panels. The fixture
 * builds the coordinator over the run state and the two sweep setups, and `attach` later supplies
 * the panel and the three owners. Until `attach` is called the coordinator reports itself unwired
 * and refuses to name a sink. The owners are told apart only by address.
 */
#include "run/RunCoordinator.h"

#include "link/InstrumentModel.h"
#include "measure/Vocabulary.h"
#include "seams/VirtualClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kvx::run {
namespace {

// A stub sink that accepts every reading; the tests compare it only by identity.
struct NamedOwner final : link::ReadingSink {
    measure::MeasurementContext measurementContext() const override { return {}; }
    bool takeReading(const std::string&, measure::PollQuery) override { return true; }
    void cycleComplete() override {}
};

class RunCoordinatorTest : public testing::Test {
  protected:
    session::RunState run;
    panel::PanelState panel;
    sweep::SweepFields sweepGraph;
    sweep::ListSweepSetup listSweep;
    NamedOwner front, list, sweep;
    RunCoordinator coordinator{run, sweepGraph, listSweep};
};

TEST_F(RunCoordinatorTest, ARunningEngineMeasuresWhateverTabIsShown) {
    coordinator.attach({panel, front, list, sweep});
    using enum measure::RunMode;
    struct Case {
        measure::RunMode mode;
        session::Page page;
        link::ReadingSink* owner;
    };
    // While idle the page decides: both list pages go to the list owner, Sweep Graph goes to the
    // sweep owner, and every other page (Off included) goes to the front panel. A running or
    // paused list owns every page, and so does a running sweep.
    const Case cases[] = {
        {Idle, session::Page::MeasDisplay, &front},
        {Idle, session::Page::BinCount, &front},
        {Idle, session::Page::Off, &front},
        {Idle, session::Page::ListMeas, &list},
        {Idle, session::Page::ListSetup, &list},
        {Idle, session::Page::SweepGraph, &sweep},
        {ListRunning, session::Page::SweepGraph, &list},
        {ListStepPause, session::Page::MeasDisplay, &list},
        {SweepRunning, session::Page::ListMeas, &sweep},
    };
    for (const Case& c : cases) {
        run.mode = c.mode;
        panel.page.set(c.page);
        EXPECT_EQ(&coordinator.measuringSink(), c.owner)
            << static_cast<int>(c.mode) << " page " << static_cast<int>(c.page);
    }
}

TEST_F(RunCoordinatorTest, MissingOwnersFailLoudly) {
    EXPECT_FALSE(coordinator.wired());
    // Asking for the measuring sink before `attach` throws instead of returning a null owner.
    EXPECT_THROW(coordinator.measuringSink(), std::logic_error);
    coordinator.attach({panel, front, list, sweep});
    EXPECT_TRUE(coordinator.wired());
}

TEST_F(RunCoordinatorTest, IdentifiedModelSetsTheTopFrequencyOfBothSweepPanels) {
    // `FindModel` is dereferenced directly, so the model name must be one it knows; that model's
    // top frequency goes into both panels' end fields as "20".
    coordinator.modelIdentified(*link::FindModel("KVX-4020"));
    EXPECT_EQ(sweepGraph.end, "20");
    EXPECT_EQ(listSweep.end, "20");
}

}  // namespace
}  // namespace kvx::run
