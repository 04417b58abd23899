#include "run/RunCoordinator.h"

#include "link/InstrumentModel.h"
#include "measure/Vocabulary.h"
#include "seams/VirtualClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kvx::run {
namespace {

struct NamedOwner final : link::ReadingSink {
    measure::MeasurementContext measurementContext() const override { return {}; }
    bool takeReading(const std::string&, measure::PollQuery) override { return true; }
    void cycleComplete() override {}
};

class RunCoordinatorTest : public testing::Test {
  protected:
    panel::RunState run;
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
        panel::Page page;
        link::ReadingSink* owner;
    };
    const Case cases[] = {
        {Idle, panel::Page::MeasDisplay, &front},
        {Idle, panel::Page::BinCount, &front},
        {Idle, panel::Page::Off, &front},
        {Idle, panel::Page::ListMeas, &list},
        {Idle, panel::Page::ListSetup, &list},
        {Idle, panel::Page::SweepGraph, &sweep},
        {ListRunning, panel::Page::SweepGraph, &list},
        {ListStepPause, panel::Page::MeasDisplay, &list},
        {SweepRunning, panel::Page::ListMeas, &sweep},
    };
    for (const Case& c : cases) {
        run.mode = c.mode;
        panel.page = c.page;
        EXPECT_EQ(&coordinator.measuringSink(), c.owner)
            << static_cast<int>(c.mode) << " page " << static_cast<int>(c.page);
    }
}

TEST_F(RunCoordinatorTest, MissingOwnersFailLoudly) {
    EXPECT_FALSE(coordinator.wired());
    EXPECT_THROW(coordinator.measuringSink(), std::logic_error);
    coordinator.attach({panel, front, list, sweep});
    EXPECT_TRUE(coordinator.wired());
}

TEST_F(RunCoordinatorTest, IdentifiedModelSetsTheTopFrequencyOfBothSweepPanels) {
    coordinator.modelIdentified(*link::FindModel("KVX-4020"));
    EXPECT_EQ(sweepGraph.end, "20");
    EXPECT_EQ(listSweep.end, "20");
}

}  // namespace
}  // namespace kvx::run
