/*
 * Turns numbers into the instrument's fixed-width answer text and reads number parameters back,
 * with the upper-casing and trimming helpers those need. ValueText prints with printf's signed
 * exponent form and uses the text's length to detect an exponent of three digits. ParseNumber
 * splits a leading decimal number from an optional multiplier letter and unit, comparing units
 * case-blind through Upper.
 */
#include "sim/ValueText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kvx::sim {

namespace {

std::string Formatted(double value, int decimals) {
    std::array<char, 64> buffer{};
    // "%+.*e" always writes a sign and at least two exponent digits: 1.23456e-9 with 5 decimals
    // gives "+1.23456e-09".
    std::snprintf(buffer.data(), buffer.size(), "%+.*e", decimals, value);
    return buffer.data();
}

// Length of a text whose exponent has exactly two digits.
std::size_t TwoDigitLength(int decimals) { return static_cast<std::size_t>(decimals) + 7; }

bool IsUnit(std::string_view upper) {
    return upper == "V" || upper == "A" || upper == "HZ" || upper == "S" || upper == "OHM" ||
           upper == "F" || upper == "H";
}

std::optional<double> Multiplier(char letter) {
    switch (letter) {
        case 'f':
            return 1e-15;
        case 'p':
        case 'P':
            return 1e-12;
        case 'n':
        case 'N':
            return 1e-9;
        case 'u':
        case 'U':
            return 1e-6;
        case 'm':
            return 1e-3;
        case 'k':
        case 'K':
            return 1e3;
        case 'M':
            return 1e6;
        case 'g':
        case 'G':
            return 1e9;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string Upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string ValueText(double value, int decimals) {
    if (!std::isfinite(value)) return Formatted(kOverflowValue, decimals);
    std::string text = Formatted(value, decimals);
    // With 5 decimals a two-digit exponent gives 12 characters; 1e150 prints "+1.00000e+150", 13
    // characters, and falls through.
    if (text.size() == TwoDigitLength(decimals)) return text;
    // A three-digit exponent: too large to state, or too small to matter.
    return Formatted(std::fabs(value) >= 1.0 ? kOverflowValue : 0.0, decimals);
}

std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    // The sign is taken off here, so a leading '+' is accepted as well as '-'.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; a number starts with a digit or a point.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) return std::nullopt;
    std::string_view rest = text.substr(static_cast<std::size_t>(end - text.data()));
    if (negative) value = -value;
    // The whole rest is first tried as a unit, so a rest that is itself a unit wins over a
    // multiplier: "2f" reads as 2 and "2fF" as 2e-15; "10mV" is not a unit, so 'm' gives 1e-3 and
    // "V" is checked below, giving 0.01.
    if (rest.empty() || IsUnit(Upper(rest))) return value;
    std::optional<double> factor = Multiplier(rest.front());
    if (!factor) return std::nullopt;
    rest.remove_prefix(1);
    // After the multiplier only nothing or a unit may follow: "3kohm" gives 3000, "3kx" no value.
    if (!rest.empty() && !IsUnit(Upper(rest))) return std::nullopt;
    return value * *factor;
}

}  // namespace kvx::sim
