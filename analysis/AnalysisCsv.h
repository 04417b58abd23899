#pragma once

#include "analysis/SweepAnalysis.h"

#include <string>

namespace kvx::analysis {

// The analysis as CSV for spreadsheets and scripts (RFC 4180: CR LF line
// ends, "." decimal point, numbers at full precision), one header row:
// frequency_Hz (level_V or level_mA for a level sweep), function, primary,
// secondary, then Z_ohm, theta_deg, Rs_ohm, Xs_ohm, Cs_F, Ls_H, Rp_ohm, Cp_F,
// Lp_H, G_S, B_S, Y_S, D, Q; a field stays empty where a quantity does not
// apply or the point has no reading.
std::string AnalysisCsv(const SweepAnalysis& analysis);

}  // namespace kvx::analysis
