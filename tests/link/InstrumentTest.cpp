/*
 * Tests link::Instrument. Identify repeats "*IDN?" until a known model answers or five attempts
 * pass, tells the model sink, then sets each remote option and reads it back. pressPower toggles
 * power and drives the panel's power sequence. Waits run in virtual time and depend on the baud
 * code.
 */
#include "link/Instrument.h"
#include "tests/link/LinkFixture.h"

#include <gmock/gmock.h>

namespace kvx::test {
namespace {

using ::testing::ElementsAre;

class InstrumentTest : public LinkTest {
  protected:
    // Each answer matches the value Identify sets, so every read-back confirms.
    void answerRemoteOptions() {
        port.reply("SYST:SHAK?", "OFF\n");
        port.reply("SYST:CODE?", "OFF\n");
        port.reply("SYST:RES?", "fetch\n");
    }

    RecordingModelInfo modelInfo;
    RecordingPanel panel;
    link::Instrument instrument{link, modelInfo};
};

// Each remote option line is followed at once by its query.
TEST_F(InstrumentTest, IdentifiesAReportedModelAndSetsTheRemoteOptions) {
    port.reply("*IDN?", "KVX4100,V1.02,SN0042\n");
    answerRemoteOptions();
    EXPECT_TRUE(instrument.Identify());
    EXPECT_EQ(link.state().ModelName, "KVX-4100");
    EXPECT_EQ(modelInfo.topKHz, "100");
    EXPECT_THAT(port.lines(), ElementsAre("*IDN?", "SYST:SHAK OFF", "SYST:SHAK?", "SYST:CODE OFF",
                                          "SYST:CODE?", "SYST:RES fetch", "SYST:RES?"));
    // The model is told as soon as it is known, then again once it is set up.
    EXPECT_THAT(reports(), ElementsAre("modelRecognised KVX-4100", "identified KVX-4100"));
}

// Garbage and an empty answer both cost an attempt; the third answer is accepted with its dash as
// written.
TEST_F(InstrumentTest, TakesTheModelNameAsItIsAndRetriesUntilItComes) {
    port.replyOnce("*IDN?", "garbage\n");
    port.replyOnce("*IDN?", "", 1);
    port.reply("*IDN?", "KVX-4300,V1.00\n");
    answerRemoteOptions();
    EXPECT_TRUE(instrument.Identify());
    EXPECT_EQ(link.state().ModelName, "KVX-4300");
    EXPECT_EQ(modelInfo.topKHz, "300");
    // 50 + 100 ms for the first attempt, 50 + 200 ms for each repetition.
    const std::vector<std::int64_t> times = port.times();
    EXPECT_THAT(std::vector(times.begin(), times.begin() + 3), ElementsAre(0, 150, 400));
}

// At baud code 5 the attempts take 150 + 4 × 250 ms, which is 1150 ms, before Identify gives up. A
// failed identification does not reach the model sink.
TEST_F(InstrumentTest, FiveUnansweredQueriesTake1150MsThenFail) {
    EXPECT_FALSE(instrument.Identify());
    EXPECT_THAT(port.lines(), ElementsAre("*IDN?", "*IDN?", "*IDN?", "*IDN?", "*IDN?"));
    EXPECT_GE(clock.nowMs(), 1150);
    EXPECT_THAT(reports(), ElementsAre("identificationFailed"));
    EXPECT_EQ(modelInfo.topKHz, "");
}

// At code 1 the attempts take 600 + 4 × 700 ms, which is 3400 ms.
TEST_F(InstrumentTest, SlowLineWaitsLonger) {
    link.setBaudCode(1);
    EXPECT_FALSE(instrument.Identify());
    // 300 + 300 ms, then 300 + 400 ms for each repetition.
    EXPECT_THAT(port.times(), ElementsAre(0, 600, 1300, 2000, 2700));
    EXPECT_EQ(clock.nowMs(), 3400);
}

// The timer is started so the second press can be seen stopping it.
TEST_F(InstrumentTest, PowerTwiceSwitchesOnAndBackOff) {
    linkState().LinkConnected = true;
    port.reply("DISP:PAGE?", "MEAS\n");
    lcrTimer->start();

    instrument.pressPower(panel);
    EXPECT_TRUE(link.state().PowerOn);
    EXPECT_THAT(port.lines(), ElementsAre("DISP:PAGE MEAS", "DISP:PAGE?"));
    EXPECT_THAT(panel.calls, ElementsAre("on"));

    port.clearWritten();
    panel.calls.clear();
    instrument.pressPower(panel);
    EXPECT_FALSE(link.state().PowerOn);
    EXPECT_THAT(port.lines(), ElementsAre("DISP:PAGE MEAS", "DISP:PAGE?", "SYST:KEYLOCK OFF"));
    EXPECT_THAT(panel.calls, ElementsAre("off"));
    EXPECT_FALSE(lcrTimer->isActive());
}

// LinkConnected stays false here, so the press does not switch on.
TEST_F(InstrumentTest, PowerWithoutAConnectionOnlySwitchesOff) {
    instrument.pressPower(panel);
    EXPECT_FALSE(link.state().PowerOn);
    EXPECT_THAT(panel.calls, ElementsAre("off"));
    // The port is open but nobody answers: the page goes out five times.
    EXPECT_EQ(port.lines().back(), "SYST:KEYLOCK OFF");
}

}  // namespace
}  // namespace kvx::test
