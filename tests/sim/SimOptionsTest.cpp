// The kvx-sim command line and the device and fault texts it takes.
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvx::sim {
namespace {

TEST(SimOptions, ReadsEveryOption) {
    std::string error;
    // Every option at once, with --fault given twice so both faults are kept in order; the bare
    // model number 4002 comes back named KVX-4002.
    const std::optional<SimOptions> options = ParseSimOptions(
        {"--model", "4002", "--dut", "inductor:4.7m,0.5", "--seed", "42", "--fault",
         "late,ms=800,query=FETC:IMP?", "--fault", "no-answer,count=all", "--device", "/dev/ttyS1",
         "--baud", "9600", "--transcript", "t.txt", "--unplug-after", "3000"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->model->name, "KVX-4002");
    EXPECT_EQ(options->device.kind(), DeviceUnderTest::Kind::Inductor);
    EXPECT_NEAR(options->device.dcResistance(), 0.5, 1e-12);
    EXPECT_EQ(options->seed, 42u);
    // No --noise is given here, so 1e-4 is the value used when the option is absent.
    EXPECT_EQ(options->noise, 1e-4);
    ASSERT_EQ(options->faults.size(), 2u);
    EXPECT_EQ(options->faults[0].kind, FaultKind::LateAnswer);
    EXPECT_EQ(options->faults[0].delayMs, 800);
    EXPECT_EQ(options->faults[0].query, "FETC:IMP?");
    // count=all on the second fault becomes kEveryAnswer.
    EXPECT_EQ(options->faults[1].count, kEveryAnswer);
    EXPECT_EQ(options->devicePath, "/dev/ttyS1");
    EXPECT_EQ(options->baud, 9600);
    EXPECT_EQ(options->transcriptPath, "t.txt");
    EXPECT_EQ(options->unplugAfterMs, 3000);
    EXPECT_FALSE(options->help);
}

TEST(SimOptions, RefusesWhatItCannotUse) {
    // Each entry fails alone: an unknown model, device, fault or option, a zero or non-numeric
    // device value, too many resistor values, a negative delay or seed, a fault parameter without
    // a value, a non-numeric baud or unplug time, and --transcript with no path.
    const std::vector<std::vector<std::string>> wrong = {
        {"--model", "KVX-5000"},    {"--dut", "diode"},         {"--dut", "capacitor:0"},
        {"--dut", "resistor:1k,2"}, {"--dut", "capacitor:big"}, {"--fault", "melt"},
        {"--fault", "late,ms=-1"},  {"--fault", "cut,keep"},    {"--baud", "fast"},
        {"--seed", "-3"},           {"--unplug-after", "soon"}, {"--transcript"},
        {"--verbose", "yes"},
    };
    for (const std::vector<std::string>& args : wrong) {
        std::string error;
        // Every refusal must also leave a message; args[0] in the output names the failing case.
        EXPECT_FALSE(ParseSimOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(SimOptions, DeviceTextsGiveTheirDefaults) {
    std::string error;
    // A kind with no value takes its defaults, and kind names are matched regardless of case, as
    // "Resistor" shows.
    EXPECT_EQ(DeviceUnderTest::Parse("capacitor", error)->description(),
              "capacitor 100 nF, ESR 50 mohm, D 0.001");
    EXPECT_EQ(DeviceUnderTest::Parse("Resistor:4.7k", error)->description(), "resistor 4.7 Kohm");
    EXPECT_EQ(DeviceUnderTest::Parse("open", error)->description(), "open leads, stray 50 fF");
    EXPECT_EQ(DeviceUnderTest::Parse("short", error)->kind(), DeviceUnderTest::Kind::Short);
}

TEST(SimOptions, PartsThatResonateTakeTheirValuesInOrder) {
    const struct {
        const char* text;
        const char* description;
        double dcResistance;
    } cases[] = {
        {"electrolytic", "electrolytic 100 uF, ESR 100 mohm, 30 nH", INFINITY},
        {"choke:22m", "choke 22 mH, winding 5 ohm, 200 pF", 5.0},
        {"coredinductor:1m,0.25", "cored inductor 1 mH, winding 250 mohm, core loss 20 Kohm", 0.25},
        {"HVResistor:1M,2p,0", "high-voltage resistor 1 Mohm, 2 pF, 0 H", 1e6},
        {"piezo:150,0.1,15n,22n", "piezo 150 ohm, 100 mH, 15 nF, C0 22 nF", INFINITY},
    };
    // Values fill the circuit's elements in order and the rest keep their defaults: for
    // coredinductor:1m,0.25 the first is 1 mH, the second the 250 mohm winding, and the core loss
    // stays at 20 Kohm.
    for (const auto& c : cases) {
        std::string error;
        const std::optional<DeviceUnderTest> device = DeviceUnderTest::Parse(c.text, error);
        ASSERT_TRUE(device) << c.text << ": " << error;
        EXPECT_EQ(device->description(), c.description);
        // Compared exactly, so the INFINITY expected for the electrolytic and the piezo must come
        // back as infinity.
        EXPECT_EQ(device->dcResistance(), c.dcResistance) << c.text;
    }
    // Values that divide must be above zero; no more values than the circuit has.
    for (const char* wrong : {"electrolytic:0", "coredinductor:1m,0.5,0", "hvresistor:0",
                              "piezo:200,0.1,0", "choke:1m,2,3p,4"}) {
        std::string error;
        // A zero in a value that divides, and a fourth value for the three-value choke, are each
        // refused with a message.
        EXPECT_FALSE(DeviceUnderTest::Parse(wrong, error)) << wrong;
        EXPECT_FALSE(error.empty()) << wrong;
    }
}

}  // namespace
}  // namespace kvx::sim
