/*
 * Parses and formats the number texts of the sweep edits. ReadNumberText and ReadIntegerText first
 * check the shape of a trimmed text by hand and only then let std::from_chars convert it, so texts
 * that from_chars would read on its own terms, such as "inf" or "nan", are refused. The message
 * builders wrap a refused text for the field checks, GeneralNumberText and AxisLabelText format
 * values for display, and the key filters and AxisTicks serve the edits and the graph axis. No
 * function keeps state between calls.
 */
#include "sweep/NumberField.h"

#include "measure/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kvx::sweep {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only spaces are trimmed, so a tab or other whitespace stays in the text and makes it refused.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// from_chars reads a "-" but not a "+".
std::string_view WithoutPlus(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<double> ReadNumberText(std::string_view text) {
    text = Trimmed(text);
    std::string_view body = text;
    // The sign is skipped only for the shape check; the whole text, sign included, is what
    // from_chars reads below.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    // Without an exponent e is npos, so substr(0, npos) takes the whole body as the mantissa.
    const std::size_t e = body.find_first_of("eE");
    const std::string_view mantissa = body.substr(0, e);
    bool anyDigit = false;
    bool anyPoint = false;
    for (char c : mantissa) {
        if (IsDigit(c)) {
            anyDigit = true;
        } else if (c == '.' && !anyPoint) {
            anyPoint = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone "." or an empty text has no digit and is refused, while ".5" and "5." pass the shape
    // check.
    if (!anyDigit) return std::nullopt;
    if (e != std::string_view::npos) {
        std::string_view exponent = body.substr(e + 1);
        if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
            exponent.remove_prefix(1);
        }
        // "1e" and "1e+" are refused here rather than left to from_chars.
        if (exponent.empty()) return std::nullopt;
        for (char c : exponent) {
            if (!IsDigit(c)) return std::nullopt;
        }
    }
    const std::string_view forReader = WithoutPlus(text);
    double value = 0.0;
    const char* end = forReader.data() + forReader.size();
    auto [stop, error] = std::from_chars(forReader.data(), end, value);
    // An exponent too large for a double, such as "1e400", is refused rather than read as
    // infinity.
    if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ReadIntegerText(std::string_view text) {
    text = Trimmed(text);
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
    }
    const std::string_view forReader = WithoutPlus(text);
    int value = 0;
    const char* end = forReader.data() + forReader.size();
    auto [stop, error] = std::from_chars(forReader.data(), end, value);
    // A value beyond the range of int, such as "99999999999", makes from_chars report an error, so
    // it is refused.
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

std::string NotAFloatMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string NotAnIntegerMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

std::string GeneralNumberText(double value) {
    // Comparing with 0.0 also catches -0.0, so both give "0".
    if (value == 0.0) return "0";
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc{}) return "0";
    std::string text(buffer, end);
    // "1.5e-07" as "1.5E-7".
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent.front() == '-';
    exponent.erase(0, 1);
    // Leading zeros of the exponent go but one digit always stays: "1.5e-07" gives "-07", then
    // "7", so "1.5E-7"; "1e+20" gives "1E20", dropping the plus.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return text.substr(0, e) + (negative ? "E-" : "E") + exponent;
}

// The empty text and a lone "-" pass; a sign counts only at index 0, so "1-" and ".-" are refused.
bool NumberEditAccepts(std::string_view text, bool plusAllowed) {
    bool anyPoint = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) continue;
        if (c == '.' && !anyPoint) {
            anyPoint = true;
        } else if (i == 0 && (c == '-' || (plusAllowed && c == '+'))) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

bool NominalKeyAccepted(char typed) { return IsDigit(typed) || typed == '-' || typed == '.'; }

bool LimitKeyAccepted(char typed) { return NominalKeyAccepted(typed) || typed == '+'; }

std::string AxisLabelText(double value) {
    std::string text = measure::FixedDigitsText(value, 30, 4);
    // Drop the surplus zeros of the four decimals, then the point.
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // "-0" comes from a small negative that rounds away, such as -0.00001 giving "-0.0000" and
    // then "-0".
    if (text == "-0" || text.empty()) text = "0";
    const bool negative = text.front() == '-';
    const std::size_t digitsStart = negative ? 1 : 0;
    std::size_t point = text.find('.');
    if (point == std::string::npos) point = text.size();
    // Commas are inserted from the point leftwards, so earlier positions never shift: "1234567.5"
    // gets a comma at 4, then at 1, giving "1,234,567.5"; "-1234" gives "-1,234".
    for (std::size_t at = point; at > digitsStart + 3; at -= 3) text.insert(at - 3, 1, ',');
    return text;
}

std::vector<double> AxisTicks(double low, double high, int count) {
    std::vector<double> ticks;
    // A reversed, empty or non-finite range and a count below one give no ticks.
    if (!(high > low) || count < 1 || !std::isfinite(low) || !std::isfinite(high)) return ticks;
    const double rough = (high - low) / count;
    // Example: low 0, high 7, count 5 gives rough 1.4 and power 1; factor 1 is too small, so the
    // step is 2 and the ticks are 0, 2, 4, 6.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough) break;
    }
    // The tiny tolerance keeps a last tick that repeated addition puts just above high, and the
    // next line snaps near-zero accumulation noise to exactly 0.
    for (double tick = std::ceil(low / step) * step; tick <= high + step * 1e-9; tick += step) {
        ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
    }
    return ticks;
}

}  // namespace kvx::sweep
