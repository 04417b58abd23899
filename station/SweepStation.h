#pragma once

#include "seams/Clock.h"
#include "seams/Port.h"
#include "station/StationOptions.h"
#include "station/StationSession.h"

namespace kvx::station {

// `kvx4000 sweep`: the sweep measured with no window as "Start" on the
// Sweep Graph tab measures it, after identification, the "Sweep Parameter"
// page's checks of the fields (a refusal is its message and exit 4), the
// power-on settings and the Sweep Graph soft key's settings; the two quit
// lines at the end. Point lines (a progress bar on a terminal), the tab's
// result file, the analysis CSV, the fit and a JSON record. Returns the
// exit code: 0 measured, 2 the instrument could not be reached or went off
// line, 4 a field refused, 130 interrupted.
int RunSweepStation(const SweepStationOptions& options, seams::Clock& clock, seams::Port& port,
                    StationHost host);

}  // namespace kvx::station
