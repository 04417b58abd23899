#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvx::shell {

// What the program was started with.
//   --simulate[=MODEL]   the simulated instrument behind every COM number
//   --dut=DEVICE, --noise=LEVEL   its device under test and noise, as kvx-sim takes them
//   --port N=PATH        COM number N is the device PATH (repeatable)
//   --results URL        record runs on a PostgreSQL server
//   --help, --version
struct CommandLine {
    std::optional<std::string> simulatedModel;  // set by --simulate
    // The value of --results, checked by whoever connects to it.
    std::optional<std::string> resultsUrl;
    // --dut and --noise in kvx-sim's form: "--dut", "piezo", "--noise", "1e-5".
    std::vector<std::string> simulatorOptions;
    std::vector<std::string> portPins;  // the values of --port, "N=PATH"
    bool help = false;
    bool version = false;
    std::string error;  // empty when the arguments were understood
};

constexpr const char* kDefaultSimulatedModel = "KVX-4100";

// `arguments` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// `arguments` without the options the window's toolkit takes for itself
// (single-dash words such as -platform offscreen or -style fusion, with
// their values), so the program's own options can be read before any
// window exists and without a display.
std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments);

std::string CommandLineHelp();

}  // namespace kvx::shell
