#pragma once

#include "seams/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace kvx::seams {

// Real time. A sleep waits in a local event loop that takes no user input
// and no socket notifications: the window keeps painting and answering the
// window manager, while clicks, keys, close requests and the serial line's
// characters wait for the sleep to end, as on a blocked thread. The clock's
// own timers are held too: one that falls due during a sleep fires once,
// late, from the event loop after the handler that slept has returned.
// Timers are precise; a repeating one counts its next interval from the
// moment its tick is handled, so a late tick is not caught up.
class QtClock final : public Clock {
  public:
    static constexpr int kBusyAfterMs = 300;

    QtClock();
    ~QtClock() override;
    QtClock(const QtClock&) = delete;
    QtClock& operator=(const QtClock&) = delete;

    // Never returns before `ms` milliseconds have passed.
    void sleep(int ms) override;
    // Returns early only when `stop` says so.
    bool sleepUnless(int ms, const std::function<bool()>& stop) override;
    std::int64_t nowMs() const override;
    WallTime wallTime() const override;
    std::unique_ptr<Timer> createTimer() override;

    // Told true when a sleep has lasted kBusyAfterMs, false when it ends:
    // the window shows a busy cursor meanwhile.
    std::function<void(bool busy)> onBusy;

    struct Waits;

  private:
    bool sleepUntil(std::int64_t deadlineNs, const std::function<bool()>& stop);
    bool waitInEventLoop(std::int64_t deadlineNs, const std::function<bool()>& stop);

    QElapsedTimer elapsed_;
    std::shared_ptr<Waits> waits_;
};

// A local date and time of Qt's as a WallTime.
WallTime WallTimeOf(const QDateTime& time);

}  // namespace kvx::seams
