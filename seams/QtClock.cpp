/*
 * Gives real time on Qt. On the application thread a sleep spins a local event loop with a
 * deadline timer, a waited notice every kWaitingNoticeMs, an optional stop poll and a delayed busy
 * signal; elsewhere it blocks in QThread::usleep steps. The clock and every QtTimer share one
 * Waits record: sleeps raise its depth, and a timer firing while depth is above zero adds itself
 * to the held list instead of calling onTimeout. The outermost sleep, on return, restarts each
 * held timer with a zero interval so it fires once from the event loop.
 */
#include "seams/QtClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace kvx::seams {

class QtTimer;

// What the clock and its timers share: how deep the sleeps are nested and
// which timers fell due meanwhile.
struct QtClock::Waits {
    // Above one when a handler run from a sleep's event loop sleeps again.
    int depth = 0;
    // A timer is listed at most once, guarded by its held_ flag, and erases itself when destroyed.
    std::vector<QtTimer*> held;
};

// Not in an anonymous namespace: the clock's shared state points to it.
class QtTimer final : public Timer {
  public:
    explicit QtTimer(std::shared_ptr<QtClock::Waits> waits) : waits_(std::move(waits)) {
        // A coarse timer drifts by tens of milliseconds at a 100 ms poll rate.
        timer_.setTimerType(Qt::PreciseTimer);
        // Each tick is scheduled on its own: a periodic QTimer would bring a
        // late tick's successor forward.
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    }
    ~QtTimer() override { std::erase(waits_->held, this); }

    void setInterval(int ms) override { interval_ = std::max(0, ms); }
    int interval() const override { return interval_; }
    void setSingleShot(bool singleShot) override { singleShot_ = singleShot; }
    void start() override {
        // A restart or stop discards a held tick: it is no longer due.
        unhold();
        active_ = true;
        timer_.start(interval_);
    }
    void stop() override {
        unhold();
        active_ = false;
        timer_.stop();
    }
    bool isActive() const override { return active_; }

    // The sleeps are over: a tick held back fires from the event loop.
    void release() {
        held_ = false;
        if (active_) timer_.start(0);
    }

  private:
    void fire() {
        if (!active_) return;
        // The single-shot QTimer is not restarted here, so a repeating timer holds one tick
        // however long the sleep lasts.
        if (waits_->depth > 0) {
            if (!held_) waits_->held.push_back(this);
            held_ = true;
            return;
        }
        // Cleared or rearmed before onTimeout, so a handler that calls start or stop has the last
        // word.
        if (singleShot_) {
            active_ = false;
        } else {
            timer_.start(interval_);
        }
        if (onTimeout) onTimeout();
    }
    void unhold() {
        if (!held_) return;
        held_ = false;
        std::erase(waits_->held, this);
    }

    std::shared_ptr<QtClock::Waits> waits_;
    QTimer timer_;
    int interval_ = 0;
    bool singleShot_ = false;
    bool active_ = false;
    bool held_ = false;
};

QtClock::QtClock() : waits_(std::make_shared<Waits>()) { elapsed_.start(); }

QtClock::~QtClock() = default;

void QtClock::sleep(int ms) {
    if (ms <= 0) return;
    sleepUntil(elapsed_.nsecsElapsed() + std::int64_t{ms} * 1'000'000, {});
}

bool QtClock::sleepUnless(int ms, const std::function<bool()>& stop) {
    if (ms <= 0) return true;
    if (stop()) return false;
    return sleepUntil(elapsed_.nsecsElapsed() + std::int64_t{ms} * 1'000'000, stop);
}

bool QtClock::sleepUntil(std::int64_t deadlineNs, const std::function<bool()>& stop) {
    const QCoreApplication* application = QCoreApplication::instance();
    // No application, or another thread: block in steps instead of running an event loop; depth is
    // not raised, no timer is held and neither waited nor onBusy is told.
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        for (std::int64_t remaining = deadlineNs - elapsed_.nsecsElapsed(); remaining > 0;
             remaining = deadlineNs - elapsed_.nsecsElapsed()) {
            const std::int64_t stepNs =
                stop ? std::min<std::int64_t>(remaining, std::int64_t{kStopCheckMs} * 1'000'000)
                     : remaining;
            // Rounds up to whole microseconds, e.g. 1500 ns sleeps 2 µs, so a step never falls
            // short of what it was asked.
            QThread::usleep(static_cast<unsigned long>((stepNs + 999) / 1000));
            if (stop && stop()) return false;
        }
        return true;
    }
    ++waits_->depth;
    const bool whole = waitInEventLoop(deadlineNs, stop);
    // Only the outermost sleep releases held ticks, once no handler is mid-wait.
    if (--waits_->depth > 0) return whole;
    // Ticks held back fire once each, after the handler that slept.
    std::vector<QtTimer*> held;
    held.swap(waits_->held);
    for (QtTimer* timer : held) timer->release();
    return whole;
}

bool QtClock::waitInEventLoop(std::int64_t deadlineNs, const std::function<bool()>& stop) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool busy = false;
    QTimer busyDelay;
    busyDelay.setTimerType(Qt::PreciseTimer);
    busyDelay.setSingleShot(true);
    QObject::connect(&busyDelay, &QTimer::timeout, [this, &busy] {
        busy = true;
        if (onBusy) onBusy(true);
    });
    // Only a wait longer than kBusyAfterMs arms it: a 200 ms sleep never shows the busy cursor, a
    // 1000 ms one shows it after 300 ms.
    if (onBusy && deadlineNs - elapsed_.nsecsElapsed() > std::int64_t{kBusyAfterMs} * 1'000'000) {
        busyDelay.start(kBusyAfterMs);
    }
    QTimer waiting;
    waiting.setInterval(kWaitingNoticeMs);
    QObject::connect(&waiting, &QTimer::timeout, [this] { waited.notify(); });
    waiting.start();
    bool stopped = false;
    QTimer stopCheck;
    if (stop) {
        stopCheck.setInterval(kStopCheckMs);
        QObject::connect(&stopCheck, &QTimer::timeout, [&] {
            if (!stop()) return;
            stopped = true;
            loop.quit();
        });
        stopCheck.start();
    }
    constexpr QEventLoop::ProcessEventsFlags kWaitFlags =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    for (std::int64_t remaining = deadlineNs - elapsed_.nsecsElapsed(); remaining > 0 && !stopped;
         remaining = deadlineNs - elapsed_.nsecsElapsed()) {
        // Rounded up to whole milliseconds, e.g. 1.2 ms arms 2 ms; if the timer still fires early
        // by the nanosecond count, the loop arms it again.
        deadline.start(static_cast<int>((remaining + 999'999) / 1'000'000));
        loop.exec(kWaitFlags);
        if (stopped) break;
        if (deadline.isActive()) {
            // The application is quitting and its loops return at once: wait
            // out the rest without one.
            deadline.stop();
            remaining = deadlineNs - elapsed_.nsecsElapsed();
            if (remaining > 0)
                QThread::usleep(static_cast<unsigned long>((remaining + 999) / 1000));
        }
    }
    waiting.stop();
    // False is told only after true was, so the cursor is restored just once.
    if (busy && onBusy) onBusy(false);
    // A last notice at the end, also for sleeps shorter than one interval.
    waited.notify();
    return !stopped;
}

std::int64_t QtClock::nowMs() const { return elapsed_.elapsed(); }

WallTime WallTimeOf(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    return {date.year(), date.month(), date.day(), clock.hour(), clock.minute(), clock.second()};
}

WallTime QtClock::wallTime() const { return WallTimeOf(QDateTime::currentDateTime()); }

std::unique_ptr<Timer> QtClock::createTimer() { return std::make_unique<QtTimer>(waits_); }

}  // namespace kvx::seams
