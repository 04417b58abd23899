/*
 * Tests CheckStepValue, which judges a number typed into one cell of a step and gives either the
 * value to write or a refusal message. check() starts from DefaultListStep and sets the case's
 * Function and LimitMode. It puts the unit into SecondUnit or PrimaryUnit according to the tested
 * column, then compares FixedText of the written value on acceptance, or the message on refusal.
 * The groups cover rounding before the frequency and level ranges, primary limits by unit and
 * mode, and second limits by function, mode and unit.
 */
#include "list/StepValidation.h"

#include <gtest/gtest.h>

namespace kvx::list {
namespace {

using C = ListColumn;

struct Case {
    const char* function;
    const char* unit;  // primary or second unit, by column
    const char* mode;
    ListColumn column;
    double x;
    bool accepted;
    const char* result;  // written text, or the message when refused
};

void check(const Case& c, std::string_view top) {
    ListStep step = DefaultListStep();
    step.setCellText(C::Function, c.function);
    step.setCellText(C::LimitMode, c.mode);
    step.setCellText(
        c.column == C::SecondLower || c.column == C::SecondUpper ? C::SecondUnit : C::PrimaryUnit,
        c.unit);
    // top is passed straight through. The kHz frequency message ends with it, so with an empty top
    // that message stops after <=.
    const StepValueCheck verdict = CheckStepValue(step, c.column, c.x, top);
    EXPECT_EQ(verdict.accepted, c.accepted) << c.function << " " << c.unit << " " << c.x;
    EXPECT_EQ(verdict.accepted ? FixedText(verdict.written) : verdict.message, c.result)
        << c.function << " " << c.unit << " " << c.x;
}

// Values are rounded to the column's decimals before the range check. Below 10 that is three
// decimals, so 0.0099 becomes 0.010 and passes, while 0.005 stays under 0.01. From 10 it is two,
// so 20.001 becomes 20.00 and passes, but 20.01 does not.
TEST(CheckStepValue, FrequencyAndLevelAreRoundedThenRanged) {
    const char* kHzMessage = " ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <= 20 kHz !";
    const Case cases[] = {
        {"Cs-Rs", "pF", "SEQ", C::FreqValue, 20, true, "20.00"},
        {"Cs-Rs", "pF", "SEQ", C::FreqValue, 20.001, true, "20.00"},
        {"Cs-Rs", "pF", "SEQ", C::FreqValue, 20.01, false, kHzMessage},
        {"Cs-Rs", "pF", "SEQ", C::FreqValue, 0.005, false, kHzMessage},
        {"Cs-Rs", "pF", "SEQ", C::FreqValue, 0.0099, true, "0.010"},
        {"Cs-Rs", "pF", "SEQ", C::FreqValue, 0, false, kHzMessage},
        {"Cs-Rs", "pF", "SEQ", C::FreqValue, 12.345, true, "12.35"},
        {"Cs-Rs", "pF", "SEQ", C::LevelValue, 20, true, "20.00"},
        {"Cs-Rs", "pF", "SEQ", C::LevelValue, 20.004, true, "20.00"},
        {"Cs-Rs", "pF", "SEQ", C::LevelValue, 0.004, false,
         " ''Level(V)_Value'' over  range! 0.01 V <= Level(V)_Value <= 20 V !"},
    };
    for (const Case& c : cases) check(c, "20");

    ListStep step = DefaultListStep();
    EXPECT_EQ(CheckStepValue(step, C::FreqValue, 1, "").message,
              " ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <=");
    // With Freq(Hz), 999.94 is written with one decimal as 999.9 and passes, while 1000 is
    // refused. Level(mA) has its own range of 0.1 to 20 mA.
    step.setCellText(C::FreqType, "Freq(Hz)");
    EXPECT_TRUE(CheckStepValue(step, C::FreqValue, 999.94, "").accepted);
    EXPECT_EQ(CheckStepValue(step, C::FreqValue, 1000, "").message,
              " ''Freq_level'' over  range! 10 Hz < Freq_Value < 1000 Hz !");
    step.setCellText(C::LevelType, "Level(mA)");
    EXPECT_EQ(CheckStepValue(step, C::LevelValue, 0.09, "").message,
              " ''Level(mA)_Value'' over  range! 0.1 mA <= Level(mA)_Value <= 20 mA !");
    step.setCellText(C::FreqType, "Freq(MHz)");  // any other type takes every value
    EXPECT_TRUE(CheckStepValue(step, C::FreqValue, 1e6, "").accepted);
}

// In SEQ mode the primary range comes from the unit: pF, ohm and H refuse 1000 or -1000, mF allows
// 10000, and Mohm allows 100. The limit is checked on the typed value before rounding, so
// -999.99999 pF passes yet is written -1000.000. Large uH values keep seven significant digits, so
// 123456789 becomes 123456800.
TEST(CheckStepValue, PrimaryLimitsByUnitThenMode) {
    const Case cases[] = {
        {"Cs-Rs", "pF", "SEQ", C::PrimaryLower, -1000, false,
         " ''Primary Lower'' over  range! -1000 pF < Primary Lower < 1000 pF !"},
        {"Cs-Rs", "pF", "SEQ", C::PrimaryLower, -999.99999, true, "-1000.000"},
        {"Cs-Rs", "mF", "SEQ", C::PrimaryUpper, 10000, true, "10000.0"},
        {"Cs-Rs", "mF", "SEQ", C::PrimaryLower, -10000, true, "-10000.0"},
        {"Cs-Rs", "mF", "SEQ", C::PrimaryUpper, 10000.5, false,
         " ''Primary Upper'' over  range! -10000 mF <= Primary Upper <= 10000 mF !"},
        {"Z-Q", "Mohm", "SEQ", C::PrimaryLower, -100, true, "-100.000"},
        {"Z-Q", "Mohm", "SEQ", C::PrimaryUpper, 100.1, false,
         " ''Primary Upper'' over  range! -100 Mohm <= Primary Upper <= 100 Mohm !"},
        {"Z-Q", " ohm", "SEQ", C::PrimaryUpper, 1000, false,
         " ''Primary Upper'' over  range! -1000 ohm < Primary Upper < 1000 ohm !"},
        {"Ls-Q", " H", "SEQ", C::PrimaryUpper, 1000, false,
         " ''Primary Upper'' over  range! -1000  H < Primary Upper < 1000  H !"},
        {"Ls-Q", "KH", "SEQ", C::PrimaryUpper, 10, true, "10.0000"},
        {"Ls-Q", "KH", "PER", C::PrimaryLower, -11, false,
         " ''Primary Lower'' over  range! -1000% <= Primary Lower <= 1000 % !"},
        {"Cs-Rs", "uH", "PER", C::PrimaryLower, -1000, true, "-1000.00"},
        {"Cs-Rs", "uH", "PER", C::PrimaryUpper, 1000.5, false,
         " ''Primary Upper'' over  range! -1000 % <= Primary Upper <= 1000 % !"},
        {"Cs-Rs", "uH", "SEQ", C::PrimaryUpper, 1e9, true, "1000000000"},
        {"Cs-Rs", "uH", "SEQ", C::PrimaryUpper, 123456789, true, "123456800"},
        {"Cs-Rs", "pF", "SEQ", C::PrimaryUpper, 12.345678, true, "12.3457"},
        {"Cs-Rs", "pF", "SEQ", C::PrimaryUpper, 0, true, "0.00000"},
    };
    for (const Case& c : cases) check(c, "20");
}

// Second limits depend first on the function. Cs-D accepts 10 but refuses 10.5, and Z-Q accepts
// 100000 but refuses 100001. PER mode quotes a percentage range, and Cs-Rs with Kohm refuses 1000.
// Cases with an empty unit, R-X, Z_theta_d and DCR accept values in the millions.
TEST(CheckStepValue, SecondLimitsByFunctionThenModeThenUnit) {
    const Case cases[] = {
        {"Cs-D", "", "SEQ", C::SecondUpper, 10, true, "10.0000"},
        {"Cs-D", "", "SEQ", C::SecondUpper, 10.5, false,
         " ''Second Upper'' over  range! -10 <= Second Upper < 10 !"},
        {"Z-D", "", "SEQ", C::SecondLower, -11, false,
         " ''Second Lower'' over  range! -10 < Second Lower < 10 !"},
        {"Z-Q", "", "SEQ", C::SecondUpper, 100000, true, "100000"},
        {"Z-Q", "", "SEQ", C::SecondUpper, 100001, false,
         " ''Second Upper'' over  range! -1000000 < Second Upper < 100000 !"},
        {"Lp-Q", "", "SEQ", C::SecondUpper, 100001, false,
         " ''Second Upper'' over  range! -100000 < Second Upper < 100000 !"},
        {"Rp-Q", "", "PER", C::SecondLower, -1001, false,
         " ''Second Lower'' over  range! -100 % <= Second Lower <= 100 % !"},
        {"Cs-Rs", "Kohm", "SEQ", C::SecondLower, 1000, false,
         " ''Second Lower'' over  range! -1000 Kohm < Second Lower < 1000 Kohm !"},
        {"Cs-Rs", "Mohm", "SEQ", C::SecondLower, -100, true, "-100.000"},
        {"Cs-Rs", " ohm", "PER", C::SecondLower, 1000, false,
         " ''Second Lower'' over  range! -1000 % <= Second Lower <= 1000 % !"},
        {"Cs-Rs", "", "SEQ", C::SecondLower, 5e6, true, "5000000"},
        {"R-X", " ohm", "SEQ", C::SecondLower, 5e6, true, "5000000"},
        {"Z_theta_d", "d", "PER", C::SecondUpper, -5e6, true, "-5000000"},
        {"DCR", "", "SEQ", C::SecondUpper, 1e7, true, "10000000"},
    };
    for (const Case& c : cases) check(c, "20");
}

}  // namespace
}  // namespace kvx::list
