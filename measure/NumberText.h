#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::measure {

// Digits kinds of FormatReading and ScaleReading.
constexpr int kMainDigits = 7;     // primary and secondary: six significant digits
constexpr int kMonitorDigits = 6;  // monitors: five significant digits

// True when every character is a digit, "+", "-", "." or a lower-case "e";
// the empty text is a number text too.
bool IsNumberText(std::string_view text);

// A value text as the instrument sends it ("+1.23456e-09"), split at its last
// "e": the mantissa before it and the signed two-digit exponent after it.
// No value when there is no "e" or either side is not a plain decimal number.
struct ValueParts {
    double mantissa = 0.0;
    int exponent = 0;
};
std::optional<ValueParts> SplitValueText(std::string_view text);

// Brings the exponent to a multiple of three (and a mantissa of magnitude 1
// or more where possible), as a display text needs it. An exponent above 9
// gives a mantissa of 0. Exponents below -15 are brought to -15 with the
// mantissa scaled down, so the value keeps its meaning.
ValueParts NormaliseExponent(ValueParts value);

// The engineering prefixes: exponent of ten, prefix text appended to a
// number, and the letter that stands for it at the end of a display text.
struct EngineeringPrefix {
    int exponent;
    std::string_view text;  // " n", "  " (two blanks) for 0, " K" ...
    char letter;            // 'n', ' ', 'K' ...
};
const std::array<EngineeringPrefix, 9>& EngineeringPrefixes();

// Prefix text for an exponent; "  " for exponents the table does not list.
std::string_view PrefixText(int exponent);
// Exponent of a prefix letter (' ' gives 0); no value for other characters.
std::optional<int> PrefixExponent(char letter);

// Fixed-point text with six (kind 7) or five (kind 6) significant digits;
// positive values get a blank in front, zero and negative values none.
// The decimals follow the magnitude: 5 below 10 down to 0 from 100000 on
// (kind 6: one fewer, at least 0). Values with more integer digits than the
// precision (7 for kind 7, 6 for kind 6, one more when not positive) are
// written in exponent form with that many significant digits: " 1.234568E+007".
// Any kind other than kMonitorDigits is taken as kMainDigits.
std::string FormatReading(double value, int digitsKind);

// Fixed-point text with `decimals` decimals, rounded to at most
// `significantDigits` significant digits first; the decimals beyond them are
// zeros (22.1111 with 5 and 3 gives "22.111", 123.456 with 5 and 3 "123.460").
// A minus sign but never a blank in front.
std::string FixedDigitsText(double value, int significantDigits, int decimals);

// value × 10^exponent; negative exponents divide by the exact power of ten, so
// 0.82 shifted by -3 gives the 0.00082 that a decimal reader expects.
double ShiftDecimal(double value, int exponent);

// Instrument value text to display text: number text, blank, prefix letter
// (" 1.23456 n"). An exact zero or an exponent above 9 gives "--------"
// followed by the prefix text. No value when the text cannot be converted.
std::optional<std::string> ScaleReading(std::string_view valueText, int digitsKind);

}  // namespace kvx::measure
