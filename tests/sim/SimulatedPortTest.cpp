// The simulated line in virtual time: characters take their time on the
// wire, notifications come only from the event loop, the line can go away.
#include "sim/SimulatedPort.h"

#include "seams/QtClock.h"
#include "seams/VirtualClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace kvx::sim {
namespace {

using namespace std::chrono_literals;

class SimulatedPortTest : public testing::Test {
  protected:
    SimulatedPortTest() {
        std::string error;
        EXPECT_TRUE(port.open(3, error)) << error;
        received = port.charactersReceived.subscribe([this](int count) {
            notified.push_back({clock.nowMs(), count});
        });
        lineChanged = port.lineChanged.subscribe([this] { ++lineChanges; });
    }

    seams::VirtualClock clock;
    SimulatedPort port{clock};
    std::vector<std::pair<std::int64_t, int>> notified;  // time, count
    int lineChanges = 0;
    seams::Subscription received;
    seams::Subscription lineChanged;
};

TEST_F(SimulatedPortTest, AnswersArriveCharacterByCharacterAtTheBaudRate) {
    // 1200 baud: 8.33 ms a character. "*IDN?\n" is in after 50 ms, the
    // answer starts 2 ms later and its 33 characters take 275 ms.
    port.setBaudRate(1200);
    port.write("*IDN?\n");
    clock.sleep(52);
    EXPECT_EQ(port.waitingCount(), 0);
    clock.sleep(48);  // 100 ms: five characters in
    EXPECT_EQ(port.readAll(), "KVX41");
    clock.sleep(226);
    EXPECT_EQ(port.waitingCount(), 27);
    clock.sleep(1);
    EXPECT_EQ(port.readAll(), "00,SIMULATED,00000001,V1.00\n");
    // Sleeping fired nothing; the event loop delivers the notification,
    // with nothing left waiting because the read above took it.
    EXPECT_TRUE(notified.empty());
    clock.runFor(0);
    EXPECT_EQ(notified, (std::vector<std::pair<std::int64_t, int>>{{327, 0}}));
}

TEST_F(SimulatedPortTest, NotifiesWithTheCountWaitingWhenTheAnswerIsIn) {
    port.setBaudRate(115200);
    port.write("FUNC?\n");
    clock.runFor(100);
    // 6 characters in, 2 ms, 6 characters out: complete after 3.04 ms.
    EXPECT_EQ(notified, (std::vector<std::pair<std::int64_t, int>>{{4, 6}}));
    EXPECT_EQ(port.readAll(), "Cs-Rs\n");
}

TEST_F(SimulatedPortTest, LinesWrittenInPiecesAndBackToBackAreTakenInOrder) {
    port.setBaudRate(9600);
    port.write("FUNC R-");
    port.write("X;:FUNC?\nFREQ?");
    port.write("\n");
    clock.runFor(200);
    EXPECT_EQ(port.readAll(), "R-X\n+1.00000e+03\n");
    EXPECT_EQ(notified.size(), 2u);
    ASSERT_EQ(port.instrument().received().size(), 2u);
    EXPECT_EQ(port.instrument().received()[0].text, "FUNC R-X;:FUNC?");
}

TEST_F(SimulatedPortTest, UnpluggedTheLineIsDeadUntilPluggedInAgain) {
    port.setBaudRate(115200);
    port.write("*IDN?\n");
    port.unplug();
    EXPECT_EQ(lineChanges, 0);  // announced from the event loop only
    clock.runFor(100);
    EXPECT_EQ(lineChanges, 1);
    EXPECT_EQ(port.readAll(), "");
    EXPECT_TRUE(notified.empty());

    port.write("FUNC?\n");
    clock.runFor(100);
    EXPECT_EQ(port.readAll(), "");
    EXPECT_EQ(port.instrument().received().size(), 1u);  // only the line before the unplug
    EXPECT_TRUE(port.isOpen());

    std::string error;
    port.close();
    EXPECT_FALSE(port.open(3, error));
    EXPECT_FALSE(error.empty());

    port.plugIn();
    EXPECT_TRUE(port.open(3, error));
    clock.runFor(1);
    EXPECT_EQ(lineChanges, 2);
    port.write("FUNC?\n");
    clock.runFor(100);
    EXPECT_EQ(port.readAll(), "Cs-Rs\n");
}

TEST_F(SimulatedPortTest, ClosingDropsWhatIsOnItsWay) {
    port.write("*IDN?\n");
    port.close();
    clock.runFor(1000);
    EXPECT_TRUE(notified.empty());
    std::string error;
    ASSERT_TRUE(port.open(3, error));
    EXPECT_EQ(port.readAll(), "");
}

TEST_F(SimulatedPortTest, EveryComNumberIsTheSimulatedInstrument) {
    std::string error;
    for (int number : {1, 20}) {
        EXPECT_TRUE(port.open(number, error)) << number;
        EXPECT_EQ(port.deviceName(number), "simulated KVX-4100");
    }
    for (int number : {0, 21}) {
        EXPECT_FALSE(port.open(number, error)) << number;
        EXPECT_EQ(port.deviceName(number), "");
    }
    EXPECT_EQ(port.number(), 21);
}

TEST(SimulatedPortRealTime, AnswersThroughTheQtEventLoop) {
    seams::QtClock clock;
    SimulatedPort port(clock);
    std::string error;
    ASSERT_TRUE(port.open(1, error));
    port.setBaudRate(115200);
    int received = -1;
    const seams::Subscription subscription =
        port.charactersReceived.subscribe([&](int count) { received = count; });
    port.write("*IDN?\n");
    QElapsedTimer waited;
    waited.start();
    while (received < 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(received, 33);
    EXPECT_EQ(port.readAll().substr(0, 8), "KVX4100,");
}

}  // namespace
}  // namespace kvx::sim
