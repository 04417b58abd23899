/*
 * Drives the MON 1 and MON 2 soft-key menus of MEAS SETUP through the real operations and checks
 * what reaches the instrument and the screen. MonitorMenu(0) only draws the menu of the monitor
 * under the cursor. Keys 1 to 4 pick a parameter of the current group, key 5 steps through the
 * groups, which wrap after four, and SetMonitor sets a slot directly. A choice sends a FUNC:MONn
 * command and its query, while the key in force, an empty key and key 5 send nothing. REL and ABS
 * swap text labels for pictures and show the nominal, which stays shown while either monitor needs
 * it.
 */
#include "panel/Monitors.h"

#include "tests/panel/OperationsFixture.h"

#include <gmock/gmock.h>

namespace kvx::panel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// MEAS SETUP with both monitors OFF and a 10 pF nominal.
class MonitorsTest : public test::OperationsFixture {
  protected:
    // The nominal 1000000 with unit 1 is what the REL test later reads back as " 10.0000" beside a
    // pF picture.
    MonitorsTest() {
        PanelState& s = state();
        s.page.set(Page::MeasSetup);
        s.settings.function = measure::Function::CsD;
        s.settings.monitor1 = 0;
        s.settings.monitor2 = 0;
        s.settings.nominal = 1000000;
        s.settings.nominalUnit = 1;
    }

    Monitors& monitors() { return operations.monitors(); }
    // The cursor on MON 1 (13) or MON 2 (14), its menu drawn as the cursor draws it.
    void onField(int field) {
        // Only the cursor field is set here; drawing with key 0 then takes the group from that
        // monitor's current value, as group 4 for B in the last test.
        state().navigation.cursorField = Field{field};
        monitors().MonitorMenu(0);
    }
    bool visible(const std::string& name) const { return control(name).visible; }
};

TEST_F(MonitorsTest, RelOnMonitorTwoShowsPicturesAndTheNominal) {
    // With MON 2 OFF the menu opens on the first group, OFF marked red as the choice in force.
    onField(14);
    EXPECT_THAT(labels(), ElementsAre("ViewOff_R.bmp", "ViewZ_Y.bmp", "ViewD_Y.bmp", "ViewQ_Y.bmp",
                                      "ViewMore1.bmp"));
    // Key 5 only turns to the next group, so no line is sent yet.
    monitors().MonitorMenu(5);
    EXPECT_THAT(lines(), IsEmpty());
    monitors().MonitorMenu(4);

    // REL goes out under the instrument word PER, and each command in these tests is followed by
    // its query.
    EXPECT_THAT(lines(), ElementsAre("FUNC:MON2 PER;:FUNC:MON2?"));
    EXPECT_EQ(state().settings.monitor2, 7);
    EXPECT_EQ(state().navigation.monitor2Group, 2);
    EXPECT_THAT(labels(), ElementsAre("ViewVac_Y.bmp", "ViewIac_Y.bmp", "ViewAbs_Y.bmp",
                                      "ViewRel_R.bmp", "ViewMore2.bmp"));
    // With the cursor on MON 2 the setup picture takes the _G variant, while the display pages use
    // their own REL pictures.
    EXPECT_EQ(control("MeasSetupMon2Ima").picture, "ViewParaREL_G.bmp");
    EXPECT_EQ(control("MeasDispMon2Ima").picture, "MeasDispMonREL.bmp");
    EXPECT_EQ(control("EnlaDispMon2Ima").picture, "EnlaDispMonREL.bmp");
    for (const char* shown :
         {"MeasSetupMon2Ima", "MeasDispMon2Ima", "EnlaDispMon2Ima", "MeasDispMon2ValueSta",
          "MeasDispMon2UnitIma", "EnlDispMon2ValueSta", "EnlaDispMon2UnitIma", "MeasSetupNomLab1",
          "MeasSetupNomLab", "MeasSetupNomIma"}) {
        EXPECT_TRUE(visible(shown)) << shown;
    }
    for (const char* hidden : {"MeasSetupMon2Lab", "MeasDispMon2Lab", "EnlaDispMon2Lab"}) {
        EXPECT_FALSE(visible(hidden)) << hidden;
    }
    // The stored 1000000 reads as 10.0000, so the nominal carries five implied decimals.
    EXPECT_EQ(control("MeasSetupNomLab").text, " 10.0000");
    EXPECT_EQ(control("MeasSetupNomLab").fontColor, kLime);
    EXPECT_EQ(control("MeasSetupNomIma").picture, "ViewParapF_B.bmp");

    // The cursor gone from MON 2, a redraw gives the normal picture.
    state().navigation.cursorField = Field{13};
    // Moving the cursor alone does not redraw, so setting the same REL value again forces the
    // redraw that trades the _G picture for _B.
    monitors().SetMonitor(MonitorSlot::Mon2, 7);
    EXPECT_EQ(control("MeasSetupMon2Ima").picture, "ViewParaREL_B.bmp");
}

TEST_F(MonitorsTest, ZAgainHidesTheNominalUnlessTheOtherMonitorNeedsIt) {
    onField(14);
    monitors().MonitorMenu(5);
    monitors().MonitorMenu(4);  // REL
    // Three more presses from group 2 wrap round to group 1, where key 2 is Z.
    for (int more = 0; more < 3; ++more) monitors().MonitorMenu(5);
    clearRecords();
    monitors().MonitorMenu(2);  // Z

    EXPECT_THAT(lines(), ElementsAre("FUNC:MON2 Z;:FUNC:MON2?"));
    EXPECT_EQ(state().settings.monitor2, 1);
    for (const char* label : {"MeasSetupMon2Lab", "MeasDispMon2Lab", "EnlaDispMon2Lab"}) {
        EXPECT_TRUE(visible(label)) << label;
        EXPECT_EQ(control(label).text, " Z") << label;
    }
    for (const char* hidden : {"MeasSetupMon2Ima", "MeasDispMon2Ima", "EnlaDispMon2Ima",
                               "MeasSetupNomLab1", "MeasSetupNomLab", "MeasSetupNomIma"}) {
        EXPECT_FALSE(visible(hidden)) << hidden;
    }

    // MON 1 on ABS keeps it.
    monitors().SetMonitor(MonitorSlot::Mon1, 6);
    // ABS on MON 1 (value 6) keeps the nominal shown, and it stays shown after MON 2 goes OFF
    // because MON 1 still needs it.
    EXPECT_TRUE(visible("MeasSetupNomLab"));
    EXPECT_EQ(control("MeasSetupMon1Ima").picture, "ViewParaABS_B.bmp");
    monitors().SetMonitor(MonitorSlot::Mon2, 0);
    EXPECT_TRUE(visible("MeasSetupNomLab"));
}

TEST_F(MonitorsTest, VacAndOffAsTexts) {
    monitors().SetMonitor(MonitorSlot::Mon1, 4);
    EXPECT_THAT(lines(), ElementsAre("FUNC:MON1 VAC;:FUNC:MON1?"));
    EXPECT_EQ(state().settings.monitor1, 4);
    for (const char* label : {"MeasSetupMon1Lab", "MeasDispMon1Lab", "EnlaDispMon1Lab"}) {
        EXPECT_EQ(control(label).text, " Vac") << label;
        EXPECT_TRUE(visible(label)) << label;
    }
    EXPECT_TRUE(visible("MeasDispMon1ValueSta"));

    monitors().SetMonitor(MonitorSlot::Mon1, 9);  // θd: the angle label on the displays
    // θd swaps the text labels for function pictures on both displays and a _B picture on the
    // setup page.
    EXPECT_EQ(control("MeasDispMon1Ima").picture, "MeasDispFunc8.bmp");
    EXPECT_EQ(control("EnlaDispMon1Ima").picture, "BinEnlaDispFunc8.bmp");
    EXPECT_EQ(control("MeasSetupMon1Ima").picture, "ViewPara0d_B.bmp");

    clearRecords();
    monitors().SetMonitor(MonitorSlot::Mon1, 0);
    EXPECT_THAT(lines(), ElementsAre("FUNC:MON1 OFF;:FUNC:MON1?"));
    // OFF keeps a text on the setup page only, and every display label, picture, value and unit of
    // MON 1 is hidden.
    EXPECT_EQ(control("MeasSetupMon1Lab").text, " OFF");
    EXPECT_TRUE(visible("MeasSetupMon1Lab"));
    for (const char* hidden : {"MeasSetupMon1Ima", "MeasDispMon1Lab", "MeasDispMon1Ima",
                               "MeasDispMon1ValueSta", "MeasDispMon1UnitIma", "EnlaDispMon1Lab",
                               "EnlaDispMon1Ima", "EnlDispMon1ValueSta", "EnlaDispMon1UnitIma"}) {
        EXPECT_FALSE(visible(hidden)) << hidden;
    }
}

TEST_F(MonitorsTest, TheKeyInForceMoreAndTheEmptyKeySendNothing) {
    state().settings.monitor1 = 13;  // B, in group 4
    onField(13);
    EXPECT_EQ(state().navigation.monitor1Group, 4);
    EXPECT_THAT(labels(), ElementsAre("ViewG_Y.bmp", "ViewB_R.bmp", "ViewY_Y.bmp",
                                      "ViewParaFrame.bmp", "ViewMore4.bmp"));
    monitors().MonitorMenu(2);  // B again
    monitors().MonitorMenu(4);  // empty
    // Four presses of key 5 bring the four groups full circle, back to group 4.
    for (int more = 0; more < 4; ++more) monitors().MonitorMenu(5);
    EXPECT_EQ(state().navigation.monitor1Group, 4);
    // The key in force, the empty fourth key and the group steps send nothing and leave monitor1
    // at 13.
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_EQ(state().settings.monitor1, 13);

    // Each monitor keeps its own group.
    monitors().MonitorMenu(5);
    // The extra key 5 left MON 1 on group 1, and drawing MON 2's menu sets only MON 2's group,
    // from its OFF value.
    onField(14);
    EXPECT_EQ(state().navigation.monitor2Group, 1);
    // The cursor moves back without a redraw, so key 3 reads MON 1's own group 1 and picks D,
    // value 2.
    state().navigation.cursorField = Field{13};
    monitors().MonitorMenu(3);  // D, in group 1
    EXPECT_THAT(lines(), ElementsAre("FUNC:MON1 D;:FUNC:MON1?"));
    EXPECT_EQ(state().settings.monitor1, 2);
}

}  // namespace
}  // namespace kvx::panel
