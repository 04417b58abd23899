#include "link/SerialPort.h"
#include "seams/VirtualClock.h"

#include <gmock/gmock.h>

namespace kvx::link {
namespace {

using ::testing::HasSubstr;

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
