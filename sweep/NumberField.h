#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::sweep {

// A number as an edit holds it: blanks around, an optional sign, digits with
// at most one decimal point, an optional exponent ("1.5E-7", as the limits
// are written). No value for anything else, the empty text included.
std::optional<double> ReadNumberText(std::string_view text);
// Digits with an optional sign and blanks around.
std::optional<int> ReadIntegerText(std::string_view text);

// The conversion errors the edits report: "'abc' is not a valid floating
// point value", "'abc' is not a valid integer value".
std::string NotAFloatMessage(std::string_view text);
std::string NotAnIntegerMessage(std::string_view text);

// General number format with at most 15 significant digits: "1234.5",
// "0.000123", "1.5E-7", "0".
std::string GeneralNumberText(double value);

// What the number edits let the user type: digits, one ".", a "-" in front
// ("+" too where plusAllowed). A text of these that is no number yet ("-")
// is refused by the field's check.
bool NumberEditAccepts(std::string_view text, bool plusAllowed);
// Key filters: the nominal takes digits, "-" and "."; the graph limits "+"
// as well. Any other character is dropped with a beep, backspace included.
bool NominalKeyAccepted(char typed);
bool LimitKeyAccepted(char typed);

// A left-axis label: thousands grouped, up to four decimals ("1,234.5", "0", "-0.0012").
std::string AxisLabelText(double value);
// Tick values for an axis from `low` to `high`: steps of 1, 2 or 5 times a
// power of ten, about `count` of them, all within the range.
std::vector<double> AxisTicks(double low, double high, int count);

}  // namespace kvx::sweep
