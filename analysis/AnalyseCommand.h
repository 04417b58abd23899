#pragma once

#include "analysis/CircuitFit.h"
#include "analysis/Resonance.h"
#include "analysis/SweepAnalysis.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kvx::analysis {

// Exit codes of `kvx4000 analyse`.
constexpr int kAnalyseDone = 0;
constexpr int kAnalyseOutputFailed = 1;  // an output file could not be written
constexpr int kAnalyseUsage = 2;
constexpr int kAnalyseUnreadableFile = 3;
constexpr int kAnalyseFitFailed = 4;

// What the command found in one run of a sweep.
struct AnalysisReport {
    SweepAnalysis analysis;
    std::optional<Resonance> resonance;  // the lowest one
    bool fitAsked = false;
    FitOutcome fit;
};

// The report as one JSON object: function, points, resonance (or null), fit
// (or null, with fit_error when a fit was asked and failed) and, for the
// functions that leave the sign open, the reactance chosen by hand.
std::string AnalysisJson(const AnalysisReport& report);

std::string AnalyseUsage();

// kvx4000 analyse FILE [--fit A|B|C|D|E|auto] [--reactance capacitive|inductive]
//                      [--csv OUT|-] [--json OUT|-]
// `arguments` follow the word "analyse". Without --csv and --json the JSON
// goes to `out`. Exit 0; 2 for bad arguments, 3 for a file it cannot read,
// 4 when the fit was asked and failed, 1 when an output cannot be written.
// The sweep file is only read.
int RunAnalyseCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err);

}  // namespace kvx::analysis
