/*
 * Checks the panel's numeric keypad entry in two layers. ConvertEntry is tested alone as a table:
 * a typed text, the page and field, the unit choice, the function and the comparator mode go in.
 * Either no value comes out, for text that is no number, or an EntryCommit with an operation, a
 * scaled integer value and a unit index, with rounding, clamping and unit steps fixed case by
 * case. AcceptsEntry is checked against the full field list of each page. The fixture tests then
 * press keys on the live panel and watch the entry strip, typed text, warnings, stored settings
 * and polling.
 */
#include "panel/NumericEntry.h"

#include "panel/Screens.h"
#include "tests/panel/OperationsFixture.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace kvx::panel {

// gtest finds this overload by argument-dependent lookup because it sits in EntryCommit's
// namespace, so a failed comparison prints operation, value and unit rather than raw bytes.
void PrintTo(const EntryCommit& commit, std::ostream* out) {
    *out << "{operation " << static_cast<int>(commit.operation) << ", value " << commit.value
         << ", unit " << commit.unit << "}";
}

namespace {

using measure::CompMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Op = EntryOperation;

// The saturated results for text too large for 64 bits, in either direction.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// 10^24 lies beyond the int64 range, and every row using it expects a clamped result.
const std::string kHuge = "1000000000000000000000000";  // 10^24

// Functions by family: Cs-D, Lp-Q, Rs-Q, DCR; Cs-Rs has an ohm secondary,
// Z-thr and Z-thd angles.
using enum measure::Function;

// Fields: BIN SETUP nominal 14, lower limit of bin 1 (4), upper of bin 1
// (19), the 2nd row (13 lower, 28 upper); MEAS SETUP nominal 15.
constexpr int kBinNominal = 14;
constexpr int kLower1 = 4;
constexpr int kUpper1 = 19;
constexpr int kLower2nd = 13;
constexpr int kUpper2nd = 28;

// One table row: the text typed, where the cursor is, the unit choice in force, the function, the
// comparator mode and the commit ConvertEntry must give.
struct ConversionCase {
    const char* what;
    std::string text;
    Page page;
    int field;
    EntryUnits units;
    measure::Function function;
    CompMode mode;
    EntryCommit expected;
};

// A case reads as its description in test listings.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.what; }

// Each helper fills only the unit choice its field reads, and the rest keeps the EntryUnits
// defaults.
EntryUnits UnitKey(int key) { return {.unitKey = key}; }
EntryUnits Hz() { return {.frequencyKHz = false}; }
EntryUnits KHz() { return {.frequencyKHz = true}; }
EntryUnits Volt(bool milli) { return {.levelIsCurrent = false, .levelMilli = milli}; }
EntryUnits Amp(bool micro) { return {.levelIsCurrent = true, .levelMicroAmp = micro}; }
EntryUnits DelayIn(bool ms) { return {.delayMs = ms}; }

constexpr Page kMeas = Page::MeasDisplay;
constexpr Page kSetup = Page::MeasSetup;
constexpr Page kBin = Page::BinSetup;
constexpr CompMode kAbs = CompMode::Absolute;
constexpr CompMode kPer = CompMode::Percent;

// Nominal and limit results are scaled by 100000 in the unit of the given index, so under Cs-D
// Comp(150000, 2) is 1.5 nF.
EntryCommit Comp(std::int64_t value, int unit) { return {Op::CompValue, value, unit}; }

// Frequency is in hundredths of a hertz (2.5 kHz gives 250000, 1000 Hz gives 100000), and a
// negative frequency passes unclamped. Levels scale mV and mA by 100 and V and uA by 100000, and
// 1.555 mA rounds to 156 while 0.555 mA gives 55. Bias is in hundredths of a volt, clamped to plus
// or minus 250. Delay goes to ms, at most 60000: seconds round to whole seconds first (0.4 to 0,
// 0.5 to 1000) and negatives clamp to 0. Average is clamped to 1 through 256.
const ConversionCase kSettingCases[] = {
    {"kHz", "2.5", kMeas, 2, KHz(), CsD, kAbs, {Op::Frequency, 250000}},
    {"Hz", "1000", Page::BinMeas, 2, Hz(), CsD, kAbs, {Op::Frequency, 100000}},
    {"Hz rounded half away", "0.005", kMeas, 2, Hz(), CsD, kAbs, {Op::Frequency, 1}},
    {"text ending in a dot", "5.", kSetup, 2, Hz(), CsD, kAbs, {Op::Frequency, 500}},
    {"not positive, for the setting", "-3", kMeas, 2, KHz(), CsD, kAbs, {Op::Frequency, -300000}},
    {"huge saturates", kHuge, kMeas, 2, KHz(), CsD, kAbs, {Op::Frequency, kMax}},
    {"huge negative saturates", "-" + kHuge, kMeas, 2, KHz(), CsD, kAbs, {Op::Frequency, kMin}},

    {"mV", "500", kMeas, 3, Volt(true), CsD, kAbs, {Op::Level, 50000}},
    {"mV + 0.5 truncated", "12.345", kMeas, 3, Volt(true), CsD, kAbs, {Op::Level, 1235}},
    {"V", "1.5", kSetup, 3, Volt(false), CsD, kAbs, {Op::Level, 150000}},
    {"huge V saturates", kHuge, kSetup, 3, Volt(false), CsD, kAbs, {Op::Level, kMax}},
    {"uA", "100", kMeas, 3, Amp(true), CsD, kAbs, {Op::Level, 10000000}},
    {"mA", "5", kMeas, 3, Amp(false), CsD, kAbs, {Op::Level, 500}},
    {"mA from 1 mA rounded", "1.555", kMeas, 3, Amp(false), CsD, kAbs, {Op::Level, 156}},
    {"mA below 1 mA + 0.005", "0.555", kMeas, 3, Amp(false), CsD, kAbs, {Op::Level, 55}},

    {"bias", "1.5", kSetup, 5, {}, CsD, kAbs, {Op::Bias, 150}},
    {"bias of 0.02 V", "0.02", kSetup, 5, {}, CsD, kAbs, {Op::Bias, 2}},
    {"bias half away from zero", "1.005", kSetup, 5, {}, CsD, kAbs, {Op::Bias, 101}},
    {"negative bias half away", "-1.005", kSetup, 5, {}, CsD, kAbs, {Op::Bias, -101}},
    {"bias at the top", "2.5", kSetup, 5, {}, CsD, kAbs, {Op::Bias, 250}},
    {"bias above", "3", kSetup, 5, {}, CsD, kAbs, {Op::Bias, 250}},
    {"bias below", "-" + kHuge, kSetup, 5, {}, CsD, kAbs, {Op::Bias, -250}},

    {"delay 2 S", "2", kSetup, 7, DelayIn(false), CsD, kAbs, {Op::Delay, 2000}},
    {"delay 0.4 S, whole seconds", "0.4", kSetup, 7, DelayIn(false), CsD, kAbs, {Op::Delay, 0}},
    {"delay 0.5 S", "0.5", kSetup, 7, DelayIn(false), CsD, kAbs, {Op::Delay, 1000}},
    {"delay ms rounded", "2.6", kSetup, 7, DelayIn(true), CsD, kAbs, {Op::Delay, 3}},
    {"delay 75 S", "75", kSetup, 7, DelayIn(false), CsD, kAbs, {Op::Delay, 60000}},
    {"huge delay", kHuge, kSetup, 7, DelayIn(false), CsD, kAbs, {Op::Delay, 60000}},
    {"negative delay", "-5", kSetup, 7, DelayIn(true), CsD, kAbs, {Op::Delay, 0}},

    {"average 300", "300", kSetup, 12, {}, CsD, kAbs, {Op::Average, 256}},
    {"average 0", "0", kSetup, 12, {}, CsD, kAbs, {Op::Average, 1}},
    {"average not a power of two", "3", kSetup, 12, {}, CsD, kAbs, {Op::Average, 3}},
    {"average rounded", "2.5", kSetup, 12, {}, CsD, kAbs, {Op::Average, 3}},
};

// 1500 pF becomes 1.5 nF, so 150000 at unit 2, and 5000000 pF climbs two steps to 5 uF, while the
// same text in nF climbs once to 5000 uF. A negative capacitance moves up too, but a negative
// inductance or resistance stays in its unit. PER limits come back at unit 1, clamped to 1000
// percent. The second row goes by the secondary parameter: D clamps at 10, theta r at -3.14159 and
// theta d at -180, and Q gives a value past 32 bits.
const ConversionCase kCompCases[] = {
    // Capacitance: pF nF uF mF, "greater than" bounds, either sign moves up.
    {"1500 pF", "1500", kBin, kLower1, UnitKey(1), CsD, kAbs, Comp(150000, 2)},
    {"-1500 pF", "-1500", kBin, kUpper1, UnitKey(1), CsD, kAbs, Comp(-150000, 2)},
    {"5000000 pF, up twice", "5000000", kBin, kLower1, UnitKey(1), CsD, kAbs, Comp(500000, 3)},
    {"nF up once only", "5000000", kBin, kLower1, UnitKey(2), CsD, kAbs, Comp(500000000, 3)},
    {"0.5 nF down", "0.5", kBin, kLower1, UnitKey(2), CsD, kAbs, Comp(50000000, 1)},
    {"0.5 pF stays", "0.5", kBin, kLower1, UnitKey(1), CsD, kAbs, Comp(50000, 1)},
    {"-0.5 uF down", "-0.5", kBin, kLower1, UnitKey(3), CsD, kAbs, Comp(-50000000, 2)},
    {"zero stays", "-0.", kBin, kLower1, UnitKey(3), CsD, kAbs, Comp(0, 3)},
    {"2000 mF", "2000", kBin, kLower1, UnitKey(4), CsD, kAbs, Comp(10000000, 4)},
    {"100 mF is no more than", "100", kBin, kLower1, UnitKey(4), CsD, kAbs, Comp(10000000, 4)},
    {"pF bound itself", "999993000000", kBin, kLower1, UnitKey(1), CsD, kAbs, Comp(99999300, 4)},
    {"pF above bound", "999993000001", kBin, kLower1, UnitKey(1), CsD, kAbs, Comp(99999400, 4)},
    {"huge pF", kHuge, kBin, kLower1, UnitKey(1), CsD, kAbs, Comp(99999400, 4)},
    {"huge negative pF", "-" + kHuge, kBin, kLower1, UnitKey(1), CsD, kAbs, Comp(-99999400, 4)},
    {"nominal in PER mode", "1500", kBin, kBinNominal, UnitKey(1), CsD, kPer, Comp(150000, 2)},

    // Inductance: uH mH H kH, only positive values move up.
    {"5000000 uH", "5000000", kBin, kLower1, UnitKey(1), LpQ, kAbs, Comp(500000, 3)},
    {"-5000 uH stays", "-5000", kBin, kLower1, UnitKey(1), LpQ, kAbs, Comp(-500000000, 1)},
    {"10000 H is no more than", "10000", kBin, kLower1, UnitKey(3), LpQ, kAbs, Comp(1000000, 4)},
    {"-20000 H", "-20000", kBin, kUpper1, UnitKey(3), LpQ, kAbs, Comp(-1000000, 4)},
    {"MEAS SETUP nominal", "1500", kSetup, 15, UnitKey(1), LpQ, kAbs, Comp(150000, 2)},

    // Resistance: ohm kohm Mohm, "at least" bounds.
    {"1500 ohm", "1500", kBin, kBinNominal, UnitKey(1), RsQ, kAbs, Comp(150000, 2)},
    {"100 Mohm at least", "100", kBin, kLower1, UnitKey(3), RsQ, kAbs, Comp(10000000, 3)},
    {"1.5 Gohm", "1500000000", kBin, kLower1, UnitKey(1), RsQ, kAbs, Comp(10000000, 3)},
    {"-1500 ohm stays", "-1500", kBin, kLower1, UnitKey(1), RsQ, kAbs, Comp(-150000000, 1)},
    {"0.5 kohm down", "0.5", kBin, kLower1, UnitKey(2), RsQ, kAbs, Comp(50000000, 1)},
    {"key without a unit reads as key 1", "5", kBin, kLower1, UnitKey(4), RsQ, kAbs,
     Comp(500000, 1)},

    // DCR: mohm ohm kohm, Mohm for limits; the ohm key never moves down.
    {"DCR bound at least", "9999994368", kBin, kBinNominal, UnitKey(1), Dcr, kAbs,
     Comp(1000000000, 3)},
    {"DCR below bound", "9999994367", kBin, kBinNominal, UnitKey(1), Dcr, kAbs, Comp(999999437, 3)},
    {"DCR nominal stays in kohm", "2000", kBin, kBinNominal, UnitKey(3), Dcr, kAbs,
     Comp(200000000, 3)},
    {"DCR 0.5 ohm stays", "0.5", kBin, kBinNominal, UnitKey(2), Dcr, kAbs, Comp(50000, 2)},
    {"DCR 0.5 kohm down", "0.5", kBin, kBinNominal, UnitKey(3), Dcr, kAbs, Comp(50000000, 2)},
    {"DCR limit to Mohm", "2000", kBin, kLower1, UnitKey(3), Dcr, kAbs, Comp(200000, 4)},
    {"DCR limit above 10 Mohm", "20", kBin, kUpper1, UnitKey(4), Dcr, kAbs, Comp(1000000, 4)},

    // PER limits, 2nd row of every mode.
    {"PER 2500", "2500", kBin, kLower1, UnitKey(3), CsD, kPer, Comp(100000000, 1)},
    {"PER -2500", "-2500", kBin, kUpper1, UnitKey(1), CsD, kPer, Comp(-100000000, 1)},
    {"PER 12.5", "12.5", kBin, kUpper1, UnitKey(1), CsD, kPer, Comp(1250000, 1)},
    {"PER 2nd row", "0.5", kBin, kLower2nd, UnitKey(1), CsRs, kPer, Comp(50000, 1)},

    // 2nd row by the secondary parameter.
    {"D limited", "20", kBin, kLower2nd, UnitKey(1), CsD, kAbs, Comp(1000000, 1)},
    {"D not moved down", "0.5", kBin, kUpper2nd, UnitKey(2), CsD, kAbs, Comp(50000, 1)},
    {"Q limited, 64 bits", "200000", kBin, kUpper2nd, UnitKey(1), LpQ, kAbs, Comp(10000000000, 1)},
    {"theta r limited", "-4", kBin, kLower2nd, UnitKey(1), ZThetaR, kAbs, Comp(-314159, 1)},
    {"theta d limited", "-200", kBin, kUpper2nd, UnitKey(1), ZThetaD, kAbs, Comp(-18000000, 1)},
    {"ohm secondary, negative up", "-1500", kBin, kLower2nd, UnitKey(1), CsRs, kAbs,
     Comp(-150000, 2)},
    {"ohm secondary not moved down", "0.5", kBin, kLower2nd, UnitKey(2), CsRs, kAbs,
     Comp(50000, 2)},
    {"ohm secondary at least", "100", kBin, kUpper2nd, UnitKey(3), CsRs, kAbs, Comp(10000000, 3)},
    {"DCR has no 2nd row", "5", kBin, kLower2nd, UnitKey(1), Dcr, kAbs, EntryCommit{}},
};

// Each row of both tables runs as its own test and prints as its description.
class ConvertEntryTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertEntryTest, GivesTheValueItsSettingTakes) {
    const ConversionCase& c = GetParam();
    // An optional holding the expected commit compares equal to it, so a nullopt result fails
    // here.
    EXPECT_EQ(ConvertEntry(c.text, c.page, Field{c.field}, c.units, c.function, c.mode), c.expected)
        << c.what << ": " << c.text;
}

INSTANTIATE_TEST_SUITE_P(Settings, ConvertEntryTest, ::testing::ValuesIn(kSettingCases));
INSTANTIATE_TEST_SUITE_P(NominalsAndLimits, ConvertEntryTest, ::testing::ValuesIn(kCompCases));

TEST(ConvertEntry, TextsThatAreNoNumber) {
    // The empty text, a lone minus, an inner minus, a second dot and a lone dot are rejected,
    // whereas "5." and "-0." in the tables are accepted.
    for (const char* text : {"", "-", "1-2", "1.2.3", "."}) {
        EXPECT_EQ(ConvertEntry(text, kMeas, Field{2}, KHz(), CsD, kAbs), std::nullopt) << text;
    }
}

TEST(AcceptsEntry, OnlyTheFieldsThatTakeANumber) {
    struct Case {
        Page page;
        std::vector<int> fields;
    };
    // Every field up to 30 not listed for a page must be refused, so each list is complete for
    // that range.
    const Case accepting[] = {
        {Page::MeasDisplay, {2, 3}},
        {Page::BinMeas, {2, 3}},
        {Page::MeasSetup, {2, 3, 5, 7, 12, 15}},
        {Page::BinSetup,
         {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
    };
    for (const Case& c : accepting) {
        for (int field = 0; field <= 30; ++field) {
            const bool expected =
                std::find(c.fields.begin(), c.fields.end(), field) != c.fields.end();
            EXPECT_EQ(AcceptsEntry(c.page, Field{field}), expected)
                << "page " << static_cast<int>(c.page) << " field " << field;
        }
    }
    // Pages with no entry field refuse every field.
    for (Page page : {Page::Off, Page::EnlargeDisplay, Page::BinCount}) {
        for (int field = 0; field <= 30; ++field) EXPECT_FALSE(AcceptsEntry(page, Field{field}));
    }
}

// The keypad on the panel switched on, on MEAS DISPLAY.
class NumericEntryTest : public test::OperationsFixture {
  protected:
    // The strip starts hidden so the tests can tell when a key opens it.
    NumericEntryTest() { screen.setVisible(kEntryStrip, false); }

    void type(std::initializer_list<Key> keys) {
        for (Key key : keys) press(key);
    }
    void onField(Page page, int field) {
        state().page.set(page);
        state().navigation.cursorField = Field{field};
    }
    bool stripShown() const { return control(kEntryStrip).visible; }
    std::string edit() const { return control(kEntryEdit).text; }
    // A unit soft key ending the entry.
    void unitKey(int key) {
        // The soft key number is set only for the keypad call and put back to 0, its value between
        // keys.
        state().navigation.pressedSoftKey = key;
        operations.KeypadKey(15);
        state().navigation.pressedSoftKey = 0;
    }
};

TEST_F(NumericEntryTest, TheStripOpensOnTheFirstKeyOfAnEntryFieldOnly) {
    press(Key::Digit2);  // on the title
    press(Key::Down);    // FUNC
    type({Key::Digit2, Key::Dot, Key::Sign});
    // FUNC takes no number, so keys typed there neither open the strip nor start an entry.
    EXPECT_FALSE(stripShown());
    EXPECT_FALSE(state().entry.inProgress);

    press(Key::Down);  // FREQ
    press(Key::Digit2);
    EXPECT_TRUE(stripShown());
    EXPECT_TRUE(state().entry.inProgress);
    EXPECT_EQ(edit(), "2");

    type({Key::Dot, Key::Digit5});
    EXPECT_EQ(edit(), "2.5");
    EXPECT_EQ(state().entry.text, "2.5");
}

TEST_F(NumericEntryTest, TheSecondDotAndTheThirteenthCharacterAreIgnored) {
    onField(kMeas, 2);
    type({Key::Digit1, Key::Dot, Key::Digit2, Key::Dot, Key::Digit3});
    EXPECT_EQ(edit(), "1.23");

    // Eight more digits reach the twelve-character limit.
    for (int i = 0; i < 8; ++i) press(Key::Digit9);
    EXPECT_EQ(edit(), "1.2399999999");  // 12 characters
    // The thirteenth character is dropped from both the screen and the stored text.
    press(Key::Digit0);
    EXPECT_EQ(edit(), "1.2399999999");
    EXPECT_EQ(state().entry.text, "1.2399999999");
}

TEST_F(NumericEntryTest, TheDotOnAnEmptyTextOrALoneMinusBringsAZero) {
    onField(kSetup, 5);
    // A dot on empty text types a leading zero, and two sign presses delete it back to empty.
    press(Key::Dot);
    EXPECT_EQ(edit(), "0.");
    type({Key::Sign, Key::Sign});  // back to empty
    EXPECT_EQ(edit(), "");
    // After a lone minus the dot also brings the zero, giving -0.5.
    type({Key::Sign, Key::Dot, Key::Digit5});
    EXPECT_EQ(edit(), "-0.5");
}

TEST_F(NumericEntryTest, TheSignKeyTypesALeadingMinusOnceAndDeletesOtherwise) {
    onField(kBin, kLower1);
    // The sign key types a minus only as the first character, after which each press deletes the
    // last character.
    type({Key::Sign, Key::Digit1, Key::Digit2});
    EXPECT_EQ(edit(), "-12");
    EXPECT_TRUE(state().entry.minus);

    press(Key::Sign);
    EXPECT_EQ(edit(), "-1");
    press(Key::Sign);
    EXPECT_EQ(edit(), "-");
    EXPECT_TRUE(state().entry.minus);
    press(Key::Sign);
    EXPECT_EQ(edit(), "");
    EXPECT_FALSE(state().entry.minus);

    press(Key::Sign);  // "-" again
    EXPECT_EQ(edit(), "-");
    EXPECT_TRUE(state().entry.minus);
}

TEST_F(NumericEntryTest, UnderDcrTheSignKeyNeverTypesAMinus) {
    state().settings.function = Dcr;
    onField(kBin, kBinNominal);
    // Under DCR the sign key still opens the strip but only deletes, here the 5 and then nothing.
    press(Key::Sign);
    EXPECT_TRUE(stripShown());
    EXPECT_EQ(edit(), "");
    type({Key::Digit5, Key::Sign, Key::Sign});
    EXPECT_EQ(edit(), "");
    EXPECT_FALSE(state().entry.minus);
}

TEST_F(NumericEntryTest, EscWithoutAnEntryReturnsTheCursorToTheTitle) {
    press(Key::Down);
    press(Key::Down);  // FREQ
    ASSERT_EQ(state().navigation.cursorField, Field{2});
    clearRecords();
    press(Key::Esc);
    EXPECT_EQ(state().navigation.cursorField, kTitleField);
    EXPECT_THAT(lines(), IsEmpty());  // the page is not announced again
}

TEST_F(NumericEntryTest, EscWithAnEntryThrowsItAway) {
    onField(kMeas, 2);
    type({Key::Sign, Key::Digit4});
    // Esc clears text, minus flag and strip but leaves the cursor where it was.
    press(Key::Esc);
    EXPECT_FALSE(stripShown());
    EXPECT_FALSE(state().entry.inProgress);
    EXPECT_EQ(edit(), "");
    EXPECT_EQ(state().entry.text, "");
    EXPECT_FALSE(state().entry.minus);
    EXPECT_EQ(state().navigation.cursorField, Field{2});  // the cursor stays

    press(Key::Digit7);  // a new entry starts empty
    EXPECT_EQ(edit(), "7");
}

TEST_F(NumericEntryTest, EnterAndEscOnTheTitleDoNothing) {
    press(Key::Esc);
    press(Key::Enter);
    EXPECT_EQ(state().navigation.cursorField, kTitleField);
    EXPECT_FALSE(stripShown());
    EXPECT_THAT(dialogs.shown, IsEmpty());
}

TEST_F(NumericEntryTest, EnterCommitsAndClosesTheStrip) {
    onField(kMeas, 2);
    type({Key::Digit2, Key::Dot, Key::Digit5});
    // The kHz choice is set by hand so the commit can be seen to clear it.
    state().entry.frequencyKHz = true;
    unitKey(2);  // kHz
    EXPECT_FALSE(stripShown());
    EXPECT_FALSE(state().entry.inProgress);
    EXPECT_EQ(edit(), "");
    EXPECT_FALSE(state().entry.frequencyKHz);
    EXPECT_THAT(dialogs.shown, IsEmpty());
}

// Each commit resets the unit choice its field used: levelMilli and delayMs go false and unitKey
// returns to 1.
TEST_F(NumericEntryTest, ACommitClearsTheUnitChoiceOfItsField) {
    onField(kSetup, 3);
    state().entry.levelMilli = true;
    type({Key::Digit5});
    press(Key::Enter);
    EXPECT_FALSE(state().entry.levelMilli);

    onField(kSetup, 7);
    state().entry.delayMs = true;
    type({Key::Digit5});
    press(Key::Enter);
    EXPECT_FALSE(state().entry.delayMs);

    onField(kBin, kUpper1);
    state().entry.unitKey = 3;
    type({Key::Digit5});
    unitKey(3);
    EXPECT_EQ(state().entry.unitKey, 1);
    EXPECT_FALSE(stripShown());
}

TEST_F(NumericEntryTest, EnterStoresTheAverageTyped) {
    onField(kSetup, 12);
    type({Key::Digit3, Key::Digit0, Key::Digit0});
    press(Key::Enter);
    // 300 is clamped to 256, as in the conversion table.
    EXPECT_EQ(state().settings.average, 256);
}

TEST_F(NumericEntryTest, ATextThatIsNoNumberWarnsAndKeepsTheStripOpen) {
    onField(kMeas, 2);
    press(Key::Sign);
    state().entry.frequencyKHz = true;
    unitKey(2);
    // A lone minus fails conversion, the warning quotes the text with doubled quotes and the strip
    // stays open for correction.
    EXPECT_THAT(dialogs.warnings(), ElementsAre("''-'' is not a valid number !"));
    EXPECT_TRUE(stripShown());
    EXPECT_TRUE(state().entry.inProgress);
    EXPECT_EQ(edit(), "-");
    // The unit went with the key that failed: ENTER reads Hz again.
    EXPECT_FALSE(state().entry.frequencyKHz);

    // The sign key deletes the minus, so ENTER on the empty text brings the second warning.
    press(Key::Sign);
    press(Key::Enter);
    EXPECT_THAT(dialogs.warnings(),
                ElementsAre("''-'' is not a valid number !", "No number has been typed !"));
    EXPECT_TRUE(stripShown());

    // A valid number then commits with no further warning.
    type({Key::Digit5, Key::Enter});
    EXPECT_FALSE(stripShown());
    EXPECT_EQ(dialogs.warnings().size(), 2U);
}

TEST_F(NumericEntryTest, EnterRestartsPollingThatRan) {
    onField(kMeas, 2);
    ASSERT_TRUE(polling());
    press(Key::Digit5);
    // pollWhenIdle leaves a query outstanding, so the link is busy when ENTER is pressed.
    ASSERT_TRUE(link.pollWhenIdle(measure::PollQuery::Impedance));  // an answer outstanding
    ASSERT_FALSE(link.state().LinkIdle);
    // ENTER restarts polling that was running and leaves the link idle.
    press(Key::Enter);
    EXPECT_TRUE(polling());
    EXPECT_TRUE(link.state().LinkIdle);

    // With polling stopped before the entry, ENTER does not start it.
    link.stopPolling();
    type({Key::Digit5, Key::Enter});
    EXPECT_FALSE(polling());
}

TEST_F(NumericEntryTest, NothingHappensWhileThePanelIsOff) {
    onField(kMeas, 2);
    // The fixture starts switched on, so this press turns the panel off.
    press(Key::Power);
    ASSERT_FALSE(link.state().PowerOn);
    onField(kMeas, 2);
    // While off, digit, dot and sign keys open no strip, and Esc leaves the cursor on FREQ.
    type({Key::Digit5, Key::Dot, Key::Sign});
    EXPECT_FALSE(stripShown());
    EXPECT_FALSE(state().entry.inProgress);
    press(Key::Esc);
    EXPECT_EQ(state().navigation.cursorField, Field{2});
}

}  // namespace
}  // namespace kvx::panel
