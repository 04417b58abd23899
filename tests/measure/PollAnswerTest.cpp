/*
 * Checks how ParsePollAnswer cuts a poll answer into fields, using the query that produced it and
 * a PollAnswerLayout of flags. The answer's fields are comma-separated and end in a newline. It
 * yields display texts for primary, secondary, both monitors and the comparator, plus the primary
 * and secondary as numbers. A field that is not a well-formed number makes the whole answer fail.
 * PollQueryLine and PollQueryOf map each query to its exact command line and back.
 */
#include "measure/PollAnswer.h"

#include <gtest/gtest.h>

namespace kvx::measure {
namespace {

using Text = std::optional<std::string>;

// "FETC:IMP?" with the comparator off: four 12-character values.
const std::string kImpedance = "+4.70000e+03,-1.20000e+01,+1.00000e+00,+2.50000e-03\n";
// "FETC?" with comparator and aux on: two 13-character values and 14 comparator characters.
const std::string kFetchBins = "+1.000000e-09,+2.000000e-03,BIN 1  AUX OK \n";

// Each case parses one answer and compares all five text fields; an empty optional means the
// layout says that field is not taken. Trace: "+4.70000e+03" becomes " 4.70000 K", since 4700 is
// written as 4.70000 with the K prefix and a sign column in front. "-1.20000e+01" becomes
// "-12.0000  ", two spaces standing where a prefix would be.
TEST(PollAnswer, CutsEachLayoutAtItsPositions) {
    struct Case {
        const char* label;
        std::string answer;
        PollQuery query;
        PollAnswerLayout layout;
        PollValues values;
    };
    // The comparator field is 14 characters with aux on and only its first 7 ("BIN 1  ") with aux
    // off. The overflow value 9.9e37 is shown as eight hyphens plus the two prefix spaces. A DCR
    // answer carries only a primary and the comparator field.
    const Case cases[] = {
        {"impedance with both monitors",
         kImpedance,
         PollQuery::Impedance,
         {.monitorOn = {true, true}},
         {" 4.70000 K", "-12.0000  ", " 1.0000  ", " 2.5000 m", {}}},
        {"a monitor not in use is not taken",
         kImpedance,
         PollQuery::Impedance,
         {.monitorOn = {false, true}},
         {" 4.70000 K", "-12.0000  ", {}, " 2.5000 m", {}}},
        {"no secondary for this owner",
         kImpedance,
         PollQuery::Impedance,
         {.skipSecondary = true},
         {" 4.70000 K", {}, {}, {}, {}}},
        {"bins with aux",
         kFetchBins,
         PollQuery::Fetch,
         {.takeComparator = true, .comparatorOn = true, .auxOn = true},
         {" 1.00000 n", " 2.00000 m", {}, {}, "BIN 1  AUX OK "}},
        {"bins without aux",
         kFetchBins,
         PollQuery::Fetch,
         {.takeComparator = true, .comparatorOn = true, .auxOn = false},
         {" 1.00000 n", " 2.00000 m", {}, {}, "BIN 1  "}},
        {"comparator off: no field",
         kFetchBins,
         PollQuery::Fetch,
         {.takeComparator = true, .comparatorOn = false},
         {" 1.00000 n", " 2.00000 m", {}, {}, {}}},
        {"DCR impedance",
         "+1.50000e+02,P-OK   \n",
         PollQuery::Impedance,
         {.dcrMode = true, .monitorOn = {true, true}, .takeComparator = true},
         {" 150.000  ", {}, {}, {}, "P-OK   "}},
        {"DCR fetch",
         "+1.500000e+02,BIN 2  \n",
         PollQuery::Fetch,
         {.dcrMode = true, .takeComparator = true},
         {" 150.000  ", {}, {}, {}, "BIN 2  "}},
        {"monitor 1 alone",
         "+3.30000e-01\n",
         PollQuery::Monitor1,
         {},
         {{}, {}, " 330.00 m", {}, {}}},
        {"monitor 2 alone",
         "+3.30000e-01\n",
         PollQuery::Monitor2,
         {},
         {{}, {}, {}, " 330.00 m", {}}},
        {"overflow",
         "+9.90000e+37,+0.00000e+00,+0.00000e+00,+0.00000e+00\n",
         PollQuery::Impedance,
         {},
         {"--------  ", "--------  ", {}, {}, {}}},
    };
    // ASSERT stops this test at the first answer that fails to parse, so the field checks never
    // dereference an empty result.
    for (const Case& c : cases) {
        const std::optional<PollValues> values = ParsePollAnswer(c.answer, c.query, c.layout);
        ASSERT_TRUE(values.has_value()) << c.label;
        EXPECT_EQ(values->primary, c.values.primary) << c.label;
        EXPECT_EQ(values->secondary, c.values.secondary) << c.label;
        EXPECT_EQ(values->monitor1, c.values.monitor1) << c.label;
        EXPECT_EQ(values->monitor2, c.values.monitor2) << c.label;
        EXPECT_EQ(values->comparator, c.values.comparator) << c.label;
    }
}

// Rejection is all or nothing: one bad field in use, an empty monitor answer, or a query the
// parser does not handle yields no values at all.
TEST(PollAnswer, AFieldThatIsNoNumberSpoilsTheWholeAnswer) {
    struct Case {
        const char* label;
        std::string answer;
        PollQuery query;
        PollAnswerLayout layout;
    };
    // The exponent must be a lower-case 'e'; PollQuery::Main is a known query line but not one
    // this parser accepts.
    const Case cases[] = {
        {"upper-case E in the primary", "+4.70000E+03,-1.20000e+01\n", PollQuery::Impedance, {}},
        {"garbage secondary", "+4.70000e+03,-1.2x000e+01\n", PollQuery::Impedance, {}},
        {"monitor in use is garbage",
         "+4.70000e+03,-1.20000e+01,??????\n",
         PollQuery::Impedance,
         {.monitorOn = {true, false}}},
        {"monitor answer cut to nothing", "\n", PollQuery::Monitor2, {}},
        {"an unknown query", kImpedance, PollQuery::Main, {}},
    };
    // The default layout is used unless a case sets flags, so the secondary is parsed and the
    // monitors are not.
    for (const Case& c : cases) {
        EXPECT_FALSE(ParsePollAnswer(c.answer, c.query, c.layout).has_value()) << c.label;
    }
    // A garbage monitor field that is not in use does not count.
    EXPECT_TRUE(ParsePollAnswer("+4.70000e+03,-1.20000e+01,??????\n", PollQuery::Impedance, {}));
}

// The numeric pair keeps the full precision of the answer even where the display text loses
// digits. Case: 8.23456e-13 would appear as 0.82346 pF but stays 8.23456e-13 as a number. No
// number is given for the overflow value, a DCR secondary, or a monitor-only answer.
TEST(PollAnswer, GivesThePairAsTheNumbersTheAnswerWrites) {
    using Number = std::optional<double>;
    struct Case {
        const char* label;
        std::string answer;
        PollQuery query;
        PollAnswerLayout layout;
        Number primary, secondary;
    };
    const Case cases[] = {
        // Femto: the display folds it into pF and drops a digit.
        {"six digits, below the display's prefixes",
         "+8.23456e-13,-1.20001e+01,+1.00000e+00,+2.50000e-03\n",
         PollQuery::Impedance,
         {.monitorOn = {true, true}},
         8.23456e-13,
         -12.0001},
        {"seven digits of FETC?", kFetchBins, PollQuery::Fetch, {}, 1.000000e-09, 2.000000e-03},
        {"none where the display shows hyphens",
         "+9.90000e+37,+0.00000e+00,+0.00000e+00,+0.00000e+00\n",
         PollQuery::Impedance,
         {},
         {},
         {}},
        {"DCR has no secondary",
         "+1.50000e+02,P-OK   \n",
         PollQuery::Impedance,
         {.dcrMode = true},
         150.0,
         {}},
        {"a monitor answer has no pair", "+3.30000e-01\n", PollQuery::Monitor1, {}, {}, {}},
    };
    // EXPECT_EQ on optional<double> compares presence and exact value, so the parsed doubles must
    // match the literals bit for bit.
    for (const Case& c : cases) {
        const std::optional<PollValues> values = ParsePollAnswer(c.answer, c.query, c.layout);
        ASSERT_TRUE(values.has_value()) << c.label;
        EXPECT_EQ(values->primaryNumber, c.primary) << c.label;
        EXPECT_EQ(values->secondaryNumber, c.secondary) << c.label;
    }
}

// PollQueryOf matches a line exactly: a longer word, lower case, a trailing space or an empty line
// all give no query.
TEST(PollQuery, EachQueryIsKnownByItsLineAlone) {
    for (const PollQuery query : {PollQuery::Fetch, PollQuery::Impedance, PollQuery::Main,
                                  PollQuery::Monitor1, PollQuery::Monitor2}) {
        // Round trip for each of the five queries: the line a query sends must map back to that
        // same query.
        EXPECT_EQ(PollQueryOf(PollQueryLine(query)), query) << PollQueryLine(query);
    }
    // Pins one literal so the round trip cannot pass with a pair of wrong but consistent tables.
    EXPECT_EQ(PollQueryLine(PollQuery::Impedance), "FETC:IMP?");
    for (const char* other : {"FETCH?", "fetc?", "FETC:IMP? ", "FUNC?", ""}) {
        EXPECT_FALSE(PollQueryOf(other)) << other;
    }
}

}  // namespace
}  // namespace kvx::measure
