#pragma once

#include "analysis/Sweep.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::analysis {

// The runs a sweep result file holds: one, or two after a comparison (the
// second block's schedule starts over). A file saved before any sweep was
// set holds one run without points.
struct SweepResultContents {
    std::vector<Sweep> runs;
};

// The contents, or one message naming the line that could not be read
// ("line 12: ..."). The text is the whole file as written, CR LF or LF.
struct SweepResultRead {
    std::optional<SweepResultContents> contents;
    std::string error;
};

SweepResultRead ParseSweepResultText(std::string_view text);

// The run an analysis takes by default: the first with a reading (the first
// run when none has one). `contents` holds at least one run.
std::size_t FirstMeasuredRun(const SweepResultContents& contents);

// Reads the file at `path` (never writing to it); the error names the file
// and the line.
SweepResultRead ReadSweepResultFile(const std::string& path);

}  // namespace kvx::analysis
