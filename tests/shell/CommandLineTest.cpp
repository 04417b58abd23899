/*
 * Tests the command-line parser. Options fill the fields of CommandLine, while a missing value or
 * an unknown option leaves a non-empty error. WithoutToolkitOptions strips the GUI toolkit's own
 * options before parsing.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace kvx::shell {
namespace {

TEST(CommandLineTest, ReadsSimulationAndPortPins) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> model;
        std::vector<std::string> pins;
        bool error;
    };
    // A bare simulate option picks a default model, and a port pin may follow as a separate word
    // or after "=". The last case still fills both fields yet reports an error, so simulation and
    // port pins together are refused.
    const Case cases[] = {
        {{}, std::nullopt, {}, false},
        {{"--simulate"}, "KVX-4100", {}, false},
        {{"--simulate=KVX-4200"}, "KVX-4200", {}, false},
        {{"--port", "3=/dev/ttyUSB0", "--port=5=/dev/pts/7"},
         std::nullopt,
         {"3=/dev/ttyUSB0", "5=/dev/pts/7"},
         false},
        {{"--port"}, std::nullopt, {}, true},
        {{"--bogus"}, std::nullopt, {}, true},
        {{"--simulate", "--port", "1=/dev/ttyS0"}, "KVX-4100", {"1=/dev/ttyS0"}, true},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.simulatedModel, c.model);
        EXPECT_EQ(line.portPins, c.pins);
        EXPECT_EQ(!line.error.empty(), c.error) << line.error;
    }
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
}

TEST(CommandLineTest, LeavesTheToolkitsOptionsToTheToolkit) {
    using Words = std::vector<std::string>;
    // Toolkit options, and the values of those that take one, are dropped. The program's own
    // options, including -h, pass through in order.
    EXPECT_EQ(WithoutToolkitOptions({"-platform", "offscreen", "--simulate", "-reverse", "-style",
                                     "fusion", "--port", "3=/dev/ttyUSB0", "-h"}),
              (Words{"--simulate", "--port", "3=/dev/ttyUSB0", "-h"}));
    // An unknown program option is kept for the parser to report, and -stylesheet is dropped even
    // with no value after it.
    EXPECT_EQ(WithoutToolkitOptions({"--bogus", "-stylesheet"}), (Words{"--bogus"}));
}

TEST(CommandLineTest, PassesTheSimulatedPartAndNoiseOnInKvxSimsForm) {
    // Simulator options are passed on as separate words, with the "=" form split into name and
    // value.
    EXPECT_EQ(
        ParseCommandLine({"--simulate", "--dut=piezo:150", "--noise", "1e-5"}).simulatorOptions,
        (std::vector<std::string>{"--dut", "piezo:150", "--noise", "1e-5"}));
    // Without simulate these options are an error, as is a noise option with no value.
    EXPECT_EQ(ParseCommandLine({"--dut=choke"}).error, "--dut and --noise need --simulate");
    EXPECT_EQ(ParseCommandLine({"--simulate", "--noise"}).error, "--noise needs a value");
}

TEST(CommandLineTest, TakesTheResultsServerInEitherForm) {
    EXPECT_EQ(ParseCommandLine({"--results", "postgresql://kvx@db/results"}).resultsUrl,
              "postgresql://kvx@db/results");
    EXPECT_EQ(ParseCommandLine({"--simulate", "--results=postgresql://kvx@db:5433/r"}).resultsUrl,
              "postgresql://kvx@db:5433/r");
    // Without the option, resultsUrl is an empty optional; given in either form, the value is
    // taken as written.
    EXPECT_FALSE(ParseCommandLine({"--simulate"}).resultsUrl);
    EXPECT_EQ(ParseCommandLine({"--results"}).error,
              "--results needs a value such as postgresql://kvx@server/results");
}

}  // namespace
}  // namespace kvx::shell
