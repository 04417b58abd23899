/*
 * Builds the port the program talks through from a DeviceChoice: a simulated instrument of a known
 * model set up from the simulator options, or a serial port mapped from the --port pins. On
 * failure it returns null with the reason in `error`.
 */
#include "station/DevicePort.h"

#include "link/SerialPort.h"
#include "sim/SimOptions.h"
#include "sim/SimulatedPort.h"

namespace kvx::station {

std::unique_ptr<seams::Port> OpenDevicePort(const DeviceChoice& choice, seams::Clock& clock,
                                            std::string& error) {
    if (choice.simulatedModel) {
        const sim::SimulatedModel* model = sim::FindSimulatedModel(*choice.simulatedModel);
        if (model == nullptr) {
            // The model list here is only message text; FindSimulatedModel alone decides which
            // names are known.
            error = "Unknown model " + *choice.simulatedModel +
                    " (KVX-4002, KVX-4020, KVX-4100, KVX-4200 or KVX-4300)";
            return nullptr;
        }
        const std::optional<sim::SimOptions> options =
            sim::ParseSimOptions(choice.simulatorOptions, error);
        // `error` is left as ParseSimOptions set it.
        if (!options) return nullptr;
        auto instrument = std::make_unique<sim::SimulatedInstrument>(*model, options->device);
        instrument->setNoise(options->noise, options->seed);
        return std::make_unique<sim::SimulatedPort>(clock, std::move(instrument));
    }
    // This branch ignores simulatorOptions, as the simulated branch ignores portPins.
    const link::PortPins pins = link::ParsePortPins(choice.portPins);
    if (!pins.error.empty()) {
        error = pins.error;
        return nullptr;
    }
    return std::make_unique<link::SerialPort>(link::PortMap::ForThisMachine(pins.pins), clock);
}

}  // namespace kvx::station
