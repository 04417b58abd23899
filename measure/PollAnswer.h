#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::measure {

// The queries that ask for a reading, each answered on its own time.
enum class PollQuery { Fetch, Impedance, Main, Monitor1, Monitor2 };

// The line of a poll query: "FETC?", "FETC:IMP?", "FETC:MAIN?", "FETC:MON1?",
// "FETC:MON2?".
std::string_view PollQueryLine(PollQuery query);
// The poll query a line is, written exactly so; none for any other line.
std::optional<PollQuery> PollQueryOf(std::string_view line);

// Which fields of a poll answer the measuring owner takes.
struct PollAnswerLayout {
    bool dcrMode = false;        // only the primary (and the comparator field) is there
    bool skipSecondary = false;  // the owner takes no secondary even outside DCR
    // A monitor kind other than OFF is in use: its field of a "FETC:IMP?"
    // answer is taken.
    std::array<bool, 2> monitorOn{};
    // The comparator field is taken (front panel only), its length set by
    // the comparator and aux state.
    bool takeComparator = false;
    bool comparatorOn = false;
    bool auxOn = false;
};

// The values a poll answer carries, each the display text of ScaleReading
// (number text, blank, prefix letter); the comparator field as received.
struct PollValues {
    std::optional<std::string> primary;
    std::optional<std::string> secondary;
    std::optional<std::string> monitor1;
    std::optional<std::string> monitor2;
    std::optional<std::string> comparator;
    // The primary and secondary as the numbers the answer writes, at its full
    // precision (no display rounding or prefix folding); none where the
    // display text shows "--------".
    std::optional<double> primaryNumber = {};
    std::optional<double> secondaryNumber = {};
};

// Cuts a complete answer (with or without its line feed) to "FETC?",
// "FETC:IMP?", "FETC:MON1?" or "FETC:MON2?" (none for "FETC:MAIN?", which no
// owner takes) into its value fields by their
// fixed positions and converts each (digits kind 7 for main values, 6 for
// monitors). No value at all when a field it takes is not a number text or
// cannot be converted: an answer counts whole or not at all.
std::optional<PollValues> ParsePollAnswer(std::string_view answer, PollQuery query,
                                          const PollAnswerLayout& layout);

}  // namespace kvx::measure
