/*
 * Pure conversions the link relies on: baud codes to line speeds, poll-query recognition, the
 * settling wait before a reading, frequency cell texts to 0.01 Hz, and the text a confirmed
 * setting is compared against. Confirmation works from two sides that must meet. AnswerToDisplay
 * turns the instrument's answer into display text. ExpectedAnswer rebuilds the answer a correct
 * instrument would give from the sent value text, through SentValue and InstrumentValueText, and
 * passes it through the same AnswerToDisplay. Numbers are read with from_chars and written with
 * to_chars, so the locale plays no part, and no state is kept between calls.
 */
#include "link/LinkRules.h"

#include "measure/NumberText.h"
#include "measure/PollAnswer.h"
#include "measure/Vocabulary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace kvx::link {

// Codes count from 1, so code 3 reads kBaudRates[2], which is 38400; codes 0 and 6 fall outside
// the range and give 0 instead of indexing past the array.
int BaudRateOfCode(int baudCode) {
    if (baudCode < 1 || baudCode > static_cast<int>(kBaudRates.size())) return 0;
    return kBaudRates[static_cast<std::size_t>(baudCode - 1)];
}

bool IsPollQuery(std::string_view line) { return measure::PollQueryOf(line).has_value(); }

std::string OffLineWarning(std::string_view modelName) {
    return "''" + std::string(modelName) + "'' ComPort Off_Line !";
}

// The bands in 0.01 Hz are: 1,000,000 to 20,000,000 (10 kHz to 200 kHz), 12,000 up to that (120 Hz
// and up), 10,000 to 11,999 (100 Hz to 120 Hz), and 1,000 to 9,999 (10 Hz to 100 Hz); anything
// else, 0 included, gives 0.
int SettleBaseMs(long long frequencyCentiHz, measure::Speed speed) {
    // Columns SLOW, MED, FAST.
    static constexpr int kFrom10kHz[] = {500, 235, 67};
    static constexpr int kFrom120Hz[] = {580, 225, 160};
    static constexpr int kFrom100Hz[] = {580, 260, 180};
    static constexpr int kFrom10Hz[] = {820, 440, 270};
    // The speed's value must be 1, 2 or 3 to pick a column of the tables.
    const auto column = static_cast<std::size_t>(static_cast<int>(speed) - 1);
    const long long f = frequencyCentiHz;
    if (f >= 1'000'000 && f <= 20'000'000) return kFrom10kHz[column];
    if (f >= 12'000 && f < 1'000'000) return kFrom120Hz[column];
    if (f >= 10'000 && f < 12'000) return kFrom100Hz[column];
    if (f >= 1'000 && f < 10'000) return kFrom10Hz[column];
    return 0;
}

int SettleDelayMs(long long frequencyCentiHz, measure::Speed speed, int average,
                  int triggerDelayMs) {
    // At 1 kHz (100,000) and MED, with average 4 and a trigger delay of 10 ms, the result is 4 ×
    // 225 + 10 = 910 ms. With a base of 0, only the trigger delay remains.
    return average * SettleBaseMs(frequencyCentiHz, speed) + triggerDelayMs;
}

namespace {

// A cell's number: leading blanks, an optional sign, digits with a decimal
// point, an optional exponent; the whole text, whatever the locale.
std::optional<double> ReadCellNumber(std::string_view text) {
    // All-blank text is cut to empty, which from_chars then refuses.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    // from_chars accepts a leading '-' but not '+', so a '+' is dropped here; "+-" would then pass
    // as a negative number, so it is refused.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Trailing characters, trailing blanks included, make the text no number, and so do inf and
    // nan.
    if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

long long FrequencyTextToCentiHz(std::string_view text, bool inHertz) {
    const std::optional<double> value = ReadCellNumber(text);
    if (!value) return 0;
    // "1.000" in kHz gives 1.000 × 100000 = 100000, that is 1 kHz; llround rounds to the nearest
    // 0.01 Hz.
    return std::llround(*value * (inHertz ? 100.0 : 100000.0));
}

namespace {

std::string FrequencyOrLevelText(measure::ValueParts parts, AnswerKind kind) {
    const int e = parts.exponent;
    double factor = 1.0;
    // Exponents -1 and -2 are raised by 3, and -4 and -5 by 6; -3, -6 and lower leave the mantissa
    // unscaled.
    if (e >= 0) {
        factor = std::pow(10.0, e);
    } else if (e == -2 || e == -1) {
        factor = std::pow(10.0, e + 3);
    } else if (e == -5 || e == -4) {
        factor = std::pow(10.0, e + 6);
    }
    // Values below one unit come out in thousandths of the unit.
    double value = factor * parts.mantissa;
    // A mantissa of 1 with exponent 3 gives 1000, which is scaled to 1 and written in the below-10
    // bracket: the "1.000" that FREQ? shows for 1 kHz. A current level above 20 is also scaled by
    // 0.001.
    if (value >= 1000.0) {
        value *= 0.001;
    } else if (kind == AnswerKind::CurrentLevel && value > 20.0) {
        value *= 0.001;
    }
    // There are three brackets of size, each with its own FixedDigitsText arguments; frequencies
    // and levels differ only below 10.
    if (kind == AnswerKind::Frequency) {
        if (value < 10.0) return measure::FixedDigitsText(value, 5, 3);
        if (value < 100.0) return measure::FixedDigitsText(value, 5, 2);
        return measure::FixedDigitsText(value, 5, 1);
    }
    if (value < 10.0) return measure::FixedDigitsText(value, 4, 2);
    if (value < 100.0) return measure::FixedDigitsText(value, 5, 2);
    return measure::FixedDigitsText(value, 5, 1);
}

// K is upper case and m and M differ only by case; exponent 0 and any exponent not listed get no
// letter.
std::string_view PrefixLetter(int exponent) {
    switch (exponent) {
        case 3:
            return "K";
        case 6:
            return "M";
        case 9:
            return "G";
        case -3:
            return "m";
        case -6:
            return "u";
        case -9:
            return "n";
        case -12:
            return "p";
        case -15:
            return "f";
        default:
            return "";
    }
}

// Only spaces are stripped, not tabs; empty or all-space text gives an empty result.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string NominalText(measure::ValueParts parts, const NominalContext& context) {
    // After NormaliseExponent the letter follows from the exponent. The family rules below then
    // move some values to a neighbouring prefix and scale the mantissa to match; for example, a
    // capacitance of 470 with f becomes 0.47 with p.
    const measure::ValueParts normal = measure::NormaliseExponent(parts);
    double value = normal.mantissa;
    std::string_view prefix = PrefixLetter(normal.exponent);
    const bool dcr = context.function == measure::Function::Dcr;
    const measure::FunctionFamily family = measure::FunctionFamilyOf(context.function);
    if (family == measure::FunctionFamily::Capacitance) {
        if (prefix == "f") {
            prefix = "p";
            value *= 0.001;
        }
    } else if (family == measure::FunctionFamily::Inductance) {
        if (prefix == "K") {
            prefix = "";
            value *= 1000.0;
        }
    } else if (family == measure::FunctionFamily::Resistance) {
        if (prefix == "G") {
            prefix = "M";
            value *= 1000.0;
        } else if (prefix == "M" && dcr && context.dcrNominalFieldLive) {
            prefix = "K";
            value *= 1000.0;
        } else if (prefix == "m" && !dcr) {
            prefix = "";
            value *= 0.001;
        } else if (prefix == "n") {
            prefix = "m";
            value *= 1e-6;
        }
    }
    // Functions in none of these families keep the letter that the exponent gave.
    return Trimmed(measure::FormatReading(value, measure::kMainDigits)) + std::string(prefix);
}

}  // namespace

std::string AnswerToDisplay(std::string_view answer, AnswerKind kind,
                            const NominalContext& context) {
    const std::optional<measure::ValueParts> parts = measure::SplitValueText(answer);
    // A text that SplitValueText cannot split comes back as received, so word answers pass through
    // unchanged.
    if (!parts) return std::string(answer);
    if (kind == AnswerKind::Nominal) return NominalText(*parts, context);
    return FrequencyOrLevelText(*parts, kind);
}

namespace {

// "+1.00000e+03": a signed mantissa with `digits` significant digits, a
// lower-case "e", a sign and at least two exponent digits.
std::string InstrumentValueText(double value, int digits) {
    // Precision digits − 1 in scientific form gives `digits` significant digits: 1000 with 6
    // digits yields "1.00000e+03", then "+1.00000e+03". A failed conversion gives an empty text.
    char text[32];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    if (error != std::errc{}) return {};
    const std::string written(text, end);
    return value < 0 ? written : "+" + written;
}

// The exponent of a prefix letter ending a value text sent to the instrument.
std::optional<int> SentPrefixExponent(char letter) {
    switch (letter) {
        case 'f':
            return -15;
        case 'p':
            return -12;
        case 'n':
            return -9;
        case 'u':
            return -6;
        case 'm':
            return -3;
        case 'K':
        case 'k':
            return 3;
        case 'M':
            return 6;
        case 'G':
            return 9;
        default:
            return std::nullopt;
    }
}

// A value text sent with an optional multiplier letter ("1.500K", "500.0m")
// in the unit it is sent in; nothing for a text that is no value.
std::optional<double> SentValue(std::string_view sent) {
    int exponent = 0;
    if (!sent.empty()) {
        // Only the last character is tried as a letter: "1.500K" hands 1.5 and exponent 3 to
        // ShiftDecimal, while a lone "K" leaves empty text and so no value.
        if (const std::optional<int> prefix = SentPrefixExponent(sent.back())) {
            exponent = *prefix;
            sent.remove_suffix(1);
        }
    }
    const std::optional<double> number = ReadCellNumber(sent);
    if (!number) return std::nullopt;
    return measure::ShiftDecimal(*number, exponent);
}

// The nominal as the instrument states it: sign, five significant digits,
// two exponent digits ("+4.7000e-09"); nothing for a text that is no value.
std::optional<std::string> InstrumentNominalAnswer(std::string_view sent) {
    const std::optional<double> sentValue = SentValue(sent);
    if (!sentValue) return std::nullopt;
    const double value = *sentValue;
    // Precision 4 means five significant digits: "10000.0K" reads as 1e7 and is written
    // "1.0000e+07", then given its sign.
    std::array<char, 32> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::scientific, 4);
    if (error != std::errc{}) return std::nullopt;
    std::string answer(digits.data(), end);
    if (answer.front() != '-') answer.insert(answer.begin(), '+');
    return answer;
}

// The kind of a frequency or level query's answer; none for other queries.
std::optional<AnswerKind> FrequencyOrLevelKindOf(std::string_view query) {
    // Only exact matches count; a query with other spacing or case is neither a frequency nor a
    // level.
    if (query == "FREQ?") return AnswerKind::Frequency;
    if (query == "VOLT?") return AnswerKind::VoltageLevel;
    if (query == "LEV:CURR?") return AnswerKind::CurrentLevel;
    return std::nullopt;
}

}  // namespace

std::string ExpectedAnswerForValue(double value, AnswerKind kind, const NominalContext& context) {
    if (kind == AnswerKind::Frequency) return AnswerToDisplay(InstrumentValueText(value, 6), kind);
    if (kind == AnswerKind::Nominal)
        return AnswerToDisplay(InstrumentValueText(value, 5), kind, context);
    // Levels come with three digits, four when three would change the value.
    const std::string four = InstrumentValueText(value, 4);
    // The character before 'e' is the fourth significant digit. 0.1234 gives "+1.234e-01" with
    // '4', so four digits stay; 0.1 gives "+1.000e-01" with '0', so "+1.00e-01" is used. The size
    // check sends an empty text to the three-digit form.
    const bool fourthDigitUsed = four.size() > 1 && four[four.find('e') - 1] != '0';
    return AnswerToDisplay(fourthDigitUsed ? four : InstrumentValueText(value, 3), kind);
}

std::string ExpectedAnswer(std::string_view query, std::string_view sent,
                           const NominalContext& context) {
    // Function words come back as sent with their case kept, unlike other words, which are
    // upper-cased.
    if (query == "FUNC?") return std::string(sent);
    if (const std::optional<AnswerKind> kind = FrequencyOrLevelKindOf(query)) {
        // A frequency or level text that is no value falls through to the upper-cased word below.
        if (const std::optional<double> value = SentValue(sent)) {
            return ExpectedAnswerForValue(*value, *kind, context);
        }
    }
    if (query == "COMP:TOL:NOM?") {
        const std::optional<std::string> answer = InstrumentNominalAnswer(sent);
        // A nominal text that is no value is expected back unchanged, not upper-cased.
        return answer ? AnswerToDisplay(*answer, AnswerKind::Nominal, context) : std::string(sent);
    }
    std::string upper(sent);
    // Passing toupper an unsigned char keeps bytes above 127 from going negative; "thr" becomes
    // "THR".
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

}  // namespace kvx::link
