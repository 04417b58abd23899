/*
 * Tests the simulated clock that the other tests run on. Time moves only through sleep, runFor and
 * processDue, and timers fire only when the loop runs, in the order they fall due. A sleep
 * advances time and adds to sleptMs without firing anything, so ticks that fall due during it fire
 * later, once.
 */
#include "seams/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::seams {
namespace {

TEST(VirtualClock, SleepMovesTimeWithoutFiringTimers) {
    VirtualClock clock;
    auto timer = clock.createTimer();
    int ticks = 0;
    timer->onTimeout = [&] { ++ticks; };
    timer->setInterval(100);
    timer->start();

    // The ticks due at 100, 200 and 300 all pass during the sleep, yet none fires.
    clock.sleep(350);
    EXPECT_EQ(clock.nowMs(), 350);
    EXPECT_EQ(ticks, 0);

    // The overdue tick fires once when the loop runs again, then keeps its period.
    clock.processDue();
    EXPECT_EQ(ticks, 1);
    clock.runFor(100);
    EXPECT_EQ(ticks, 2);
}

TEST(VirtualClock, TimersFireInDueOrderAndSingleShotsOnce) {
    VirtualClock clock;
    std::vector<std::string> fired;
    auto poll = clock.createTimer();
    poll->setInterval(100);
    poll->onTimeout = [&] { fired.push_back("poll@" + std::to_string(clock.nowMs())); };
    auto step = clock.createTimer();
    step->setInterval(10);
    step->setSingleShot(true);
    step->onTimeout = [&] { fired.push_back("step@" + std::to_string(clock.nowMs())); };

    poll->start();
    step->start();
    // In 250 ms the single shot fires once at 10 and stops. The 100 ms poll fires at 100 and 200
    // and stays active.
    clock.runFor(250);

    EXPECT_EQ(fired, (std::vector<std::string>{"step@10", "poll@100", "poll@200"}));
    EXPECT_FALSE(step->isActive());
    EXPECT_TRUE(poll->isActive());
}

TEST(VirtualClock, ATimerStoppedByAnotherDoesNotFire) {
    VirtualClock clock;
    auto first = clock.createTimer();
    auto second = clock.createTimer();
    int secondTicks = 0;
    first->setInterval(50);
    second->setInterval(50);
    // Both timers fall due together every 50 ms. `first` fires first and stops `second` before its
    // turn, and restarting never happens, so `second` never ticks.
    first->onTimeout = [&] { second->stop(); };
    second->onTimeout = [&] { ++secondTicks; };
    first->start();
    second->start();
    clock.runFor(200);
    EXPECT_EQ(secondTicks, 0);
}

TEST(VirtualClock, SleepInsideATickDelaysTheNextTick) {
    VirtualClock clock;
    auto timer = clock.createTimer();
    std::vector<std::int64_t> at;
    timer->setInterval(100);
    timer->onTimeout = [&] {
        at.push_back(clock.nowMs());
        clock.sleep(150);
    };
    timer->start();
    clock.runFor(400);
    // The tick at 100 sleeps to 250, so the overdue tick fires at 250 and sleeps to 400, where the
    // third fires. Three sleeps of 150 make the 450 slept milliseconds.
    EXPECT_EQ(at, (std::vector<std::int64_t>{100, 250, 400}));
    EXPECT_EQ(clock.sleptMs(), 450);
}

TEST(VirtualClock, DestroyingATimerOrTheClockIsSafe) {
    auto clock = std::make_unique<VirtualClock>();
    auto kept = clock->createTimer();
    {
        auto gone = clock->createTimer();
        gone->setInterval(5);
        gone->start();
    }
    clock->runFor(20);
    clock.reset();
    // With the clock gone, start() leaves the surviving timer inactive.
    kept->start();  // a timer that outlives its clock simply never fires
    EXPECT_FALSE(kept->isActive());
}

TEST(VirtualClock, AnInterruptibleSleepEndsAtTheFirstCheckAfterItsStop) {
    VirtualClock clock;
    EXPECT_TRUE(clock.sleepUnless(250, [] { return false; }));
    EXPECT_EQ(clock.nowMs(), 250);

    const std::int64_t stopAt = clock.nowMs() + 430;
    // The stop condition turns true at 680, but the sleep only notices at its next check, 500 ms
    // in. It then returns false for a sleep cut short; the first sleep returned true because it
    // ran its full 250 ms.
    EXPECT_FALSE(clock.sleepUnless(5000, [&] { return clock.nowMs() >= stopAt; }));
    EXPECT_EQ(clock.nowMs(), 250 + 500);  // checked every Clock::kStopCheckMs
    EXPECT_EQ(clock.sleptMs(), 750);
}

}  // namespace
}  // namespace kvx::seams
