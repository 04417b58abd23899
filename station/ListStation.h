#pragma once

#include "seams/Clock.h"
#include "seams/Port.h"
#include "station/StationOptions.h"
#include "station/StationSession.h"

#include <optional>
#include <string>
#include <vector>

namespace kvx::station {

// One measured step of a station run, as the List Meas grid shows it and in
// SI units.
struct StationRow {
    int loop = 0;
    int step = 0;
    std::string function;
    std::optional<double> frequencyHz;
    std::string primary;  // as the grid shows it
    std::string secondary;
    std::string verdict;  // the grid's text
    bool failed = false;  // a side outside its limits
};

// A run as the JSON record and the summary tell it.
struct StationRunOutcome {
    std::string uuid;
    std::string status;  // complete, terminated, off-line
    std::string serial;
    std::string startedAt;  // ISO 8601, UTC
    std::string endedAt;
    int passed = 0;
    int failed = 0;
    std::vector<StationRow> rows;
};

// `kvx4000 run`: the list file's steps measured with no window, as "Start"
// on the List Meas tab runs them in "Seq" mode, after identification, the
// power-on settings and the List Meas soft key's settings; the two quit
// lines at the end. Returns the exit code.
int RunListStation(const ListStationOptions& options, seams::Clock& clock, seams::Port& port,
                   StationHost host);

}  // namespace kvx::station
