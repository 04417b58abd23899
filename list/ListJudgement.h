#pragma once

#include "list/ListStep.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx::list {

// One side's verdict: not judged, inside its limits, below the lower or
// beyond the upper limit.
enum class Verdict : std::uint8_t { None, Pass, Low, High };

// The verdicts of one measured step, primary and secondary.
struct StepVerdict {
    Verdict primary = Verdict::None;
    Verdict secondary = Verdict::None;
    bool operator==(const StepVerdict&) const = default;
};

// Which reading a prefix rank is asked for.
enum class RankKind { Primary, Secondary };

// Rank of a prefix letter (or blank) within the unit family of function f:
// primary C "p" 1 .. "m" 4, L "u" 1 .. "K" 4, R/Z blank 1, "K" 2, "M" 3;
// secondary (the functions with an ohm secondary only) blank 1, "K" 2, "M" 3. 0 when
// the letter or the function does not fit.
int PrefixRank(measure::Function function, char letter, RankKind kind);

// Judges a step's readings (the texts kept for the result grid: number,
// blank, unit with its prefix letter) against the step's limits, as its
// Limit_Type asks. Limits are rescaled to the reading's prefix, never the
// reading; with a negative upper limit the upper test is reversed; an
// overflow ("--------") lies beyond the upper limit. A DCR step judges its
// primary only.
StepVerdict JudgeStep(const ListStep& step, std::string_view primary, std::string_view secondary);

// Column 11: "PASS", "P-L", "S-H", "PASS,S-L" ...; empty when not judged.
std::string VerdictText(StepVerdict verdict);
// The hint of column 11: "Primary PASS and Second Upper Over !"; empty when
// both sides failed or nothing was judged.
std::string VerdictHint(StepVerdict verdict);

// Cell colour of column 11.
enum class VerdictColour { Black, Lime, Red };
VerdictColour ColourOf(StepVerdict verdict);

}  // namespace kvx::list
