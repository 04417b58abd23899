#pragma once

#include "run/RunRecording.h"
#include "seams/Clock.h"
#include "seams/Port.h"
#include "station/StationOptions.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kvx::station {

// Exit codes of the station commands.
enum ExitCode : int {
    kAllPassed = 0,
    kStepFailed = 1,
    kInstrumentLost = 2,
    kListUnreadable = 3,
    kBadArguments = 4,
    kInterrupted = 130,
};

// What the command around the station gives it: standard output (JSON
// asked for with "-"), standard error (step lines, progress, summary,
// reasons), the serials read part after part, and its event loop.
struct StationHost {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    // Standard error is a terminal: a progress bar instead of step lines.
    bool errIsTerminal = false;
    // Asked between waits: Ctrl-C or SIGTERM arrived.
    std::function<bool()> interrupted;
    // Lets the program's timers and port notifications run for `ms`
    // milliseconds: the run goes on by them.
    std::function<void(int ms)> runEventsFor;
    // Where every run is recorded, as the window records its runs; none
    // records nothing.
    std::optional<run::RecordingSettings> recording;
};

// One measured step of a station run, as the List Meas grid shows it and in
// SI units.
struct StationRow {
    int loop = 0;
    int step = 0;
    std::string function;
    std::optional<double> frequencyHz;
    std::string primary;  // as the grid shows it
    std::optional<double> primaryValue;
    std::string secondary;
    std::optional<double> secondaryValue;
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
