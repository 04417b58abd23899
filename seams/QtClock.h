#pragma once

#include "seams/Clock.h"

#include <QElapsedTimer>

namespace kvx::seams {

// Real time: sleeps block the user-interface thread, timers are precise QTimers.
class QtClock final : public Clock {
  public:
    QtClock();
    void sleep(int ms) override;
    std::int64_t nowMs() const override;
    std::unique_ptr<Timer> createTimer() override;

  private:
    QElapsedTimer elapsed_;
};

}  // namespace kvx::seams
