/*
 * Tests the text-number conversions for readings: IsNumberText's character filter, SplitValueText,
 * ScaleReading's engineering-prefix display, FormatReading's decimals and exponent form, the
 * prefix tables and FixedDigitsText. kMainDigits cases show six significant digits, and
 * kMonitorDigits cases show five. CommaDecimalLocale switches LC_NUMERIC to a comma-decimal locale
 * for one test, so the same conversions can be seen to keep a point, and restores the previous
 * locale afterwards.
 */
#include "measure/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "measure/Units.h"

namespace kvx::measure {
namespace {

// IsNumberText checks characters only. Empty text and a lone e pass, while a capital E, a space, a
// comma or a newline fails.
TEST(IsNumberText, AcceptsOnlyDigitsSignsPointAndLowerCaseE) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"+1.23456e-09", true}, {"", true},          {"-0.5", true},     {"e", true},
        {"+1.23E-05", false},   {" 1.0e+00", false}, {"1,5e+00", false}, {"+1.0e+0\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumberText(c.text), c.number);
    }
}

TEST(SplitValueText, SplitsAtTheLastE) {
    const std::optional<ValueParts> parts = SplitValueText("-4.70000e+03");
    ASSERT_TRUE(parts.has_value());
    EXPECT_DOUBLE_EQ(parts->mantissa, -4.7);
    EXPECT_EQ(parts->exponent, 3);
    const std::optional<ValueParts> small = SplitValueText("+1.5e-12");
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->exponent, -12);
}

// ScaleReading moves the exponent to a multiple of three and writes the mantissa with the kind's
// digits plus a two-character prefix; a space stands for a plus sign. Trace +1.50000e-01: exponent
// -1 goes down to -3, the mantissa times 100 gives 150.000, and the prefix is m.
TEST(ScaleReading, EngineeringPrefixes) {
    const struct {
        const char* value;
        int kind;
        const char* display;
    } cases[] = {
        {"+1.23456e-09", kMainDigits, " 1.23456 n"},
        {"+4.70000e+03", kMainDigits, " 4.70000 K"},
        {"+1.50000e-01", kMainDigits, " 150.000 m"},
        {"+2.20000e+01", kMainDigits, " 22.0000  "},
        {"+1.0e-05", kMainDigits, " 10.0000 u"},
        {"+1.50000e+09", kMainDigits, " 1.50000 G"},
        {"-1.23456e-09", kMainDigits, "-1.23456 n"},
        {"-3.30000e-14", kMainDigits, "-33.0000 f"},
        {"+8.20000e-13", kMainDigits, " 820.000 f"},
        {"+1.23456e-09", kMonitorDigits, " 1.2346 n"},
        {"+4.70000e+04", kMonitorDigits, " 47.000 K"},
        // Exponent 1 and 2 go up to 3; a mantissa below 1 then comes back down.
        {"+1.50000e+02", kMainDigits, " 150.000  "},
        {"+9.90000e+08", kMainDigits, " 990.000 M"},
        {"+0.50000e+03", kMainDigits, " 500.000  "},
        // Below zero a mantissa under 1 moves up a prefix instead.
        {"+0.50000e-03", kMainDigits, " 0.00050  "},
        // There is no prefix below femto: the value is written in femto units.
        {"+1.00000e-18", kMainDigits, " 0.00100 f"},
        {"+2.50000e-16", kMainDigits, " 0.25000 f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ScaleReading(c.value, c.kind), std::optional<std::string>(c.display));
    }
}

// A zero mantissa, or an exponent of 10 or more, gives eight hyphens in both kinds. A zero with
// exponent -03 still keeps its m prefix.
TEST(ScaleReading, ZeroAndOverflowShowHyphens) {
    const struct {
        const char* value;
        const char* display;
    } cases[] = {
        {"+0.00000e+00", "--------  "}, {"-0.00000e+00", "--------  "},
        {"+1.00000e+10", "--------  "}, {"+9.90000e+37", "--------  "},
        {"+0.00000e-03", "-------- m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ScaleReading(c.value, kMainDigits), std::optional<std::string>(c.display));
        EXPECT_EQ(ScaleReading(c.value, kMonitorDigits), std::optional<std::string>(c.display));
    }
}

// A missing mantissa or exponent, doubled signs, points or e, a non-digit in the exponent, or an
// exponent too big to convert all give nullopt.
TEST(ScaleReading, TextsThatCannotBeConvertedGiveNoValue) {
    for (const char* text :
         {"", "+1.23456", "e-09", "+e-09", "+1.23456e", "+1.23456e-", "+1.2.3e-09", "1e2e-03",
          "+-1.0e+00", "-+1.0e+00", "+1.0e+-3", "+1.0e+0x", "+1.0e+99999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ScaleReading(text, kMainDigits), std::nullopt);
    }
}

// Decimals shrink as integer digits grow until none are left, so kMainDigits goes from 1.23457 up
// to 1234568. Positive results carry a leading space. A zero, even -0.0, is written without it,
// but 0.000001 rounding to zero keeps the space.
TEST(FormatReading, DecimalsFollowTheMagnitude) {
    const struct {
        double value;
        int kind;
        const char* text;
    } cases[] = {
        {1.234567, kMainDigits, " 1.23457"},    {123.4567, kMainDigits, " 123.457"},
        {-12.3456, kMainDigits, "-12.3456"},    {1234.5678, kMainDigits, " 1234.57"},
        {12345.678, kMainDigits, " 12345.7"},   {123456.78, kMainDigits, " 123457"},
        {1234567.8, kMainDigits, " 1234568"},   {10.0, kMainDigits, " 10.0000"},
        {-10.0, kMainDigits, "-10.0000"},       {0.0, kMainDigits, "0.00000"},
        {-0.0, kMainDigits, "0.00000"},         {0.000001, kMainDigits, " 0.00000"},
        {1.234567, kMonitorDigits, " 1.2346"},  {12.34567, kMonitorDigits, " 12.346"},
        {123.4567, kMonitorDigits, " 123.46"},  {1234.567, kMonitorDigits, " 1234.6"},
        {12345.67, kMonitorDigits, " 12346"},   {123456.7, kMonitorDigits, " 123457"},
        {-123456.7, kMonitorDigits, "-123457"}, {0.0, kMonitorDigits, "0.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " kind " << c.kind);
        EXPECT_EQ(FormatReading(c.value, c.kind), c.text);
    }
}

// Once the rounded value needs more integer digits than the kind allows, exponent form takes over
// with a capital E and a three-digit exponent, as 12345678.9 shows.
TEST(FormatReading, ValuesTooLargeForTheDigitsUseExponentForm) {
    const struct {
        double value;
        int kind;
        const char* text;
    } cases[] = {
        {12345678.9, kMainDigits, " 1.234568E+007"},
        {9999999.6, kMainDigits, " 1.000000E+007"},  // rounding adds an eighth digit
        {-12345678.9, kMainDigits, "-12345679"},     // negative values get one digit more
        {-123456789.0, kMainDigits, "-1.2345679E+008"},
        {1234567.0, kMonitorDigits, " 1.23457E+006"},
        {1.5e300, kMainDigits, " 1.500000E+300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " kind " << c.kind);
        EXPECT_EQ(FormatReading(c.value, c.kind), c.text);
    }
}

// Exponents without a listed prefix, such as 12, -18 or 1, give two spaces, like 0 does.
// PrefixExponent is case sensitive: K gives 3, but lower-case k gives nullopt.
TEST(PrefixText, ListedExponentsOnly) {
    EXPECT_EQ(PrefixText(-15), " f");
    EXPECT_EQ(PrefixText(0), "  ");
    EXPECT_EQ(PrefixText(9), " G");
    EXPECT_EQ(PrefixText(12), "  ");
    EXPECT_EQ(PrefixText(-18), "  ");
    EXPECT_EQ(PrefixText(1), "  ");
    EXPECT_EQ(PrefixExponent('K'), 3);
    EXPECT_EQ(PrefixExponent(' '), 0);
    EXPECT_EQ(PrefixExponent('k'), std::nullopt);
}

// Sets the first comma-decimal locale found for LC_NUMERIC and restores the
// previous one when it goes.
class CommaDecimalLocale {
  public:
    // The current locale name is copied into a std::string at once, because the pointer setlocale
    // returns can be overwritten by the next setlocale call.
    CommaDecimalLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // A name counts only if it loads and its decimal point really is a comma.
            if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
                active_ = true;
                return;
            }
        }
        // When no candidate works, the previous locale is put back and active_ stays false, so the
        // test skips.
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    bool active() const { return active_; }

  private:
    std::string saved_;
    bool active_ = false;
};

// With a comma locale active, parsing and formatting still use a point, and ResolveUnit still
// rescales 1.5 G to 1500 M.
TEST(NumberTextLocale, ConversionsIgnoreACommaDecimalLocale) {
    CommaDecimalLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(ScaleReading("+1.23456e-09", kMainDigits), std::optional<std::string>(" 1.23456 n"));
    EXPECT_EQ(FormatReading(-12.3456, kMainDigits), "-12.3456");
    EXPECT_EQ(FormatReading(12345678.9, kMainDigits), " 1.234568E+007");
    EXPECT_EQ(ResolveUnit(UnitFamily::Resistance, " 1.50000 G", UnitSlot::Main).displayText,
              " 1500.00 M");
}

// FixedDigitsText first rounds to the given significant digits, then writes the given decimals. At
// five digits, 123.456 becomes 123.46, shown as 123.460, and 12345.6 becomes 12346.00.
TEST(FixedDigitsText, SignificantDigitsThenDecimals) {
    const struct {
        double value;
        int digits;
        int decimals;
        const char* text;
    } cases[] = {
        {22.1111, 5, 3, "22.111"}, {123.456, 5, 3, "123.460"},  {0.5, 5, 2, "0.50"},
        {200.0, 5, 1, "200.0"},    {12345.6, 5, 2, "12346.00"}, {-2.5, 6, 5, "-2.50000"},
        {1.0, 4, 0, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FixedDigitsText(c.value, c.digits, c.decimals), c.text);
    }
}

}  // namespace
}  // namespace kvx::measure
