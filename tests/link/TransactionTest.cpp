/*
 * Drives the instrument link's transactions against a scripted port, a virtual clock and a poll
 * timer from the shared fixture, so every wait appears as clock milliseconds and every write as a
 * recorded line with its time. SendCommand waits according to the kind of line and the baud code.
 * SendAndConfirm sends a setting with its query and repeats until the answer matches. ReadAnswer
 * collects only what has already arrived. Polling is held while a setting goes out, and a closed
 * or lost port makes the calls return without writing or waiting.
 */
#include "tests/link/LinkFixture.h"

#include <gmock/gmock.h>

namespace kvx::test {
namespace {

using ::testing::ElementsAre;

using SendCommandTest = LinkTest;
using SendAndConfirmTest = LinkTest;
using ReadAnswerTest = LinkTest;

// Queries wait 300 ms at baud code 1 and 50 ms at code 5, and settings wait 200 and 100 ms. FETC
// lines, the poll reads, do not wait at all.
TEST_F(SendCommandTest, WaitsByLineKindAndBaudRate) {
    struct Case {
        int baudCode;
        const char* line;
        int waitMs;
    };
    const Case cases[] = {
        {1, "FREQ?", 300},       {5, "FREQ?", 50},    {1, "FREQ 1.000K", 200},
        {5, "FREQ 1.000K", 100}, {1, "FETC:IMP?", 0}, {5, "FETC?", 0},
    };
    // The cases share one link, so each case checks only the time its own line took. LastCommand
    // follows the most recent line.
    for (const Case& c : cases) {
        link.setBaudCode(c.baudCode);
        const auto start = clock.nowMs();
        link.SendCommand(c.line);
        EXPECT_EQ(clock.nowMs() - start, c.waitMs) << c.line << " code " << c.baudCode;
        EXPECT_EQ(link.state().LastCommand, c.line);
    }
    // Each line is written exactly once, whatever its wait.
    EXPECT_EQ(port.lines().size(), std::size(cases));
}

TEST_F(SendCommandTest, HoldsThePollTimerAroundSettingsButNotPolls) {
    lcrTimer->start();
    // LinkIdle false stands for a poll that is out; a FETC line leaves both it and the running
    // timer alone.
    linkState().LinkIdle = false;
    link.SendCommand("FETC:IMP?");
    EXPECT_TRUE(lcrTimer->isActive());
    EXPECT_FALSE(link.state().LinkIdle);

    bool tickedWhileSending = false;
    // The timer is held while the setting waits, so a timeout in that time would set this flag.
    // Afterwards the timer runs again and the link counts as idle.
    lcrTimer->onTimeout = [&] { tickedWhileSending = true; };
    link.SendCommand("FUNC Cs-Rs");
    EXPECT_TRUE(lcrTimer->isActive());
    EXPECT_TRUE(link.state().LinkIdle);
    EXPECT_FALSE(tickedWhileSending);
}

TEST_F(SendCommandTest, DropsCharactersLeftFromAnEarlierLine) {
    // Characters already buffered before the query are dropped, so the answer read afterwards
    // holds only the reply to APER?.
    port.arrive("stale\n", 0);
    port.reply("APER?", "FAST\n");
    link.SendCommand("APER?");
    EXPECT_EQ(link.ReadAnswer(), "FAST");
}

TEST_F(SendCommandTest, ClosedPortWarnsAndLeavesPollingStopped) {
    linkState().ModelName = "KVX-4100";
    port.close();
    lcrTimer->start();
    link.SendCommand("FUNC Cs-Rs");
    link.SendCommand("");  // an empty line does nothing at all
    // One report for the two calls, and the timer that was started before ends up stopped.
    EXPECT_THAT(reports(), ElementsAre("offLine"));
    EXPECT_FALSE(lcrTimer->isActive());
    EXPECT_TRUE(port.written().empty());
    // A closed port costs no time: the clock is still at zero.
    EXPECT_EQ(clock.nowMs(), 0);
}

TEST_F(SendCommandTest, ALostLineTakesNothingAndIsWaitedForByNobody) {
    lcrTimer->start();
    // With the port marked lost, every call below returns at once. Nothing is written and the
    // clock never moves, even for SettleDelay and a 1000 ms sleep.
    port.lost = true;
    link.SendCommand("FUNC Cs-Rs");
    EXPECT_FALSE(link.SendAndConfirm("FUNC Cs-Rs", "FUNC?", "Cs-Rs"));
    link.sendUnanswered("COMP:TOL:BIN 1,1,2", 300);
    link.SettleDelay();
    link.sleep(1000);
    EXPECT_EQ(link.readBackRange(false), std::nullopt);
    EXPECT_TRUE(port.written().empty());
    EXPECT_EQ(clock.nowMs(), 0);
    // The port reports the loss itself; a confirmation it cut short is no failure.
    EXPECT_THAT(reports(), ElementsAre());
}

TEST_F(ReadAnswerTest, JoinsChunksAndReturnsAnUnfinishedAnswerAsItIs) {
    // Both chunks are already there, so they join into one answer, and the newline ends it.
    port.arrive("DC", 0);
    port.arrive("R\n", 0);
    EXPECT_EQ(link.ReadAnswer(), "DCR");

    port.arrive("+1.0", 0);
    port.arrive("0e+00", 1);  // not there yet: reads do not wait
    // The part that has arrived comes back without waiting for the rest. The next read finds
    // nothing until the clock passes 1 ms.
    EXPECT_EQ(link.ReadAnswer(), "+1.0");
    EXPECT_EQ(link.ReadAnswer(), "");
    clock.sleep(1);
    EXPECT_EQ(link.ReadAnswer(), "0e+00");
}

TEST_F(SendAndConfirmTest, OneCombinedLineWhenTheFirstAnswerMatches) {
    // The reply is keyed by the combined line, so it is heard only if setting and query go out
    // together as one line.
    port.reply("FUNC DCR;:FUNC?", "DCR\n");
    EXPECT_TRUE(link.SendAndConfirm("FUNC DCR", "FUNC?", "DCR"));
    EXPECT_THAT(port.lines(), ElementsAre("FUNC DCR;:FUNC?"));
    // 50 ms of query wait at the fixture's baud code and 100 ms after it, with a single line sent.
    EXPECT_EQ(clock.nowMs(), 50 + 100);
    EXPECT_FALSE(link.state().LinkIdle);  // polling was not running: the panel restarts it
}

TEST_F(SendAndConfirmTest, SeparateQueryAfterTheLongPause) {
    struct Case {
        int baudCode;
        std::int64_t queryAt;
    };
    // SYST:SHAK is sent apart from its query. The query follows after the setting wait (100 or 200
    // ms) plus a pause of 400 ms at code 5 or 800 ms at code 1.
    for (const Case c : {Case{5, 100 + 400}, Case{1, 200 + 800}}) {
        port.clearWritten();
        link.setBaudCode(c.baudCode);
        // Marking the link idle keeps a drain read from coming before the setting.
        linkState().LinkIdle = true;
        const auto start = clock.nowMs();
        port.reply("SYST:SHAK?", "OFF\n");
        EXPECT_TRUE(link.SendAndConfirm("SYST:SHAK OFF", "SYST:SHAK?", "OFF"));
        EXPECT_THAT(port.lines(), ElementsAre("SYST:SHAK OFF", "SYST:SHAK?"));
        EXPECT_THAT(port.times(), ElementsAre(start, start + c.queryAt)) << c.baudCode;
    }
}

TEST_F(SendAndConfirmTest, SilentInstrumentGetsFiveIdenticalLines) {
    // Nothing is scripted to answer, so all five attempts go unanswered and the call returns
    // false.
    EXPECT_FALSE(link.SendAndConfirm("FUNC Cs-Rs", "FUNC?", "Cs-Rs"));
    EXPECT_THAT(port.lines(),
                ElementsAre("FUNC Cs-Rs;:FUNC?", "FUNC Cs-Rs;:FUNC?", "FUNC Cs-Rs;:FUNC?",
                            "FUNC Cs-Rs;:FUNC?", "FUNC Cs-Rs;:FUNC?"));
    // First: query wait and 100 ms; each repetition: query wait and 200 ms.
    EXPECT_THAT(port.times(), ElementsAre(0, 150, 400, 650, 900));
    // The last line at 900 ms is followed by its own 50 + 200 ms, giving 1150.
    EXPECT_EQ(clock.nowMs(), 1150);
    // Reported, for whoever wants to know; the default is silence.
    EXPECT_THAT(reports(), ElementsAre("confirmationFailed FUNC Cs-Rs"));
}

// Plain word answers match after upper-casing, so "off" confirms OFF. Function names must match
// exactly, so "cs-rs" and "CS-RS" both run to five lines.
TEST_F(SendAndConfirmTest, WordAnswersCompareInUpperCaseExceptFunctions) {
    struct Case {
        const char* command;
        const char* query;
        const char* answer;
        const char* expected;
        std::size_t lines;
    };
    const Case cases[] = {
        {"LEV:ALC OFF", "LEV:ALC?", "off", "OFF", 1},
        {"FUNC Cs-Rs", "FUNC?", "Cs-Rs", "Cs-Rs", 1},
        {"FUNC Cs-Rs", "FUNC?", "cs-rs", "Cs-Rs", 5},
        {"FUNC Cs-Rs", "FUNC?", "CS-RS", "Cs-Rs", 5},
    };
    for (const Case& c : cases) {
        port.clearWritten();
        // The reply goes to the combined line, and each case is judged only by how many lines it
        // took.
        const std::string line = std::string(c.command) + ";:" + c.query;
        port.reply(line, std::string(c.answer) + "\n");
        link.SendAndConfirm(c.command, c.query, c.expected);
        EXPECT_EQ(port.lines().size(), c.lines) << c.answer;
    }
}

TEST_F(SendAndConfirmTest, FrequencyConfirmationWaitsTheSettlingTime) {
    // 100,000 centi-hertz is 1 kHz. Medium speed and two averages give the 450 ms settling time
    // named below.
    owner.context.frequencyCentiHz = 100'000;  // 1 kHz
    owner.context.speed = measure::Speed::Medium;
    owner.context.average = 2;
    // replyOnce answers the first line with 999, which does not match. reply answers the
    // repetition with 1000, which does.
    port.replyOnce("FREQ 1.000K;:FREQ?", "+9.99000e+02\n");
    port.reply("FREQ 1.000K;:FREQ?", "+1.00000e+03\n");
    EXPECT_TRUE(link.SendAndConfirm("FREQ 1.000K", "FREQ?", "1.000"));
    // 50 query wait + 450 settling + 100; repetition: 50 + 450 + 200.
    EXPECT_THAT(port.times(), ElementsAre(0, 600));
    EXPECT_EQ(clock.nowMs(), 600 + 700);
}

TEST_F(SendAndConfirmTest, LevelAnswerOfTenCharactersCountsOnRepeatsOnlyWithAlc) {
    // The first answer is wrong, so only a repeat can confirm. The ten-character "+1.000e+00"
    // confirms on that repeat when ALC is on, giving two lines. With ALC off no answer matches and
    // all five lines go out.
    for (const bool alc : {false, true}) {
        port.clearWritten();
        owner.context.alc = alc;
        const std::string line = "LEV:VOLT 1.00;:VOLT?";
        port.replyOnce(line, "+9.9e-01\n");  // a wrong first answer forces repeats
        port.reply(line, "+1.000e+00\n");    // 10 characters
        link.SendAndConfirm("LEV:VOLT 1.00", "VOLT?", "1.00");
        EXPECT_EQ(port.lines().size(), alc ? 2u : 5u) << "alc " << alc;
    }
}

TEST_F(SendAndConfirmTest, ExtraWaitsForZThetaAndAfterDcr) {
    port.reply("FUNC Z-thr;:FUNC?", "Z-thr\n");
    // A Z-thr function takes 200 ms after the query wait instead of 100.
    link.SendAndConfirm("FUNC Z-thr", "FUNC?", "Z-thr");
    EXPECT_EQ(clock.nowMs(), 50 + 200);

    // After a DCR is noted, the next confirmation adds 400 ms and then clears the note.
    link.noteDcrSelected();
    port.reply("APER MED;:APER:RATE?", "MED\n");
    const auto start = clock.nowMs();
    // 100 ms for the drain read, then 50 ms of query wait, 100 ms, and 400 ms for the DCR just
    // set.
    link.SendAndConfirm("APER MED", "APER:RATE?", "MED");
    // The first transaction left the link busy: one empty drain read first.
    EXPECT_EQ(clock.nowMs() - start, 100 + 50 + 100 + 400);
    EXPECT_FALSE(link.state().dcrJustSet);
}

TEST_F(SendAndConfirmTest, HoldsPollingAndDrainsAPollAnswerOnItsWay) {
    lcrTimer->start();
    linkState().LinkIdle = false;  // a poll is out
    // A 52-character poll answer arrives at 30 ms, while the link still counts a poll as out.
    port.arrive(AnswerOfLength(52), 30);
    port.reply("APER MED;:APER:RATE?", "MED\n");
    EXPECT_TRUE(link.SendAndConfirm("APER MED", "APER:RATE?", "MED"));
    // Drained at 100 ms, nothing more at 200 ms: then the line goes out.
    EXPECT_THAT(port.times(), ElementsAre(200));
    // After the transaction the timer runs again, the link is idle and the hold flag is cleared.
    EXPECT_TRUE(lcrTimer->isActive());
    EXPECT_TRUE(link.state().LinkIdle);
    EXPECT_FALSE(link.state().TimerHeld);
}

TEST_F(SendAndConfirmTest, SettlingTimeFollowsWhoeverMeasures) {
    struct Case {
        long long frequencyCentiHz;
        measure::Speed speed;
        int average;
        int delayMs;
        int settleMs;
    };
    // The cases fit average times a base for frequency and speed, plus the trigger delay: 3 × 580
    // + 20 at 1 kHz slow. Above 200 kHz only the 5 ms delay remains.
    const Case cases[] = {
        {2'000'000, measure::Speed::Medium, 1, 0, 235},  // 20 kHz
        {50'000, measure::Speed::Medium, 1, 0, 225},     // 500 Hz
        {5'000, measure::Speed::Medium, 1, 0, 440},      // 50 Hz
        {100'000, measure::Speed::Slow, 3, 20, 3 * 580 + 20},
        {30'000'000, measure::Speed::Fast, 4, 5, 5},  // above 200 kHz: no base
    };
    for (const Case& c : cases) {
        // The settling time is read from the owner's context when called, so each case only sets
        // those four fields.
        owner.context.frequencyCentiHz = c.frequencyCentiHz;
        owner.context.speed = c.speed;
        owner.context.average = c.average;
        owner.context.triggerDelayMs = c.delayMs;
        EXPECT_EQ(link.settleDelayMs(), c.settleMs) << c.frequencyCentiHz;
    }
}

TEST_F(LinkTest, QuitSendsTwoLinesAndClosesThePort) {
    lcrTimer->start();
    link.quit();
    EXPECT_THAT(port.lines(), ElementsAre("DISP:PAGE MEAS", "SYST:KEYLOCK OFF"));
    EXPECT_THAT(port.times(), ElementsAre(0, 100));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(lcrTimer->isActive());

    port.clearWritten();
    link.quit();  // port closed: nothing to say, no warning
    EXPECT_TRUE(port.written().empty());
    // A second quit gives neither a line nor an offLine report, unlike SendCommand on a closed
    // port.
    EXPECT_THAT(reports(), ElementsAre());
}

}  // namespace
}  // namespace kvx::test
