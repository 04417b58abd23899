/*
 * Tests the panel's measurement-setup operations against a simulated instrument, checking the
 * command lines sent, the texts and pictures drawn on the screen controls, and the panel state
 * afterwards. Each test runs on the operations fixture, which records every line the port sends
 * and every control the screen draws; clearRecords empties those records so that a test sees only
 * the traffic that follows. Table-driven cases cover frequency, level, range, function, trigger,
 * speed, bias, delay, averaging, source resistance, ALC and auto LCZ. The last group covers the
 * power-on sequence and the save and restore of settings when the panel leaves and re-enters the
 * main view.
 */
#include "panel/MeasurementSetup.h"

#include "tests/panel/OperationsFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace kvx::panel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Font colour that the DCR test expects on the fields DCR has no use for.
constexpr std::uint32_t kGrey = 0x808080;

// Compared as an exact string against the recorded warnings, so it must match the panel's message
// character for character.
const std::string kAlcRefused = "''ALC'' can not be turend for over level !";

// Adds to the shared operations fixture the helpers these tests repeat: switching model, filtering
// out other parts' lines, and reading one field on all three pages.
class MeasurementSetupTest : public test::OperationsFixture {
  protected:
    // Every test reaches MeasurementSetup through the fixture's operations object, so it shares
    // the same panel state, port and screen.
    MeasurementSetup& setup() { return operations.setup(); }

    // The connected instrument becomes another model of the series.
    void useModel(const char* name) {
        port.instrument().setModel(*sim::FindSimulatedModel(name));
        // A failed ASSERT here returns from this helper only; the calling test carries on but is
        // already marked as failed.
        ASSERT_TRUE(instrument.Identify());
        // Identification sends traffic of its own, so the records are emptied and each test sees
        // only the lines its own calls send.
        clearRecords();
    }

    // The lines this part sends: those of the monitors and the comparator,
    // which some operations call on, are left out.
    std::vector<std::string> setupLines() const {
        std::vector<std::string> own;
        for (const std::string& line : lines()) {
            // The check is on the prefix alone, so any line that starts with these commands is
            // dropped, whichever part of the panel sent it.
            if (line.starts_with("FUNC:MON") || line.starts_with("COMP:")) continue;
            own.push_back(line);
        }
        return own;
    }

    std::string text(const std::string& name) const { return control(name).text; }
    std::vector<std::string> texts(const std::string& field) const {
        // The same field read from the MeasDisp, MeasSetup and BinMeas pages, in that order, so
        // one matcher can check all three copies.
        return {text("MeasDisp" + field), text("MeasSetup" + field), text("BinMeas" + field)};
    }
};

// --- frequency ------------------------------------------------------------

TEST_F(MeasurementSetupTest, EveryFrequencyStepIsShownSentAndConfirmedOnce) {
    // The KVX-4300 is used because the table reaches steps 12 and 13, which the tests below show
    // only that model walks to.
    useModel("KVX-4300");
    // Step 7 is set first so the last check can show that SetFrequencyStep leaves this field
    // unchanged.
    state().setup.frequencyStep = 7;
    const struct {
        int step;
        const char* shown;
        const char* line;
    } cases[] = {
        {1, " 10.00  Hz", "FREQ 10.00;:FREQ?"},   {2, " 50.00  Hz", "FREQ 50.00;:FREQ?"},
        {3, " 60.00  Hz", "FREQ 60.00;:FREQ?"},   {4, " 100.0  Hz", "FREQ 100.0;:FREQ?"},
        {5, " 120.0  Hz", "FREQ 120.0;:FREQ?"},   {6, " 1.000 kHz", "FREQ 1.000K;:FREQ?"},
        {7, " 10.00 kHz", "FREQ 10.00K;:FREQ?"},  {8, " 20.00 kHz", "FREQ 20.00K;:FREQ?"},
        {9, " 40.00 kHz", "FREQ 40.00K;:FREQ?"},  {10, " 50.00 kHz", "FREQ 50.00K;:FREQ?"},
        {11, " 100.0 kHz", "FREQ 100.0K;:FREQ?"}, {12, " 200.0 kHz", "FREQ 200.0K;:FREQ?"},
        {13, " 300.0 kHz", "FREQ 300.0K;:FREQ?"}, {14, " 2.000 kHz", "FREQ 2.000K;:FREQ?"},
    };
    for (const auto& c : cases) {
        // Cleared on each pass so that ElementsAre sees only the single line for this step.
        clearRecords();
        setup().SetFrequencyStep(c.step);
        // One line: the first answer confirmed it.
        EXPECT_THAT(lines(), ElementsAre(c.line)) << c.step;
        EXPECT_THAT(texts("FreqLab"), ElementsAre(c.shown, c.shown, c.shown)) << c.step;
    }
    EXPECT_EQ(state().setup.frequencyStep, 7);  // a step number leaves the INCR position alone
}

// Steps visited by INCR from step 1 to the top, then by DECL back to step 1.
std::vector<int> WalkUpAndDown(MeasurementSetup& setup, PanelState& state) {
    std::vector<int> visited;
    // The start step is not pushed, so the list begins with the first step Incr reached; Decl
    // stops when it returns false, which leaves step 1 as the last entry.
    state.setup.frequencyStep = 1;
    while (setup.FrequencyIncr()) visited.push_back(state.setup.frequencyStep);
    while (setup.FrequencyDecl()) visited.push_back(state.setup.frequencyStep);
    return visited;
}

// In each model's walk the highest number reached is its top step. The KVX-4002 goes from step 6
// (1 kHz) to step 14 (2 kHz) and back, so step 14 comes between 6 and its top in that order.
TEST_F(MeasurementSetupTest, IncrAndDeclFollowTheModelsStepOrder) {
    const struct {
        const char* model;
        std::vector<int> walk;
    } cases[] = {
        {"KVX-4002", {2, 3, 4, 5, 6, 14, 6, 5, 4, 3, 2, 1}},
        {"KVX-4020", {2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"KVX-4100", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"KVX-4300",
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        useModel(c.model);
        EXPECT_THAT(WalkUpAndDown(setup(), state()), ElementsAreArray(c.walk)) << c.model;
    }
}

TEST_F(MeasurementSetupTest, AfterPowerOnIncrGivesTwentyKiloHertzAndDeclOneKiloHertz) {
    // Step 7 (10 kHz) is the power-on step, so Incr goes to step 8 (20 kHz) and Decl to step 6 (1
    // kHz).
    EXPECT_EQ(state().setup.frequencyStep, 7);
    EXPECT_TRUE(setup().FrequencyIncr());
    EXPECT_THAT(lines(), ElementsAre("FREQ 20.00K;:FREQ?"));

    // Incr moved the step to 8, so it is put back at 7 before Decl is checked from the same start.
    state().setup.frequencyStep = 7;
    clearRecords();
    EXPECT_TRUE(setup().FrequencyDecl());
    EXPECT_THAT(lines(), ElementsAre("FREQ 1.000K;:FREQ?"));
}

TEST_F(MeasurementSetupTest, OnTheKvx4002IncrFromPowerOnDoesNothingAndTopStops) {
    useModel("KVX-4002");
    state().setup.frequencyStep = 7;  // 10 kHz is above its top
    // Incr returns false and sends no line when the current step is not in the model's order.
    EXPECT_FALSE(setup().FrequencyIncr());
    EXPECT_THAT(lines(), IsEmpty());
    // From step 7, Decl goes to step 6 (1 kHz), the nearest step below it that the KVX-4002 has.
    EXPECT_TRUE(setup().FrequencyDecl());
    EXPECT_THAT(lines(), ElementsAre("FREQ 1.000K;:FREQ?"));
    EXPECT_TRUE(setup().FrequencyIncr());
    EXPECT_EQ(state().setup.frequencyStep, 14);
    // Step 14 is the KVX-4002's top, so this Incr fails. The records were not cleared, so both
    // earlier lines are still there.
    EXPECT_FALSE(setup().FrequencyIncr());
    EXPECT_THAT(lines(), ElementsAre("FREQ 1.000K;:FREQ?", "FREQ 2.000K;:FREQ?"));
}

// The value is in hundredths of a hertz: 150000 is 1500.00 Hz, shown as 1.500 kHz. The step
// becomes the highest one at or below the value, so 123.45 Hz gives step 5 (120 Hz) and 15 kHz on
// the KVX-4020 gives step 7 (10 kHz). A zero entry gives the bottom step with the Hz key and the
// model's top step with the kHz key. On the KVX-4300, typed values above 200 kHz stop at 200 kHz
// (step 12), while zero with kHz reaches 300 kHz (step 13).
TEST_F(MeasurementSetupTest, TypedFrequenciesAreClampedAndSetTheStep) {
    const struct {
        const char* model;
        long long centiHz;
        bool kHz;  // the unit key the entry ended with
        const char* shown;
        const char* line;
        int step;
    } cases[] = {
        {"KVX-4100", 150000, true, " 1.500 kHz", "FREQ 1.500K;:FREQ?", 6},
        {"KVX-4100", 12345, false, " 123.5  Hz", "FREQ 123.5;:FREQ?", 5},
        {"KVX-4100", 5, false, " 10.00  Hz", "FREQ 10.00;:FREQ?", 1},  // never a step number
        {"KVX-4100", 14, true, " 10.00  Hz", "FREQ 10.00;:FREQ?", 1},
        {"KVX-4100", 0, false, " 10.00  Hz", "FREQ 10.00;:FREQ?", 1},
        {"KVX-4100", 0, true, " 100.0 kHz", "FREQ 100.0K;:FREQ?", 11},
        {"KVX-4100", 20000000, true, " 100.0 kHz", "FREQ 100.0K;:FREQ?", 11},
        {"KVX-4100", 5000000000LL, true, " 100.0 kHz", "FREQ 100.0K;:FREQ?", 11},
        {"KVX-4300", 30000000, true, " 200.0 kHz", "FREQ 200.0K;:FREQ?", 12},
        {"KVX-4300", 25000000, true, " 200.0 kHz", "FREQ 200.0K;:FREQ?", 12},
        {"KVX-4300", 0, true, " 300.0 kHz", "FREQ 300.0K;:FREQ?", 13},
        {"KVX-4002", 10000000, true, " 2.000 kHz", "FREQ 2.000K;:FREQ?", 14},
        {"KVX-4002", 150000, true, " 1.500 kHz", "FREQ 1.500K;:FREQ?", 6},
        {"KVX-4020", 1500000, true, " 15.00 kHz", "FREQ 15.00K;:FREQ?", 7},
        {"KVX-4020", 4500000, true, " 20.00 kHz", "FREQ 20.00K;:FREQ?", 8},
    };
    for (const auto& c : cases) {
        useModel(c.model);
        // The unit key only changes how a zero entry is read; in the rows shown, every other value
        // is taken as hundredths of a hertz whichever key ended it.
        state().entry.frequencyKHz = c.kHz;
        setup().SetFrequencyValue(c.centiHz);
        EXPECT_THAT(lines(), ElementsAre(c.line)) << c.model << " " << c.centiHz;
        EXPECT_THAT(texts("FreqLab"), ElementsAre(c.shown, c.shown, c.shown)) << c.centiHz;
        EXPECT_EQ(state().setup.frequencyStep, c.step) << c.model << " " << c.centiHz;
    }
}

TEST_F(MeasurementSetupTest, TypedOneAndAHalfKiloHertzLeavesIncrPointingAtTen) {
    // 1.5 kHz sets step 6 (1 kHz) as the nearest step below, so Incr moves to step 7 (10 kHz) and
    // not to a value 1.5 kHz above.
    setup().SetFrequencyValue(150000);
    clearRecords();
    EXPECT_TRUE(setup().FrequencyIncr());
    EXPECT_THAT(lines(), ElementsAre("FREQ 10.00K;:FREQ?"));
}

// Values that round up into the next unit are answered in it: the setting
// is still confirmed by the first answer.
TEST_F(MeasurementSetupTest, BandEdgesConfirmAtTheFirstAnswer) {
    // 99995 is 999.95 Hz, which rounds to 1000.0 Hz and is written as 1.000K. The two larger
    // values do the same at the 10 kHz and 100 kHz boundaries. One recorded line per value shows
    // that no second query was needed.
    for (const long long centiHz : {99995LL, 999950LL, 9999950LL}) {
        clearRecords();
        setup().SetFrequencyValue(centiHz);
        EXPECT_EQ(lines().size(), 1u) << centiHz;
    }
    clearRecords();
    setup().SetLevelValue(99995, Transmit::Send);  // 999.95 mV
    EXPECT_EQ(lines().size(), 1u);
    // The instrument holds 1.0 V, so the 999.95 mV entry was rounded up into volts before it was
    // sent.
    EXPECT_DOUBLE_EQ(port.instrument().settings().levelVolt, 1.0);
}

// --- level ----------------------------------------------------------------

TEST_F(MeasurementSetupTest, LevelsAreShownSentAndSetTheStep) {
    // A voltage code counts hundred-thousandths of a volt: 150000 is 1.50 V and 1000 is 10.00 mV.
    // In these rows voltages run from 10.00 mV (step 1) to 2.00 V (step 7), and currents from
    // 100.0 uA (step 1) to 20.00 mA (step 6). Values outside that span, including zero and
    // negative codes, are drawn and sent at the nearest end. Current is sent in milliamps with two
    // decimals, so 123.5 uA goes out as 0.12m and keeps step 1.
    const struct {
        bool current;
        bool microAmpEntry;
        long long code;
        const char* shown;
        const char* line;
        int step;
    } cases[] = {
        {false, false, 50000, " 500.0 mV", "LEV:VOLT 500.0m;:VOLT?", 4},
        {false, false, 150000, " 1.50 V", "LEV:VOLT 1.50;:VOLT?", 6},
        {false, false, 1000, " 10.00 mV", "LEV:VOLT 10.00m;:VOLT?", 1},
        {false, false, 200000, " 2.00 V", "LEV:VOLT 2.00;:VOLT?", 7},
        {false, false, 900000, " 2.00 V", "LEV:VOLT 2.00;:VOLT?", 7},
        {false, false, 5, " 10.00 mV", "LEV:VOLT 10.00m;:VOLT?", 1},
        {true, false, 10000000, " 100.0 uA", "LEV:CURR 0.10m;:LEV:CURR?", 1},
        {true, false, 10, " 100.0 uA", "LEV:CURR 0.10m;:LEV:CURR?", 1},
        {true, false, 5, " 100.0 uA", "LEV:CURR 0.10m;:LEV:CURR?", 1},
        {true, false, 0, " 100.0 uA", "LEV:CURR 0.10m;:LEV:CURR?", 1},
        {true, false, -3, " 100.0 uA", "LEV:CURR 0.10m;:LEV:CURR?", 1},
        {true, false, 50000000, " 500.0 uA", "LEV:CURR 0.50m;:LEV:CURR?", 2},
        {true, false, 12345678, " 123.5 uA", "LEV:CURR 0.12m;:LEV:CURR?", 1},
        {true, false, 100, " 1.00 mA", "LEV:CURR 1.00m;:LEV:CURR?", 3},
        {true, false, 150000000, " 1.50 mA", "LEV:CURR 1.50m;:LEV:CURR?", 3},
        {true, false, 750, " 7.50 mA", "LEV:CURR 7.50m;:LEV:CURR?", 4},
        {true, false, 2000, " 20.00 mA", "LEV:CURR 20.00m;:LEV:CURR?", 6},
        {true, false, 5000, " 20.00 mA", "LEV:CURR 20.00m;:LEV:CURR?", 6},
        {true, true, 5000, " 100.0 uA", "LEV:CURR 0.10m;:LEV:CURR?", 1},
        {true, false, 2100000000, " 20.00 mA", "LEV:CURR 20.00m;:LEV:CURR?", 6},
    };
    for (const auto& c : cases) {
        clearRecords();
        state().setup.levelIsCurrent = c.current;
        state().entry.levelMicroAmp = c.microAmpEntry;
        // Step 0 is reset on each pass, so the step checked afterwards can only have come from
        // this call.
        state().setup.levelStep = 0;
        setup().SetLevelValue(c.code, Transmit::Send);
        EXPECT_THAT(lines(), ElementsAre(c.line)) << c.code;
        EXPECT_THAT(texts("LevelLab"), ElementsAre(c.shown, c.shown, c.shown)) << c.code;
        EXPECT_EQ(state().setup.levelStep, c.step) << c.code;
    }
}

TEST_F(MeasurementSetupTest, AlcMarksTheLevelAndOnlyRedrawsWithoutSend) {
    state().settings.alc = true;
    // RedrawOnly redraws the three labels, with the star marking ALC, and sends no line.
    setup().SetLevelValue(150000, Transmit::RedrawOnly);
    EXPECT_THAT(texts("LevelLab"), ElementsAre(" 1.50 V*", " 1.50 V*", " 1.50 V*"));
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(MeasurementSetupTest, LevelIncrAndDeclStopAtTheEndsOfTheirKind) {
    // After power-on the step is 5. The two Incr calls reach steps 6 (1.5 V) and 7 (2 V), and the
    // third fails at the top.
    EXPECT_EQ(state().setup.levelStep, 5);  // 1 V after power-on
    EXPECT_TRUE(setup().LevelIncr());
    EXPECT_TRUE(setup().LevelIncr());
    EXPECT_FALSE(setup().LevelIncr());
    EXPECT_THAT(lines(), ElementsAre("LEV:VOLT 1.50;:VOLT?", "LEV:VOLT 2.00;:VOLT?"));
    clearRecords();
    while (setup().LevelDecl()) {
    }
    EXPECT_EQ(state().setup.levelStep, 1);
    EXPECT_EQ(text("MeasSetupLevelLab"), " 10.00 mV");
    // Decl from step 7 down to step 1 sends one line for each of the six steps.
    EXPECT_EQ(lines().size(), 6u);

    state().setup.levelIsCurrent = true;
    // In current mode step 6 is 20 mA, the top; Decl goes to step 5 (10 mA).
    setup().SetLevelStep(6, Transmit::Send);
    clearRecords();
    EXPECT_FALSE(setup().LevelIncr());
    EXPECT_TRUE(setup().LevelDecl());
    EXPECT_THAT(lines(), ElementsAre("LEV:CURR 10.00m;:LEV:CURR?"));
}

TEST_F(MeasurementSetupTest, LevelIncrSwitchesAlcOffFirst) {
    ASSERT_TRUE(setup().SetAlc(true));
    clearRecords();
    // The ALC switch-off line is sent before the new level, and the redrawn level loses its ALC
    // star.
    EXPECT_TRUE(setup().LevelIncr());
    EXPECT_THAT(lines(), ElementsAre("LEV:ALC 0;:LEV:ALC?", "LEV:VOLT 1.50;:VOLT?"));
    EXPECT_FALSE(state().settings.alc);
    EXPECT_EQ(text("MeasSetupLevelLab"), " 1.50 V");
}

// --- range ----------------------------------------------------------------

TEST_F(MeasurementSetupTest, RangesShowTextsOrPicturesAndSendTheirCommand) {
    // Only one of the label and the picture is visible on each page. AUTO and NOM show the range
    // number as text; HOLD and fixed ranges show a picture chosen by function and range index. A
    // fixed range sends the range command, which differs between the impedance and DCR functions,
    // and every other mode sends the AUTO command with the mode name.
    const struct {
        measure::Function function;
        RangeSetting range;
        const char* text;     // AUTO and NOM
        const char* picture;  // fixed and HOLD
        const char* line;
    } cases[] = {
        {measure::Function::CsD,
         {RangeMode::Auto, 5},
         " [5]  AUTO",
         nullptr,
         "FUNC:IMP:RANG:AUTO AUTO;:FUNC:RANG:AUTO?"},
        {measure::Function::CsD,
         {RangeMode::Nominal, 3},
         " [3]  NOM",
         nullptr,
         "FUNC:IMP:RANG:AUTO NOM;:FUNC:RANG:AUTO?"},
        {measure::Function::CsD,
         {RangeMode::Hold, 4},
         nullptr,
         "ViewParaRange1K_B.bmp",
         "FUNC:IMP:RANG:AUTO HOLD;:FUNC:RANG:AUTO?"},
        {measure::Function::CsD,
         {RangeMode::Fixed, 0},
         nullptr,
         "ViewParaRange100K_B.bmp",
         "FUNC:IMP:RANG 0;:FUNC:IMP:RANG?"},
        {measure::Function::CsD,
         {RangeMode::Fixed, 7},
         nullptr,
         "ViewParaRange30_B.bmp",
         "FUNC:IMP:RANG 7;:FUNC:IMP:RANG?"},
        {measure::Function::Dcr,
         {RangeMode::Fixed, 7},
         nullptr,
         "ViewParaRangeDCR10_B.bmp",
         "FUNC:DCR:RANG 7;:FUNC:DCR:RANG?"},
        {measure::Function::Dcr,
         {RangeMode::Fixed, 8},
         nullptr,
         "ViewParaRange1_B.bmp",
         "FUNC:DCR:RANG 8;:FUNC:DCR:RANG?"},
    };
    for (const auto& c : cases) {
        state().settings.function = c.function;
        // The function is set first because the range picture and command depend on it; its own
        // lines are cleared before the range call.
        setup().SetFunction(c.function);
        clearRecords();
        setup().SetRange(c.range, Transmit::Send);
        EXPECT_THAT(lines(), ElementsAre(c.line)) << c.line;
        EXPECT_EQ(state().settings.range, c.range);
        for (const std::string page : {"MeasDisp", "MeasSetup", "BinMeas"}) {
            const seams::ControlState& label = control(page + "RangeLab");
            const seams::ControlState& picture = control(page + "RangeIma");
            // The label must be hidden whenever a picture is used, and the picture hidden whenever
            // the label is used, on all three pages.
            EXPECT_EQ(label.visible, c.text != nullptr) << page << c.line;
            EXPECT_EQ(picture.visible, c.picture != nullptr) << page << c.line;
            if (c.text) {
                EXPECT_EQ(label.text, c.text) << page;
            }
            if (c.picture) {
                EXPECT_EQ(picture.picture, c.picture) << page;
            }
        }
    }
}

TEST_F(MeasurementSetupTest, RangePictureUnderTheCursorIsHighlightedAndRedrawSendsNothing) {
    state().page.set(Page::MeasSetup);
    // Field 9 on the MeasSetup page is the range field. Only that page's picture takes the _G
    // name, the other pages keep _B, and RedrawOnly sends nothing.
    state().navigation.cursorField = Field{9};
    setup().SetRange({RangeMode::Fixed, 4}, Transmit::RedrawOnly);
    EXPECT_EQ(control("MeasSetupRangeIma").picture, "ViewParaRange1K_G.bmp");
    EXPECT_EQ(control("MeasDispRangeIma").picture, "ViewParaRange1K_B.bmp");
    EXPECT_THAT(lines(), IsEmpty());
}

// --- function -------------------------------------------------------------

TEST_F(MeasurementSetupTest, DcrGreysWhatItDoesWithoutAndTheNextFunctionRestoresIt) {
    state().settings.function = measure::Function::Dcr;
    setup().SetFunction(measure::Function::Dcr);
    // setupLines is used because the function change also sends monitor and comparator lines,
    // which are not part of this check.
    EXPECT_THAT(setupLines(), ElementsAre("FUNC DCR;:FUNC?"));
    // dcrShown records that the screen is in its DCR layout. The next function clears it and
    // restores colours, visibility and the source-resistance picture.
    EXPECT_TRUE(state().setup.dcrShown);
    for (const char* field :
         {"MeasDispFreqLab", "MeasSetupLevelLab", "BinMeasFreqLab", "MeasSetupBiasLab",
          "MeasSetupAlcLab", "BinSetupAuxLab", "BinSetupLowLab2nd", "MeasSetupMon1Lab"}) {
        EXPECT_EQ(control(field).fontColor, kGrey) << field;
    }
    for (const char* hidden : {"MeasDispFunc2ValueSta", "MeasDispFunc2Lab", "EnlaDispFunc2ValueSta",
                               "BinMeasFunc2ValueSta", "MeasDispMon1Lab", "EnlDispMon2ValueSta"}) {
        EXPECT_FALSE(control(hidden).visible) << hidden;
    }
    EXPECT_EQ(control("MeasSetupSRCIma").picture, "ViewParaSRC100_BG.bmp");
    EXPECT_EQ(text("MeasSetupFuncLab"), " DCR");
    EXPECT_EQ(text("MeasDispFunc1Lab"), "DCR");

    clearRecords();
    state().settings.function = measure::Function::CsRs;
    setup().SetFunction(measure::Function::CsRs);
    EXPECT_THAT(setupLines(), ElementsAre("FUNC Cs-Rs;:FUNC?"));
    EXPECT_FALSE(state().setup.dcrShown);
    for (const char* field :
         {"MeasDispFreqLab", "MeasSetupLevelLab", "BinMeasFreqLab", "MeasSetupBiasLab",
          "MeasSetupAlcLab", "BinSetupAuxLab", "BinSetupLowLab2nd", "MeasSetupMon1Lab"}) {
        EXPECT_EQ(control(field).fontColor, kLime) << field;
    }
    for (const char* shown : {"MeasDispFunc2ValueSta", "MeasDispFunc2Lab", "EnlaDispFunc2ValueSta",
                              "BinMeasFunc2ValueSta", "MeasDispFunc2UnitIma"}) {
        EXPECT_TRUE(control(shown).visible) << shown;
    }
    EXPECT_EQ(control("MeasSetupSRCIma").picture, "ViewParaSRC100_B.bmp");
    EXPECT_EQ(text("MeasDispFunc1Lab"), "Cs");
    EXPECT_EQ(text("MeasDispFunc2Lab"), "Rs");
}

TEST_F(MeasurementSetupTest, TheDcrCommandItselfTakesTheLongPause) {
    state().settings.function = measure::Function::Dcr;
    setup().SetFunction(measure::Function::Dcr);
    // SetAverage is called only so that a second command is received after the DCR line and the
    // pause before it can be timed.
    setup().SetAverage(1);
    const auto& received = port.instrument().received();
    ASSERT_GE(received.size(), 2u);
    ASSERT_EQ(received[0].text, "FUNC DCR;:FUNC?");
    // 50 ms after the line, 100 ms after a combined line, 400 ms for DCR.
    EXPECT_GE(received[1].at - received[0].at, std::chrono::milliseconds(540));
    // The DCR flag on the link is cleared once the pause has been taken.
    EXPECT_FALSE(link.state().dcrJustSet);
}

TEST_F(MeasurementSetupTest, ZThetaFunctionsShowPictures) {
    state().page.set(Page::MeasSetup);
    // Field 1 on the MeasSetup page is the function field, so that page's picture takes the _G
    // name while MeasDisp keeps _B and BinCount uses _WB.
    state().navigation.cursorField = Field{1};
    state().settings.function = measure::Function::ZThetaR;
    setup().SetFunction(measure::Function::ZThetaR);
    EXPECT_THAT(setupLines(), ElementsAre("FUNC Z-thr;:FUNC?"));
    EXPECT_EQ(control("MeasSetupFuncIma").picture, "ViewParaZ_0r_G.bmp");
    EXPECT_EQ(control("MeasDispFuncIma").picture, "ViewParaZ_0r_B.bmp");
    EXPECT_EQ(control("BinCountFuncIma").picture, "ViewParaZ_0r_WB.bmp");
    // Z-theta functions hide the function label and show the picture, and LpQ below does the
    // reverse.
    EXPECT_FALSE(control("MeasSetupFuncLab").visible);
    EXPECT_TRUE(control("MeasDispFunc2Ima").visible);
    EXPECT_FALSE(control("MeasDispFunc2Lab").visible);
    EXPECT_EQ(text("EnlaDispFunc1Lab"), "Z");

    state().settings.function = measure::Function::LpQ;
    setup().SetFunction(measure::Function::LpQ);
    EXPECT_TRUE(control("MeasSetupFuncLab").visible);
    EXPECT_FALSE(control("MeasSetupFuncIma").visible);
    EXPECT_EQ(text("BinCountFuncLab"), " Lp-Q");
    EXPECT_EQ(text("BinMeasFunc2Lab"), "Q");
}

// --- trigger and speed ----------------------------------------------------

TEST_F(MeasurementSetupTest, BusTriggerStopsPollingAndBlanksTheReadings) {
    ASSERT_TRUE(polling());
    // Stale readings are drawn first so the test can show that a BUS trigger blanks the value,
    // resets the unit picture and clears the stored reading.
    screen.setText("MeasDispFunc1ValueSta", " 100.000");
    screen.setPicture("MeasDispFunc1UnitIma", "FuncUnitC_nF.bmp");
    panel.lastReading().primary = " 100.000 nF";
    setup().SetTrigger(measure::TriggerSource::Bus);
    EXPECT_THAT(lines(), ElementsAre("TRIG:SOUR BUS;:TRIG:SOUR?"));
    EXPECT_THAT(texts("TrigLab"), ElementsAre(" BUS", " BUS", " BUS"));
    EXPECT_FALSE(polling());
    EXPECT_EQ(text("MeasDispFunc1ValueSta"), "");
    EXPECT_EQ(control("MeasDispFunc1UnitIma").picture, "FuncUnitF.bmp");
    EXPECT_EQ(panel.lastReading().primary, "");
    EXPECT_EQ(state().settings.triggerSource, measure::TriggerSource::Bus);
}

TEST_F(MeasurementSetupTest, InternalTriggerPollsExceptOnMeasSetup) {
    state().page.set(Page::MeasSetup);
    // The page is MeasSetup, so switching from MANUAL to INTERNAL still leaves polling off. Back
    // on MeasDisplay, INTERNAL starts it.
    setup().SetTrigger(measure::TriggerSource::Manual);
    setup().SetTrigger(measure::TriggerSource::Internal);
    EXPECT_FALSE(polling());

    state().page.set(Page::MeasDisplay);
    setup().SetTrigger(measure::TriggerSource::Internal);
    EXPECT_TRUE(polling());
}

TEST_F(MeasurementSetupTest, TriggerSourceForgetsAPendingSingleTrigger) {
    setup().SetTrigger(measure::TriggerSource::Bus);
    press(Key::Trig);
    // The Trig key under BUS leaves a single trigger pending, and any later SetTrigger clears it.
    ASSERT_TRUE(state().readings.singleTriggerPending);
    setup().SetTrigger(measure::TriggerSource::Internal);
    EXPECT_FALSE(state().readings.singleTriggerPending);
}

TEST_F(MeasurementSetupTest, SpeedSetsThePollInterval) {
    const struct {
        measure::Speed speed;
        const char* shown;
        const char* line;
        // The poll timer interval in milliseconds for each speed: 100 for FAST, 150 for MED and
        // 200 for SLOW. Each call also leaves polling on.
        int interval;
    } cases[] = {
        {measure::Speed::Fast, " FAST", "APER FAST;:APER:RATE?", 100},
        {measure::Speed::Medium, " MED", "APER MED;:APER:RATE?", 150},
        {measure::Speed::Slow, " SLOW", "APER SLOW;:APER:RATE?", 200},
    };
    for (const auto& c : cases) {
        clearRecords();
        setup().SetSpeed(c.speed);
        EXPECT_THAT(lines(), ElementsAre(c.line));
        EXPECT_THAT(texts("SpeedLab"), ElementsAre(c.shown, c.shown, c.shown));
        EXPECT_EQ(lcrTimer->interval(), c.interval);
        EXPECT_TRUE(polling());
    }
}

TEST_F(MeasurementSetupTest, SpeedOnMeasDisplayWaitsForTheReadingToSettle) {
    const std::int64_t before = clock.nowMs();
    setup().SetSpeed(measure::Speed::Fast);
    // The transaction (50 + 100 ms), then FAST at 1 kHz settles in 160 ms.
    EXPECT_EQ(clock.nowMs() - before, 150 + 160);

    state().page.set(Page::MeasSetup);
    // Polling is stopped and the page is MeasSetup, so only the 150 ms transaction passes. The new
    // interval is stored but polling stays off.
    link.stopPolling();
    const std::int64_t onSetup = clock.nowMs();
    setup().SetSpeed(measure::Speed::Medium);
    EXPECT_EQ(clock.nowMs() - onSetup, 150);
    EXPECT_EQ(lcrTimer->interval(), 150);
    EXPECT_FALSE(polling());
}

// --- the other settings ---------------------------------------------------

TEST_F(MeasurementSetupTest, BiasChoicesAndTypedVoltages) {
    // Bias is stored in hundredths of a volt: the -1.50 V choice stores -150. A choice is an index
    // into a fixed list, while a typed value is taken as centivolts, so 2 is 0.02 V.
    const struct {
        bool typed;
        int value;
        const char* shown;
        const char* line;
        int bias;
    } cases[] = {
        {false, 3, " -1.50V", "BIAS -1.50V;:BIAS?", -150},
        {false, 1, " 2.00V", "BIAS 2.00V;:BIAS?", 200},
        {false, 0, " OFF", "BIAS OFF;:BIAS?", 0},
        {true, 2, " 0.02V", "BIAS 0.02V;:BIAS?", 2},  // not the +1.5 V choice
        {true, -250, " -2.50V", "BIAS -2.50V;:BIAS?", -250},
    };
    for (const auto& c : cases) {
        clearRecords();
        if (c.typed) {
            setup().SetBiasVoltage(c.value);
        } else {
            setup().SetBiasChoice(c.value);
        }
        EXPECT_THAT(lines(), ElementsAre(c.line)) << c.value;
        EXPECT_EQ(text("MeasSetupBiasLab"), c.shown);
        EXPECT_EQ(state().settings.bias, c.bias);
    }
}

TEST_F(MeasurementSetupTest, DelayIsShownInMillisecondsOrSecondsAndLimitedToAMinute) {
    const struct {
        // The delay is in milliseconds and is sent in seconds with three decimals, as a command
        // line followed by a separate query. Values under 1000 ms are shown in mS and the rest in
        // seconds, and 75000 ms is capped at 60000.
        int ms;
        const char* shown;
        const char* line;
        int stored;
    } cases[] = {
        {500, " 500 mS", "TRIG:DLY 0.500", 500},
        {0, " 0 mS", "TRIG:DLY 0.000", 0},
        {2000, " 2.000 S", "TRIG:DLY 2.000", 2000},
        {12345, " 12.345 S", "TRIG:DLY 12.345", 12345},
        {75000, " 60.000 S", "TRIG:DLY 60.000", 60000},
    };
    for (const auto& c : cases) {
        clearRecords();
        setup().SetDelay(c.ms);
        EXPECT_THAT(lines(), ElementsAre(c.line, "TRIG:DLY?")) << c.ms;
        EXPECT_EQ(text("MeasSetupDelayLab"), c.shown);
        EXPECT_EQ(state().settings.triggerDelay, c.stored);
    }
}

TEST_F(MeasurementSetupTest, AverageAndSourceResistance) {
    setup().SetAverage(64);
    EXPECT_EQ(text("MeasSetupAvgLab"), " 64");
    EXPECT_EQ(state().settings.average, 64);
    // Index 1 draws the SRC30 picture and index 2 the SRC50 picture. Field 4 under the cursor
    // gives the _G name, and RedrawOnly stores the index without sending, so only two lines are
    // recorded.
    setup().SetSourceResistance(1, Transmit::Send);
    EXPECT_EQ(control("MeasSetupSRCIma").picture, "ViewParaSRC30_B.bmp");
    state().page.set(Page::MeasSetup);
    state().navigation.cursorField = Field{4};
    setup().SetSourceResistance(2, Transmit::RedrawOnly);
    EXPECT_EQ(control("MeasSetupSRCIma").picture, "ViewParaSRC50_G.bmp");
    EXPECT_EQ(state().settings.sourceResistance, 2);
    EXPECT_THAT(lines(), ElementsAre("APER 64;:APER:AVG?", "VOLT:SRES 30;:LEV:SRES?"));
}

TEST_F(MeasurementSetupTest, AutoLczShowsItsNameAndReadsBackTheChosenFunction) {
    setup().SetAutoLcz(true);
    // A 100 nF part at 1 kHz: above 1 kohm, so the parallel form.
    EXPECT_THAT(setupLines(), ElementsAre("FUNC:IMP:AUTO ON;:FUNC:IMP:AUTO?", "FUNC?"));
    EXPECT_TRUE(state().settings.autoLcz);
    EXPECT_EQ(state().settings.function, measure::Function::CpD);
    EXPECT_EQ(state().setup.autoLczFunction, measure::Function::CpD);
    EXPECT_EQ(text("MeasSetupLczLab"), " ON");
    // While auto LCZ is on, the three FuncLab fields show the auto name, and BinSetupFuncLab and
    // MeasDispFunc1Lab show the chosen function.
    EXPECT_THAT(texts("FuncLab"), ElementsAre(" AUTO_LCZ", " AUTO_LCZ", " AUTO_LCZ"));
    EXPECT_EQ(text("BinSetupFuncLab"), " Cp-D");
    EXPECT_EQ(text("MeasDispFunc1Lab"), "Cp");

    // A later read-back redraws, but keeps the name and sends nothing.
    clearRecords();
    state().settings.function = measure::Function::CpRp;
    setup().SetFunction(measure::Function::CpRp);
    EXPECT_THAT(setupLines(), IsEmpty());
    EXPECT_THAT(texts("FuncLab"), ElementsAre(" AUTO_LCZ", " AUTO_LCZ", " AUTO_LCZ"));
    EXPECT_EQ(text("BinSetupFuncLab"), " Cp-Rp");
}

TEST_F(MeasurementSetupTest, AlcIsRefusedOverItsLevelWithOneMessage) {
    setup().SetLevelValue(150000, Transmit::Send);
    clearRecords();
    // At 1.5 V the instrument turns the request down. The panel shows one warning, keeps ALC off
    // and the level unmarked. The ON request goes out as a line and a separate query, not as a
    // combined line.
    EXPECT_FALSE(setup().SetAlc(true));
    EXPECT_THAT(dialogs.warnings(), ElementsAre(kAlcRefused));
    EXPECT_FALSE(state().settings.alc);
    EXPECT_EQ(text("MeasSetupAlcLab"), " OFF");
    EXPECT_EQ(text("MeasSetupLevelLab"), " 1.50 V");
    EXPECT_THAT(lines(), ElementsAre("LEV:ALC 1", "LEV:ALC?"));
}

TEST_F(MeasurementSetupTest, AlcOnMarksTheLevelAndOffConfirms) {
    EXPECT_TRUE(setup().SetAlc(true));
    EXPECT_EQ(text("MeasSetupAlcLab"), " ON");
    EXPECT_EQ(text("MeasDispLevelLab"), " 1.00 V*");
    EXPECT_TRUE(setup().SetAlc(false));
    EXPECT_EQ(text("MeasSetupAlcLab"), " OFF");
    EXPECT_EQ(text("MeasDispLevelLab"), " 1.00 V");
    // Switching ALC on sends a line and a separate query, while switching it off sends one
    // combined line.
    EXPECT_THAT(lines(), ElementsAre("LEV:ALC 1", "LEV:ALC?", "LEV:ALC 0;:LEV:ALC?"));
    EXPECT_THAT(dialogs.warnings(), IsEmpty());
}

TEST_F(MeasurementSetupTest, AlcAsksAgainWhileNoAnswerComesAtMostFourTimes) {
    // The fault removes one answer to the ALC query, so the panel sends LEV:ALC ON and asks again,
    // and the second answer confirms.
    port.instrument().injectFault(sim::Fault::NoAnswer().on("LEV:ALC?"));
    EXPECT_TRUE(setup().SetAlc(true));
    EXPECT_THAT(lines(), ElementsAre("LEV:ALC 1", "LEV:ALC?", "LEV:ALC ON", "LEV:ALC?"));

    setup().SetAlc(false);
    port.instrument().injectFault(sim::Fault::NoAnswer().on("LEV:ALC?").times(sim::kEveryAnswer));
    clearRecords();
    EXPECT_FALSE(setup().SetAlc(true));
    // When every answer is missing, the first pair and four more line-and-query pairs make ten
    // lines. SetAlc then returns false with ALC off and shows no warning.
    EXPECT_EQ(lines().size(), 2u + 4 * 2);
    EXPECT_FALSE(state().settings.alc);
    EXPECT_THAT(dialogs.warnings(), IsEmpty());
}

// --- power-on and the Main View swap --------------------------------------

TEST_F(MeasurementSetupTest, PowerOnSendsTheStartSettingsInOrder) {
    // Current mode is set first to show that power-on puts the level back to voltage.
    state().setup.levelIsCurrent = true;
    setup().LoadPowerOnSettings();
    // The start order begins with a BUS trigger and ends with INT, so no reading is polled while
    // the settings are being sent. The delay again goes out as a line and a separate query.
    EXPECT_THAT(setupLines(),
                ElementsAre("TRIG:SOUR BUS;:TRIG:SOUR?", "FREQ 1.000K;:FREQ?",
                            "FUNC:IMP:AUTO OFF;:FUNC:IMP:AUTO?", "LEV:ALC 0;:LEV:ALC?",
                            "FUNC Cs-D;:FUNC?", "LEV:VOLT 1.00;:VOLT?",
                            "FUNC:IMP:RANG:AUTO AUTO;:FUNC:RANG:AUTO?", "APER SLOW;:APER:RATE?",
                            "VOLT:SRES 100;:LEV:SRES?", "BIAS OFF;:BIAS?", "TRIG:DLY 0.000",
                            "TRIG:DLY?", "APER 1;:APER:AVG?", "TRIG:SOUR INT;:TRIG:SOUR?"));
    EXPECT_FALSE(state().powerOnRunning);
    EXPECT_FALSE(state().setup.levelIsCurrent);
    EXPECT_EQ(state().setup.frequencyStep, 7);
    EXPECT_EQ(state().setup.levelStep, 5);
    EXPECT_EQ(state().settings.function, measure::Function::CsD);
    // Power-on also switches the comparator and its aux on and sets one bin.
    EXPECT_TRUE(state().comparator.on);
    EXPECT_TRUE(state().comparator.auxOn);
    EXPECT_EQ(state().comparator.binCount, 1);
    EXPECT_EQ(text("MeasSetupLevelLab"), " 1.00 V");
}

TEST_F(MeasurementSetupTest, LeavingTheMainViewSavesTheSettingsAndSendsTheListDefaults) {
    // A non-default frequency makes the saved copy differ from the power-on settings.
    setup().SetFrequencyValue(2000000);
    const MeasurementSettings before = state().settings;
    clearRecords();
    state().page.set(Page::ListMeas);
    setup().SwapMainViewSettings();
    // Leaving for the list page sends the list defaults as plain lines without queries, and the
    // panel's own settings stay as they were, copied into savedSettings.
    EXPECT_THAT(lines(),
                ElementsAre("TRIG:SOUR BUS", "FUNC Cs-Rs", "FUNC:MON1 OFF", "FUNC:MON2 OFF",
                            "FUNC:IMP:RANG:AUTO AUTO", "APER MED", "LEV:ALC 0"));
    EXPECT_EQ(state().savedSettings, before);
    EXPECT_EQ(state().settings, before);  // the panel keeps its values
}

TEST_F(MeasurementSetupTest, ReturningRestoresTheSavedSettingsWithTheTypedValueClamp) {
    useModel("KVX-4300");
    // The saved copy starts from the current settings and changes only the fields this test checks
    // on return.
    MeasurementSettings saved = state().settings;
    saved.function = measure::Function::CsRs;
    saved.frequency = 30000000;  // 300 kHz
    saved.level = 50000;
    saved.range = {RangeMode::Hold, 4};
    saved.speed = measure::Speed::Fast;
    saved.triggerSource = measure::TriggerSource::Internal;
    state().savedSettings = saved;
    state().page.set(Page::MeasDisplay);
    setup().SwapMainViewSettings();
    // The restore order is function, frequency, level, ALC, range, speed and trigger. The saved
    // 300 kHz goes through the typed-value clamp, so it returns as 200 kHz at step 12 with the
    // stored frequency lowered to match.
    EXPECT_THAT(setupLines(),
                ElementsAre("FUNC Cs-Rs;:FUNC?", "FREQ 200.0K;:FREQ?", "LEV:VOLT 500.0m;:VOLT?",
                            "LEV:ALC 0;:LEV:ALC?", "FUNC:IMP:RANG:AUTO HOLD;:FUNC:RANG:AUTO?",
                            "APER FAST;:APER:RATE?", "TRIG:SOUR INT;:TRIG:SOUR?"));
    EXPECT_EQ(state().setup.frequencyStep, 12);
    EXPECT_EQ(state().settings.frequency, 20000000);
    EXPECT_EQ(lcrTimer->interval(), 100);
    EXPECT_TRUE(polling());
}

TEST_F(MeasurementSetupTest, ReturningUnderDcrRestoresOnlyFunctionRangeSpeedAndTrigger) {
    MeasurementSettings saved = state().settings;
    saved.function = measure::Function::Dcr;
    saved.range = {RangeMode::Fixed, 7};
    saved.triggerSource = measure::TriggerSource::Bus;
    state().savedSettings = saved;
    state().page.set(Page::MeasDisplay);
    setup().SwapMainViewSettings();
    // Under DCR only function, range, speed and trigger lines are sent. SLOW is the unchanged
    // saved speed, and the BUS trigger keeps polling off.
    EXPECT_THAT(setupLines(), ElementsAre("FUNC DCR;:FUNC?", "FUNC:DCR:RANG 7;:FUNC:DCR:RANG?",
                                          "APER SLOW;:APER:RATE?", "TRIG:SOUR BUS;:TRIG:SOUR?"));
    EXPECT_FALSE(polling());
}

TEST_F(MeasurementSetupTest, ReturningWithAutoLczSwitchesItOnAgain) {
    setup().SetAutoLcz(true);
    state().page.set(Page::SweepGraph);
    setup().SwapMainViewSettings();
    // Leaving the main view sends FUNC Cs-Rs, which switches auto LCZ off on the instrument, so
    // the return must switch it on again.
    ASSERT_FALSE(port.instrument().settings().autoLcz);  // "FUNC Cs-Rs" switched it off
    clearRecords();
    state().page.set(Page::MeasDisplay);
    setup().SwapMainViewSettings();
    const std::vector<std::string> sent = setupLines();
    ASSERT_GE(sent.size(), 2u);
    // Auto LCZ is switched on first and the chosen function read back, before the other restored
    // settings are sent.
    EXPECT_EQ(sent[0], "FUNC:IMP:AUTO ON;:FUNC:IMP:AUTO?");
    EXPECT_EQ(sent[1], "FUNC?");
    EXPECT_TRUE(port.instrument().settings().autoLcz);
    EXPECT_EQ(state().settings.function, measure::Function::CpD);
    EXPECT_THAT(texts("FuncLab"), ElementsAre(" AUTO_LCZ", " AUTO_LCZ", " AUTO_LCZ"));
}

}  // namespace
}  // namespace kvx::panel
