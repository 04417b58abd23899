#pragma once

#include "station/DevicePort.h"
#include "sweep/SweepSetup.h"

#include <optional>
#include <string>
#include <vector>

namespace kvx::station {

// Who, where and on what a station run measures.
struct StationIdentity {
    std::string serial;  // --serial: the DUT serial
    std::string lot;
    std::string station;       // empty: the host name
    std::string operatorName;  // empty: the system user
};

// The instrument: the device, the COM number it answers on and the baud rate.
struct StationDevice {
    DeviceChoice choice;
    int comNumber = 1;  // the first --port's number; 1 when simulating
    int baud = 115200;
};

// kvx4000 run LIST_FILE [options]
struct ListStationOptions {
    std::string listFile;
    int loops = 1;
    StationIdentity identity;
    StationDevice device;
    std::string resultFile;   // --result: the List Meas tab's result file
    std::string jsonFile;     // --json: a file or "-" for standard output
    std::string resultsUrl;   // --results: the results server
    std::string serialsFile;  // --serials: a file or "-"; empty runs once
    bool quiet = false;
};

// kvx4000 sweep [options]: the "Sweep Parameter" page's fields as texts,
// checked there once the instrument has told its model; a field not given
// keeps what the page shows after the sweep type is chosen.
struct SweepStationOptions {
    measure::Function function = measure::Function::CsRs;
    sweep::SweepType type = sweep::SweepType::Frequency;
    sweep::LevelType levelUnit = sweep::LevelType::Volt;
    sweep::Spacing spacing = sweep::Spacing::Linear;
    std::optional<std::string> start;  // kHz, V or mA
    std::optional<std::string> end;
    std::optional<std::string> points;
    std::optional<std::string> fixedLevel;      // V or mA, for a frequency sweep
    std::optional<std::string> fixedFrequency;  // kHz, for a level sweep
    StationIdentity identity;
    StationDevice device;
    std::string resultFile;  // --result: the Sweep Graph tab's result file
    std::string jsonFile;    // --json: a file or "-"
    std::string csvFile;     // --csv: the analysis CSV, a file or "-"
    std::string resultsUrl;
    std::optional<std::string> fit;  // "A" ... "E" or "auto"
    bool quiet = false;
};

// What the command line asked for; `error` names what could not be read.
template <typename Options>
struct Parsed {
    Options options;
    std::string error;
    bool help = false;
};

Parsed<ListStationOptions> ParseListStationOptions(const std::vector<std::string>& arguments);

std::string ListStationUsage();

Parsed<SweepStationOptions> ParseSweepStationOptions(const std::vector<std::string>& arguments);

std::string SweepStationUsage();

}  // namespace kvx::station
