#include "seams/HandlerQueue.h"

#include "seams/VirtualClock.h"

#include <gmock/gmock.h>

namespace kvx::seams {
namespace {

using ::testing::ElementsAre;

// A handler that starts while another runs (one it reached, or one the
// event loop brings during its waits) comes after it, in order.
TEST(HandlerQueue, RunsAHandlerReachedMeanwhileAfterTheOneUnderWay) {
    HandlerQueue queue;
    std::vector<std::string> order;
    queue.run([&] {
        order.push_back("first begins");
        queue.run([&] { order.push_back("second"); });
        queue.run([&] { order.push_back("third"); });
        EXPECT_TRUE(queue.busy());
        order.push_back("first ends");
    });
    EXPECT_THAT(order, ElementsAre("first begins", "first ends", "second", "third"));
    EXPECT_FALSE(queue.busy());
}

class QueuedTimerTest : public testing::Test {
  protected:
    QueuedTimerTest() {
        timer->setInterval(100);
        timer->onTimeout = [this] { ticks.push_back(clock.nowMs()); };
    }
    // A handler during which the event loop runs for `ms` (a modal box does so).
    void handlerPlayingTheLoopFor(int ms, const std::function<void()>& meanwhile = {}) {
        queue.run([&] {
            clock.runFor(ms);
            EXPECT_TRUE(ticks.empty() || ticks.back() < clock.nowMs() - ms);
            if (meanwhile) meanwhile();
        });
    }

    VirtualClock clock;
    HandlerQueue queue;
    std::unique_ptr<Timer> timer = QueuedTimer(clock.createTimer(), queue);
    std::vector<std::int64_t> ticks;
};

TEST_F(QueuedTimerTest, TicksAsItsTimerWhenNoHandlerRuns) {
    timer->start();
    clock.runFor(350);
    EXPECT_THAT(ticks, ElementsAre(100, 200, 300));
}

TEST_F(QueuedTimerTest, TicksThatFallDueDuringAHandlerComeOnceAfterIt) {
    timer->start();
    handlerPlayingTheLoopFor(450);
    EXPECT_THAT(ticks, ElementsAre(450));
    clock.runFor(100);
    EXPECT_THAT(ticks, ElementsAre(450, 500));

    // A one-shot tick waiting for its turn still counts as running.
    ticks.clear();
    timer->setSingleShot(true);
    timer->start();
    handlerPlayingTheLoopFor(150, [&] { EXPECT_TRUE(timer->isActive()); });
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(QueuedTimerTest, ATickWaitingForItsTurnIsDroppedWhenTheTimerStopsOrRestarts) {
    timer->start();
    handlerPlayingTheLoopFor(150, [&] { timer->stop(); });
    EXPECT_TRUE(ticks.empty());
    EXPECT_FALSE(timer->isActive());

    timer->start();
    handlerPlayingTheLoopFor(150, [&] { timer->start(); });
    EXPECT_TRUE(ticks.empty());
    clock.runFor(100);
    EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(QueuedTimerTest, ATickLeftInTheQueueOutlivesItsTimerHarmlessly) {
    timer->start();
    handlerPlayingTheLoopFor(150, [&] { timer.reset(); });
    EXPECT_TRUE(ticks.empty());
}

}  // namespace
}  // namespace kvx::seams
