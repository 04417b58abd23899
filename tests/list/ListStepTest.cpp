/*
 * Checks ListStep's cell texts: the first row of a new table, and that setCellText keeps any text
 * exactly as given while still setting the typed value behind it. Typed setters such as
 * setFunction replace a kept text with the standard one.
 */
#include "list/ListTable.h"

#include <gtest/gtest.h>

namespace kvx::list {
namespace {

using C = ListColumn;

TEST(ListStep, DefaultStepShowsItsCellTexts) {
    ListTable table;
    // kListColumnCount entries in column order. Empty strings are the cells a default step leaves
    // blank.
    const char* const expected[kListColumnCount] = {
        "1",  "Cs-Rs",   "Freq(kHz)", "1.000", "Level(V)", "1.00", "Primary", "SEQ", "",
        "pF", "0.00000", "0.00000",   "",      "",         "",     "",        "OFF", "OFF"};
    for (int c = 0; c < kListColumnCount; ++c) {
        EXPECT_EQ(table.cellText(columnAt(c), 0), expected[c]) << c;
    }
    EXPECT_EQ(table.step(0).nominalTimes10k, 0);
    EXPECT_EQ(table.step(0).nominalUnitIndex, 0);
    EXPECT_EQ(table.cellText(C::Function, 1), "");  // outside the table
}

TEST(ListStep, EveryTextComesBackAsItWasGivenWithItsTypedValue) {
    const struct {
        ListColumn column;
        const char* text;
        bool kept;  // the conversion alone would write another text
    } cases[] = {
        {C::Function, "Z_theta_r", false},
        {C::Function, "Z-thr", true},
        {C::Function, "", false},
        {C::Function, "Foo", true},
        {C::FreqType, "Freq(Hz)", false},
        {C::FreqType, "freq(hz)", true},
        {C::FreqValue, "20.00", false},
        {C::FreqValue, "1", false},
        {C::FreqValue, "1.", true},
        {C::FreqValue, "+1.5", true},
        {C::FreqValue, ".5", true},
        {C::FreqValue, "1e3", true},
        {C::FreqValue, "-0.000", false},
        {C::LevelType, "Level(mA)", false},
        {C::LimitType, "Both", false},
        {C::LimitMode, "PER", false},
        {C::PrimaryStd, "x", true},
        {C::PrimaryUnit, " H", false},
        {C::PrimaryUnit, "H", true},
        {C::SecondUnit, "d", false},
        {C::SecondLower, "-12.3456", false},
        {C::Monitor2, "Theta_d", false},
        {C::Monitor1, "vac", true},
    };
    // Each text must come back unchanged. A second step given that text must then compare equal,
    // so a kept text and its typed value take part in equality together.
    for (const auto& c : cases) {
        ListStep step = DefaultListStep();
        step.setCellText(c.column, c.text);
        EXPECT_EQ(step.cellText(c.column), c.text) << c.text;
        ListStep plain = DefaultListStep();
        plain.setCellText(c.column, step.cellText(c.column));
        EXPECT_EQ(plain, step) << c.text;
    }
    ListStep step;
    step.setCellText(C::Function, "Z-thr");
    EXPECT_EQ(step.function(), measure::Function::ZThetaR);
    step.setFunction(measure::Function::LpRp);  // a typed change forgets the kept text
    EXPECT_EQ(step.cellText(C::Function), "Lp-Rp");
    step.setCellText(C::FreqValue, "1e3");
    // 1e3 keeps its own text, but its number is 1000.
    EXPECT_EQ(step.number(C::FreqValue)->value, 1000.0);
    step.setCellText(C::PrimaryLower, "abc");
    // A text that does not parse leaves no number, and numberOrZero then falls back to 0.
    EXPECT_FALSE(step.number(C::PrimaryLower));
    EXPECT_EQ(step.numberOrZero(C::PrimaryLower), 0.0);
    step.setCellText(C::Monitor1, "Foo");
    // An unknown monitor name gives kNoChoice, yet its text is still kept.
    EXPECT_EQ(step.monitor(C::Monitor1), kNoChoice);
    EXPECT_EQ(step.cellText(C::Monitor1), "Foo");
}

}  // namespace
}  // namespace kvx::list
