#pragma once

#include "seams/Notifier.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kvx::seams {

// A local date and time of day, to the second: what files record.
struct WallTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const WallTime&) const = default;
};

// A repeating or one-shot timer whose ticks arrive on the program's one thread.
class Timer {
  public:
    virtual ~Timer() = default;

    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    // Starts, or restarts, counting the interval from now.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    std::function<void()> onTimeout;
};

// All waiting and all timers go through a Clock, so tests can run the program
// in virtual time and assert exact durations.
class Clock {
  public:
    virtual ~Clock() = default;

    // Blocks the calling thread for ms milliseconds; no timer fires meanwhile.
    virtual void sleep(int ms) = 0;
    // The same sleep, but `stop` is asked first and then every kStopCheckMs,
    // and the sleep ends as soon as it says so: a wait for an instrument that has gone has
    // nothing to wait for. False when it ended early.
    virtual bool sleepUnless(int ms, const std::function<bool()>& stop) = 0;
    static constexpr int kStopCheckMs = 100;
    // Milliseconds since an arbitrary fixed start.
    virtual std::int64_t nowMs() const = 0;
    // The local date and time now.
    virtual WallTime wallTime() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;

    // Time passed in a sleep: told at its end, and every kWaitingNoticeMs
    // while a long one lasts (whatever shows progress looks again).
    static constexpr int kWaitingNoticeMs = 250;
    Notifier<> waited;
};

}  // namespace kvx::seams
