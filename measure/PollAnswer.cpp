/*
 * Cuts poll answers at fixed character positions into display texts and numbers, and maps each
 * poll query to its command line. Field takes a slice counted from 1, Value checks the slice and
 * runs ScaleReading, and Number reads the same slice at full precision. ParsePollAnswer picks
 * field widths and positions from the query and the layout.
 */
#include "measure/PollAnswer.h"

#include "measure/NumberText.h"

#include <charconv>

namespace kvx::measure {

namespace {

// A field by its first character (counted from 1) and its length; what lies
// beyond the answer is cut off.
std::string_view Field(std::string_view answer, std::size_t first, std::size_t length) {
    // A first of 0 wraps to the largest size_t and gives the empty field, as does a start past the
    // end; substr shortens a field that runs past the end.
    if (first - 1 >= answer.size()) return {};
    return answer.substr(first - 1, length);
}

std::optional<std::string> Value(std::string_view field, int digitsKind) {
    // IsNumberText accepts the empty text, so emptiness is checked first.
    if (field.empty() || !IsNumberText(field)) return std::nullopt;
    return ScaleReading(field, digitsKind);
}

// The number a value field writes, read as the decimal it is; none where
// the display shows none (zero, an overflow).
std::optional<double> Number(std::string_view field) {
    const std::optional<ValueParts> parts = SplitValueText(field);
    // Normalising only tells whether the display shows dashes, that is, zero or an exponent above
    // 9.
    if (!parts || NormaliseExponent(*parts).mantissa == 0.0) return std::nullopt;
    // from_chars does not read a leading "+".
    if (field.front() == '+') field.remove_prefix(1);
    double number = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return number;
}

// Ordered as the PollQuery enumerators, so each enumerator's value is its index in both lookups.
constexpr std::array<std::string_view, 5> kPollQueryLines = {"FETC?", "FETC:IMP?", "FETC:MAIN?",
                                                             "FETC:MON1?", "FETC:MON2?"};

}  // namespace

std::string_view PollQueryLine(PollQuery query) {
    return kPollQueryLines[static_cast<std::size_t>(query)];
}

std::optional<PollQuery> PollQueryOf(std::string_view line) {
    for (std::size_t i = 0; i < kPollQueryLines.size(); ++i) {
        if (kPollQueryLines[i] == line) return static_cast<PollQuery>(i);
    }
    return std::nullopt;
}

std::optional<PollValues> ParsePollAnswer(std::string_view answer, PollQuery query,
                                          const PollAnswerLayout& layout) {
    if (!answer.empty() && answer.back() == '\n') answer.remove_suffix(1);
    PollValues values;
    if (query == PollQuery::Monitor1 || query == PollQuery::Monitor2) {
        std::optional<std::string> monitor = Value(Field(answer, 1, 12), kMonitorDigits);
        if (!monitor) return std::nullopt;
        (query == PollQuery::Monitor1 ? values.monitor1 : values.monitor2) = std::move(monitor);
        return values;
    }
    const bool fetch = query == PollQuery::Fetch;
    if (!fetch && query != PollQuery::Impedance) return std::nullopt;

    // "FETC?": 13-character values; "FETC:IMP?": 12-character values and the monitors.
    const std::size_t width = fetch ? 13 : 12;
    // One separator follows each field. In "FETC?" the secondary starts at 15 and the comparator
    // at 29. In "FETC:IMP?" the secondary starts at 14, the monitors at 27 and 40, and the
    // comparator at 53.
    const std::size_t stride = width + 1;
    values.primary = Value(Field(answer, 1, width), kMainDigits);
    if (!values.primary) return std::nullopt;
    values.primaryNumber = Number(Field(answer, 1, width));
    if (layout.dcrMode) {
        // In DCR the 7-character comparator directly follows the primary and is taken without
        // regard to comparatorOn.
        if (layout.takeComparator) values.comparator = std::string(Field(answer, stride + 1, 7));
        return values;
    }
    if (!layout.skipSecondary) {
        values.secondary = Value(Field(answer, stride + 1, width), kMainDigits);
        if (!values.secondary) return std::nullopt;
        values.secondaryNumber = Number(Field(answer, stride + 1, width));
    }
    std::size_t comparatorStart = 2 * stride + 1;
    if (!fetch) {
        for (std::size_t which = 0; which < 2; ++which) {
            // A monitor that is off is skipped, but the later positions stay where they are.
            if (!layout.monitorOn[which]) continue;
            std::optional<std::string> monitor =
                Value(Field(answer, (2 + which) * stride + 1, width), kMonitorDigits);
            if (!monitor) return std::nullopt;
            (which == 0 ? values.monitor1 : values.monitor2) = std::move(monitor);
        }
        comparatorStart = 4 * stride + 1;
    }
    if (layout.takeComparator && layout.comparatorOn) {
        values.comparator = std::string(Field(answer, comparatorStart, layout.auxOn ? 14 : 7));
    }
    return values;
}

}  // namespace kvx::measure
