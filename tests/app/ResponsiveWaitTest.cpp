// Waits on the production clock, in real time and offscreen: the window
// paints during a wait, while the clock's timers, the port's notifications
// and further key handlers wait for the handler that waits.
#include "seams/HandlerQueue.h"
#include "seams/QtClock.h"
#include "sim/SimulatedPort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace kvx::app {
namespace {

class PaintRecorder final : public QWidget {
  public:
    explicit PaintRecorder(seams::Clock& clock) : clock_(clock) { resize(100, 60); }
    std::vector<std::int64_t> paints;

  protected:
    void paintEvent(QPaintEvent*) override { paints.push_back(clock_.nowMs()); }

  private:
    seams::Clock& clock_;
};

void PlayEventLoop(int ms) {
    QElapsedTimer played;
    played.start();
    while (played.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(ResponsiveWait, PaintsButHoldsTimersPortNotificationsAndTheNextKey) {
    seams::QtClock clock;
    seams::HandlerQueue handlers;
    PaintRecorder window(clock);
    window.show();
    PlayEventLoop(50);

    std::vector<std::int64_t> ticks;
    const std::unique_ptr<seams::Timer> timer = clock.createTimer();
    timer->setInterval(40);
    timer->onTimeout = [&] { ticks.push_back(clock.nowMs()); };

    sim::SimulatedPort port(clock);
    std::string error;
    ASSERT_TRUE(port.open(1, error));
    port.setBaudRate(115200);
    std::vector<std::int64_t> notified;
    const seams::Subscription received =
        port.charactersReceived.subscribe([&](int) { notified.push_back(clock.nowMs()); });

    QPushButton first("first", &window);
    QPushButton second("second", &window);
    std::int64_t waitStart = 0;
    std::int64_t waitEnd = 0;
    std::vector<std::int64_t> secondRan;
    QObject::connect(&first, &QPushButton::clicked, [&] {
        handlers.run([&] {
            timer->start();
            port.write("*IDN?\n");  // answered within a few milliseconds
            // Pressed the way an accessibility action presses: not user input.
            QTimer::singleShot(50, &second, [&] { second.click(); });
            window.update();
            waitStart = clock.nowMs();
            clock.sleep(200);
            waitEnd = clock.nowMs();
        });
    });
    QObject::connect(&second, &QPushButton::clicked,
                     [&] { handlers.run([&] { secondRan.push_back(clock.nowMs()); }); });
    const std::size_t paintsBefore = window.paints.size();

    first.click();
    EXPECT_GE(waitEnd - waitStart, 200);
    ASSERT_GT(window.paints.size(), paintsBefore);
    EXPECT_LT(window.paints.back(), waitEnd);  // painted inside the wait
    EXPECT_TRUE(ticks.empty());
    EXPECT_TRUE(notified.empty());
    ASSERT_EQ(secondRan.size(), 1u);  // queued behind the first, run as it ended
    EXPECT_GE(secondRan[0], waitEnd);

    PlayEventLoop(20);
    timer->stop();
    // Fell due five times, fires once: a tick that followed would keep its
    // full interval (a busy machine may let the loop run long enough for it).
    ASSERT_GE(ticks.size(), 1u);
    EXPECT_GE(ticks[0], waitEnd);
    if (ticks.size() > 1) {
        EXPECT_GE(ticks[1] - ticks[0], 39);
    }
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_GE(notified[0], waitEnd);
    EXPECT_EQ(port.readAll().substr(0, 8), "KVX4100,");
}

TEST(ResponsiveWait, ALateTickIsNotCaughtUp) {
    seams::QtClock clock;
    std::vector<std::int64_t> ticks;
    const std::unique_ptr<seams::Timer> poll = clock.createTimer();
    poll->setInterval(100);
    poll->onTimeout = [&] { ticks.push_back(clock.nowMs()); };
    // A handler that blocks the thread across the first tick.
    const std::unique_ptr<seams::Timer> blocker = clock.createTimer();
    blocker->setInterval(90);
    blocker->setSingleShot(true);
    blocker->onTimeout = [] { QThread::msleep(60); };
    poll->start();
    blocker->start();
    PlayEventLoop(600);
    poll->stop();
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_GE(ticks[0], 140);
    EXPECT_GE(ticks[1] - ticks[0], 99);  // the next tick keeps its full interval
}

TEST(ResponsiveWait, ALongWaitShowsTheBusyCursorAfter300Milliseconds) {
    seams::QtClock clock;
    std::vector<std::pair<bool, std::int64_t>> busy;
    clock.onBusy = [&](bool on) { busy.emplace_back(on, clock.nowMs()); };
    clock.sleep(250);
    EXPECT_TRUE(busy.empty());
    const std::int64_t start = clock.nowMs();
    clock.sleep(400);
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_TRUE(busy[0].first);
    EXPECT_GE(busy[0].second - start, seams::QtClock::kBusyAfterMs);
    EXPECT_FALSE(busy[1].first);
    EXPECT_GE(busy[1].second - start, 400);
}

}  // namespace
}  // namespace kvx::app
