#pragma once

#include "analysis/Sweep.h"
#include "sweep/SweepResultTable.h"

namespace kvx::sweep {

// The run of a slot (1, or 2 after a comparison) as analysis reads it: the
// applied function and sweep type, and every point of the schedule with its
// frequency and level as the table states them and the measured pair at the
// precision the instrument answered it (none for a point not measured).
// No points before any setup is applied (function 0) and for a slot
// without rows.
analysis::Sweep MeasuredSweep(const SweepResultTable& table, int slot);

}  // namespace kvx::sweep
