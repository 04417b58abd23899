#pragma once

#include "sim/DeviceUnderTest.h"
#include "sim/SimulatedInstrument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::sim {

// The command line of the kvx-sim program.
struct SimOptions {
    const SimulatedModel* model = &DefaultSimulatedModel();
    DeviceUnderTest device = DeviceUnderTest::Capacitor(100e-9);
    double noise = 0.0;
    std::uint64_t seed = 1;
    std::vector<Fault> faults;
    std::string devicePath;  // empty: open a new pseudo-terminal
    int baud = 115200;
    std::string transcriptPath;
    std::int64_t unplugAfterMs = -1;
    bool help = false;
};

// Reads the arguments (without the program name); on failure returns
// nothing and sets error.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);

// "KIND[,key=value...]": no-answer, late, cut, glued, garbage or upper-e,
// with query=, skip=, count= (a number or "all"), ms= (late), keep= (cut)
// and text= (garbage).
std::optional<Fault> ParseFault(std::string_view text, std::string& error);

// The text of --help.
std::string SimUsage();

}  // namespace kvx::sim
