/*
 * Drives the soft-key strip through OperationsFixture. Each test puts the cursor on a field of a
 * page and draws that field's labels, then presses soft keys or keypad keys. It checks the page,
 * the settings, the lines the simulated instrument received since clearRecords(), the label
 * pictures and the dialogs. In the label names, a suffix of "_R" marks the choice in force and
 * "_Y" the others. The log tests also read the file the live log writes into the fixture's folder.
 */
#include "panel/SoftKeys.h"

#include "tests/link/LinkFixture.h"
#include "tests/panel/OperationsFixture.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>

namespace kvx::panel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The picture an unlabelled soft key shows.
constexpr const char* kEmpty = "ViewParaFrame.bmp";

class SoftKeysTest : public OperationsFixture {
  protected:
    // The cursor on `field` of `page`, its labels drawn.
    void onField(Page page, int field) {
        state().page.set(page);
        state().navigation.cursorField = Field{field};
        operations.SoftKeyDispatch(0);
    }
    // Soft keys 1 to 5 map onto consecutive Key values from Soft1; for example, key 3 becomes
    // Soft1 + 2.
    void softKey(int key) { press(static_cast<Key>(static_cast<int>(Key::Soft1) + key - 1)); }
};

TEST_F(SoftKeysTest, TitleKeysSwitchPages) {
    struct Case {
        Page from;
        int key;
        Page to;
    };
    const Case cases[] = {
        {Page::MeasDisplay, 1, Page::MeasSetup}, {Page::MeasDisplay, 5, Page::BinMeas},
        {Page::MeasSetup, 1, Page::MeasDisplay}, {Page::BinMeas, 1, Page::MeasDisplay},
        {Page::BinMeas, 2, Page::MeasSetup},     {Page::BinMeas, 3, Page::BinSetup},
        {Page::BinMeas, 4, Page::BinCount},      {Page::BinSetup, 3, Page::BinMeas},
        {Page::BinSetup, 4, Page::BinCount},     {Page::BinCount, 3, Page::BinSetup},
        {Page::BinCount, 4, Page::BinMeas},
    };
    for (const Case& c : cases) {
        state().page.set(c.from);
        // The labels are not drawn first here: on the title field a key switches the page straight
        // from the state set just above.
        state().navigation.cursorField = kTitleField;
        softKey(c.key);
        EXPECT_EQ(state().page, c.to) << static_cast<int>(c.from) << " key " << c.key;
    }
}

// Entering BIN SETUP sends the page first and the comparator mode third, then twenty more lines
// for the table: 3 + 20 = 23 in all. The second line is not checked.
TEST_F(SoftKeysTest, EnteringBinSetupSendsTheComparatorModeAndItsTable) {
    onField(Page::BinMeas, 0);
    clearRecords();
    softKey(3);
    const std::vector<std::string> sent = lines();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "DISP:PAGE BSET");
    EXPECT_EQ(sent[2], "COMP:MODE ABS;:COMP:MODE?");
    EXPECT_EQ(sent.size(), 3u + 20u);
}

// On MEAS SETUP's title, only key 1 is labelled; the other four must neither change the page nor
// send anything.
TEST_F(SoftKeysTest, MeasSetupTitleKeysTwoToFiveAreEmptyAndDoNothing) {
    onField(Page::MeasSetup, 0);
    EXPECT_THAT(labels(), ElementsAre("ViewMeasDisplay.bmp", kEmpty, kEmpty, kEmpty, kEmpty));
    clearRecords();
    for (int key = 2; key <= 5; ++key) softKey(key);
    EXPECT_EQ(state().page, Page::MeasSetup);
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(SoftKeysTest, TheRunningLogKeepsThePageAndSaysSo) {
    onField(Page::MeasDisplay, 0);
    // The flag is set directly rather than through the log key, so no log file is opened. Each of
    // the five presses gives one warning, and the flag is cleared again at the end.
    state().settings.logRunning = true;
    for (int key = 1; key <= 5; ++key) softKey(key);
    EXPECT_EQ(state().page, Page::MeasDisplay);
    EXPECT_EQ(dialogs.warnings().size(), 5u);
    EXPECT_EQ(dialogs.warnings().front(), "Must stop log before switching page !");
    state().settings.logRunning = false;
}

TEST_F(SoftKeysTest, NothingWhileTheLinkIsDown) {
    onField(Page::MeasSetup, 10);
    // Field 10 is TRIG, where key 4 selects BUS; with the link marked down, the trigger must stay
    // Internal and nothing may be sent.
    link::LinkStateAccess::of(link).LinkConnected = false;
    clearRecords();
    softKey(4);
    EXPECT_EQ(state().settings.triggerSource, measure::TriggerSource::Internal);
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(SoftKeysTest, FunctionMenuCyclesItsGroupsAndSendsOnlyANewFunction) {
    onField(Page::MeasSetup, 1);
    EXPECT_THAT(labels(), ElementsAre("ViewCs_Rs_Y.bmp", "ViewCs_D_R.bmp", "ViewCp_Rp_Y.bmp",
                                      "ViewCp_D_Y.bmp", "ViewMore1.bmp"));
    clearRecords();
    // Cs-D is already the function, so choosing it sends nothing. The four presses of key 5 after
    // it bring the strip round to the first group again, so the menu cycles through four groups.
    softKey(2);  // Cs-D is in force
    for (int group = 2; group <= 5; ++group) softKey(5);
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_THAT(labels(), ElementsAre("ViewCs_Rs_Y.bmp", "ViewCs_D_R.bmp", "ViewCp_Rp_Y.bmp",
                                      "ViewCp_D_Y.bmp", "ViewMore1.bmp"));
    softKey(5);
    EXPECT_THAT(labels(), ElementsAre("ViewLp_Rp_Y.bmp", "ViewLp_Q_Y.bmp", "ViewLs_Rs_Y.bmp",
                                      "ViewLs_Q_Y.bmp", "ViewMore2.bmp"));
    softKey(3);
    // Choosing a new function sends it, marks its own label as the one in force, and redraws the
    // limit unit pictures on the BIN SETUP and BIN COUNT pages in henry units.
    EXPECT_EQ(state().settings.function, measure::Function::LsRs);
    EXPECT_EQ(lines().front(), "FUNC Ls-Rs;:FUNC?");
    EXPECT_EQ(labels()[2], "ViewLs_Rs_R.bmp");
    // The limits are shown in the new family's units wherever they appear.
    EXPECT_EQ(control("BinSetupLowUnitIma1").picture, "ViewParauH_B.bmp");
    EXPECT_EQ(control("BinCountUpUnitIma1").picture, "ViewParauH_BW.bmp");
}

TEST_F(SoftKeysTest, ANewFunctionOnBinSetupClearsTheLimitsUnasked) {
    // A stored upper limit on the second row, which choosing a new function from BIN SETUP's
    // function field must reset to zero without asking through a dialog.
    state().comparator.limits.set(measure::CompMode::Absolute, 2, true, {12345, 2});
    onField(Page::BinSetup, 16);
    softKey(1);
    EXPECT_EQ(state().comparator.limits.get(measure::CompMode::Absolute, 2, true).value, 0);
    EXPECT_THAT(dialogs.shown, IsEmpty());
}

TEST_F(SoftKeysTest, RangeIncrFromAutoAtTheTopFixesTheRangeThenStops) {
    // Auto on range 8, the top range: Incr fixes the range at 8 instead of going higher.
    state().settings.range = {RangeMode::Auto, 8};
    onField(Page::MeasDisplay, 5);
    clearRecords();
    softKey(4);
    EXPECT_EQ(state().settings.range, (RangeSetting{RangeMode::Fixed, 8}));
    EXPECT_THAT(lines(), ElementsAre("FUNC:IMP:RANG 8;:FUNC:IMP:RANG?"));
    EXPECT_EQ(labels()[3], "ViewIncr_R.bmp");
    clearRecords();
    // Once fixed at the top, Incr sends nothing; the label drawn by onField shows "_Y", and the
    // press leaves it unchanged.
    onField(Page::MeasDisplay, 5);
    softKey(4);
    EXPECT_EQ(state().settings.range, (RangeSetting{RangeMode::Fixed, 8}));
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_EQ(labels()[3], "ViewIncr_Y.bmp");  // not redrawn
}

TEST_F(SoftKeysTest, AverageDoublesUpTo256AndHalvesDownTo1) {
    struct Case {
        int from;
        int key;
        int to;
        const char* line;
    };
    // Key 1 doubles and key 2 halves, both clamped to 1..256: 200 doubles to 400 and is capped at
    // 256, and 5 halves to 2 because the division is integral. A value already at its end sends
    // nothing.
    const Case cases[] = {{128, 1, 256, "APER 256;:APER:AVG?"},
                          {200, 1, 256, "APER 256;:APER:AVG?"},
                          {256, 1, 256, nullptr},
                          {5, 2, 2, "APER 2;:APER:AVG?"},
                          {1, 2, 1, nullptr}};
    for (const Case& c : cases) {
        state().settings.average = c.from;
        onField(Page::MeasSetup, 12);
        clearRecords();
        softKey(c.key);
        EXPECT_EQ(state().settings.average, c.to) << c.from;
        if (c.line == nullptr) {
            EXPECT_THAT(lines(), IsEmpty()) << c.from;
        } else {
            EXPECT_THAT(lines(), ElementsAre(c.line)) << c.from;
        }
    }
}

TEST_F(SoftKeysTest, ChoiceMenusSelectTheValueInForceAndApplyOnlyRealKeys) {
    onField(Page::MeasSetup, 10);  // TRIG
    EXPECT_THAT(labels(), ElementsAre("ViewInt_R.bmp", "ViewMan_Y.bmp", "ViewExt_Y.bmp",
                                      "ViewBus_Y.bmp", kEmpty));
    clearRecords();
    // Key 5 is unlabelled in the trigger menu, so pressing it sends nothing; key 4 applies BUS and
    // moves the "_R" mark to its label.
    softKey(5);
    EXPECT_THAT(lines(), IsEmpty());
    softKey(4);
    EXPECT_THAT(lines(), ElementsAre("TRIG:SOUR BUS;:TRIG:SOUR?"));
    EXPECT_THAT(labels(), ElementsAre("ViewInt_Y.bmp", "ViewMan_Y.bmp", "ViewExt_Y.bmp",
                                      "ViewBus_R.bmp", kEmpty));

    // Source resistance shows 100 ohm in force and only three labelled keys.
    onField(Page::MeasSetup, 4);  // SRC RES
    EXPECT_THAT(labels(), ElementsAre("View30ohm_Y.bmp", "View50ohm_Y.bmp", "View100ohm_R.bmp",
                                      kEmpty, kEmpty));
}

TEST_F(SoftKeysTest, AuxKeysDoNothingWhileTheComparatorIsOff) {
    // Aux stays on as it was, even though key 1 would switch it, because the comparator is off.
    state().comparator.on = false;
    onField(Page::BinMeas, 9);
    clearRecords();
    softKey(1);
    EXPECT_TRUE(state().comparator.auxOn);
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(SoftKeysTest, ModeAndBeepSendOnEveryCall) {
    onField(Page::BinSetup, 17);
    clearRecords();
    // On the beep field, drawing the labels alone sends the beep setting, every time it is called.
    operations.SoftKeyDispatch(0);
    EXPECT_THAT(lines(), ElementsAre("COMP:BEEP OFF;:COMP:BEEP?"));

    onField(Page::BinSetup, 2);
    clearRecords();
    operations.SoftKeyDispatch(0);  // a redraw: the table shown again, nothing sent
    EXPECT_THAT(lines(), IsEmpty());
    // Choosing Percent sends the mode and then the twenty table lines: 1 + 20 = 21.
    softKey(2);
    EXPECT_EQ(lines().front(), "COMP:MODE PER;:COMP:MODE?");
    EXPECT_EQ(lines().size(), 21u);
    EXPECT_EQ(state().comparator.mode, measure::CompMode::Percent);
}

TEST_F(SoftKeysTest, CountKeysFollowTheCountingState) {
    onField(Page::BinCount, 1);
    EXPECT_THAT(labels(), ElementsAre("ViewCountOn_Y.bmp", "ViewCountOff_R.bmp", kEmpty, kEmpty,
                                      "ViewResetCount.bmp"));
    // RESET COUNT does nothing while counting is off, not even open a dialog. Turning counting on
    // starts polling and shows a zero count; turning it off stops polling.
    softKey(5);  // no reset while counting is off
    EXPECT_THAT(dialogs.shown, IsEmpty());
    softKey(1);
    EXPECT_TRUE(state().counting.on);
    EXPECT_TRUE(polling());
    EXPECT_EQ(control("BinCountResultLab1").text, " 0");
    softKey(2);
    EXPECT_FALSE(state().counting.on);
    EXPECT_FALSE(polling());
}

TEST_F(SoftKeysTest, UnitKeysEndAnEntry) {
    onField(Page::MeasDisplay, 2);
    // Typing "2.5" on the frequency field replaces the strip with unit keys. Key 4 is unlabelled
    // and leaves the entry open; key 2 (kHz) ends it, sends 2.5 kHz, and restores the Incr and
    // Decl labels.
    press(Key::Digit2);
    press(Key::Dot);
    press(Key::Digit5);
    EXPECT_THAT(labels(), ElementsAre("ViewHz_Y.bmp", "ViewkHz_Y.bmp", kEmpty, kEmpty, kEmpty));
    clearRecords();
    softKey(4);  // unlabelled: nothing
    EXPECT_TRUE(state().entry.inProgress);
    softKey(2);
    EXPECT_FALSE(state().entry.inProgress);
    EXPECT_THAT(lines(), ElementsAre("FREQ 2.500K;:FREQ?"));
    EXPECT_THAT(labels(), ElementsAre("ViewIncr_Y.bmp", "ViewDecl_Y.bmp", kEmpty, kEmpty, kEmpty));

    onField(Page::BinSetup, 4);
    for (Key key : {Key::Digit1, Key::Digit5, Key::Digit0, Key::Digit0}) press(key);
    EXPECT_THAT(labels(), ElementsAre("ViewpF_Y.bmp", "ViewnF_Y.bmp", "ViewuF_Y.bmp",
                                      "ViewmF_Y.bmp", kEmpty));
    clearRecords();
    // 1500 typed with the pF key goes out as 1.5 nF, and the lower-limit label shows the value in
    // nF.
    softKey(1);
    EXPECT_THAT(lines(), ElementsAre("COMP:TOL:BIN 1,1.50000n,0.00000p"));
    EXPECT_EQ(control("BinSetupLowLab1").text, " 1.50000");
}

// A D secondary has no unit: the strip shows no unit labels, and every soft
// key ends the entry as ENTER does.
TEST_F(SoftKeysTest, EveryKeyEndsALimitEntryWithoutUnits) {
    // With Cs-D, the second row's limit on field 13 is in D, which has no unit.
    state().settings.function = measure::Function::CsD;
    const auto typeSeven = [this] {
        onField(Page::BinSetup, 13);  // LOWER of the 2nd row
        press(Key::Digit7);
        EXPECT_THAT(labels(), ElementsAre(kEmpty, kEmpty, kEmpty, kEmpty, kEmpty));
        clearRecords();
    };
    typeSeven();
    press(Key::Enter);
    // What ENTER sends is the reference each of the five soft keys must reproduce exactly, and
    // each must restore the table-editing labels.
    const std::vector<std::string> byEnter = lines();
    ASSERT_FALSE(byEnter.empty());
    for (int key = 1; key <= 5; ++key) {
        typeSeven();
        softKey(key);
        EXPECT_FALSE(state().entry.inProgress) << key;
        EXPECT_EQ(lines(), byEnter) << key;
        EXPECT_THAT(labels(), ElementsAre("ViewDelete_Y.bmp", kEmpty, "ViewDeleteLine_Y.bmp",
                                          kEmpty, "ViewClearTable_Y.bmp"))
            << key;
    }
}

TEST_F(SoftKeysTest, TypedValuesReachTheInstrumentInTheirUnit) {
    struct Case {
        const char* label;
        Page page;
        int field;
        measure::Function function;
        measure::CompMode mode;
        const char* typed;
        int unitKey;  // 0: ENTER
        std::vector<std::string> lines;
    };
    const auto absolute = measure::CompMode::Absolute;
    // The delay is taken in whole seconds, so 0.4 goes out as 0. Averaging is capped at 256. A
    // level below its range goes out as 10.00m. 5000000 µH becomes 5 H. 2000 of the fourth unit
    // key is clamped to 100 mF, and 2500 percent to 1000.
    const Case cases[] = {
        {"delay in seconds",
         Page::MeasSetup,
         7,
         measure::Function::CsD,
         absolute,
         "2",
         2,
         {"TRIG:DLY 2.000", "TRIG:DLY?"}},
        {"seconds taken whole",
         Page::MeasSetup,
         7,
         measure::Function::CsD,
         absolute,
         "0.4",
         2,
         {"TRIG:DLY 0.000", "TRIG:DLY?"}},
        {"averaging capped",
         Page::MeasSetup,
         12,
         measure::Function::CsD,
         absolute,
         "300",
         0,
         {"APER 256;:APER:AVG?"}},
        {"level below its range",
         Page::MeasDisplay,
         3,
         measure::Function::CsD,
         absolute,
         "0.05",
         1,
         {"LEV:VOLT 10.00m;:VOLT?"}},
        {"microhenry scaled up to henry",
         Page::BinSetup,
         4,
         measure::Function::LsRs,
         absolute,
         "5000000",
         1,
         {"COMP:TOL:BIN 1,5.00000,0.00000u"}},
        {"millifarad clamped",
         Page::BinSetup,
         4,
         measure::Function::CsD,
         absolute,
         "2000",
         4,
         {"COMP:TOL:BIN 1,100.000m,0.00000p"}},
        {"percent clamped",
         Page::BinSetup,
         4,
         measure::Function::CsD,
         measure::CompMode::Percent,
         "2500",
         0,
         {"COMP:TOL:BIN 1,1000.00,0.00000"}},
    };
    for (const Case& c : cases) {
        state().settings.function = c.function;
        state().comparator.mode = c.mode;
        onField(c.page, c.field);
        // Each typed character becomes a key press: '.' becomes Dot and a digit d becomes Digit0 +
        // d.
        for (const char* typed = c.typed; *typed != '\0'; ++typed) {
            press(*typed == '.' ? Key::Dot
                                : static_cast<Key>(static_cast<int>(Key::Digit0) + (*typed - '0')));
        }
        clearRecords();
        if (c.unitKey == 0) {
            press(Key::Enter);
        } else {
            softKey(c.unitKey);
        }
        EXPECT_EQ(lines(), c.lines) << c.label;
        EXPECT_FALSE(state().entry.inProgress) << c.label;
    }
    // The last delay the cases set was the 0.4 taken as 0 seconds, so this label shows zero.
    EXPECT_EQ(control("MeasSetupDelayLab").text, " 0 mS");
}

// The one file the live log wrote into the fixture's folder.
std::string OnlyLogFile(const QTemporaryDir& folder) {
    // Returns an empty string unless the folder holds exactly one file that opens for reading, so
    // the content checks fail when no log, or more than one, was written.
    const QStringList names = QDir(folder.path()).entryList(QDir::Files);
    if (names.size() != 1) return {};
    QFile file(QDir(folder.path()).filePath(names.front()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

TEST_F(SoftKeysTest, TheLogKeyStartsAndStopsTheLiveLog) {
    onField(Page::MeasDisplay, 4);
    EXPECT_EQ(labels()[0], "ViewStartLog.bmp");
    softKey(1);
    EXPECT_TRUE(state().settings.logRunning);
    EXPECT_EQ(labels()[0], "ViewStopLog_Y.bmp");
    EXPECT_EQ(control("MeasDispLogLab").text, " 0");
    // Each completed cycle counts once, so two calls show " 2".
    operations.LogCycleComplete();
    operations.LogCycleComplete();
    EXPECT_EQ(control("MeasDispLogLab").text, " 2");

    softKey(1);
    EXPECT_FALSE(state().settings.logRunning);
    EXPECT_EQ(labels()[0], "ViewStartLog.bmp");
    EXPECT_EQ(control("MeasDispLogLab").text, " OFF");
    const std::string log = OnlyLogFile(logFolder);
    // The finished log contains the display-setup header and ends with the END marker that
    // stopping writes.
    EXPECT_THAT(log, ::testing::HasSubstr("**********Meas_Display_Setup**********\n"));
    EXPECT_THAT(log, ::testing::EndsWith("**********END**********\n"));
}

TEST_F(SoftKeysTest, PowerOffEndsARunningLog) {
    onField(Page::MeasDisplay, 4);
    softKey(1);
    // Switching off while the log runs stops it and writes the END marker just as the log key
    // does.
    press(Key::Power);
    EXPECT_FALSE(state().settings.logRunning);
    EXPECT_THAT(OnlyLogFile(logFolder), ::testing::EndsWith("**********END**********\n"));
}

TEST_F(SoftKeysTest, EscWithoutAnEntryReturnsToTheTitle) {
    onField(Page::MeasSetup, 7);
    // With no entry in progress, Esc puts the cursor back on the title and redraws the title
    // labels.
    press(Key::Esc);
    EXPECT_EQ(state().navigation.cursorField, kTitleField);
    EXPECT_EQ(labels()[0], "ViewMeasDisplay.bmp");
}

}  // namespace
}  // namespace kvx::panel::test
