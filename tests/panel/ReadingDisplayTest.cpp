/*
 * Checks how a poll answer becomes screen content: each answer is parsed against its query and the
 * layout the panel state implies, then drawn onto a screen model whose controls are inspected
 * afterwards. The fixture holds the panel state, the screen model and the last-reading record that
 * ShowReading updates. Table cases set the function, the monitors and the comparator before each
 * answer. Further tests show that an answer which fails to parse leaves the screen and the record
 * as they were, and that clearing empties every value but keeps the plain units.
 */
#include "panel/ReadingDisplay.h"

#include "measure/Vocabulary.h"
#include "tests/panel/PollAnswers.h"

#include <gtest/gtest.h>

namespace kvx::panel {
namespace {

using test::PollAnswer;

// What one control must show after a reading.
struct Expect {
    // Text and Picture compare `value` with the control's text or picture, and Picture also
    // requires the control to be visible; Shown and Hidden test only visibility; Centred and
    // LeftAligned test only alignment.
    enum Kind { Text, Picture, Shown, Hidden, Centred, LeftAligned };
    std::string control;
    Kind kind;
    // Read only by Text and Picture checks; the other kinds leave it empty.
    std::string value = {};
};

class ReadingDisplayTest : public testing::Test {
  protected:
    // Returns false without touching the screen or `last` when ParsePollAnswer rejects the answer,
    // so a caller can test that a bad answer changes nothing. The query must be one that
    // PollQueryOf maps to a poll query, because its result is dereferenced directly.
    bool show(const std::string& answer, const std::string& query) {
        const std::optional<measure::PollValues> values = measure::ParsePollAnswer(
            answer, *measure::PollQueryOf(query), FrontPanelLayout(*state));
        if (!values) return false;
        ShowReading(*screen, *state, *values, last);
        return true;
    }

    // The label goes before the control name in every failure message, so a failing table row says
    // both which case and which control went wrong.
    void check(const Expect& expect, const std::string& label) const {
        const seams::ControlState& control = screen->control(expect.control);
        const std::string where = label + ": " + expect.control;
        switch (expect.kind) {
            case Expect::Text:
                EXPECT_EQ(control.text, expect.value) << where;
                break;
            case Expect::Picture:
                EXPECT_EQ(control.picture, expect.value) << where;
                EXPECT_TRUE(control.visible) << where;
                break;
            case Expect::Shown:
                EXPECT_TRUE(control.visible) << where;
                break;
            case Expect::Hidden:
                EXPECT_FALSE(control.visible) << where;
                break;
            case Expect::Centred:
                EXPECT_EQ(control.align, seams::TextAlign::Center) << where;
                break;
            case Expect::LeftAligned:
                EXPECT_EQ(control.align, seams::TextAlign::Left) << where;
                break;
        }
    }

    // State and screen are held by pointer so that each table case can swap in fresh ones; `last`
    // is never replaced, so each case hands the previous case's record on to ShowReading.
    std::unique_ptr<PanelState> state = std::make_unique<PanelState>();
    std::unique_ptr<seams::ScreenModel> screen = std::make_unique<seams::ScreenModel>();
    measure::LastReading last;
};

// Zero in the 12-character form used by queries other than "FETC?".
const std::string kZero = "+0.00000e+00";

// Every screen field of the primary or the secondary must show the same.
std::vector<Expect> OnThreeScreens(const std::array<std::string, 3>& controls, Expect::Kind kind,
                                   const std::string& value = {}) {
    // One Expect per control, all with the same kind and value; the arrays passed in name the same
    // field on each of the three screens.
    std::vector<Expect> expects;
    for (const std::string& control : controls) expects.push_back({control, kind, value});
    return expects;
}

TEST_F(ReadingDisplayTest, ReadingsShowOnEveryScreenWithTheirUnits) {
    struct Case {
        const char* label;
        measure::Function function;
        std::array<int, 2> monitors;
        bool compOn;
        std::string query;
        std::string answer;
        std::vector<std::vector<Expect>> expects;
    };
    using E = Expect;
    // In these cases the overflow value +9.9e37 shows as eight hyphens on a primary but as seven
    // on a monitor. DCR's "OFF" secondary hides both the secondary value and its unit. A D monitor
    // is rescaled yet gets no unit picture. "FETC?" values carry the longer 13-character mantissa.
    const Case cases[] = {
        {"R-X 4.7 kohm",
         measure::Function::RX,
         {0, 0},
         false,
         "FETC:IMP?",
         PollAnswer({"+4.70000e+03", "-1.20000e+01", kZero, kZero}),
         {OnThreeScreens(kPrimaryValueFields, E::Text, " 4.70000"),
          OnThreeScreens(kPrimaryValueFields, E::LeftAligned),
          OnThreeScreens(kPrimaryUnitPictures, E::Picture, "FuncUnitohm_K.bmp"),
          OnThreeScreens(kSecondaryValueFields, E::Text, "-12.0000"),
          OnThreeScreens(kSecondaryUnitPictures, E::Picture, "FuncUnitohm_ohm.bmp"),
          {{"PrimaryEdit", E::Text, " 4.70000 Kohm"}, {"SecondEdit", E::Text, "-12.0000  ohm"}}}},
        {"overflow centred",
         measure::Function::CsRs,
         {0, 0},
         false,
         "FETC:IMP?",
         PollAnswer({"+9.90000e+37", kZero, kZero, kZero}),
         {OnThreeScreens(kPrimaryValueFields, E::Text, "--------"),
          OnThreeScreens(kPrimaryValueFields, E::Centred),
          OnThreeScreens(kSecondaryValueFields, E::Centred)}},
        {"DCR hides the secondary",
         measure::Function::Dcr,
         {0, 0},
         false,
         "FETC:IMP?",
         PollAnswer({"+1.50000e+02", "OFF    "}),
         {OnThreeScreens(kPrimaryValueFields, E::Text, " 150.000"),
          OnThreeScreens(kPrimaryUnitPictures, E::Picture, "FuncUnitohm_ohm.bmp"),
          OnThreeScreens(kSecondaryValueFields, E::Hidden),
          OnThreeScreens(kSecondaryUnitPictures, E::Hidden),
          {{"PrimaryEdit", E::Text, " 150.000  ohm"}}}},
        {"Vac 1 V with the comparator off",
         measure::Function::CsRs,
         {measure::kMonitorVac, 0},
         false,
         "FETC:IMP?",
         PollAnswer({"+1.00000e-09", kZero, "+1.00000e+00", kZero}),
         {{{"MeasDispMon1UnitIma", E::Picture, "MonUnitVac_V.bmp"},
           {"EnlaDispMon1UnitIma", E::Picture, "MonUnitVac_V.bmp"},
           {"MeasDispMon1ValueSta", E::Text, " 1.0000"},
           {"EnlDispMon1ValueSta", E::Text, " 1.0000"},
           {"MeasDispMon1ValueSta", E::Shown},
           {"Mon1Edit", E::Text, " 1.0000  V"},
           {"PrimaryEdit", E::Text, " 1.00000 nF"}}}},
        {"monitor overflow: seven hyphens, left-aligned; D rescaled, without a unit picture",
         measure::Function::RsQ,
         {2, 1},
         false,
         "FETC:IMP?",
         PollAnswer({"+1.00000e+02", "+5.00000e-01", "+5.00000e-01", "+9.90000e+37"}),
         {{{"MeasDispMon2ValueSta", E::Text, "-------"},
           {"EnlDispMon2ValueSta", E::LeftAligned},
           {"MeasDispMon2UnitIma", E::Picture, "MonUnitohm_ohm.bmp"},
           {"MeasDispMon1ValueSta", E::Text, " 0.5000"},
           {"MeasDispMon1UnitIma", E::Hidden},
           {"EnlaDispMon1UnitIma", E::Hidden},
           {"Mon1Edit", E::Text, " 0.5000   "}},
          OnThreeScreens(kSecondaryUnitPictures, E::Hidden)}},
        {"Z-theta in degrees",
         measure::Function::ZThetaD,
         {0, 0},
         false,
         "FETC:IMP?",
         PollAnswer({"+1.00000e+02", "-4.50000e+01", kZero, kZero}),
         {OnThreeScreens(kSecondaryUnitPictures, E::Picture, "FuncUnit8d_0.bmp"),
          {{"SecondEdit", E::Text, "-45.0000   d"}}}},
        {"BIN MEAS verdict with aux",
         measure::Function::CsD,
         {0, 0},
         true,
         "FETC?",
         PollAnswer({"+1.000000e-07", "+1.000000e-03", "BIN 1  2ND IN "}),
         {{{"BinMeasMessage1", E::Text, "BIN 1"},
           {"EnlaPassFailLab", E::Text, "BIN 1"},
           {"BinMeasMessage3", E::Text, "2ND IN"},
           {"BinMeasFunc1UnitIma", E::Picture, "FuncUnitC_nF.bmp"},
           {"BinMeasFunc1ValueSta", E::Text, " 100.000"}}}},
    };
    // Each case starts from a fresh state and screen, so no control keeps text or visibility from
    // an earlier case.
    for (const Case& c : cases) {
        state = std::make_unique<PanelState>();
        screen = std::make_unique<seams::ScreenModel>();
        state->settings.function = c.function;
        state->settings.monitor1 = c.monitors[0];
        state->settings.monitor2 = c.monitors[1];
        state->comparator.on = c.compOn;
        // Aux follows the comparator switch, which is why the BIN MEAS case, the only one with the
        // comparator on, also shows the "2ND IN" message.
        state->comparator.auxOn = c.compOn;
        // ASSERT stops the whole test at the first case whose answer fails to parse, since the
        // checks after it would only compare an unchanged screen.
        ASSERT_TRUE(show(c.answer, c.query)) << c.label;
        for (const std::vector<Expect>& group : c.expects) {
            for (const Expect& expect : group) check(expect, c.label);
        }
        // For every case the record's primary text must equal what PrimaryEdit shows.
        EXPECT_EQ(last.primary, screen->control("PrimaryEdit").text) << c.label;
    }
}

TEST_F(ReadingDisplayTest, AnAnswerThatIsNotWholeChangesNothing) {
    state->settings.function = measure::Function::CsRs;
    state->settings.monitor1 = 1;
    // A good reading first, so the screen and the record hold values that a wrongly accepted
    // answer would overwrite.
    ASSERT_TRUE(
        show(PollAnswer({"+1.00000e-09", "+2.00000e+00", "+3.00000e+02", kZero}), "FETC:IMP?"));
    // Snapshot of every control, compared in full after each rejected answer.
    const auto shown = screen->all();
    const measure::LastReading kept = last;
    // Each answer keeps the field widths of a good one: the first has an upper-case exponent
    // marker, the third field of the second is not a number, and the second field of the third has
    // no exponent. The parser must reject all three.
    for (const std::string& answer :
         {PollAnswer({"+4.00000E-09", "+2.00000e+00", "+3.00000e+02", kZero}),
          PollAnswer({"+4.00000e-09", "+2.00000e+00", "+3.0#~?%@e+02", kZero}),
          PollAnswer({"+4.00000e-09", "+2.000000000", "+3.00000e+02", kZero})}) {
        EXPECT_FALSE(show(answer, "FETC:IMP?")) << answer;
        EXPECT_EQ(screen->all(), shown) << answer;
        EXPECT_EQ(last.primary, kept.primary) << answer;
        EXPECT_EQ(last.monitor1, kept.monitor1) << answer;
    }
}

TEST_F(ReadingDisplayTest, ClearingLeavesPlainUnitsAndNoValues) {
    state->settings.function = measure::Function::CsD;
    state->settings.monitor1 = measure::kMonitorVac;
    state->settings.monitor2 = 0;
    state->comparator.on = true;
    // A reading with the comparator on and a bin verdict, so that clearing has bin text to remove
    // as well as values.
    ASSERT_TRUE(show(PollAnswer({"+1.00000e-09", "+2.00000e-03", "+3.00000e-01", kZero, "BIN 2  "}),
                     "FETC:IMP?"));
    // Clearing takes only the settings, not the whole panel state.
    ClearReadings(*screen, state->settings, last);

    for (const auto& fields : {kPrimaryValueFields, kSecondaryValueFields}) {
        for (const std::string& field : fields) EXPECT_EQ(screen->control(field).text, "") << field;
    }
    // For Cs-D the primary unit falls back to the plain farad picture with no prefix, and the
    // secondary unit, which D lacks, stays hidden.
    for (const std::string& picture : kPrimaryUnitPictures) {
        EXPECT_EQ(screen->control(picture).picture, "FuncUnitF.bmp") << picture;
    }
    for (const std::string& picture : kSecondaryUnitPictures) {
        EXPECT_FALSE(screen->control(picture).visible) << picture;
    }
    // Two screens show monitors. Monitor 1 is Vac, so its value empties but its unit picture
    // stays. Monitor 2 is 0, so both its value and its unit are hidden.
    for (std::size_t screenIndex = 0; screenIndex < 2; ++screenIndex) {
        EXPECT_EQ(screen->control(kMonitorValueFields[0][screenIndex]).text, "");
        EXPECT_EQ(screen->control(kMonitorUnitPictures[0][screenIndex]).picture,
                  "MonUnitVac_V.bmp");
        EXPECT_FALSE(screen->control(kMonitorValueFields[1][screenIndex]).visible);
        EXPECT_FALSE(screen->control(kMonitorUnitPictures[1][screenIndex]).visible);
    }
    for (const std::string& edit : kReadingEdits) EXPECT_EQ(screen->control(edit).text, "") << edit;
    EXPECT_EQ(screen->control("BinMeasMessage1").text, "");
    EXPECT_EQ(screen->control("EnlaPassFailLab").text, "");
    // Clearing also sets this message's font colour.
    EXPECT_EQ(screen->control("BinMeasMessage2").fontColor, 0xFF8040u);
    EXPECT_EQ(last.primary, "");
    EXPECT_EQ(last.monitor1, "");
}

}  // namespace
}  // namespace kvx::panel
