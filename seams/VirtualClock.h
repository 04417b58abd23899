#pragma once

#include "seams/Clock.h"

#include <vector>

namespace kvx::seams {

// Virtual time for tests and simulations. sleep() only moves the time on (the
// thread is blocked, so no timer can fire); runFor()/runUntil() play the event
// loop: every timer that falls due fires in order, late if a sleep overran it.
class VirtualClock final : public Clock {
  public:
    VirtualClock() = default;
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void sleep(int ms) override;
    bool sleepUnless(int ms, const std::function<bool()>& stop) override;
    std::int64_t nowMs() const override { return now_; }
    // The wall time set last (2000/01/01 00:00:00 at the start), moved on by
    // the virtual time passed since.
    WallTime wallTime() const override;
    void setWallTime(const WallTime& now);
    std::unique_ptr<Timer> createTimer() override;

    // Runs the event loop for ms milliseconds of virtual time.
    void runFor(std::int64_t ms);
    // Runs the event loop until the time reaches at least `time`.
    void runUntil(std::int64_t time);
    // Fires every timer that is due now, without moving the time on.
    void processDue() { runUntil(now_); }

    // Sum of all sleeps so far: lets a test tell waiting from timer gaps.
    std::int64_t sleptMs() const { return slept_; }

  private:
    class VirtualTimer;
    friend class VirtualTimer;

    VirtualTimer* nextDue(std::int64_t limit) const;

    std::int64_t now_ = 0;
    std::int64_t slept_ = 0;
    WallTime wallTimeSet_;
    std::int64_t wallTimeSetAt_ = 0;
    std::uint64_t sequence_ = 0;
    std::vector<VirtualTimer*> timers_;
};

}  // namespace kvx::seams
