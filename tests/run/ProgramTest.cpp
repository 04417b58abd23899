/*
 * Builds the whole Program on a virtual clock, a scripted port, scripted dialogs and a screen
 * model, and checks how its parts are wired. The coordinator's measuring sink is the front panel,
 * the timers start with their intervals, and both the list run and the sweep run take their
 * measurement context from the panel state at the moment they are asked. Link failures reach the
 * dialogs only while a LinkWarnings object listens. The poll timer sends FETC:IMP? or FETC?
 * depending on the page, holds back on measuring pages until the last poll is answered, and stays
 * quiet on setup pages.
 */
#include "run/Program.h"

#include "run/LinkWarnings.h"
#include "seams/ScriptedDialogs.h"
#include "tests/link/ScriptedPort.h"
#include "tests/run/NoView.h"

#include <gmock/gmock.h>

#include <optional>

namespace kvx::run {
namespace {

TEST(Program, BuildsEveryPartWiredAndInItsStartState) {
    seams::VirtualClock clock;
    test::ScriptedPort port(clock);
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    // The two empty braces leave the last two members of the program's setup at their defaults;
    // every test here builds the program the same way.
    Program program({clock, port, dialogs, screen, view, {}, {}});

    EXPECT_TRUE(program.coordinator().wired());
    // Both sides are compared as ReadingSink pointers, so the check is that the sink is the front
    // panel object itself.
    EXPECT_EQ(&program.coordinator().measuringSink(),
              static_cast<link::ReadingSink*>(&program.frontPanel()));
    // The poll tests below rely on this interval: 350 ms of virtual time holds three ticks of 100.
    EXPECT_EQ(program.lcrTimer().interval(), 100);
    EXPECT_FALSE(program.lcrTimer().isActive());
    EXPECT_EQ(program.stepTimer().interval(), 10);
    EXPECT_EQ(program.frontPanel().state().page, session::Page::Off);
    EXPECT_TRUE(program.runState().runIdle());
    // A fresh list table is not empty: it starts with one step.
    EXPECT_EQ(program.listTable().stepCount(), 1);
}

TEST(Program, ListDefaultPutsTheSweepTabIdleToo) {
    seams::VirtualClock clock;
    test::ScriptedPort port(clock);
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program({clock, port, dialogs, screen, view, {}, {}});
    // Non-default values are set first so that the reset done by Default mode can be seen: the
    // point goes back to 1 and the sweep table stops running.
    program.runState().currentPoint = 7;
    program.sweepTable().setRunning(true);
    program.listRun().ListPanelState(list::ListPanelMode::Default);
    EXPECT_EQ(program.runState().currentPoint, 1);
    EXPECT_FALSE(program.sweepTable().running());
}

TEST(Program, BothRunsMeasureWithThePanelsAveragingDelayAlcAndSwitches) {
    seams::VirtualClock clock;
    test::ScriptedPort port(clock);
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program({clock, port, dialogs, screen, view, {}, {}});
    struct Case {
        int average;
        int delayMs;
        bool alc;
        bool comparatorOn;
        bool auxOn;
    };
    // The average, the delay and both comparator switches differ between the two cases, so a value
    // left over from the first pass would fail the second.
    for (const Case c : {Case{3, 40, true, true, false}, Case{7, 0, true, false, true}}) {
        // The panel state is taken by reference and edited in place, so the runs must read it live
        // rather than from a copy taken earlier.
        panel::PanelState& panel = program.frontPanel().state();
        panel.settings.average = c.average;
        panel.settings.triggerDelay = c.delayMs;
        panel.settings.alc = c.alc;
        panel.comparator.on = c.comparatorOn;
        panel.comparator.auxOn = c.auxOn;
        for (const link::ReadingSink* run :
             {static_cast<link::ReadingSink*>(&program.listRun()),
              static_cast<link::ReadingSink*>(&program.sweepRun())}) {
            // The context is fetched through the ReadingSink base, so the same call is checked on
            // both kinds of run.
            const measure::MeasurementContext context = run->measurementContext();
            EXPECT_EQ(context.average, c.average);
            EXPECT_EQ(context.triggerDelayMs, c.delayMs);
            EXPECT_EQ(context.alc, c.alc);
            EXPECT_EQ(context.comparatorOn, c.comparatorOn);
            EXPECT_EQ(context.auxOn, c.auxOn);
        }
    }
}

// What the link reports, as boxes when the window's LinkWarnings listen and
// as nothing at all otherwise. Returns the warnings shown, in order.
std::vector<std::string> WarningsOfALinkThatFailsEveryWay(bool withWindowWarnings) {
    seams::VirtualClock clock;
    test::ScriptedPort port(clock);
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program({clock, port, dialogs, screen, view, {}, {}});
    std::optional<LinkWarnings> warnings;
    // The optional keeps the LinkWarnings alive until the function returns, so it listens through
    // every failing call below.
    if (withWindowWarnings) warnings.emplace(program.link(), program.connection(), dialogs);

    // Opening the port now fails with this message, which is the first warning expected.
    port.failOpenWith = "/dev/ttyUSB0: Permission denied";
    program.connection().ok(2, 4);
    program.connection().ok(2, 4);  // opened now, but no instrument answers
    // From here on the port answers the identification query, so the next ok connects without a
    // warning.
    port.reply("*IDN?", "KVX4100,V1.02\n");
    program.connection().ok(2, 4);
    program.connection().ok(2, 4);  // already connected
    // A line change and then a close followed by a send are two more failures, each reported as
    // the link going off-line.
    port.lineChanged.notify();
    port.close();
    program.link().SendCommand("APER?");
    program.sweepRun().StartSweep();
    return dialogs.warnings();
}

TEST(Program, TheLinksReportsBecomeTheWindowsWarningsOnlyWhereItListens) {
    // The link's reports come in the order of the calls that caused them; the sweep warning comes
    // from the sweep run itself, which is why it is the only one left when nothing listens.
    EXPECT_THAT(WarningsOfALinkThatFailsEveryWay(true),
                testing::ElementsAre(
                    "/dev/ttyUSB0: Permission denied", "'''' ComPort Off_Line !",
                    "Com port have been opened!", "''KVX-4100'' ComPort Off_Line !",
                    "''KVX-4100'' ComPort Off_Line !", " ''Sweep Parameter'' has not been Set !"));
    EXPECT_THAT(WarningsOfALinkThatFailsEveryWay(false),
                testing::ElementsAre(" ''Sweep Parameter'' has not been Set !"));
}

class PollTickTest : public testing::Test {
  protected:
    // The port is opened directly instead of through the connection dialog, so no identification
    // exchange appears among the written lines.
    PollTickTest() {
        std::string error;
        port.open(3, error);
        program.link().setBaudCode(5);
    }
    // Ticks for `ms` and returns the lines the instrument received meanwhile.
    std::vector<std::string> linesWithin(int ms) {
        // Clearing first makes the result only the lines written during this window.
        port.clearWritten();
        clock.runFor(ms);
        return port.lines();
    }

    seams::VirtualClock clock;
    test::ScriptedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
};

TEST_F(PollTickTest, MeasuringPagesPollOnceTheLastPollIsAnswered) {
    using ::testing::ElementsAre;
    const std::string answer(51, '1');
    // Each poll is answered soon after it is sent, so every 100 ms tick is free to send the next
    // one.
    port.reply("FETC:IMP?", answer + "\n", 5);
    port.reply("FETC?", std::string(27, '1') + "\n", 5);
    panel::PanelState& panel = program.frontPanel().state();
    panel.page.set(session::Page::MeasDisplay);
    program.link().startPolling();
    // 350 ms with an answered poll each time gives three ticks, and so three polls.
    EXPECT_THAT(linesWithin(350), ElementsAre("FETC:IMP?", "FETC:IMP?", "FETC:IMP?"));

    panel.page.set(session::Page::BinMeas);
    // Moving to the bin page switches the query to FETC?; 200 ms gives two of them.
    EXPECT_THAT(linesWithin(200), ElementsAre("FETC?", "FETC?"));

    // Setup and count pages send no poll at all, whatever the timer does.
    for (const session::Page quiet :
         {session::Page::MeasSetup, session::Page::BinSetup, session::Page::BinCount}) {
        panel.page.set(quiet);
        EXPECT_TRUE(linesWithin(300).empty()) << static_cast<int>(quiet);
    }
}

TEST_F(PollTickTest, AnUnansweredPollHoldsTheMeasuringPagesButNotTheRunTabs) {
    using ::testing::ElementsAre;
    panel::PanelState& panel = program.frontPanel().state();
    panel.page.set(session::Page::EnlargeDisplay);
    program.link().startPolling();
    // No reply is scripted, so the first poll stays pending and holds back every later tick on
    // this page.
    EXPECT_THAT(linesWithin(350), ElementsAre("FETC:IMP?"));  // never answered

    panel.page.set(session::Page::ListMeas);
    // The list tab polls on each tick even though the earlier poll is still unanswered.
    EXPECT_THAT(linesWithin(200), ElementsAre("FETC:IMP?", "FETC:IMP?"));

    panel.page.set(session::Page::MeasSetup);
    // With a sweep running, even a setup page lets the poll go out; setNextPoll(3) makes this
    // tick's query the second monitor one.
    program.runState().mode = measure::RunMode::SweepRunning;
    program.link().setNextPoll(3);
    EXPECT_THAT(linesWithin(100), ElementsAre("FETC:MON2?"));
}

}  // namespace
}  // namespace kvx::run
