// POWER, the tab soft keys and the way back to the Main View with the whole
// program on the simulated instrument, in virtual time.
#include "run/LinkWarnings.h"
#include "run/Program.h"

#include "panel/Screens.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/run/NoView.h"

#include <gmock/gmock.h>

#include <chrono>

namespace kvx::run {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A fresh program connected to a KVX-4100 at 115200 baud, panel off.
class PowerOnTest : public testing::Test {
  protected:
    PowerOnTest() {
        program.connection().ok(0, 4);
        // Each test then sees only the lines sent after setup.
        instrument().clearReceived();
    }

    sim::SimulatedInstrument& instrument() { return port.instrument(); }
    link::Link& link() { return program.link(); }
    panel::PanelState& panel() { return program.frontPanel().state(); }
    const std::string& shown(const std::string& control) { return screen.control(control).text; }
    // The text of each line the instrument received, in arrival order.
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (const sim::ReceivedLine& line : port.instrument().received()) {
            texts.push_back(line.text);
        }
        return texts;
    }
    // When the program finished writing the line received as `index`th.
    double writtenAtMs(std::size_t index) const {
        const sim::ReceivedLine& line = port.instrument().received().at(index);
        // Time on the wire for the line plus its newline, at ten bit times per character and
        // 115200 baud. For example, "FETC:IMP?" is 10 characters, or 100 bits, about 0.87 ms; this
        // is subtracted from the recorded time.
        const double onTheLineMs = (line.text.size() + 1) * 10 * 1000.0 / 115200;
        return std::chrono::duration<double, std::milli>(line.at).count() - onTheLineMs;
    }

    // Declaration order is construction order: the port needs the clock, and the program needs
    // everything above it.
    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
    // The window's boxes for the link's reports.
    LinkWarnings linkWarnings{program.link(), program.connection(), dialogs};
};

TEST_F(PowerOnTest, PowerSendsTheStartSettingsInOrderThenMeasures) {
    // The lines are checked with no runFor, so the whole start sequence, including its waits, runs
    // inside the key press on virtual time.
    program.frontPanel().pressKey(panel::Key::Power);

    EXPECT_THAT(lines(),
                ElementsAre("DISP:PAGE MEAS", "DISP:PAGE?", "TRIG:SOUR BUS;:TRIG:SOUR?",
                            "FREQ 1.000K;:FREQ?", "FUNC:IMP:AUTO OFF;:FUNC:IMP:AUTO?",
                            "LEV:ALC 0;:LEV:ALC?", "FUNC Cs-D;:FUNC?",
                            "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?", "LEV:VOLT 1.00;:VOLT?",
                            "FUNC:IMP:RANG:AUTO AUTO;:FUNC:RANG:AUTO?", "APER SLOW;:APER:RATE?",
                            "VOLT:SRES 100;:LEV:SRES?", "BIAS OFF;:BIAS?", "TRIG:DLY 0.000",
                            "TRIG:DLY?", "APER 1;:APER:AVG?", "FUNC:MON1 OFF;:FUNC:MON1?",
                            "FUNC:MON2 OFF;:FUNC:MON2?", "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?",
                            "COMP:STAT ON;:COMP:STAT?", "COMP:AUX ON;:COMP:AUX?",
                            "TRIG:SOUR INT;:TRIG:SOUR?", "DISP:PAGE MEAS", "DISP:PAGE?"));
    // The frequency settles before it is asked back.
    EXPECT_GE(writtenAtMs(4) - writtenAtMs(3), 730.0);
    // Each label's text starts with a space.
    for (const auto& [control, text] :
         std::vector<std::pair<std::string, std::string>>{{"MeasDispFuncLab", " Cs-D"},
                                                          {"MeasDispFreqLab", " 1.000 kHz"},
                                                          {"MeasDispLevelLab", " 1.00 V"},
                                                          {"MeasDispTrigLab", " INT"},
                                                          {"MeasDispSpeedLab", " SLOW"}}) {
        EXPECT_EQ(shown(control), text) << control;
    }
    // The bracketed digit depends on the range the instrument picks, so any digit from 0 to 8 is
    // accepted.
    EXPECT_THAT(shown("MeasDispRangeLab"), ::testing::MatchesRegex(R"( \[[0-8]\]  AUTO)"));
    EXPECT_EQ(panel().page, session::Page::MeasDisplay);
    EXPECT_FALSE(panel().powerOnRunning);

    // Then a poll every 200 ms, each answer followed by the range read-back.
    instrument().clearReceived();
    clock.runFor(1000);
    const std::vector<std::string> polling = lines();
    // At one poll per 200 ms, one second gives at least four polls of two lines each.
    ASSERT_GE(polling.size(), 8u);
    for (std::size_t i = 0; i + 1 < polling.size(); i += 2) {
        EXPECT_EQ(polling[i], "FETC:IMP?");
        EXPECT_EQ(polling[i + 1], "FUNC:IMP:RANG?");
    }
    EXPECT_NEAR(writtenAtMs(2) - writtenAtMs(0), 200.0, 1.0);
}

// POWER holds the keys for seconds: the status line says how far it is.
TEST_F(PowerOnTest, TheStatusLineFollowsTheStartSettings) {
    seams::WorkStatus& status = program.link().workStatus();
    std::vector<std::string> shown;
    // Records every change of the status text, in order.
    const seams::Subscription changed =
        status.changed.subscribe([&] { shown.push_back(status.text()); });
    program.frontPanel().pressKey(panel::Key::Power);
    ASSERT_GE(shown.size(), 3u);
    // The first second passes unannounced.
    EXPECT_NE(shown.front(), "Switching on: start settings 1 of 18");
    EXPECT_THAT(shown.front(), ::testing::StartsWith("Switching on: start settings "));
    // The change before the last reports the final step, and the last change clears the text.
    EXPECT_EQ(shown[shown.size() - 2], "Switching on: start settings 18 of 18");
    EXPECT_EQ(shown.back(), "");
    EXPECT_EQ(status.text(), "");
}

TEST_F(PowerOnTest, ATabKeySavesTheSettingsAndMainViewRestoresThem) {
    program.frontPanel().pressKey(panel::Key::Power);
    std::vector<session::Page> tabsShown;
    // Replaces the tab hook so the test records which tabs are shown.
    program.panelOperations().workTabHooks().showWorkTab = [&](session::Page page) {
        tabsShown.push_back(page);
    };
    // Set away from 1 so the check below shows that the tab key returned the list-run controls to
    // idle.
    program.runState().currentStep = 5;
    instrument().clearReceived();

    program.frontPanel().pressKey(panel::Key::Soft2);  // List Setup

    EXPECT_THAT(tabsShown, ElementsAre(session::Page::ListSetup));
    EXPECT_EQ(panel().page, session::Page::ListSetup);
    // Polling stops while a work tab is open.
    EXPECT_FALSE(program.lcrTimer().isActive());
    EXPECT_EQ(panel().savedSettings, panel().settings);
    EXPECT_EQ(program.runState().currentStep, 1);  // the list-run controls back to idle
    // The tab's settings go out as plain commands, with no query parts.
    EXPECT_THAT(lines(),
                ElementsAre("TRIG:SOUR BUS", "FUNC Cs-Rs", "FUNC:MON1 OFF", "FUNC:MON2 OFF",
                            "FUNC:IMP:RANG:AUTO AUTO", "APER MED", "LEV:ALC 0"));

    instrument().clearReceived();
    program.returnToMainView();
    EXPECT_EQ(panel().page, session::Page::MeasDisplay);
    // Returning resends the saved settings, each followed by its read-back query.
    EXPECT_THAT(lines(),
                ElementsAre("FUNC Cs-D;:FUNC?", "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?",
                            "FUNC:MON1 OFF;:FUNC:MON1?", "FUNC:MON2 OFF;:FUNC:MON2?",
                            "FREQ 1.000K;:FREQ?", "LEV:VOLT 1.00;:VOLT?", "LEV:ALC 0;:LEV:ALC?",
                            "FUNC:IMP:RANG:AUTO AUTO;:FUNC:RANG:AUTO?", "APER SLOW;:APER:RATE?",
                            "TRIG:SOUR INT;:TRIG:SOUR?"));
    // Polling resumes on the Main View.
    EXPECT_TRUE(program.lcrTimer().isActive());
}

TEST_F(PowerOnTest, ALineThatDropsAgainWhileItsWarningIsOpenWarnsOnceAndIsNotPolled) {
    program.frontPanel().pressKey(panel::Key::Power);
    // Lets polling begin before the line is dropped.
    clock.runFor(1000);
    int offLineSequences = 0;
    // Counts each time the connection reports going off line.
    const seams::Subscription counted =
        program.connection().wentOffLine.subscribe([&] { ++offLineSequences; });
    // While the first warning is open the line comes back and drops again.
    std::vector<std::unique_ptr<seams::Timer>> lineEvents;
    // Two single-shot timers plug the line back in at 300 ms and pull it again at 600 ms. Both
    // fire while the warning is open, because whileOpen runs 1000 ms of virtual time.
    for (const auto& [afterMs, plugged] : {std::pair{300, true}, std::pair{600, false}}) {
        lineEvents.push_back(clock.createTimer());
        lineEvents.back()->setSingleShot(true);
        lineEvents.back()->setInterval(afterMs);
        // The init-capture copies each binding into its own timer's handler.
        lineEvents.back()->onTimeout = [this, plugged = plugged] {
            plugged ? port.plugIn() : port.unplug();
        };
    }
    bool pollingWhileOpen = true;
    bool connectedWhileOpen = true;
    // Runs while a dialog is shown: it records polling and link state, then advances time so the
    // timers fire inside the dialog.
    dialogs.whileOpen = [&](const seams::ScriptedDialogs::Shown&) {
        pollingWhileOpen = program.lcrTimer().isActive();
        // Either flag counts as still connected.
        connectedWhileOpen = link().state().LinkConnected || link().state().PowerOn;
        clock.runFor(1000);
    };
    // The timers start after the unplug, so their delays count from the first drop.
    port.unplug();
    for (const auto& event : lineEvents) event->start();
    instrument().clearReceived();
    clock.runFor(2000);

    // The second drop raises no second warning and no second off-line report.
    EXPECT_THAT(dialogs.warnings(), ElementsAre("''KVX-4100'' ComPort Off_Line !"));
    EXPECT_EQ(offLineSequences, 1);
    EXPECT_FALSE(pollingWhileOpen);
    EXPECT_FALSE(connectedWhileOpen);
    // Nothing is written to the instrument after the clear.
    EXPECT_THAT(lines(), ElementsAre());
}

}  // namespace
}  // namespace kvx::run
