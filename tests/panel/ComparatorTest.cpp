/*
 * Checks the comparator pages against the simulated instrument. Limits and the nominal are
 * fixed-point integers with five decimals, paired with a unit number. CompValueText turns them
 * into six-significant-digit text. ShowCompValue stores a value for the field under edit, redraws
 * every page that shows it, and with Transmit::Send writes the command. Set commands are followed
 * by a query and confirmed, while limit rows go out as unanswered lines with a fixed wait. Menu
 * keys choose modes, bins, beep, open percentage and table edits.
 */
#include "panel/Comparator.h"

#include "panel/Pages.h"
#include "tests/panel/OperationsFixture.h"

#include <gmock/gmock.h>

#include <cstdint>

namespace kvx::panel {
namespace {

using measure::CompMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Font colours the labels are expected to carry; grey marks rows that are not in use.
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kOrange = 0xFF8040;

using enum measure::Function;

// Values are in units of 1e-5, and six significant digits are kept, but never fewer than all
// integer digits. Trace: 1234565 is 12.34565 and becomes "12.3457", rounding half away from zero.
// 123456789012345 is 1234567890.12345 and keeps its ten integer digits with no point.
TEST(CompValueText, KeepsSixDigitsByMagnitudeAndEveryIntegerDigit) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0.00000"},
        {5, "0.00005"},
        {-5, "-0.00005"},
        {100000, "1.00000"},
        {-250000, "-2.50000"},
        {1000000, "10.0000"},
        {1234565, "12.3457"},  // half away from zero
        {-1234565, "-12.3457"},
        {10000000, "100.000"},
        {-99900000, "-999.000"},
        {150000000, "1500.00"},
        {1234567890, "12345.7"},
        {10000000000, "100000"},  // a Q limit of 100000
        {123456789012345, "1234567890"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompValueText(c.value), c.text) << c.value;
}

// The comparator settings on the simulated instrument, BIN SETUP shown,
// with the function, bins, AUX and nominal a case starts from.
class ComparatorTest : public test::OperationsFixture {
  protected:
    // Fixture: CsD with the comparator on in absolute mode, one bin, AUX on, and a nominal of
    // 1000000 in unit 1. That nominal is 10.00000 pF, judging by the "10.0000p" sent at power-on.
    ComparatorTest() {
        PanelState& s = state();
        s.page.set(Page::BinSetup);
        s.navigation.cursorField = kTitleField;
        s.settings.function = CsD;
        s.comparator.on = true;
        s.comparator.mode = CompMode::Absolute;
        s.comparator.binCount = 1;
        s.comparator.auxOn = true;
        s.settings.nominal = 1000000;
        s.settings.nominalUnit = 1;
    }

    Comparator& comparator() { return operations.comparator(); }
    // Writes a bin's lower and upper limits straight into the state for the given mode, without
    // drawing or sending anything.
    void setLimits(CompMode mode, int bin, ComparatorLimits::Entry lower,
                   ComparatorLimits::Entry upper) {
        state().comparator.limits.set(mode, bin, false, lower);
        state().comparator.limits.set(mode, bin, true, upper);
    }
};

// Fields 4 to 13 are lower limits of bins 1 to 9 and of the second row, and fields 19 to 28 are
// the matching upper limits. Field 14 is the nominal on BIN SETUP and 15 on MEAS SETUP. Picture
// suffixes follow the look and use: _G under the cursor, and _NG or _B for upper and lower rows in
// use. Rows past binCount take _NGray or _BG, and BIN COUNT and BIN MEAS have their own suffixes.
TEST_F(ComparatorTest, UnitPicturesFollowTheLookThePageAndTheBinsInUse) {
    struct Case {
        const char* what;
        measure::Function function;
        CompMode mode;
        Page page;
        bool powerOnRunning;
        int binCount;
        bool auxOn;
        int field;
        int unit;
        Highlight look;
        const char* setupControl;
        const char* setupPicture;
        const char* countControl;
        const char* countPicture;
    };
    const Case cases[] = {
        {"cursor on it", CsD, CompMode::Absolute, Page::BinSetup, false, 1, true, 4, 1,
         Highlight::Now, "BinSetupLowUnitIma1", "ViewParapF_G.bmp", "BinCountLowUnitIma1",
         "ViewParapF_BW.bmp"},
        {"navy row in use", CsD, CompMode::Absolute, Page::BinSetup, false, 3, true, 20, 2,
         Highlight::Before, "BinSetupUpUnitIma2", "ViewParanF_NG.bmp", "BinCountUpUnitIma2",
         "ViewParanF_NW.bmp"},
        {"navy row unused", CsD, CompMode::Absolute, Page::BinSetup, false, 1, true, 26, 3,
         Highlight::Before, "BinSetupUpUnitIma8", "ViewParauF_NGray.bmp", "BinCountUpUnitIma8",
         "ViewParauF_NGray.bmp"},
        {"plain row in use", CsD, CompMode::Absolute, Page::BinSetup, false, 5, true, 8, 4,
         Highlight::Before, "BinSetupLowUnitIma5", "ViewParamF_B.bmp", "BinCountLowUnitIma5",
         "ViewParamF_BW.bmp"},
        {"plain row unused", CsD, CompMode::Absolute, Page::BinSetup, false, 4, true, 23, 1,
         Highlight::Before, "BinSetupUpUnitIma5", "ViewParapF_BG.bmp", "BinCountUpUnitIma5",
         "ViewParapF_BG.bmp"},
        {"power-on running", LsQ, CompMode::Absolute, Page::Off, true, 1, true, 4, 4,
         Highlight::Before, "BinSetupLowUnitIma1", "ViewParaKH_NG.bmp", "BinCountLowUnitIma1",
         "ViewParaKH_NW.bmp"},
        {"BIN COUNT shown", LsQ, CompMode::Absolute, Page::BinCount, false, 9, true, 4, 3,
         Highlight::Before, "BinSetupLowUnitIma1", "ViewParaH_BG.bmp", "BinCountLowUnitIma1",
         "ViewParaH_BG.bmp"},
        {"DCR", Dcr, CompMode::Sequential, Page::BinMeas, false, 5, true, 7, 1, Highlight::Before,
         "BinSetupLowUnitIma4", "ViewParaDCRmohm_B.bmp", "BinCountLowUnitIma4",
         "ViewParaDCRmohm_BW.bmp"},
        {"resistance", RX, CompMode::Absolute, Page::BinSetup, false, 1, true, 19, 3,
         Highlight::Before, "BinSetupUpUnitIma1", "ViewParaMohm_NG.bmp", "BinCountUpUnitIma1",
         "ViewParaMohm_NW.bmp"},
        {"percent", CsD, CompMode::Percent, Page::BinSetup, false, 1, true, 4, 1, Highlight::Before,
         "BinSetupLowUnitIma1", "ViewParaPer_NG.bmp", "BinCountLowUnitIma1", "ViewParaPer_NW.bmp"},
        {"2nd row in ohm", CsRs, CompMode::Absolute, Page::BinSetup, false, 1, true, 28, 2,
         Highlight::Before, "BinSetupUpUnitIma2nd", "ViewParaKohm_B.bmp", "BinCountUpUnitIma2nd",
         "ViewParaKohm_BW.bmp"},
        {"2nd row, AUX off", CsRs, CompMode::Absolute, Page::BinSetup, false, 1, false, 13, 1,
         Highlight::Before, "BinSetupLowUnitIma2nd", "ViewParaohm_BG.bmp", "BinCountLowUnitIma2nd",
         "ViewParaohm_BG.bmp"},
        {"2nd row in radians", ZThetaR, CompMode::Absolute, Page::BinSetup, false, 1, true, 13, 1,
         Highlight::Before, "BinSetupLowUnitIma2nd", "ViewPara0rr_B.bmp", "BinCountLowUnitIma2nd",
         "ViewPara0rr_BW.bmp"},
        {"2nd row in degrees", ZThetaD, CompMode::Sequential, Page::BinSetup, false, 1, true, 28, 1,
         Highlight::Now, "BinSetupUpUnitIma2nd", "ViewPara0d0_G.bmp", "BinCountUpUnitIma2nd",
         "ViewPara0d0_BW.bmp"},
        {"2nd row without unit", CsD, CompMode::Absolute, Page::BinSetup, false, 1, true, 13, 1,
         Highlight::Before, "BinSetupLowUnitIma2nd", "ViewParaBinFrame_B.bmp",
         "BinCountLowUnitIma2nd", "ViewParaBinFrame_B.bmp"},
        {"2nd row in percent", CsD, CompMode::Percent, Page::BinSetup, false, 1, true, 28, 1,
         Highlight::Before, "BinSetupUpUnitIma2nd", "ViewParaPer_B.bmp", "BinCountUpUnitIma2nd",
         "ViewParaPer_BW.bmp"},
        {"nominal on MEAS SETUP", CsD, CompMode::Absolute, Page::MeasSetup, false, 1, true, 15, 2,
         Highlight::Before, "MeasSetupNomIma", "ViewParanF_B.bmp", "BinCountNomIma",
         "ViewParanF_BW.bmp"},
        {"nominal under the cursor", LsQ, CompMode::Absolute, Page::BinSetup, false, 1, true, 14, 2,
         Highlight::Now, "BinSetupNomIma", "ViewParamH_G.bmp", "BinMeasNomIma",
         "ViewParamH_BA.bmp"},
    };
    // Each case changes only the state it names, so the limits stored by earlier cases stay in the
    // table.
    for (const Case& c : cases) {
        PanelState& s = state();
        s.settings.function = c.function;
        s.comparator.mode = c.mode;
        s.page.set(c.page);
        s.powerOnRunning = c.powerOnRunning;
        s.comparator.binCount = c.binCount;
        s.comparator.auxOn = c.auxOn;
        // RedrawOnly stores and draws the value but sends nothing, which the final check on
        // lines() relies on.
        comparator().ShowCompValue(1234567, c.unit, Field{c.field}, c.look, Transmit::RedrawOnly);
        EXPECT_EQ(control(c.setupControl).picture, c.setupPicture) << c.what;
        EXPECT_EQ(control(c.countControl).picture, c.countPicture) << c.what;
    }
    EXPECT_THAT(lines(), IsEmpty());
}

// Field 21 is the upper limit of bin 3, and the value goes into the table of the current mode
// only. The absolute table keeps 0. Trace: -123456789 is -1234.56789 and shows as " -1234.57".
TEST_F(ComparatorTest, ALimitIsStoredInItsModeAndShownOnBinSetupAndBinCount) {
    state().comparator.mode = CompMode::Sequential;
    comparator().ShowCompValue(-123456789, 2, Field{21}, Highlight::Now, Transmit::RedrawOnly);
    const ComparatorLimits::Entry upper =
        state().comparator.limits.get(CompMode::Sequential, 3, true);
    EXPECT_EQ(upper.value, -123456789);
    EXPECT_EQ(upper.unit, 2);
    EXPECT_EQ(state().comparator.limits.get(CompMode::Absolute, 3, true).value, 0);
    EXPECT_EQ(control("BinSetupUpLab3").text, " -1234.57");
    EXPECT_EQ(control("BinCountUpLab3").text, " -1234.57");

    // A Q limit of 100000 keeps every digit.
    state().settings.function = RsQ;
    // Field 28 is the second row's upper limit, stored as bin 10. 10000000000 is 100000.00000 and
    // keeps all six integer digits.
    comparator().ShowCompValue(10000000000, 1, Field{28}, Highlight::Before, Transmit::RedrawOnly);
    EXPECT_EQ(state().comparator.limits.get(CompMode::Sequential, 10, true).value, 10000000000);
    EXPECT_EQ(control("BinSetupUpLab2nd").text, " 100000");
    EXPECT_THAT(lines(), IsEmpty());
}

// A nominal entered on MEAS SETUP is copied to four pages: 4700000 in unit 2 reads 47.0000 nF. The
// nF picture takes a different suffix on BIN MEAS and BIN COUNT.
TEST_F(ComparatorTest, TheNominalIsShownOnEveryPageThatCopiesIt) {
    state().page.set(Page::MeasSetup);
    comparator().ShowCompValue(4700000, 2, Field{15}, Highlight::Before, Transmit::RedrawOnly);
    EXPECT_EQ(state().settings.nominal, 4700000);
    EXPECT_EQ(state().settings.nominalUnit, 2);
    for (const char* label :
         {"MeasSetupNomLab", "BinSetupNomLab", "BinMeasNomLab", "BinCountNomLab"}) {
        EXPECT_EQ(control(label).text, " 47.0000") << label;
    }
    EXPECT_EQ(control("MeasSetupNomIma").picture, "ViewParanF_B.bmp");
    EXPECT_EQ(control("BinSetupNomIma").picture, "ViewParanF_B.bmp");
    EXPECT_EQ(control("BinMeasNomIma").picture, "ViewParanF_BA.bmp");
    EXPECT_EQ(control("BinCountNomIma").picture, "ViewParanF_BW.bmp");
    EXPECT_THAT(lines(), IsEmpty());

    // BIN COUNT neither stores nor sends a nominal.
    state().page.set(Page::BinCount);
    // Transmit::Send is given here, yet on BIN COUNT nothing is stored or sent.
    comparator().ShowCompValue(100000, 1, Field{14}, Highlight::Before, Transmit::Send);
    EXPECT_EQ(state().settings.nominal, 4700000);
    EXPECT_EQ(control("BinSetupNomLab").text, " 47.0000");
    EXPECT_THAT(lines(), IsEmpty());
}

// Each nominal goes out as one line and is confirmed by the first answer of
// the simulated instrument: what the link makes of that answer is expected.
TEST_F(ComparatorTest, ANominalIsSentInItsUnitAndConfirmedAtOnce) {
    // Each case sends one line, "COMP:TOL:NOM v;:COMP:TOL:NOM?", with the value written in the
    // instrument's units. Trace: 10 Mohm (1000000 in unit 3) goes out as "10000.0K", 2 KH as
    // "2000.00" henry, and DCR 1.5 Mohm (150000 in unit 4) as "1500.00K". The page decides the
    // field: 15 on MEAS SETUP, otherwise 14.
    struct Case {
        const char* what;
        measure::Function function;
        Page page;
        int cursorField;
        bool powerOnRunning;
        std::int64_t value;
        int unit;
        const char* line;
    };
    const Case cases[] = {
        {"power-on", CsD, Page::Off, 0, true, 1000000, 1, "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?"},
        {"10 Mohm", RX, Page::MeasSetup, 15, false, 1000000, 3,
         "COMP:TOL:NOM 10000.0K;:COMP:TOL:NOM?"},
        {"2 KH", LsQ, Page::BinSetup, 14, false, 200000, 4, "COMP:TOL:NOM 2000.00;:COMP:TOL:NOM?"},
        {"0.5 uH", LsQ, Page::BinSetup, 14, false, 50000, 1,
         "COMP:TOL:NOM 0.50000u;:COMP:TOL:NOM?"},
        {"zero nF", CsD, Page::MeasSetup, 15, false, 0, 2, "COMP:TOL:NOM 0.00000n;:COMP:TOL:NOM?"},
        {"negative", CsD, Page::BinMeas, 0, false, -250000, 2,
         "COMP:TOL:NOM -2.50000n;:COMP:TOL:NOM?"},
        {"six digits", CsD, Page::BinSetup, 14, false, 123456, 2,
         "COMP:TOL:NOM 1.23456n;:COMP:TOL:NOM?"},
        {"DCR 1.5 Mohm, cursor on NOM", Dcr, Page::BinSetup, 14, false, 150000, 4,
         "COMP:TOL:NOM 1500.00K;:COMP:TOL:NOM?"},
        {"DCR 1.5 Mohm, cursor elsewhere", Dcr, Page::BinSetup, 16, false, 150000, 4,
         "COMP:TOL:NOM 1500.00K;:COMP:TOL:NOM?"},
        {"DCR 1000 Kohm from MEAS DISPLAY", Dcr, Page::MeasDisplay, 0, false, 100000000, 3,
         "COMP:TOL:NOM 1000.00K;:COMP:TOL:NOM?"},
    };
    for (const Case& c : cases) {
        PanelState& s = state();
        s.settings.function = c.function;
        s.page.set(c.page);
        s.navigation.cursorField = Field{c.cursorField};
        s.powerOnRunning = c.powerOnRunning;
        // Records are cleared per case so ElementsAre sees only this case's line.
        clearRecords();
        comparator().ShowCompValue(c.value, c.unit, Field{c.page == Page::MeasSetup ? 15 : 14},
                                   Highlight::Before, Transmit::Send);
        EXPECT_THAT(lines(), ElementsAre(c.line)) << c.what;
    }
}

// A limit row goes out as one line with no query: "COMP:TOL:BIN n,lower,upper" for bins 1 to 9,
// and "COMP:SLIM lower,upper" for bin 10. Each side is written in its own unit, so {150000, 3}
// (1.5 Mohm) becomes "1500.00K". In percent mode no prefix is written.
TEST_F(ComparatorTest, ALimitPairIsOneUnansweredLineInItsUnits) {
    struct Case {
        const char* what;
        measure::Function function;
        CompMode mode;
        int bin;
        ComparatorLimits::Entry lower, upper;
        const char* line;
    };
    const Case cases[] = {
        {"pF",
         CsD,
         CompMode::Absolute,
         1,
         {10000000, 1},
         {20000000, 1},
         "COMP:TOL:BIN 1,100.000p,200.000p"},
        {"Mohm as Kohm",
         RX,
         CompMode::Absolute,
         3,
         {150000, 3},
         {200000, 2},
         "COMP:TOL:BIN 3,1500.00K,2.00000K"},
        {"KH as H",
         LsQ,
         CompMode::Sequential,
         2,
         {100000, 4},
         {50000000, 2},
         "COMP:TOL:BIN 2,1000.00,500.000m"},
        {"DCR",
         Dcr,
         CompMode::Absolute,
         9,
         {1000000, 1},
         {2000000, 2},
         "COMP:TOL:BIN 9,10.0000m,20.0000"},
        {"percent",
         CsD,
         CompMode::Percent,
         1,
         {-500000, 1},
         {500000, 1},
         "COMP:TOL:BIN 1,-5.00000,5.00000"},
        {"2nd row in ohm",
         CsRs,
         CompMode::Absolute,
         10,
         {100000, 1},
         {200000, 3},
         "COMP:SLIM 1.00000,2000.00K"},
        {"2nd row in degrees",
         ZThetaD,
         CompMode::Absolute,
         10,
         {-1000000, 1},
         {1000000, 1},
         "COMP:SLIM -10.0000,10.0000"},
        {"2nd row of Q",
         RsQ,
         CompMode::Sequential,
         10,
         {0, 1},
         {10000000000, 1},
         "COMP:SLIM 0.00000,100000"},
        {"2nd row in percent",
         CsRs,
         CompMode::Percent,
         10,
         {-100000, 1},
         {100000, 1},
         "COMP:SLIM -1.00000,1.00000"},
    };
    for (const Case& c : cases) {
        state().settings.function = c.function;
        state().comparator.mode = c.mode;
        setLimits(c.mode, c.bin, c.lower, c.upper);
        clearRecords();
        // The simulated clock measures the fixed wait that follows an unanswered line.
        const std::int64_t start = clock.nowMs();
        // Field bin + 18 is the upper limit of that bin, so the test edits the upper side and
        // sends the whole pair.
        comparator().ShowCompValue(c.upper.value, c.upper.unit, Field{c.bin + 18},
                                   Highlight::Before, Transmit::Send);
        EXPECT_THAT(lines(), ElementsAre(c.line)) << c.what;
        EXPECT_EQ(clock.nowMs() - start, 50) << c.what;
    }

    // With baud code 1 the wait after an unanswered line doubles to 100 ms. The link's recorded
    // last command is left as it was, since the line gets no answer.
    link.setBaudCode(1);
    clearRecords();
    const std::string lastCommand = link.state().LastCommand;
    const std::int64_t start = clock.nowMs();
    // Sends the second row's pair from the percent table directly, with no edit.
    comparator().SendLimitPair(10, "Per");
    EXPECT_EQ(clock.nowMs() - start, 100);
    EXPECT_EQ(link.state().LastCommand, lastCommand);
    EXPECT_THAT(lines(), ElementsAre("COMP:SLIM -1.00000,1.00000"));
}

// SetCompMode(2) selects percent and sends the mode with a query. It then sends each of the ten
// rows twice, bins 1 to 9 first and the second row last. That makes 1 + 18 + 2 lines, taken from
// the percent table. Trace: bin 4's upper 400000 is 4.00000.
TEST_F(ComparatorTest, SendingAModeSendsEveryRowTwiceInRowOrder) {
    for (int bin = 1; bin <= 10; ++bin) {
        setLimits(CompMode::Percent, bin, {-100000 * bin, 1}, {100000 * bin, 1});
    }
    setLimits(CompMode::Absolute, 1, {7, 1}, {8, 1});
    comparator().SetCompMode(2, Transmit::Send);

    std::vector<std::string> expected = {"COMP:MODE PER;:COMP:MODE?"};
    for (int bin = 1; bin <= 9; ++bin) {
        const std::string n = std::to_string(bin);
        const std::string line = "COMP:TOL:BIN " + n + ",-" + n + ".00000," + n + ".00000";
        expected.insert(expected.end(), {line, line});
    }
    expected.insert(expected.end(), 2, "COMP:SLIM -10.0000,10.0000");
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(state().comparator.mode, CompMode::Percent);
    EXPECT_EQ(control("BinSetupModeLab").text, " PER");
    EXPECT_EQ(control("BinMeasModeLab").text, " PER");
    EXPECT_EQ(control("BinSetupUpLab4").text, " 4.00000");

    // A redraw shows the other table and sends nothing; it was kept.
    clearRecords();
    // Mode 1 is absolute; a redraw shows that table and leaves the percent table in place. Bin 1's
    // lower 7 is 0.00007 and bin 4's upper is 0.
    comparator().SetCompMode(1, Transmit::RedrawOnly);
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_EQ(control("BinSetupLowLab1").text, " 0.00007");
    EXPECT_EQ(control("BinSetupUpLab4").text, " 0.00000");
    EXPECT_EQ(state().comparator.limits.get(CompMode::Percent, 4, true).value, 400000);
}

// Switching the comparator off sends the set-and-query line and shows OFF in orange on BIN MEAS.
// It also hides the pass/fail label on the enlarged view, and turning it back on undoes all of
// this.
TEST_F(ComparatorTest, TheComparatorSwitchShowsItsStateOnBinMeasAndEnlarge) {
    comparator().SetCompSwitch(CompSwitch::Comp, false);
    EXPECT_THAT(lines(), ElementsAre("COMP:STAT OFF;:COMP:STAT?"));
    EXPECT_FALSE(state().comparator.on);
    EXPECT_EQ(control("BinMeasCompLab").text, " OFF");
    EXPECT_EQ(control("BinSetupCompLab").text, " OFF");
    EXPECT_EQ(control("BinMeasMessage2").text, "OFF");
    EXPECT_EQ(control("BinMeasMessage2").fontColor, kOrange);
    EXPECT_FALSE(control("EnlaPassFailLab").visible);

    clearRecords();
    comparator().SetCompSwitch(CompSwitch::Comp, true);
    EXPECT_THAT(lines(), ElementsAre("COMP:STAT ON;:COMP:STAT?"));
    EXPECT_EQ(control("BinMeasMessage2").text, "");
    EXPECT_EQ(control("BinMeasMessage2").fontColor, kLime);
    EXPECT_TRUE(control("EnlaPassFailLab").visible);
}

// With AUX off the second-row labels, its counter and its unit picture turn grey. The stored
// second-row limits are still shown.
TEST_F(ComparatorTest, AuxOffGreysTheSecondRowAndItsCount) {
    state().settings.function = CsRs;
    setLimits(CompMode::Absolute, 10, {100000, 2}, {200000, 2});
    comparator().SetCompSwitch(CompSwitch::Aux, false);
    EXPECT_THAT(lines(), ElementsAre("COMP:AUX OFF;:COMP:AUX?"));
    EXPECT_FALSE(state().comparator.auxOn);
    EXPECT_EQ(control("BinSetupAuxLab").text, " OFF");
    EXPECT_EQ(control("BinMeasAuxLab").text, " OFF");
    EXPECT_EQ(control("BinCountAuxLab").text, " OFF");
    for (const char* label :
         {"BinSetupLab2nd", "BinSetupLowLab2nd", "BinSetupUpLab2nd", "BinCountLab2nd",
          "BinCountLowLab2nd", "BinCountUpLab2nd", "BinCountAuxLab"}) {
        EXPECT_EQ(control(label).fontColor, kGrey) << label;
    }
    EXPECT_EQ(control("BinSetupLowLab2nd").text, " 1.00000");
    EXPECT_EQ(control("BinSetupUpUnitIma2nd").picture, "ViewParaKohm_BG.bmp");

    clearRecords();
    comparator().SetCompSwitch(CompSwitch::Aux, true);
    EXPECT_THAT(lines(), ElementsAre("COMP:AUX ON;:COMP:AUX?"));
    EXPECT_EQ(control("BinCountAuxLab").text, " 0");
    EXPECT_EQ(control("BinSetupLab2nd").fontColor, kWhite);
    EXPECT_EQ(control("BinSetupUpLab2nd").fontColor, kLime);
    EXPECT_EQ(control("BinCountUpLab2nd").fontColor, kWhite);
    EXPECT_EQ(control("BinSetupUpUnitIma2nd").picture, "ViewParaKohm_B.bmp");
}

// SetBins(3) sends the bin count and repaints: labels of bins up to 3 are white or lime, the rest
// grey. Unit pictures switch to their unused forms, such as _NGray for the upper rows.
TEST_F(ComparatorTest, BinsInUseAreWhiteAndLimeTheOthersGrey) {
    comparator().SetBins(3);
    EXPECT_THAT(lines(), ElementsAre("COMP:BINS 3;:COMP:BINS?"));
    EXPECT_EQ(state().comparator.binCount, 3);
    EXPECT_EQ(control("BinSetupBinLab").text, "3-BINS");
    EXPECT_EQ(control("BinSetupBinLab3").fontColor, kWhite);
    EXPECT_EQ(control("BinCountUpLab3").fontColor, kWhite);
    EXPECT_EQ(control("BinSetupLowLab3").fontColor, kLime);
    for (const char* label : {"BinSetupBinLab4", "BinCountBinLab4", "BinCountLowLab4",
                              "BinCountUpLab4", "BinSetupLowLab4", "BinSetupUpLab9"}) {
        EXPECT_EQ(control(label).fontColor, kGrey) << label;
    }
    EXPECT_EQ(control("BinSetupUpUnitIma3").picture, "ViewParapF_NG.bmp");
    EXPECT_EQ(control("BinSetupLowUnitIma4").picture, "ViewParapF_BG.bmp");
    EXPECT_EQ(control("BinSetupLowUnitIma7").picture, "ViewParapF_NGray.bmp");
}

// Beep index 1 is sent as PASS, and open index 3 is sent as 10 (percent).
TEST_F(ComparatorTest, BeepAndOpenAreSentAsTheirWords) {
    comparator().SetBeep(1);
    comparator().SetOpen(3);
    EXPECT_THAT(lines(), ElementsAre("COMP:BEEP PASS;:COMP:BEEP?", "COMP:OPEN 10;:COMP:OPEN?"));
    EXPECT_EQ(state().comparator.beep, 1);
    EXPECT_EQ(control("BinSetupBeepLab").text, " PASS");
    EXPECT_EQ(state().comparator.openPercent, 3);
    EXPECT_EQ(control("BinSetupOpenLab").text, " 10 %");
}

// Open indices run Off, 2, 5, 10, 20 and 50 percent across two menu groups. Key 0 opens the group
// holding the value in force, marked _R. Keys 1 to 4 pick within the group, and key 5 moves to the
// next group, wrapping.
TEST_F(ComparatorTest, OpenMenuGroupsSelectTheValueInForce) {
    state().navigation.cursorField = Field{18};
    comparator().OpenMenu(0);
    EXPECT_THAT(labels(), ElementsAre("ViewOff_R.bmp", "View2Per_Y.bmp", "View5Per_Y.bmp",
                                      "View10Per_Y.bmp", "ViewMore1.bmp"));
    // Picking the value already in force sends nothing.
    comparator().OpenMenu(1);  // the value in force
    comparator().OpenMenu(5);
    EXPECT_THAT(labels(), ElementsAre("View20Per_Y.bmp", "View50Per_Y.bmp", "ViewParaFrame.bmp",
                                      "ViewParaFrame.bmp", "ViewMore2.bmp"));
    // Keys on empty frames do nothing.
    comparator().OpenMenu(3);  // empty
    comparator().OpenMenu(4);
    EXPECT_THAT(lines(), IsEmpty());

    // In the second group key 2 is 50 %, stored as open index 5.
    comparator().OpenMenu(2);
    EXPECT_THAT(lines(), ElementsAre("COMP:OPEN 50;:COMP:OPEN?"));
    EXPECT_EQ(state().comparator.openPercent, 5);
    EXPECT_EQ(control("BinSetupOpenLab").text, " 50 %");
    EXPECT_EQ(labels()[1], "View50Per_R.bmp");

    clearRecords();
    // From the last group key 5 wraps to group 1. Key 0 then returns to group 2, where 50 % sits,
    // without sending.
    comparator().OpenMenu(5);
    EXPECT_EQ(state().navigation.openGroup, 1);
    EXPECT_THAT(labels(), ElementsAre("ViewOff_Y.bmp", "View2Per_Y.bmp", "View5Per_Y.bmp",
                                      "View10Per_Y.bmp", "ViewMore1.bmp"));
    comparator().OpenMenu(0);
    EXPECT_EQ(state().navigation.openGroup, 2);
    EXPECT_THAT(lines(), IsEmpty());
}

// The bins menu has three groups: 1 to 4 bins, 5 to 8, then 9 and three empty frames. Key 5 steps
// through them and wraps to group 1.
TEST_F(ComparatorTest, BinsMenuCyclesThreeGroupsAndItsEmptyKeysDoNothing) {
    state().navigation.cursorField = Field{3};
    comparator().BinsMenu(0);
    EXPECT_THAT(labels(), ElementsAre("View1Bins_R.bmp", "View2Bins_Y.bmp", "View3Bins_Y.bmp",
                                      "View4Bins_Y.bmp", "ViewMore1.bmp"));
    comparator().BinsMenu(5);
    comparator().BinsMenu(5);
    EXPECT_THAT(labels(), ElementsAre("View9Bins_Y.bmp", "ViewParaFrame.bmp", "ViewParaFrame.bmp",
                                      "ViewParaFrame.bmp", "ViewMore3.bmp"));
    // Keys 2 to 4 in the third group are empty frames: no line, and the labels stay unchanged.
    for (int key : {2, 3, 4}) comparator().BinsMenu(key);
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_EQ(labels()[0], "View9Bins_Y.bmp");

    comparator().BinsMenu(1);
    EXPECT_THAT(lines(), ElementsAre("COMP:BINS 9;:COMP:BINS?"));
    EXPECT_EQ(state().comparator.binCount, 9);
    EXPECT_EQ(labels()[0], "View9Bins_R.bmp");

    clearRecords();
    comparator().BinsMenu(5);
    EXPECT_EQ(state().navigation.binsGroup, 1);
    EXPECT_EQ(labels()[0], "View1Bins_Y.bmp");
    EXPECT_THAT(lines(), IsEmpty());
}

// Delete resets only the side under the cursor to {0, unit 1}, then sends the whole row. The kept
// lower side is still written in nF and the cleared upper in pF.
TEST_F(ComparatorTest, DeleteClearsOnlyTheSideUnderTheCursor) {
    setLimits(CompMode::Absolute, 2, {100000, 2}, {200000, 2});
    state().comparator.binCount = 2;
    state().navigation.cursorField = Field{20};  // UPPER of bin 2
    comparator().EditLimitTable(LimitTableEdit::Delete);
    EXPECT_THAT(lines(), ElementsAre("COMP:TOL:BIN 2,1.00000n,0.00000p"));
    const ComparatorLimits::Entry upper =
        state().comparator.limits.get(CompMode::Absolute, 2, true);
    EXPECT_EQ(upper.value, 0);
    EXPECT_EQ(upper.unit, 1);
    EXPECT_EQ(state().comparator.limits.get(CompMode::Absolute, 2, false).value, 100000);
    EXPECT_EQ(control("BinSetupUpLab2").text, " 0.00000");
    EXPECT_EQ(control("BinSetupUpUnitIma2").picture, "ViewParapF_NG.bmp");
}

// DeleteLine clears the lower side, sends the row, then clears the upper side and sends again,
// giving two lines.
TEST_F(ComparatorTest, DeleteLineClearsTheLowerSideThenTheUpper) {
    setLimits(CompMode::Absolute, 2, {100000, 2}, {200000, 2});
    state().navigation.cursorField = Field{5};  // LOWER of bin 2
    comparator().EditLimitTable(LimitTableEdit::DeleteLine);
    EXPECT_THAT(lines(), ElementsAre("COMP:TOL:BIN 2,0.00000p,2.00000n",
                                     "COMP:TOL:BIN 2,0.00000p,0.00000p"));
    EXPECT_EQ(control("BinSetupLowLab2").text, " 0.00000");
    EXPECT_EQ(control("BinSetupUpLab2").text, " 0.00000");
}

// ClearTable asks first, and a "no" changes nothing and sends nothing.
TEST_F(ComparatorTest, ClearTableAsksFirstAndClearsOnlyTheCurrentMode) {
    for (int bin = 1; bin <= 10; ++bin) {
        setLimits(CompMode::Absolute, bin, {100000, 2}, {200000, 3});
        setLimits(CompMode::Percent, bin, {-100000, 1}, {100000, 1});
    }
    dialogs.questionAnswers = {false};
    comparator().EditLimitTable(LimitTableEdit::ClearTable);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "yesno");
    EXPECT_EQ(dialogs.shown[0].caption, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Sure you clear all table date ? ");
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_EQ(state().comparator.limits.get(CompMode::Absolute, 5, true).value, 200000);

    dialogs.questionAnswers = {true};
    // A "yes" resets every row of the current (absolute) mode to {0, unit 1}. It then sends the
    // mode line and each row twice, 21 lines in all, and leaves the percent table untouched.
    comparator().EditLimitTable(LimitTableEdit::ClearTable);
    const std::vector<std::string> sent = lines();
    ASSERT_EQ(sent.size(), 21u);
    EXPECT_EQ(sent.front(), "COMP:MODE ABS;:COMP:MODE?");
    EXPECT_EQ(sent[1], "COMP:TOL:BIN 1,0.00000p,0.00000p");
    EXPECT_EQ(sent.back(), "COMP:SLIM 0.00000,0.00000");
    for (int bin = 1; bin <= 10; ++bin) {
        for (bool upper : {false, true}) {
            const ComparatorLimits::Entry entry =
                state().comparator.limits.get(CompMode::Absolute, bin, upper);
            EXPECT_EQ(entry.value, 0);
            EXPECT_EQ(entry.unit, 1);
        }
    }
    EXPECT_EQ(state().comparator.limits.get(CompMode::Percent, 5, true).value, 100000);

    dialogs.shown.clear();
    clearRecords();
    state().comparator.mode = CompMode::Percent;
    // The no-message form skips the question and clears the mode in force, here percent, sending
    // the same 21 lines.
    comparator().EditLimitTable(LimitTableEdit::ClearTableNoMessage);
    EXPECT_THAT(dialogs.shown, IsEmpty());
    EXPECT_EQ(lines().size(), 21u);
    EXPECT_EQ(state().comparator.limits.get(CompMode::Percent, 5, true).value, 0);
}

}  // namespace
}  // namespace kvx::panel
