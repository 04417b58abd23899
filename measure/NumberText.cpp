/*
 * Turns instrument value texts such as "+1.23456e-09" into display texts. SplitValueText reads the
 * mantissa and exponent, NormaliseExponent moves the exponent to a multiple of three,
 * FormatReading writes the mantissa in fixed or exponent form, and PrefixText appends the prefix.
 * ScaleReading runs that chain, and the prefix table also serves lookups by exponent and by
 * letter. Reading and writing go through from_chars and to_chars, so no step depends on the
 * process locale, and no function keeps state.
 */
#include "measure/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace kvx::measure {

namespace {

// Ordered by exponent; PrefixText and PrefixExponent scan it from the top and take the first
// match.
constexpr std::array<EngineeringPrefix, 9> kPrefixes{{
    {-15, " f", 'f'},
    {-12, " p", 'p'},
    {-9, " n", 'n'},
    {-6, " u", 'u'},
    {-3, " m", 'm'},
    {0, "  ", ' '},
    {3, " K", 'K'},
    {6, " M", 'M'},
    {9, " G", 'G'},
}};

constexpr int kSmallestExponent = -15;
constexpr int kLargestExponent = 9;
constexpr std::string_view kOverflowText = "--------";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number text split around its one optional leading sign: what from_chars
// is given (it reads a "-" but not a "+"), and the part after the sign.
struct SignedText {
    std::string_view forReader;
    std::string_view unsignedPart;
};
SignedText SplitSign(std::string_view text) {
    // Both views start as the whole text: "+1.5" gives forReader "1.5" and unsignedPart "1.5",
    // while "-1.5" gives "-1.5" and "1.5".
    SignedText split{text, text};
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        split.unsignedPart.remove_prefix(1);
        if (text.front() == '+') split.forReader.remove_prefix(1);
    }
    return split;
}

// An optional sign, then digits with at most one decimal point.
std::optional<double> ReadDecimal(std::string_view text) {
    const auto [forReader, unsignedPart] = SplitSign(text);
    bool anyDigit = false;
    bool anyPoint = false;
    // A second point, a second sign, an "e" or any other character ends in no value, so exponent
    // forms are refused here.
    for (char c : unsignedPart) {
        if (IsDigit(c)) {
            anyDigit = true;
        } else if (c == '.' && !anyPoint) {
            anyPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    // from_chars ignores the process locale, unlike strtod.
    double value = 0.0;
    const char* end = forReader.data() + forReader.size();
    auto [stop, error] = std::from_chars(forReader.data(), end, value, std::chars_format::fixed);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

std::optional<int> ReadInteger(std::string_view text) {
    const auto [forReader, digits] = SplitSign(text);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
    }
    int value = 0;
    const char* end = forReader.data() + forReader.size();
    auto [stop, error] = std::from_chars(forReader.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Steps of three: how far an exponent lies above the multiple of three below it.
int RemainderOfThree(int exponent) { return ((exponent % 3) + 3) % 3; }

int DecimalsFor(double magnitude, bool monitor) {
    // The decimals keep six significant digits for magnitudes below 1e5: 12.3 has two integer
    // digits and gets 4 decimals, " 12.3000".
    int decimals = magnitude < 1e1   ? 5
                   : magnitude < 1e2 ? 4
                   : magnitude < 1e3 ? 3
                   : magnitude < 1e4 ? 2
                   : magnitude < 1e5 ? 1
                                     : 0;
    // Monitors lose one decimal (12.3 gets 3), never going below zero.
    if (monitor && decimals > 0) --decimals;
    return decimals;
}

// "1.234568e+07" as "1.234568E+007".
std::string ExponentForm(double value, int significantDigits) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, significantDigits - 1);
    std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    if (error != std::errc{} || e == std::string_view::npos || e + 2 >= scientific.size()) {
        return std::string(scientific);  // inf or nan
    }
    std::string text(scientific.substr(0, e));
    text += 'E';
    text += scientific[e + 1];
    const std::string_view digits = scientific.substr(e + 2);
    // The exponent is padded to three digits: "+07" becomes "+007", and three digits stay as they
    // are.
    if (digits.size() < 3) text.append(3 - digits.size(), '0');
    text += digits;
    return text;
}

}  // namespace

// The characters are not checked for order, so "e+." passes; the empty text passes too, so callers
// have to reject it themselves.
bool IsNumberText(std::string_view text) {
    for (char c : text) {
        if (!IsDigit(c) && c != '+' && c != '-' && c != '.' && c != 'e') return false;
    }
    return true;
}

std::optional<ValueParts> SplitValueText(std::string_view text) {
    // The last "e" is taken, so "1e5e3" leaves "1e5" as the mantissa, which ReadDecimal refuses.
    const std::size_t e = text.rfind('e');
    if (e == std::string_view::npos) return std::nullopt;
    const std::optional<double> mantissa = ReadDecimal(text.substr(0, e));
    const std::optional<int> exponent = ReadInteger(text.substr(e + 1));
    if (!mantissa || !exponent) return std::nullopt;
    return ValueParts{*mantissa, *exponent};
}

std::string FixedDigitsText(double value, int significantDigits, int decimals) {
    const double magnitude = std::fabs(value);
    // 123.456 has 3 integer digits, so with 5 significant digits and 3 decimals, 2 decimals are
    // kept ("123.46") and one zero follows, giving "123.460"; magnitudes below 1 count as one
    // integer digit.
    const int integerDigits =
        magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
    const int significantDecimals = std::clamp(significantDigits - integerDigits, 0, decimals);
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, significantDecimals);
    if (error != std::errc{}) return {};
    std::string text(buffer, end);
    if (significantDecimals < decimals) {
        // With no decimal kept, the point goes before the zeros: 123456.7 with 5 and 2 gives
        // "123457", then "123457.00".
        if (significantDecimals == 0) text += '.';
        text.append(static_cast<std::size_t>(decimals - significantDecimals), '0');
    }
    return text;
}

double ShiftDecimal(double value, int exponent) {
    if (exponent >= 0) return value * std::pow(10.0, exponent);
    return value / std::pow(10.0, -exponent);
}

ValueParts NormaliseExponent(ValueParts value) {
    double& m = value.mantissa;
    int& e = value.exponent;
    // Example: 1.2345e7 is raised to exponent 9 as 0.012345e9, then brought back to 12.345e6
    // because the mantissa fell below 1.
    if (e >= 0) {
        // A mantissa of 0 marks the overflow; the exponent stays above 9, so PrefixText later
        // gives two blanks.
        if (e > kLargestExponent) {
            m = 0.0;  // the instrument's overflow
        } else if (const int up = (3 - RemainderOfThree(e)) % 3; up != 0) {
            m = ShiftDecimal(m, -up);
            e += up;
        }
        if (e > 0 && m != 0.0 && std::fabs(m) < 1.0) {
            m = ShiftDecimal(m, 3);
            e -= 3;
        }
    } else {
        if (e >= kSmallestExponent) {
            // Going down by the remainder makes the mantissa larger: 1.23456e-8 has remainder 1
            // and becomes 12.3456e-9.
            const int down = RemainderOfThree(e);
            m = ShiftDecimal(m, down);
            e -= down;
        }
        if (m != 0.0 && std::fabs(m) < 1.0) {
            m = ShiftDecimal(m, -3);
            e += 3;
        }
        // No prefix below femto: keep the value right in femto units.
        if (e < kSmallestExponent) {
            // Example: 2e-17 becomes 0.02e-15.
            m = ShiftDecimal(m, e - kSmallestExponent);
            e = kSmallestExponent;
        }
    }
    return value;
}

const std::array<EngineeringPrefix, 9>& EngineeringPrefixes() { return kPrefixes; }

// Exponents missing from the table, such as the 10 or more an overflow leaves, get two blanks.
std::string_view PrefixText(int exponent) {
    for (const EngineeringPrefix& prefix : kPrefixes) {
        if (prefix.exponent == exponent) return prefix.text;
    }
    return "  ";
}

std::optional<int> PrefixExponent(char letter) {
    for (const EngineeringPrefix& prefix : kPrefixes) {
        if (prefix.letter == letter) return prefix.exponent;
    }
    return std::nullopt;
}

std::string FormatReading(double value, int digitsKind) {
    const bool monitor = digitsKind == kMonitorDigits;
    if (value == 0.0) value = 0.0;  // drops the sign of -0
    const bool positive = value > 0.0;
    // The number of integer digits allowed before the exponent form is used; the minus sign is not
    // counted among them, and zero and negative values get one more.
    const int precision = (monitor ? 6 : 7) + (positive ? 0 : 1);
    const double magnitude = std::fabs(value);
    std::string text = positive ? " " : "";

    // Beyond 1e9 no precision fits, and the fixed form would not fit the buffer.
    if (magnitude < 1e9) {
        char buffer[64];
        auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                          DecimalsFor(magnitude, monitor));
        if (error == std::errc{}) {
            const std::string_view fixed(buffer, static_cast<std::size_t>(end - buffer));
            std::size_t integerDigits = std::min(fixed.find('.'), fixed.size());
            if (fixed.front() == '-') --integerDigits;
            // Example: 12345678.9 gets 0 decimals, and "12345679" has 8 integer digits, more than
            // 7, so it becomes " 1.234568E+007".
            if (integerDigits <= static_cast<std::size_t>(precision)) return text.append(fixed);
        }
    }
    return text + ExponentForm(value, precision);
}

std::optional<std::string> ScaleReading(std::string_view valueText, int digitsKind) {
    const std::optional<ValueParts> parts = SplitValueText(valueText);
    if (!parts) return std::nullopt;
    const ValueParts value = NormaliseExponent(*parts);
    // The prefix text is appended to the overflow dashes as well.
    std::string text = value.mantissa == 0.0 ? std::string(kOverflowText)
                                             : FormatReading(value.mantissa, digitsKind);
    text += PrefixText(value.exponent);
    return text;
}

}  // namespace kvx::measure
