#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvx::sim {

// What the instrument sends for a value it cannot state: an exponent above
// 9 reads as "--------" on the program's screens.
constexpr double kOverflowValue = 9.9e37;

// A value in the instrument's answer form: sign, one digit, `decimals`
// decimals, "e", sign and two exponent digits ("+1.23456e-09"), so always
// decimals + 7 characters long. Infinite values, values that are not a
// number and values beyond e+99 come out as the overflow value; values
// below e-99 as zero.
std::string ValueText(double value, int decimals);

// Reads a number parameter: a decimal number with an optional leading sign,
// optionally followed by a multiplier letter and/or a unit. Multipliers:
// "f", "p", "n", "u", "m" (milli), "k", "M" (mega), "G"; apart from "m"/"M"
// and "f" they are taken in either case. Units, in either case: "V", "A",
// "Hz", "S", "ohm", "F", "H". No value when anything else follows.
std::optional<double> ParseNumber(std::string_view text);

// Upper-case copy of an ASCII text.
std::string Upper(std::string_view text);
// The text without leading and trailing blanks and tabs.
std::string_view Trim(std::string_view text);

}  // namespace kvx::sim
