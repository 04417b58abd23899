#pragma once

#include "seams/Clock.h"
#include "seams/Port.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx::station {

// Which instrument the program talks to: the simulated one behind every COM
// number, or the serial devices named for COM numbers.
struct DeviceChoice {
    std::optional<std::string> simulatedModel;  // "KVX-4100" ...
    // --dut and --noise in kvx-sim's form: "--dut", "piezo", "--noise", "1e-5".
    std::vector<std::string> simulatorOptions;
    std::vector<std::string> portPins;  // "N=PATH"
};

// The port of that choice; null with `error` saying why (an unknown model,
// a device option or a --port value the program cannot read).
std::unique_ptr<seams::Port> OpenDevicePort(const DeviceChoice& choice, seams::Clock& clock,
                                            std::string& error);

}  // namespace kvx::station
