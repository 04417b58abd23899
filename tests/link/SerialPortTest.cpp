#include "link/SerialPort.h"
#include "seams/VirtualClock.h"

#include <gmock/gmock.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace kvx::link {
namespace {

using ::testing::HasSubstr;

#if defined(__unix__) || defined(__APPLE__)
// A pseudo-terminal: the port opens its slave side by path, the test plays
// the instrument on the master side.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        if (const char* name = ::ptsname(master_)) slavePath_ = name;
        // Opened before the port takes the line for itself; only watched.
        watch_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        if (watch_ >= 0) ::close(watch_);
        if (master_ >= 0) ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0 && watch_ >= 0; }
    // The far end goes away, as an adapter that is pulled out.
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }
    const std::string& slavePath() const { return slavePath_; }

    // Characters from the instrument's side.
    bool send(const std::string& text) {
        return ::write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // True once characters wait on the port's side, without taking them.
    bool waitingOnPortSide(int timeoutMs) const {
        pollfd watched{watch_, POLLIN, 0};
        return ::poll(&watched, 1, timeoutMs) == 1;
    }
    // What the port wrote, up to `count` characters.
    std::string written(std::size_t count, int timeoutMs) const {
        std::string text;
        QElapsedTimer waited;
        waited.start();
        while (text.size() < count && waited.elapsed() < timeoutMs) {
            pollfd readable{master_, POLLIN, 0};
            if (::poll(&readable, 1, 50) != 1) continue;
            char buffer[64];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

  private:
    int master_ = -1;
    int watch_ = -1;
    std::string slavePath_;
};

// Plays Qt's event loop and the clock's timers, which carry the port's notifications.
bool WaitFor(seams::VirtualClock& clock, const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        clock.processDue();
    }
    return done();
}

// Qt takes in what arrives while it waits for a write to be handed over; the
// port must still announce it, or an answer sits unread until more comes.
TEST(SerialPortOnAPseudoTerminal, AnnouncesCharactersTakenInDuringAWrite) {
    PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    seams::VirtualClock clock;
    SerialPort port(PortMap({}, {{1, line.slavePath()}}), clock);
    std::vector<int> announced;
    const seams::Subscription subscription =
        port.charactersReceived.subscribe([&](int count) { announced.push_back(count); });
    std::string error;
    ASSERT_TRUE(port.open(1, error)) << error;

    ASSERT_TRUE(line.send("+1.00000e+03\n"));
    ASSERT_TRUE(line.waitingOnPortSide(5000));
    port.write("FETC?\n");
    EXPECT_EQ(line.written(6, 5000), "FETC?\n");
    EXPECT_TRUE(announced.empty());  // never from inside the write
    ASSERT_TRUE(WaitFor(
        clock, [&] { return !announced.empty(); }, 2000));
    EXPECT_EQ(announced, std::vector<int>{13});
    EXPECT_EQ(port.readAll(), "+1.00000e+03\n");

    // Characters that come between writes are announced as before.
    ASSERT_TRUE(line.send("OFF\n"));
    ASSERT_TRUE(WaitFor(
        clock, [&] { return announced.size() >= 2; }, 5000));
    EXPECT_EQ(announced, (std::vector<int>{13, 4}));
    EXPECT_EQ(port.readAll(), "OFF\n");
}

// A line that takes nothing more (a stalled adapter) is waited for as every
// wait is, through the clock, so the window keeps painting; after a second
// without progress the rest is left to the event loop.
TEST(SerialPortOnAPseudoTerminal, AStalledWriteWaitsThroughTheClock) {
    PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    seams::VirtualClock clock;
    SerialPort port(PortMap({}, {{1, line.slavePath()}}), clock);
    std::string error;
    ASSERT_TRUE(port.open(1, error)) << error;

    port.write("FETC?\n");
    EXPECT_EQ(clock.sleptMs(), 0);  // a line that takes it at once is not waited for
    EXPECT_EQ(line.written(6, 5000), "FETC?\n");

    // Nobody reads the far end: the line fills up and stalls. The write
    // gives up after a stall of kWriteStallMs on the clock. How much longer
    // it waited depends on when the system made room in the line's buffer,
    // which takes real time while the virtual clock races on: no upper bound.
    port.write(std::string(1 << 20, 'x'));
    EXPECT_GE(clock.sleptMs(), SerialPort::kWriteStallMs);
    EXPECT_FALSE(port.lineLost());
}

// A sequence under way learns that the device went away before its next
// line; the program hears of it from the event loop, once.
TEST(SerialPortOnAPseudoTerminal, AFarEndThatGoesAwayIsALostLine) {
    PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    seams::VirtualClock clock;
    SerialPort port(PortMap({}, {{1, line.slavePath()}}), clock);
    int changes = 0;
    const seams::Subscription subscription = port.lineChanged.subscribe([&] { ++changes; });
    std::string error;
    ASSERT_TRUE(port.open(1, error)) << error;
    EXPECT_FALSE(port.lineLost());

    line.hangUp();
    QElapsedTimer waited;
    waited.start();
    while (!port.lineLost() && waited.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_TRUE(port.lineLost());
    EXPECT_EQ(changes, 0);  // never from inside the asking
    ASSERT_TRUE(WaitFor(
        clock, [&] { return changes > 0; }, 2000));
    clock.runFor(1000);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(port.isOpen());
    port.write("FETC?\n");  // goes nowhere, harmlessly
    port.close();
    EXPECT_FALSE(port.lineLost());
}

// A device has one user at a time: a second program (the window, or a
// station run) is refused, and told why, while the first holds it.
TEST(SerialPortOnAPseudoTerminal, OneUserAtATime) {
    PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    seams::VirtualClock clock;
    SerialPort first(PortMap({}, {{1, line.slavePath()}}), clock);
    SerialPort second(PortMap({}, {{1, line.slavePath()}}), clock);
    std::string error;
    ASSERT_TRUE(first.open(1, error)) << error;
    EXPECT_FALSE(second.open(1, error));
    EXPECT_THAT(error, testing::StartsWith(line.slavePath() + ": "));
    first.close();
    EXPECT_TRUE(second.open(1, error)) << error;
}
#endif

TEST(PortPins, RepeatedOptionValues) {
    const PortPins parsed = ParsePortPins({"3=/dev/ttyUSB0", "5=/dev/pts/4", "3=/dev/ttyACM1"});
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.pins, (std::map<int, std::string>{{3, "/dev/ttyACM1"}, {5, "/dev/pts/4"}}));

    for (const char* bad : {"x=/dev/a", "0=/dev/a", "21=/dev/a", "3", "3=", "=/dev/a", "3 =/a"}) {
        const PortPins result = ParsePortPins({"1=/dev/ok", bad});
        EXPECT_THAT(result.error, HasSubstr(std::string("\"") + bad + "\"")) << bad;
    }
}

TEST(PortMap, PinsWinAndTheOtherNumbersTakeTheRemainingDevices) {
    const PortMap map({"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0"},
                      {{2, "/dev/ttyUSB1"}, {7, "/dev/pts/3"}});
    EXPECT_EQ(map.device(1), "/dev/ttyUSB0");
    EXPECT_EQ(map.device(2), "/dev/ttyUSB1");
    EXPECT_EQ(map.device(3), "/dev/ttyS0");
    EXPECT_EQ(map.device(4), "");
    EXPECT_EQ(map.device(7), "/dev/pts/3");
    EXPECT_EQ(map.device(21), "");
}

TEST(SerialPort, OpenFailuresSayWhy) {
    seams::VirtualClock clock;
    SerialPort port(PortMap({}, {{2, "/nonexistent/ttyKVX"}}), clock);
    std::string error;
    EXPECT_FALSE(port.open(1, error));
    EXPECT_THAT(error, HasSubstr("--port 1="));
    EXPECT_FALSE(port.open(2, error));
    EXPECT_THAT(error, HasSubstr("/nonexistent/ttyKVX"));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.number(), 2);
    EXPECT_EQ(port.deviceName(2), "/nonexistent/ttyKVX");
}

}  // namespace
}  // namespace kvx::link
