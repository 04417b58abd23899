/*
 * Drives page changes of the front panel through its keys and through Pages::SwitchPage. Each
 * arrival should show one screen panel, draw that page's six soft-key labels, announce the page
 * with DISP:PAGE and its query, and start or stop polling by the page. The tables at the top hold
 * each page's expected labels, panel name and instrument page word. Transmit::Send announces and
 * returns the cursor to the title, while RedrawOnly sends nothing and leaves panel and polling as
 * they were. MEAS and SETUP are refused during an open entry or with power off, and power-off
 * throws the entry away.
 */
#include "panel/Pages.h"

#include "panel/Cursor.h"
#include "panel/Screens.h"
#include "tests/panel/PanelFixture.h"

#include <gmock/gmock.h>

#include <array>
#include <map>

namespace kvx::panel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Labels = std::array<std::string, 6>;  // View1Ima..View5Ima, View8Ima

// MEAS DISPLAY's labels are shared with the list and sweep pages.
const Labels kMeasDisplayLabels = {"ViewMeasSetup.bmp",  "ViewListSetup.bmp", "ViewListMeas.bmp",
                                   "ViewSweepGraph.bmp", "ViewBinMeas.bmp",   "Enlarge.bmp"};
// ENLARGE DISPLAY is absent here because it shows the labels of the page it was entered from, with
// NORMAL on View8.
const std::map<Page, Labels> kLabelsOfPage = {
    {Page::MeasDisplay, kMeasDisplayLabels},
    {Page::ListMeas, kMeasDisplayLabels},
    {Page::ListSetup, kMeasDisplayLabels},
    {Page::SweepGraph, kMeasDisplayLabels},
    {Page::MeasSetup,
     {"ViewMeasDisplay.bmp", "ViewParaFrame.bmp", "ViewParaFrame.bmp", "ViewParaFrame.bmp",
      "ViewParaFrame.bmp", "X_AxisBlank.bmp"}},
    {Page::BinMeas,
     {"ViewMeasDisplay.bmp", "ViewMeasSetup.bmp", "ViewBinSetup.bmp", "ViewBinCount.bmp",
      "ViewParaFrame.bmp", "X_AxisBlank.bmp"}},
    {Page::BinSetup,
     {"ViewMeasDisplay.bmp", "ViewMeasSetup.bmp", "ViewBinMeas.bmp", "ViewBinCount.bmp",
      "ViewParaFrame.bmp", "X_AxisBlank.bmp"}},
    {Page::BinCount,
     {"ViewMeasDisplay.bmp", "ViewMeasSetup.bmp", "ViewBinSetup.bmp", "ViewBinMeas.bmp",
      "ViewParaFrame.bmp", "X_AxisBlank.bmp"}},
};

// Only the six pages with a screen panel of their own appear, and the list and sweep pages send no
// page word.
const std::map<Page, std::string> kPanelOfPage = {
    {Page::MeasDisplay, "MeasDispPan"},       {Page::MeasSetup, "MeasSetupPan"},
    {Page::EnlargeDisplay, "EnlargeDispPan"}, {Page::BinMeas, "BinMeasPan"},
    {Page::BinSetup, "BinSetupPan"},          {Page::BinCount, "BinCountPan"},
};
// The words sent after DISP:PAGE and reported back in the instrument's settings.
const std::map<Page, std::string> kWordOfPage = {
    {Page::MeasDisplay, "MEAS"}, {Page::MeasSetup, "MSET"}, {Page::EnlargeDisplay, "ENLA"},
    {Page::BinMeas, "BINM"},     {Page::BinSetup, "BSET"},  {Page::BinCount, "BCO"},
};

class PagesTest : public test::PanelFixture {
  protected:
    // The sixth slot holds View8, the key that toggles ENLARGE DISPLAY.
    Labels labels() const {
        Labels shown;
        for (int key = 1; key <= 5; ++key) {
            shown[key - 1] = screen.control("View" + std::to_string(key) + "Ima").picture;
        }
        shown[5] = screen.control("View8Ima").picture;
        return shown;
    }
    // The names of kScreenPanels now visible, and each test expects exactly one.
    std::vector<std::string> visibleScreens() const {
        std::vector<std::string> visible;
        for (const std::string& name : kScreenPanels) {
            if (screen.control(name).visible) visible.push_back(name);
        }
        return visible;
    }
    // The panel on `page` as the keys and page soft keys put it there.
    void goTo(Page page) {
        // Leaving ENLARGE goes through NORMAL on Soft8, and entering it goes through MEAS DISPLAY
        // and Soft8, so both are reached by the key path.
        if (state().page == Page::EnlargeDisplay) panel.pressKey(Key::Soft8);  // NORMAL
        if (page == Page::EnlargeDisplay) {
            goTo(Page::MeasDisplay);
            panel.pressKey(Key::Soft8);
        } else {
            state().page.set(page);
            panel.pages().SwitchPage(Transmit::Send);
        }
    }
};

TEST_F(PagesTest, PowerOnShowsMeasDisplayAnnouncedWithItsLabelsAndPolls) {
    // The fixture starts powered on, so the first press switches off and the second on again.
    panel.pressKey(Key::Power);
    ASSERT_FALSE(link.state().PowerOn);
    clearRecords();
    panel.pressKey(Key::Power);
    // Power-on announces MEAS twice, each time followed by its query.
    EXPECT_THAT(lines(),
                ElementsAre("DISP:PAGE MEAS", "DISP:PAGE?", "DISP:PAGE MEAS", "DISP:PAGE?"));
    expectPageQueriesLate();
    EXPECT_EQ(state().page, Page::MeasDisplay);
    EXPECT_THAT(visibleScreens(), ElementsAre("MeasDispPan"));
    EXPECT_EQ(labels(), kMeasDisplayLabels);
    EXPECT_TRUE(polling());
    EXPECT_TRUE(link.state().LinkIdle);
}

TEST_F(PagesTest, KeysMoveBetweenPagesInStepWithTheInstrument) {
    struct Case {
        const char* label;
        Page from;
        bool enlargePreferred;
        int cursorField;
        Key key;
        Page to;
        bool announced;
        bool enlargePreferredAfter;
    };
    const Page p1 = Page::MeasDisplay, p2 = Page::MeasSetup, p3 = Page::EnlargeDisplay,
               p4 = Page::BinMeas, p5 = Page::BinSetup, p6 = Page::BinCount;
    // The rows fix whether a same-page key does nothing with the cursor on the title, where MEAS
    // goes under the ENLARGE preference, and whether that preference survives.
    const Case cases[] = {
        {"MEAS on MEAS DISPLAY, cursor on the title", p1, false, 0, Key::Meas, p1, false, false},
        {"MEAS on MEAS DISPLAY, cursor on FUNC", p1, false, 1, Key::Meas, p1, true, false},
        {"SETUP from MEAS DISPLAY", p1, false, 0, Key::Setup, p2, true, false},
        {"ENLARGE from MEAS DISPLAY", p1, false, 2, Key::Soft8, p3, true, true},
        {"MEAS from MEAS SETUP", p2, false, 0, Key::Meas, p1, true, false},
        {"MEAS from MEAS SETUP, ENLARGE preferred", p2, true, 3, Key::Meas, p3, true, true},
        {"SETUP on MEAS SETUP, cursor on the title", p2, false, 0, Key::Setup, p2, false, false},
        {"SETUP on MEAS SETUP, cursor on FREQ", p2, false, 2, Key::Setup, p2, true, false},
        {"View8 on MEAS SETUP", p2, false, 0, Key::Soft8, p2, false, false},
        {"MEAS on ENLARGE DISPLAY", p3, true, 0, Key::Meas, p3, false, true},
        {"SETUP from ENLARGE DISPLAY keeps the preference", p3, true, 0, Key::Setup, p2, true,
         true},
        {"NORMAL from ENLARGE DISPLAY", p3, true, 0, Key::Soft8, p1, true, false},
        {"MEAS from BIN MEAS", p4, false, 0, Key::Meas, p1, true, false},
        {"MEAS from BIN MEAS, ENLARGE preferred", p4, true, 0, Key::Meas, p3, true, true},
        {"SETUP from BIN MEAS", p4, false, 0, Key::Setup, p2, true, false},
        {"View8 on BIN MEAS", p4, false, 0, Key::Soft8, p4, false, false},
        {"MEAS from BIN SETUP", p5, false, 1, Key::Meas, p1, true, false},
        {"MEAS from BIN SETUP, ENLARGE preferred", p5, true, 0, Key::Meas, p3, true, true},
        {"SETUP from BIN SETUP", p5, false, 0, Key::Setup, p2, true, false},
        {"View8 on BIN SETUP", p5, false, 0, Key::Soft8, p5, false, false},
        {"MEAS from BIN COUNT", p6, false, 0, Key::Meas, p1, true, false},
        {"MEAS from BIN COUNT, ENLARGE preferred", p6, true, 0, Key::Meas, p3, true, true},
        {"SETUP from BIN COUNT", p6, false, 1, Key::Setup, p2, true, false},
        {"View8 on BIN COUNT", p6, false, 0, Key::Soft8, p6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        goTo(c.from);
        state().navigation.enlargePreferred = c.enlargePreferred;
        state().navigation.cursorField = Field{c.cursorField};
        state().navigation.lastCursorField = Field{c.cursorField};
        const Labels before = labels();
        clearRecords();

        panel.pressKey(c.key);

        EXPECT_EQ(state().page, c.to);
        if (c.announced) {
            const std::string word = kWordOfPage.at(c.to);
            EXPECT_THAT(lines(), ElementsAre("DISP:PAGE " + word, "DISP:PAGE?"));
            expectPageQueriesLate();
        } else {
            EXPECT_THAT(lines(), IsEmpty());
        }
        // Even an unannounced row leaves the instrument on the page word, since goTo already sent
        // it.
        EXPECT_EQ(port.instrument().settings().page, kWordOfPage.at(c.to));
        EXPECT_EQ(state().navigation.enlargePreferred, c.enlargePreferredAfter);
        EXPECT_THAT(visibleScreens(), ElementsAre(kPanelOfPage.at(c.to)));
        // Only MEAS DISPLAY, ENLARGE DISPLAY and BIN MEAS poll after a key change.
        EXPECT_EQ(polling(), c.to == p1 || c.to == p3 || c.to == p4);
        // An announced change returns the cursor to field 0, and otherwise the cursor stays.
        EXPECT_EQ(state().navigation.cursorField, Field{c.announced ? 0 : c.cursorField});
        if (c.to == p3) {
            // ENLARGE DISPLAY keeps the labels of the page it was entered from.
            Labels expected = c.from == p3 ? before : kLabelsOfPage.at(c.from);
            expected[5] = "Normal.bmp";
            EXPECT_EQ(labels(), expected);
        } else {
            EXPECT_EQ(labels(), kLabelsOfPage.at(c.to));
        }
    }
}

TEST_F(PagesTest, SwitchPageShowsAnnouncesAndPollsEveryPage) {
    struct Case {
        const char* label;
        Page page;
        measure::TriggerSource trigger;
        bool countOn;
        bool polls;
        std::vector<std::string> actions;
    };
    const auto internal = measure::TriggerSource::Internal;
    const auto manual = measure::TriggerSource::Manual;
    // A manual trigger stops polling on each page, and BIN COUNT polls only while counting is on;
    // only BIN COUNT calls ShowBinCount, with 1 when counting is on and 2 when it is off.
    const Case cases[] = {
        {"MEAS DISPLAY", Page::MeasDisplay, internal, false, true, {}},
        {"MEAS DISPLAY under MAN", Page::MeasDisplay, manual, false, false, {}},
        {"MEAS SETUP", Page::MeasSetup, internal, false, false, {}},
        {"BIN MEAS", Page::BinMeas, internal, false, true, {}},
        {"BIN MEAS under MAN", Page::BinMeas, manual, false, false, {}},
        {"BIN SETUP", Page::BinSetup, internal, false, false, {}},
        {"BIN COUNT, counting off", Page::BinCount, internal, false, false, {"ShowBinCount 2"}},
        {"BIN COUNT, counting on", Page::BinCount, internal, true, true, {"ShowBinCount 1"}},
        {"BIN COUNT, counting on under MAN",
         Page::BinCount,
         manual,
         true,
         false,
         {"ShowBinCount 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        goTo(Page::MeasDisplay);
        state().settings.triggerSource = c.trigger;
        state().counting.on = c.countOn;
        state().page.set(c.page);
        // Start from the opposite, so that the page itself decides.
        if (c.polls) {
            link.stopPolling();
        } else {
            link.startPolling();
        }
        clearRecords();

        panel.pages().SwitchPage(Transmit::Send);

        const std::string word = kWordOfPage.at(c.page);
        EXPECT_THAT(lines(), ElementsAre("DISP:PAGE " + word, "DISP:PAGE?"));
        expectPageQueriesLate();
        EXPECT_EQ(port.instrument().settings().page, word);
        EXPECT_THAT(visibleScreens(), ElementsAre(kPanelOfPage.at(c.page)));
        EXPECT_EQ(polling(), c.polls);
        // A polling page also leaves the link idle.
        EXPECT_TRUE(!c.polls || link.state().LinkIdle);
        EXPECT_EQ(actions.calls, c.actions);
        EXPECT_EQ(labels(), kLabelsOfPage.at(c.page));
    }
}

TEST_F(PagesTest, SwitchPageOnTheTabsAndWithoutSendingOnlyDrawsTheLabels) {
    // The list and sweep pages send nothing and leave BIN SETUP's panel shown, drawing only the
    // MEAS DISPLAY labels.
    for (const Page page : {Page::ListMeas, Page::ListSetup, Page::SweepGraph}) {
        goTo(Page::BinSetup);
        state().page.set(page);
        clearRecords();
        panel.pages().SwitchPage(Transmit::Send);
        EXPECT_THAT(lines(), IsEmpty());
        EXPECT_FALSE(polling());
        EXPECT_THAT(visibleScreens(), ElementsAre("BinSetupPan"));
        EXPECT_EQ(labels(), kMeasDisplayLabels) << static_cast<int>(page);
    }
    for (const Page page : {Page::MeasSetup, Page::BinMeas, Page::BinCount}) {
        goTo(Page::MeasDisplay);
        state().page.set(page);
        clearRecords();
        // RedrawOnly draws the new page's labels but sends nothing, calls no action and keeps MEAS
        // DISPLAY's panel and polling.
        panel.pages().SwitchPage(Transmit::RedrawOnly);
        EXPECT_THAT(lines(), IsEmpty());
        EXPECT_TRUE(polling());  // MEAS DISPLAY's rule still holds
        EXPECT_THAT(visibleScreens(), ElementsAre("MeasDispPan"));
        EXPECT_EQ(labels(), kLabelsOfPage.at(page)) << static_cast<int>(page);
        EXPECT_THAT(actions.calls, IsEmpty());
    }
}

TEST_F(PagesTest, SwitchPageReturnsTheCursorToTheTitle) {
    // The range is set so the redraw of the field being left can be checked against it.
    state().settings.range = {RangeMode::Auto, 5};
    state().navigation.cursorField = kTitleField;
    panel.pressKey(Key::Right);  // LOG
    panel.pressKey(Key::Down);   // RANGE
    ASSERT_EQ(state().navigation.cursorField, Field{5});
    clearRecords();

    // Leaving field 5 redraws RANGE with No_Send in its normal lime on black, and the title takes
    // the highlight, black on white.
    panel.pages().SwitchPage(Transmit::RedrawOnly);

    EXPECT_EQ(state().navigation.cursorField, kTitleField);
    EXPECT_EQ(state().navigation.lastCursorField, kTitleField);
    EXPECT_THAT(actions.calls, ElementsAre("SetRange AUTO 5 No_Send"));
    EXPECT_EQ(screen.control("MeasDispRangeLab").fontColor, kLime);
    EXPECT_EQ(screen.control("MeasDispRangeLab").backColor, kBlack);
    EXPECT_EQ(screen.control("MeasDispLab").backColor, kWhite);
    EXPECT_EQ(screen.control("MeasDispLab").fontColor, kBlack);
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(PagesTest, SoftKeysReachTheMenusWithTheKeyPressed) {
    // Each of soft keys 1 to 5 reaches SoftKeyDispatch with its number, seen as the pressed key
    // during the call and cleared to 0 after.
    for (const Key key : {Key::Soft1, Key::Soft2, Key::Soft3, Key::Soft4, Key::Soft5}) {
        clearRecords();
        panel.pressKey(key);
        const int n = SoftKeyNumber(key);
        EXPECT_THAT(actions.calls, ElementsAre("SoftKeyDispatch " + std::to_string(n)));
        EXPECT_THAT(actions.pressedKeys, ElementsAre(n));
        EXPECT_EQ(state().navigation.pressedSoftKey, 0);
    }
    clearRecords();
    // Soft keys 6 and 7 call nothing on MEAS DISPLAY.
    panel.pressKey(Key::Soft6);
    panel.pressKey(Key::Soft7);
    EXPECT_THAT(actions.calls, IsEmpty());

    // View8 is soft key 8 while it runs: the range redrawn on its way out sees it.
    state().navigation.cursorField = Field{5};
    state().navigation.lastCursorField = Field{5};
    state().settings.range = {RangeMode::Fixed, 3};
    clearRecords();
    // Soft8 enters ENLARGE DISPLAY, and RANGE, being left, is redrawn while pressedSoftKey is 8.
    panel.pressKey(Key::Soft8);
    EXPECT_THAT(actions.calls, ElementsAre("SetRange FIXED 3 No_Send"));
    EXPECT_THAT(actions.pressedKeys, ElementsAre(8));
    EXPECT_EQ(state().navigation.pressedSoftKey, 0);
}

TEST_F(PagesTest, MeasAndSetupWaitForAnOpenEntryAndThePower) {
    // An open entry blocks MEAS and SETUP, so the page stays and nothing is sent.
    state().entry.inProgress = true;
    panel.pressKey(Key::Setup);
    panel.pressKey(Key::Meas);
    EXPECT_EQ(state().page, Page::MeasDisplay);
    EXPECT_THAT(lines(), IsEmpty());

    panel.pressKey(Key::Soft8);  // ENLARGE has no such guard
    EXPECT_EQ(state().page, Page::EnlargeDisplay);
    panel.pressKey(Key::Soft8);
    EXPECT_EQ(state().page, Page::MeasDisplay);

    state().entry.inProgress = false;
    // Power off leaves the page Off, and MEAS and SETUP then send nothing and change no page.
    panel.pressKey(Key::Power);
    clearRecords();
    panel.pressKey(Key::Setup);
    panel.pressKey(Key::Meas);
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_EQ(state().page, Page::Off);
}

TEST_F(PagesTest, PowerOffThrowsAnOpenEntryAway) {
    state().entry.inProgress = true;
    state().entry.text = "-1.5";
    state().entry.minus = true;
    screen.setVisible(kEntryStrip, true);
    screen.setText(kEntryEdit, "-1.5");

    // Switching off clears the entry state and hides and empties the strip.
    panel.pressKey(Key::Power);

    EXPECT_FALSE(state().entry.inProgress);
    EXPECT_EQ(state().entry.text, "");
    EXPECT_FALSE(state().entry.minus);
    EXPECT_FALSE(screen.control(kEntryStrip).visible);
    EXPECT_EQ(screen.control(kEntryEdit).text, "");
}

}  // namespace
}  // namespace kvx::panel
