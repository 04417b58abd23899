/*
 * Tests the number-text helpers behind the sweep edits and graph axes. ReadNumberText and
 * ReadIntegerText turn typed text into optional numbers. GeneralNumberText writes a double back as
 * short text. NumberEditAccepts and the key checks decide which partial texts and characters an
 * edit takes. AxisLabelText and AxisTicks format and place axis labels. Each table-driven test
 * wraps its case in SCOPED_TRACE, so a failure names the input that broke.
 */
#include "sweep/NumberField.h"

#include <gtest/gtest.h>

#include <clocale>

namespace kvx::sweep {
namespace {

TEST(NumberField, ReadsEditTexts) {
    // Each nullopt row is text with no complete number: a lone sign or point, a comma, a second
    // point or sign, or an exponent with no digits.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},          {" -2 ", -2.0},          {"+3.", 3.0},
        {".5", 0.5},           {"1.5E-7", 1.5e-7},      {"2e3", 2000.0},
        {"", std::nullopt},    {"-", std::nullopt},     {".", std::nullopt},
        {"1-2", std::nullopt}, {"1.2.3", std::nullopt}, {"1,5", std::nullopt},
        {"1e", std::nullopt},  {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNumberText(c.text), c.value);
    }
    // Leading zeros are read away, but "1.0" is refused as an integer even though its value is
    // whole.
    EXPECT_EQ(ReadIntegerText("0010"), 10);
    EXPECT_EQ(ReadIntegerText("1.0"), std::nullopt);
}

TEST(NumberField, ReadsAPointWhateverTheLocale) {
    // Skips where the system has no de_DE locale. Under it, a point still parses and prints, so
    // neither helper follows LC_NUMERIC.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no comma locale";
    EXPECT_EQ(ReadNumberText("1.25"), 1.25);
    EXPECT_EQ(GeneralNumberText(1.25), "1.25");
    // Restores the C numeric locale that main fixed, so later tests in the same program are not
    // run under the comma locale.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberField, GeneralNumberText) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},     {1234.5, "1234.5"}, {-0.000123, "-0.000123"}, {1.5e-7, "1.5E-7"},
        {1e20, "1E20"}, {0.1 + 0.2, "0.3"}, {999.999, "999.999"},
    };
    // 0.1 + 0.2 printing "0.3" shows the text is rounded to fewer digits than a full round trip.
    // 1.5e-7 and 1e20 switch to an uppercase E with no plus sign or padded exponent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GeneralNumberText(c.value), c.text);
    }
}

TEST(NumberField, WhatTheEditsTake) {
    // A lone "-" is taken while typing. The second argument decides whether a leading '+' is
    // allowed.
    EXPECT_TRUE(NumberEditAccepts("-12.5", false));
    EXPECT_TRUE(NumberEditAccepts("-", false));
    EXPECT_FALSE(NumberEditAccepts("+1", false));
    EXPECT_TRUE(NumberEditAccepts("+1", true));
    EXPECT_FALSE(NumberEditAccepts("1.2.", false));
    EXPECT_FALSE(NumberEditAccepts("1-", false));
    EXPECT_FALSE(NumberEditAccepts("1e3", false));
    // The nominal edit takes '-' but not '+', and not a backspace character. The limit edit takes
    // '+' but refuses exponent letters.
    EXPECT_TRUE(NominalKeyAccepted('-'));
    EXPECT_FALSE(NominalKeyAccepted('+'));
    EXPECT_FALSE(NominalKeyAccepted('\b'));
    EXPECT_TRUE(LimitKeyAccepted('+'));
    EXPECT_FALSE(LimitKeyAccepted('e'));
}

}  // namespace
}  // namespace kvx::sweep

namespace kvx::sweep {
namespace {

TEST(AxisLabels, GroupedWithUpToFourDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234.5, "1,234.5"},          {0.0, "0"},     {-0.00001, "0"},    {1234567.0, "1,234,567"},
        {-1234.56789, "-1,234.5679"}, {999.0, "999"}, {0.1 + 0.2, "0.3"},
    };
    // Labels group thousands with commas and round to four decimals, so -1234.56789 shows as
    // -1,234.5679. -0.00001 rounds to zero and shows as "0" with no minus sign.
    for (const auto& c : cases) EXPECT_EQ(AxisLabelText(c.value), c.text) << c.text;
}

TEST(AxisLabels, TicksOnRoundSteps) {
    // (0, 10, 5) steps by 2, including both ends. (-0.3, 0.3, 3) steps by 0.2 and keeps only ticks
    // inside the range. A zero-width range gives no ticks.
    EXPECT_EQ(AxisTicks(0.0, 10.0, 5), (std::vector<double>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(AxisTicks(-0.3, 0.3, 3), (std::vector<double>{-0.2, 0.0, 0.2}));
    EXPECT_TRUE(AxisTicks(1.0, 1.0, 5).empty());
}

}  // namespace
}  // namespace kvx::sweep
