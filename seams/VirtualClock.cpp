/*
 * Keeps virtual time for a VirtualClock and the timers it hands out. createTimer registers each
 * timer in timers_, and runUntil repeatedly asks nextDue for the earliest active timer, moves now_
 * to its due time and calls its onTimeout. sleep and sleepUnless only advance now_ and slept_ and
 * notify `waited`, so no timer fires during them. Clock and timers point at each other by raw
 * pointer: a timer's destructor removes it from timers_, and the clock's destructor detaches every
 * remaining timer so that later calls on them do nothing. wallTime adds the virtual milliseconds
 * since the last setWallTime to the wall time set then.
 */
#include "seams/VirtualClock.h"

#include <algorithm>
#include <chrono>

namespace kvx::seams {

class VirtualClock::VirtualTimer final : public Timer {
  public:
    explicit VirtualTimer(VirtualClock& clock) : clock_(&clock) {}
    // Removing itself keeps nextDue and runUntil from reaching a destroyed timer; a detached timer
    // skips this because its clock is gone.
    ~VirtualTimer() override {
        if (clock_ != nullptr) {
            std::erase(clock_->timers_, this);
        }
    }

    void setInterval(int ms) override { interval_ = std::max(0, ms); }
    int interval() const override { return interval_; }
    void setSingleShot(bool singleShot) override { singleShot_ = singleShot; }
    void start() override {
        if (clock_ == nullptr) return;
        active_ = true;
        // Due time counts from the moment of start: started at now 500 with interval 200, it falls
        // due at 700, and starting an already active timer moves its due time on.
        due_ = clock_->now_ + interval_;
        order_ = ++clock_->sequence_;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    void detach() { clock_ = nullptr; }

    bool active_ = false;
    bool singleShot_ = false;
    int interval_ = 0;
    std::int64_t due_ = 0;
    std::uint64_t order_ = 0;  // equal due times fire in start order

  private:
    VirtualClock* clock_;
};

WallTime VirtualClock::wallTime() const {
    using namespace std::chrono;
    const WallTime& set = wallTimeSet_;
    // floor drops the part-second, so 1500 ms after 23:59:59 on the last day of a month gives
    // 00:00:00 on the next day, with sys_days carrying over month and year.
    const sys_days day = year_month_day{year{set.year}, month{static_cast<unsigned>(set.month)},
                                        std::chrono::day{static_cast<unsigned>(set.day)}};
    const sys_seconds time = day + hours{set.hour} + minutes{set.minute} + seconds{set.second} +
                             floor<seconds>(milliseconds{now_ - wallTimeSetAt_});
    const sys_days today = floor<days>(time);
    const year_month_day date{today};
    const hh_mm_ss clock{time - today};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

void VirtualClock::setWallTime(const WallTime& now) {
    wallTimeSet_ = now;
    wallTimeSetAt_ = now_;
}

VirtualClock::~VirtualClock() {
    for (VirtualTimer* timer : timers_) timer->detach();
}

void VirtualClock::sleep(int ms) {
    if (ms <= 0) return;
    now_ += ms;
    slept_ += ms;
    waited.notify();
}

bool VirtualClock::sleepUnless(int ms, const std::function<bool()>& stop) {
    // A stop already true returns false without sleeping; zero or negative ms never asks stop and
    // returns true.
    if (ms > 0 && stop()) return false;
    for (int left = ms; left > 0;) {
        const int step = std::min(left, kStopCheckMs);
        sleep(step);
        left -= step;
        // True when stop turns true only on the last step, because left is then zero.
        if (stop()) return left <= 0;
    }
    return true;
}

std::unique_ptr<Timer> VirtualClock::createTimer() {
    auto timer = std::make_unique<VirtualTimer>(*this);
    timers_.push_back(timer.get());
    return timer;
}

VirtualClock::VirtualTimer* VirtualClock::nextDue(std::int64_t limit) const {
    VirtualTimer* best = nullptr;
    for (VirtualTimer* timer : timers_) {
        if (!timer->active_ || timer->due_ > limit) continue;
        if (best == nullptr || timer->due_ < best->due_ ||
            (timer->due_ == best->due_ && timer->order_ < best->order_)) {
            best = timer;
        }
    }
    return best;
}

void VirtualClock::runFor(std::int64_t ms) { runUntil(now_ + std::max<std::int64_t>(0, ms)); }

void VirtualClock::runUntil(std::int64_t time) {
    while (VirtualTimer* timer = nextDue(time)) {
        // A sleep may have carried now_ past the due time; max keeps time from going backwards, so
        // a timer due at 300 found at 500 fires at 500.
        now_ = std::max(now_, timer->due_);
        if (timer->singleShot_) {
            timer->active_ = false;
        } else {
            // A tick that came late is not repeated: the next one counts from now.
            timer->due_ = now_ + std::max(1, timer->interval_);
            timer->order_ = ++sequence_;
        }
        // nextDue rescans every timer on each pass, so timers started, stopped or created by this
        // callback are taken into account.
        if (timer->onTimeout) timer->onTimeout();
    }
    // Time ends at the target even when no timer fell due, and stays where it is if a sleep
    // already took it further.
    now_ = std::max(now_, time);
}

}  // namespace kvx::seams
