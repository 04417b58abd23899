#include "seams/QtClock.h"

#include <QThread>
#include <QTimer>

namespace kvx::seams {

namespace {

class QtTimer final : public Timer {
  public:
    QtTimer() {
        // A coarse timer drifts by tens of milliseconds at a 100 ms poll rate.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTimeout) onTimeout();
        });
    }
    void setInterval(int ms) override { timer_.setInterval(ms); }
    int interval() const override { return timer_.interval(); }
    void setSingleShot(bool singleShot) override { timer_.setSingleShot(singleShot); }
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

}  // namespace

QtClock::QtClock() { elapsed_.start(); }

void QtClock::sleep(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

std::int64_t QtClock::nowMs() const { return elapsed_.elapsed(); }

std::unique_ptr<Timer> QtClock::createTimer() { return std::make_unique<QtTimer>(); }

}  // namespace kvx::seams
