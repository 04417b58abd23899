/*
 * Tests two guards of the main window. GuardTabChange decides, from the new tab, the open panels
 * and the run state, whether to warn and return to a tab, whether to reset the sweep result tab,
 * which page becomes current, and whether focus goes to the main group. ConfirmQuit asks before
 * anything else and lets the window close only on OK with no run going.
 */
#include "shell/Guards.h"

#include "seams/ScriptedDialogs.h"
#include "session/Page.h"

#include <gtest/gtest.h>

namespace kvx::shell {
namespace {

// One row of the table below. Its expected outcomes are compared field by field with
// GuardTabChange's result.
struct TabCase {
    const char* name;
    OpenPanels panels;
    int newTab;
    std::optional<int> returnTo;
    bool resetResultTab;
    std::optional<session::Page> page;
    const char* warning;  // empty: none
};

// This lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabGuard : public testing::TestWithParam<TabCase> {};

TEST_P(TabGuard, WarnsReturnsOrFollowsTheTab) {
    const TabCase& c = GetParam();
    seams::ScriptedDialogs dialogs;
    // Each case runs with an idle RunState and fresh dialogs, so any warning shown comes from the
    // open panels alone.
    const TabChangeOutcome outcome =
        GuardTabChange(c.newTab, c.panels, session::RunState{}, dialogs);
    EXPECT_EQ(outcome.returnToTab, c.returnTo);
    EXPECT_EQ(outcome.resetSweepResultTab, c.resetResultTab);
    EXPECT_EQ(outcome.newPage, c.page);
    // An empty warning means no dialog may appear at all; otherwise exactly one is expected,
    // captioned "Warning", with the case's text.
    if (*c.warning == '\0') {
        EXPECT_TRUE(dialogs.shown.empty());
    } else {
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Warning");
        EXPECT_EQ(dialogs.shown[0].text, c.warning);
    }
}

// With no panel open, a list or sweep tab makes its page current and the Main View tab changes
// nothing. An open settings panel blocks the page change without a warning. Each other panel warns
// and returns to the List Setup tab, or to the Sweep Graph tab for the sweep panel, which alone
// also resets the sweep result tab. The sweep panel's page index picks the name in its warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabGuard,
    testing::Values(
        TabCase{"ListMeas", {}, kTabListMeas, {}, false, session::Page::ListMeas, ""},
        TabCase{"ListSetup", {}, kTabListSetup, {}, false, session::Page::ListSetup, ""},
        TabCase{"SweepGraph", {}, kTabSweepGraph, {}, false, session::Page::SweepGraph, ""},
        TabCase{"MainViewChangesNothing", {}, kTabMainView, {}, false, {}, ""},
        TabCase{"SettingsOpen", {.settings = true}, kTabListMeas, {}, false, {}, ""},
        TabCase{"ListSweepOpen",
                {.listSweep = true},
                kTabListMeas,
                kTabListSetup,
                false,
                {},
                " ''Set List Sweep'' has not been close !"},
        TabCase{"NominalOpen",
                {.nominal = true},
                kTabSweepGraph,
                kTabListSetup,
                false,
                {},
                " ''Set Mon1 / Mon2  REL and  ABS Nominal'' has not been close !"},
        TabCase{"CopyStepOpen",
                {.copyStep = true},
                kTabListMeas,
                kTabListSetup,
                false,
                {},
                " ''Copy List Step'' has not been close !"},
        TabCase{"SweepParameterOpen",
                {.sweepParameter = true},
                kTabListMeas,
                kTabSweepGraph,
                true,
                {},
                " ''Sweep Parameter'' has not been close !"},
        // The page of the panel decides, not the result page on show.
        TabCase{"SweepParameterOpenOverResults",
                {.sweepParameter = true},
                kTabListMeas,
                kTabSweepGraph,
                true,
                {},
                " ''Sweep Parameter'' has not been close !"},
        TabCase{"GraphParameterOpen",
                {.sweepParameter = true, .sweepParameterPage = 1},
                kTabListMeas,
                kTabSweepGraph,
                true,
                {},
                " ''Graph Parameter'' has not been close !"}),
    [](const testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

// Focus goes to the main group for a list tab when idle, not for the sweep graph tab, and for no
// tab while a list run is going.
TEST(TabGuard, MovesTheFocusOnlyWhenNoRunIsGoing) {
    seams::ScriptedDialogs dialogs;
    session::RunState idle;
    EXPECT_TRUE(GuardTabChange(kTabListMeas, {}, idle, dialogs).focusMainGroup);
    EXPECT_FALSE(GuardTabChange(kTabSweepGraph, {}, idle, dialogs).focusMainGroup);
    session::RunState running;
    running.mode = measure::RunMode::ListRunning;
    EXPECT_FALSE(GuardTabChange(kTabListSetup, {}, running, dialogs).focusMainGroup);
}

TEST(QuitGuard, AsksFirstAndRefusesDuringRuns) {
    struct Case {
        bool answerOk;
        session::RunState run;
        bool mayClose;
        std::vector<std::string> warnings;
    };
    session::RunState listRun;
    listRun.mode = measure::RunMode::ListRunning;
    session::RunState sweepRun;
    sweepRun.mode = measure::RunMode::SweepRunning;
    // Cancel refuses without a second dialog. OK during a list or sweep run refuses and adds a
    // warning naming the page that is testing.
    const Case cases[] = {
        {true, {}, true, {}},
        {false, {}, false, {}},
        {true, listRun, false, {"''List Setup'' is testing !"}},
        {true, sweepRun, false, {"''Sweep Graph'' is testing !"}},
        {false, listRun, false, {}},
    };
    for (const Case& c : cases) {
        seams::ScriptedDialogs dialogs;
        dialogs.questionAnswers.push_back(c.answerOk);
        EXPECT_EQ(ConfirmQuit(c.run, dialogs), c.mayClose);
        // Every case, whatever the run state, shows the OK/Cancel question first.
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0].kind, "okcancel");
        EXPECT_EQ(dialogs.shown[0].text, "Sure to quit ?");
        EXPECT_EQ(dialogs.shown[0].caption, "Warning");
        EXPECT_EQ(dialogs.warnings(), c.warnings);
    }
}

}  // namespace
}  // namespace kvx::shell
