/*
 * Exercises ListTable's list of steps and the free functions that check and format its cells. The
 * helpers build tables whose nominal values record each step's starting position, so nominals()
 * shows where steps moved after an insert, removal or copy, and row() reads one row's text in
 * column order. The cases cover the one-to-a-thousand step bounds, copy placement and the order of
 * CopyCheck warnings, picks that rewrite dependent cells, editable cells and drop-down lists,
 * float decimals by column, and the nominal panel's checks and stored values.
 */
#include "list/ListTable.h"

#include <gtest/gtest.h>

namespace kvx::list {
namespace {

using C = ListColumn;

// A table of `count` default steps whose nominals number them (step i has i).
ListTable numberedTable(int count) {
    ListTable table;
    table.addDefaultSteps(count - 1);
    // Row r gets r + 1, so each nominal equals the one-based step number; for example, row 3 holds
    // 4.
    for (int row = 0; row < count; ++row) table.step(row).nominalTimes10k = row + 1;
    return table;
}

std::vector<int> nominals(const ListTable& table) {
    std::vector<int> values;
    for (const ListStep& step : table.steps()) values.push_back(step.nominalTimes10k);
    return values;
}

// Cells come in columnAt order for c = 0 to kListColumnCount - 1, so an index into the result, as
// in row(table, 0)[9], is a column position; the tests use 18 positions.
std::vector<std::string> row(const ListTable& table, int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < kListColumnCount; ++c) cells.push_back(table.cellText(columnAt(c), r));
    return cells;
}

// At the cap of 1000 steps every grow call refuses. Inserting and appending return false, and
// adding returns the number added, 0, leaving the steps untouched. The Step column shows the
// one-based row, so row 999 reads 1000.
TEST(ListTable, NewInsertDeleteAppendAndAddKeepOneToAThousandSteps) {
    ListTable table = numberedTable(1000);
    EXPECT_FALSE(table.insertDefaultStep(3));
    EXPECT_FALSE(table.appendEmptyStep());
    EXPECT_EQ(table.addDefaultSteps(5), 0);
    EXPECT_EQ(table.stepCount(), 1000);
    EXPECT_EQ(table.step(3).nominalTimes10k, 4);
    EXPECT_EQ(table.cellText(C::Step, 999), "1000");

    table.reset();
    ASSERT_EQ(table.stepCount(), 1);
    EXPECT_EQ(table.step(0), DefaultListStep());

    table = numberedTable(5);
    table.removeStep(2);  // step 3 of 5: the nominals of 4 and 5 move up
    EXPECT_EQ(nominals(table), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(table.cellText(C::Step, 3), "4");
    // The inserted default step has nominal 0 and lands at index 1, pushing 2, 4 and 5 down one
    // row.
    ASSERT_TRUE(table.insertDefaultStep(1));
    EXPECT_EQ(nominals(table), (std::vector<int>{1, 0, 2, 4, 5}));

    table = numberedTable(1);
    table.step(0).setCellText(C::Function, "DCR");
    table.removeStep(0);  // the only step becomes the default step
    ASSERT_EQ(table.stepCount(), 1);
    EXPECT_EQ(table.step(0), DefaultListStep());

    ASSERT_TRUE(table.appendEmptyStep());
    EXPECT_EQ(row(table, 1), (std::vector<std::string>{"2", "", "", "", "", "", "", "", "", "", "",
                                                       "", "", "", "", "", "", ""}));

    // addDefaultSteps appends after the existing steps and returns how many it added. From 600,
    // all 100 fit; from 950, only 50 fit under 1000, and the old steps keep their nominals.
    table = numberedTable(600);
    EXPECT_EQ(table.addDefaultSteps(100), 100);
    EXPECT_EQ(table.stepCount(), 700);
    table = numberedTable(950);
    EXPECT_EQ(table.addDefaultSteps(100), 50);
    EXPECT_EQ(table.stepCount(), 1000);
    EXPECT_EQ(table.step(999), DefaultListStep());
    EXPECT_EQ(table.step(949).nominalTimes10k, 950);
}

// Each case gives one-based start, end and destination. The block start..end, both included, is
// inserted before the destination step as the block stood before copying. Trace 1, 3, 2: steps 1
// to 3 (1, 2, 3) go in before step 2, giving 1, 1, 2, 3, 2, 3, 4, 5.
TEST(ListTable, CopyInsertsTheBlockAsItWasInFrontOfTheDestination) {
    const struct {
        int start, end, destination;
        std::vector<int> expected;
    } cases[] = {
        {2, 3, 1, {2, 3, 1, 2, 3, 4, 5}},
        {1, 3, 2, {1, 1, 2, 3, 2, 3, 4, 5}},
        {4, 5, 5, {1, 2, 3, 4, 4, 5, 5}},
        {1, 5, 1, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        ListTable table = numberedTable(5);
        ASSERT_TRUE(CheckCopy(c.start, c.end, c.destination, 5).warning.empty());
        // copySteps takes zero-based indexes, hence the minus ones.
        table.copySteps(c.start - 1, c.end - 1, c.destination - 1);
        EXPECT_EQ(nominals(table), c.expected) << c.start << "," << c.end << "," << c.destination;
    }
}

// CheckCopy takes one-based start, end and destination plus the step count, and reports only the
// first failing check together with the field to focus. Start comes first: below 1, above the
// count or above end all blame start, so 3, 2, 9 never reaches its bad destination. Then end above
// the count is checked, then a destination outside 1 to count. Last comes the total: with 999
// steps a two-step copy is refused with focus None, while one step reaching exactly 1000 passes.
TEST(ListTable, CopyChecksInTheirOrder) {
    const struct {
        long long s, e, d;
        int n;
        const char* warning;
        CopyField focus;
    } cases[] = {
        {0, 1, 1, 5, "Illegal start step number !", CopyField::Start},
        {6, 6, 1, 5, "Illegal start step number !", CopyField::Start},
        {3, 2, 9, 5, "Illegal start step number !", CopyField::Start},
        {1, 6, 1, 5, "Illegal end step number !", CopyField::End},
        {1, 2, 6, 5, "Illegal destination step number!", CopyField::Destination},
        {1, 2, 0, 5, "Illegal destination step number!", CopyField::Destination},
        {1, 2, 1, 999, "1 < Step <= 1000 !", CopyField::None},
        {1, 1, 1, 999, "", CopyField::None},
    };
    for (const auto& c : cases) {
        const CopyCheck check = CheckCopy(c.s, c.e, c.d, c.n);
        EXPECT_EQ(check.warning, c.warning) << c.s << "," << c.e << "," << c.d;
        EXPECT_EQ(check.focus, c.focus) << c.s << "," << c.e << "," << c.d;
    }
}

// The step starts with a monitor, a nominal and a primary limit set, so the Function pick can be
// seen to reset them. Picking Cp-D returns Applied and rewrites the other cells to that function's
// defaults, nominal 0 included; picking it again returns None.
TEST(ListTable, PicksRewriteTheDependentColumns) {
    ListTable table;
    ListStep& step = table.step(0);
    step.setCellText(C::Monitor1, "ABS");
    step.nominalTimes10k = 47000;
    step.nominalUnitIndex = 1;
    step.setCellText(C::PrimaryLower, "12.3456");

    EXPECT_EQ(table.pick(0, C::Function, "Cp-D"), PickEffect::Applied);
    EXPECT_EQ(row(table, 0),
              (std::vector<std::string>{"1", "Cp-D", "Freq(kHz)", "1.000", "Level(V)", "1.00",
                                        "Primary", "SEQ", "", "pF", "0.00000", "0.00000", "", "",
                                        "", "", "OFF", "OFF"}));
    EXPECT_EQ(step.nominalTimes10k, 0);
    EXPECT_EQ(table.pick(0, C::Function, "Cp-D"), PickEffect::None);

    table.pick(0, C::Function, "Ls-Q");
    EXPECT_EQ(table.cellText(C::PrimaryUnit, 0), "uH");
    table.pick(0, C::LimitType, "Second");  // a dimensionless secondary has no unit
    EXPECT_EQ(row(table, 0)[9], "");
    EXPECT_EQ(row(table, 0)[13], "");
    EXPECT_EQ(row(table, 0)[14], "0.00000");
    EXPECT_EQ(row(table, 0)[15], "0.00000");
    table.pick(0, C::Function, "Z_theta_r");
    table.pick(0, C::LimitType, "Both");
    EXPECT_EQ(table.cellText(C::PrimaryUnit, 0), " ohm");
    EXPECT_EQ(table.cellText(C::SecondUnit, 0), "r");
    table.pick(0, C::LimitType, "OFF");
    for (int c = 7; c <= 15; ++c) EXPECT_EQ(row(table, 0)[c], "") << c;

    // A type pick resets the value cell to a default text for the new type, even when only the
    // level type switches between mA and V.
    table.pick(0, C::FreqType, "Freq(Hz)");
    EXPECT_EQ(table.cellText(C::FreqValue, 0), "10.00");
    table.pick(0, C::LevelType, "Level(mA)");
    EXPECT_EQ(table.cellText(C::LevelValue, 0), "0.10");
    table.pick(0, C::LevelType, "Level(V)");
    EXPECT_EQ(table.cellText(C::LevelValue, 0), "0.01");

    // Changing one monitor away from REL clears the nominal the other still uses.
    EXPECT_EQ(table.pick(0, C::Monitor1, "ABS"), PickEffect::OpenNominal);
    // Picking ABS a second time still reports OpenNominal, so the effect does not depend on the
    // cell changing.
    EXPECT_EQ(table.pick(0, C::Monitor1, "ABS"), PickEffect::OpenNominal);
    table.pick(0, C::Monitor2, "REL");
    step.nominalTimes10k = 5;
    step.nominalUnitIndex = 2;
    EXPECT_EQ(table.pick(0, C::Monitor2, "Z"), PickEffect::CloseNominal);
    EXPECT_EQ(step.nominalTimes10k, 0);
    EXPECT_EQ(step.nominalUnitIndex, 2);
}

// Each character marks one column in column order, e for editable. The default step locks the Step
// column, position 8 and positions 12 to 15. Limit type Both opens positions 13 to 15, and DCR
// with limits OFF leaves only positions 1 to 6 open.
TEST(ListTable, EditorsAndEditableCellsFollowTheStep) {
    ListStep step = DefaultListStep();
    auto editable = [&step] {
        std::string marks;
        for (int c = 0; c < kListColumnCount; ++c)
            marks += IsEditable(step, columnAt(c)) ? 'e' : '.';
        return marks;
    };
    EXPECT_EQ(editable(), ".eeeeeee.eee....ee");
    step.setCellText(C::LimitType, "Both");
    EXPECT_EQ(editable(), ".eeeeeee.eee.eeeee");
    step.setCellText(C::LimitType, "OFF");
    step.setCellText(C::Function, "DCR");
    EXPECT_EQ(editable(), ".eeeeee...........");

    using V = std::vector<std::string>;
    // The lists depend on the step's Function. DCR offers only Primary or OFF limits, ohm units, a
    // single empty second unit and only kHz frequency, while value columns such as FreqValue have
    // no list.
    EXPECT_EQ(DropDownItems(step, C::LimitType), (V{"Primary", "OFF"}));
    EXPECT_EQ(DropDownItems(step, C::PrimaryUnit), (V{" ohm", "Kohm", "Mohm"}));
    EXPECT_EQ(DropDownItems(step, C::SecondUnit), (V{""}));
    EXPECT_EQ(DropDownItems(step, C::FreqType), (V{"Freq(kHz)"}));
    EXPECT_EQ(DropDownItems(step, C::Function).size(), 16u);
    EXPECT_EQ(DropDownItems(step, C::Function)[12], "Z_theta_r");
    EXPECT_EQ(DropDownItems(step, C::Monitor2).size(), 15u);
    EXPECT_TRUE(DropDownItems(step, C::FreqValue).empty());
    step.setCellText(C::Function, "Ls-Rs");
    EXPECT_EQ(DropDownItems(step, C::LimitType), (V{"Primary", "Second", "Both", "OFF"}));
    EXPECT_EQ(DropDownItems(step, C::PrimaryUnit), (V{"uH", "mH", " H", "KH"}));
    EXPECT_EQ(DropDownItems(step, C::SecondUnit), (V{" ohm", "Kohm", "Mohm"}));
    step.setCellText(C::Function, "Z_theta_d");
    EXPECT_EQ(DropDownItems(step, C::SecondUnit), (V{"d"}));
}

// FloatFormatDecimals goes by column and magnitude, treating negative values like positive ones.
// FreqValue gives 3 below 10, 2 at 10, 1 at 999 and -1 from 1000. The limit columns give 5 below
// 10, down to 0 at 100000, and PrimaryStd and Function give -1.
TEST(ListTable, FloatFormatsByColumnAndValue) {
    const struct {
        ListColumn column;
        double value;
        int decimals;
    } cases[] = {
        {C::FreqValue, 9.999, 3},     {C::FreqValue, 10, 2},     {C::FreqValue, 999, 1},
        {C::FreqValue, 1000, -1},     {C::LevelValue, 15, 2},    {C::PrimaryLower, 9.5, 5},
        {C::PrimaryLower, 99, 4},     {C::PrimaryUpper, 999, 3}, {C::SecondLower, 9999, 2},
        {C::SecondUpper, 99999, 1},   {C::SecondUpper, 1e5, 0},  {C::PrimaryLower, -9.5, 5},
        {C::SecondLower, -100000, 0}, {C::PrimaryStd, -1, -1},   {C::Function, 1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatFormatDecimals(c.column, c.value), c.decimals) << c.value;
    }
}

TEST(ListTable, NominalPanelTextsChecksAndStoredValues) {
    ListStep step;
    step.nominalTimes10k = 5000;
    EXPECT_EQ(NominalEditText(step), "0.50000");
    step.nominalTimes10k = 0;
    EXPECT_EQ(NominalEditText(step), "0.00000");

    using F = measure::FunctionFamily;
    // CheckNominal takes the text, the family and a unit index. Accepted text is rewritten to six
    // significant digits, so 4.7 becomes 4.70000. Refused text gets a warning quoting that unit's
    // range: capacitance at unit 3 takes 100 and -100 but not 100.1. Empty text is accepted as
    // 10.0000, and 1-2 is refused.
    const struct {
        const char* text;
        F family;
        int unit;
        bool accepted;
        const char* result;  // rewritten text or warning
    } cases[] = {
        {"100", F::Capacitance, 3, true, "100.000"},
        {"-100", F::Capacitance, 3, true, "-100.000"},
        {"100.1", F::Capacitance, 3, false,
         " ''Nominal'' over  range! ,  -100 mF <  Nominal  < 100 mF !"},
        {"1000", F::Capacitance, 0, false,
         " ''Nominal'' over  range! , -1000 pF <  Nominal  < 1000 pF !"},
        {"-1000", F::Capacitance, 0, false,
         " ''Nominal'' over  range! , -1000 pF <  Nominal  < 1000 pF !"},
        {"10", F::Inductance, 3, true, "10.0000"},
        {"11", F::Inductance, 3, false,
         " ''Nominal'' over  range! ,  -10 KH <  Nominal  < 10 KH !"},
        {"1000", F::Inductance, 2, false,
         " ''Nominal'' over  range! , -1000  H <  Nominal  < 1000  H !"},
        {"999.9", F::Resistance, 2, true, "999.900"},
        {"", F::Resistance, 0, true, "10.0000"},
        {"4.7", F::Capacitance, 1, true, "4.70000"},
        {"1-2", F::Capacitance, 1, false,
         " ''Nominal'' over  range! , -1000 nF <  Nominal  < 1000 nF !"},
    };
    for (const auto& c : cases) {
        const NominalCheck check = CheckNominal(c.text, c.family, c.unit);
        EXPECT_EQ(check.accepted, c.accepted) << c.text;
        EXPECT_EQ(c.accepted ? check.rewritten : check.warning, c.result) << c.text;
    }

    // NominalTimes10k scales the text by 10000 into an int, so 0.00005 gives 1. Infinite, NaN,
    // unparsable or out-of-range text gives 0, and 214748.3647 is exactly INT_MAX. The minimum is
    // spelled -2147483647 - 1 because the literal 2147483648 does not fit in int.
    const struct {
        const char* text;
        int times10k;
    } stored[] = {{"4.70000", 47000},
                  {"0.00005", 1},
                  {"-0.00005", -1},
                  {"inf", 0},
                  {"nan", 0},
                  {"1e400", 0},
                  {"214748.3647", 2147483647},
                  {"214748.3648", 0},
                  {"abc", 0},
                  {"-214748.3648", -2147483647 - 1}};
    for (const auto& s : stored) EXPECT_EQ(NominalTimes10k(s.text), s.times10k) << s.text;
}

}  // namespace
}  // namespace kvx::list
