/*
 * Tests the front panel controller wired to a real link, reception and instrument, all talking to
 * a scripted port that runs on a virtual clock. The fixture builds the whole chain as members and
 * then points the reading router at the panel, so the answers the port replays reach the panel as
 * readings. The tests check how the panel derives its measurement context from its page, function
 * and cursor. They check the follow-up queries sent after a fetch: reading back the function in
 * auto LCZ and reading back the auto range. They also check single-trigger stop and how the power
 * key draws the screen.
 */
#include "panel/FrontPanelController.h"

#include "link/Connection.h"
#include "link/Reception.h"
#include "measure/Vocabulary.h"
#include "panel/Screens.h"
#include "seams/ScriptedDialogs.h"
#include "tests/link/ScriptedPort.h"
#include "tests/panel/PanelFixture.h"
#include "tests/panel/PollAnswers.h"

#include <gmock/gmock.h>

namespace kvx::panel {
namespace {

using ::testing::ElementsAre;

// The front panel measuring through the real link over a scripted port.
class FrontPanelTest : public testing::Test {
  protected:
    // Every test starts from these defaults: a 100 ms poll timer, an open port, MEAS DISPLAY and
    // Cs-Rs. A test overrides only what it is about.
    FrontPanelTest() {
        lcrTimer->setInterval(100);
        std::string error;
        port.open(3, error);
        link.setBaudCode(5);
        panel.state().page.set(Page::MeasDisplay);
        panel.state().settings.function = measure::Function::CsRs;
    }

    // Sends a poll and lets its answer arrive.
    void poll(const std::string& query, std::size_t answerLength) {
        port.replyOnce(query, kvx::test::PollAnswerOfLength(query, answerLength));
        link.SendCommand(query);
        // The 50 ms of virtual time lets the answer arrive. Any follow-up queries the panel sends
        // on that answer are also answered before the test checks.
        clock.runFor(50);
    }

    // The link and the reception need a router when they are built, before the panel exists. The
    // panel pointer is filled in afterwards by `routed`, and measuringSink must not be called
    // before then.
    struct PanelRouter final : link::ReadingRouter {
        link::ReadingSink* panel = nullptr;
        link::ReadingSink& measuringSink() const override { return *panel; }
    };
    // The instrument needs a model sink; these tests ignore the identified model.
    struct NoModelInfo final : link::ModelInfoSink {
        void modelIdentified(const link::InstrumentModel&) override {}
    };

    // Members are built in declaration order. The clock must come before the port and the timer,
    // the timer before the link, and the link and instrument before the panel.
    seams::VirtualClock clock;
    kvx::test::ScriptedPort port{clock};
    std::unique_ptr<seams::Timer> lcrTimer = clock.createTimer();
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    PanelRouter router;
    NoModelInfo modelInfo;
    link::Link link{port, clock, *lcrTimer, router};
    link::Reception reception{link, port, router};
    link::Instrument instrument{link, modelInfo};
    test::RecordingActions actions;
    FrontPanelController panel{link, instrument, screen, *lcrTimer, actions};
    // This is a member initializer, so it runs as soon as the panel above it is built and before
    // the constructor body. The actions' state and the router's sink then point at the panel.
    bool routed = [this] {
        actions.state = &panel.state();
        return router.panel = &panel;
    }();
};

// Each case shows the context following the page, the function and the cursor field. DCR turns on
// dcrMode and turns off monitorsFollowFetch. The DCR nominal field is live only at field 15 of
// MEAS SETUP or field 14 of BIN SETUP. Field 14 of MEAS SETUP is not live.
TEST_F(FrontPanelTest, MeasuresWithItsOwnSettingsAndPage) {
    struct Case {
        const char* label;
        Page page;
        measure::Function function;
        int cursorField;
        bool dcrMode;
        bool monitorsFollowFetch;
        bool dcrNominalFieldLive;
    };
    const Case cases[] = {
        {"MEAS DISPLAY", Page::MeasDisplay, measure::Function::CsRs, 0, false, true, false},
        {"BIN MEAS asks for no monitors", Page::BinMeas, measure::Function::CsRs, 0, false, false,
         false},
        {"DCR", Page::MeasDisplay, measure::Function::Dcr, 0, true, false, false},
        {"DCR nominal of MEAS SETUP", Page::MeasSetup, measure::Function::Dcr, 15, true, false,
         true},
        {"DCR nominal of BIN SETUP", Page::BinSetup, measure::Function::Dcr, 14, true, false, true},
        {"another field of MEAS SETUP", Page::MeasSetup, measure::Function::Dcr, 14, true, false,
         false},
    };
    PanelState& state = panel.state();
    state.settings.frequency = 2'000'000;
    state.settings.speed = measure::Speed::Fast;
    state.settings.average = 4;
    state.settings.triggerDelay = 30;
    state.settings.monitor2 = measure::kMonitorVac;
    state.comparator.on = true;
    for (const Case& c : cases) {
        state.page.set(c.page);
        state.settings.function = c.function;
        state.navigation.cursorField = Field{c.cursorField};
        const measure::MeasurementContext context = panel.measurementContext();
        EXPECT_EQ(context.function, c.function) << c.label;
        EXPECT_EQ(context.dcrMode, c.dcrMode) << c.label;
        EXPECT_EQ(context.monitorsFollowFetch, c.monitorsFollowFetch) << c.label;
        EXPECT_EQ(context.dcrNominalFieldLive, c.dcrNominalFieldLive) << c.label;
        // monitor1 is left at its default and monitor2 is set to Vac, so only the second monitor
        // is on.
        EXPECT_EQ(context.monitorOn, (std::array<bool, 2>{false, true})) << c.label;
        EXPECT_TRUE(context.comparatorOn);
        EXPECT_FALSE(context.auxOn);
        EXPECT_EQ(context.oddLengthAnswers, measure::OddLengthAnswer::CutOrDiscard);
    }
    // The settle delay comes from the settings set above: an average of 4 at Fast gives 4 × 67 ms,
    // plus the 30 ms trigger delay, for 298 ms in all.
    EXPECT_EQ(link.settleDelayMs(), 4 * 67 + 30);
}

// The first FUNC? gets an empty answer, so the panel asks again. The second answer, Lp-Q, becomes
// both the current function and the remembered auto-LCZ function.
TEST_F(FrontPanelTest, AutoLczReadsTheFunctionBackAtTheEndOfTheCycle) {
    panel.state().settings.autoLcz = true;
    port.replyOnce("FUNC?", "", 1);
    port.reply("FUNC?", "Lp-Q\n", 1);
    poll("FETC:IMP?", 52);
    EXPECT_EQ(panel.state().settings.function, measure::Function::LpQ);
    EXPECT_EQ(panel.state().setup.autoLczFunction, measure::Function::LpQ);
    EXPECT_THAT(port.lines(), ElementsAre("FETC:IMP?", "FUNC?", "FUNC?"));
    const auto times = port.times();
    EXPECT_EQ(times[2] - times[1], 50);  // then 100 ms before the second read
    // The read-back queries do not replace the link's last command, which is still the fetch.
    EXPECT_EQ(link.state().LastCommand, "FETC:IMP?");
}

TEST_F(FrontPanelTest, AutoRangeIsReadBackAndShownOnTheThreePages) {
    panel.state().settings.range = {RangeMode::Auto, 5};
    // Only the first range field is seeded. The loop then shows that the read-back rewrites every
    // field in kRangeFields, not just the one that held text.
    screen.setText(kRangeFields[0], " [5]  AUTO");
    port.reply("FUNC:IMP:RANG?", "3\n", 1);
    poll("FETC:IMP?", 52);
    EXPECT_EQ(panel.state().settings.range, (RangeSetting{RangeMode::Auto, 3}));
    for (const std::string& field : kRangeFields) {
        EXPECT_EQ(screen.control(field).text, " [3]  AUTO") << field;
    }
}

TEST_F(FrontPanelTest, RangeReadBackGivesUpOnLongAnswersAndSkipsOtherPages) {
    panel.state().settings.range = {RangeMode::Auto, 5};
    panel.state().settings.function = measure::Function::Dcr;
    port.reply("FUNC:DCR:RANG?", "12\n", 1);
    poll("FETC:IMP?", 21);
    // One fetch plus five range queries: the two-digit answer is never accepted, and the panel
    // stops after five tries with the range left at 5.
    EXPECT_EQ(port.lines().size(), 1u + 5u);
    EXPECT_EQ(port.lines().back(), "FUNC:DCR:RANG?");
    EXPECT_EQ(panel.state().settings.range, (RangeSetting{RangeMode::Auto, 5}));

    port.clearWritten();
    panel.state().page.set(Page::EnlargeDisplay);  // shows no range
    poll("FETC:IMP?", 21);
    // On a page without a range field, the fetch is sent alone.
    EXPECT_THAT(port.lines(), ElementsAre("FETC:IMP?"));
}

// One completed poll clears the pending single trigger and stops the poll timer.
TEST_F(FrontPanelTest, SingleTriggerStopsPollingAfterOneCycle) {
    panel.state().readings.singleTriggerPending = true;
    lcrTimer->start();
    poll("FETC:IMP?", 52);
    EXPECT_FALSE(panel.state().readings.singleTriggerPending);
    EXPECT_FALSE(lcrTimer->isActive());
}

TEST_F(FrontPanelTest, PowerKeyDrawsThePanelOnAndOff) {
    // Connected first: only a connected panel switches on.
    port.reply("*IDN?", "KVX4100,V1\n");
    port.reply("SYST:SHAK?", "OFF\n");
    port.reply("SYST:CODE?", "OFF\n");
    port.reply("SYST:RES?", "FETCH\n");
    port.reply("DISP:PAGE?", "MEAS\n");
    struct NoView final : link::ConnectionView {
        void setSettingsPanelVisible(bool) override {}
        void setWorkingPanelsEnabled(bool) override {}
        void setMainViewEnabled(bool) override {}
        void setCaption(const std::string&) override {}
    } view;
    // The scripted answers above let the connection complete. The model label is formatted from
    // the *IDN? answer, with KVX4100 shown as KVX-4100.
    link::Connection connection(link, port, instrument, panel, view);
    connection.ok(2, 4);
    ASSERT_TRUE(link.state().LinkConnected);
    EXPECT_EQ(screen.control(kModelLabel).text, "KVX-4100");
    EXPECT_EQ(screen.control(kFrequencyRangeLabel).text, "  10 Hz - 100 KHz");

    // The page is forced to Off first, so the first press switches the panel on.
    panel.state().page.set(Page::Off);
    panel.pressKey(Key::Power);
    EXPECT_TRUE(link.state().PowerOn);
    EXPECT_EQ(panel.state().page, Page::MeasDisplay);
    EXPECT_TRUE(screen.control(kLockIndicator).visible);
    EXPECT_EQ(screen.control(kPowerKey).picture, "Power_Green.bmp");
    // Only the MEAS DISPLAY panel is shown after power-on, along with all eight soft-key images.
    for (const std::string& name : kScreenPanels) {
        EXPECT_EQ(screen.control(name).visible, name == "MeasDispPan") << name;
    }
    for (int key = 1; key <= 8; ++key) {
        EXPECT_TRUE(screen.control("View" + std::to_string(key) + "Ima").visible) << key;
    }

    panel.pressKey(Key::Power);
    EXPECT_FALSE(link.state().PowerOn);
    EXPECT_EQ(panel.state().page, Page::Off);
    EXPECT_FALSE(screen.control(kLockIndicator).visible);
    EXPECT_EQ(screen.control(kPowerKey).picture, "Power_White.bmp");
    for (const std::string& name : kScreenPanels) EXPECT_FALSE(screen.control(name).visible);
    for (int key = 1; key <= 8; ++key) {
        EXPECT_FALSE(screen.control("View" + std::to_string(key) + "Ima").visible) << key;
    }

    // A line that finds the port closed puts the indicator out.
    panel.pressKey(Key::Power);
    ASSERT_TRUE(screen.control(kLockIndicator).visible);
    port.close();
    // Setup sends a line that fails on the closed port, and that failure hides the lock indicator.
    panel.pressKey(Key::Setup);
    EXPECT_FALSE(screen.control(kLockIndicator).visible);
}

}  // namespace
}  // namespace kvx::panel
