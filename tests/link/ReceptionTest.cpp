#include "link/PanelControls.h"
#include "link/Reception.h"
#include "tests/link/LinkFixture.h"

#include <gmock/gmock.h>

namespace kvx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ReceptionTest : public LinkTest {
  protected:
    ReceptionTest() {
        link.onReceiveText = [this](const std::string& text) { receiveBox = text; };
    }

    // Sends a poll and lets its answer arrive in the given chunks.
    void poll(const std::string& query, std::vector<ScriptedPort::Chunk> chunks) {
        port.replyOnce(query, std::move(chunks));
        link.state().LinkIdle = false;
        link.SendCommand(query);
        clock.runFor(50);
    }
    void poll(const std::string& query, const std::string& answer) { poll(query, {{5, answer}}); }

    RecordingRouter router;
    link::Reception reception{link, router};
    std::string receiveBox;
};

TEST_F(ReceptionTest, CompleteCutAndDiscardedAnswersByLength) {
    struct Case {
        const char* label;
        const char* query;
        bool compOn, auxOn;
        int function;
        std::string answer;
        std::size_t parsedLength;  // 0: nothing parsed
        int nextPoll;
    };
    const std::string glued60 = AnswerOfLength(60) + AnswerOfLength(20);
    const std::string cut60 = std::string(80, '1') + "\n";
    const Case cases[] = {
        {"FETC? 28, comparator off", "FETC?", false, false, 2, AnswerOfLength(28), 28, 1},
        {"FETC? 28, comparator on: too short", "FETC?", true, true, 2, AnswerOfLength(28), 0, 1},
        {"FETC? 43 in any state", "FETC?", false, false, 2, AnswerOfLength(43), 43, 1},
        {"FETC:IMP? 60, comparator on, aux off", "FETC:IMP?", true, false, 2, AnswerOfLength(60),
         60, 1},
        {"FETC:IMP? 80 glued: first 60", "FETC:IMP?", true, false, 2, glued60, 60, 1},
        {"FETC:IMP? 81 with no line feed at 60", "FETC:IMP?", true, false, 2, cut60, 0, 1},
        {"FETC:IMP? 67 in any state", "FETC:IMP?", false, false, 2, AnswerOfLength(67), 67, 1},
        {"DCR FETC? 22", "FETC?", true, true, 12, AnswerOfLength(22), 22, 1},
        {"DCR FETC:IMP? 21", "FETC:IMP?", true, true, 12, AnswerOfLength(21), 21, 1},
        {"DCR FETC:IMP? 22 passes unshown", "FETC:IMP?", true, true, 12, AnswerOfLength(22), 0, 1},
        {"DCR FETC? 44 glued: first 22", "FETC?", true, true, 12,
         AnswerOfLength(22) + AnswerOfLength(22), 22, 1},
        {"DCR FETC? 15 too short", "FETC?", true, true, 12, AnswerOfLength(15), 0, 1},
        {"FETC:MAIN? 28", "FETC:MAIN?", true, true, 2, AnswerOfLength(28), 28, 1},
        {"FETC:MAIN? glued", "FETC:MAIN?", true, true, 2, AnswerOfLength(28) + "12\n", 28, 1},
        {"FETC:MAIN? 20", "FETC:MAIN?", true, true, 2, AnswerOfLength(20), 0, 1},
        {"FETC:MON1? 13", "FETC:MON1?", true, true, 2, AnswerOfLength(13), 13, 1},
        {"FETC:MON2? glued", "FETC:MON2?", true, true, 2, AnswerOfLength(13) + "1\n", 13, 1},
        {"FETC:MON1? short: asked again", "FETC:MON1?", true, true, 2, AnswerOfLength(10), 0, 2},
        {"FETC:MON2? cut: asked again", "FETC:MON2?", true, true, 2, std::string(15, '1') + "\n", 0,
         3},
    };
    for (const Case& c : cases) {
        router.parsed.clear();
        host.compOn_ = c.compOn;
        host.auxOn_ = c.auxOn;
        host.function_ = c.function;
        link.state().NextPoll = 1;
        poll(c.query, c.answer);
        if (c.parsedLength == 0) {
            EXPECT_THAT(router.parsed, IsEmpty()) << c.label;
        } else {
            EXPECT_THAT(router.parsed, ElementsAre(c.answer.substr(0, c.parsedLength))) << c.label;
        }
        EXPECT_EQ(link.state().NextPoll, c.nextPoll) << c.label;
        EXPECT_TRUE(link.state().LinkIdle) << c.label;
        EXPECT_FALSE(link.state().AnswerIncomplete) << c.label;
        EXPECT_TRUE(link.state().ReceiveBuffer.empty()) << c.label;
    }
}

TEST_F(ReceptionTest, ChunksJoinUntilOneEndsTheLine) {
    host.compOn_ = false;
    const std::string answer = AnswerOfLength(52);
    poll("FETC:IMP?", {{5, answer.substr(0, 20)}, {10, answer.substr(20)}});
    EXPECT_THAT(router.parsed, ElementsAre(answer));
    EXPECT_EQ(receiveBox, answer);
    EXPECT_THAT(router.calls, ElementsAre("parse FETC:IMP?"));
}

TEST_F(ReceptionTest, DroppedAnswerIsPolledAgainWithoutEndingTheCycle) {
    host.logRunning_ = true;
    router.acceptReadings = false;  // a value field that is not a number
    poll("FETC:IMP?", AnswerOfLength(52));
    EXPECT_THAT(router.calls, ElementsAre("parse FETC:IMP?"));
    EXPECT_TRUE(link.state().LinkIdle);

    router.calls.clear();
    host.compOn_ = true;
    host.auxOn_ = true;
    poll("FETC:IMP?", AnswerOfLength(52));  // too short now
    EXPECT_THAT(router.calls, IsEmpty());
}

TEST_F(ReceptionTest, AnswersToOtherLinesStayForTheConsole) {
    link.SendCommand("*IDN?");
    port.arrive("KVX4100,V1\n", 5);
    clock.runFor(10);
    EXPECT_EQ(receiveBox, "KVX4100,V1\n");
    EXPECT_EQ(link.state().ReceiveBuffer, "KVX4100,V1\n");
    EXPECT_THAT(router.calls, IsEmpty());
}

TEST_F(ReceptionTest, FrontPanelCycleAsksForTheMonitorsSeparately) {
    host.compOn_ = false;
    host.monitor1_ = 3;
    host.monitor2_ = 4;
    host.logRunning_ = true;
    poll("FETC?", AnswerOfLength(28));
    EXPECT_EQ(link.state().NextPoll, 2);
    poll("FETC:MON1?", AnswerOfLength(13));
    EXPECT_EQ(link.state().NextPoll, 3);
    EXPECT_THAT(router.calls, ElementsAre("parse FETC?", "parse FETC:MON1?"));
    poll("FETC:MON2?", AnswerOfLength(13));
    EXPECT_EQ(link.state().NextPoll, 1);
    EXPECT_THAT(router.calls,
                ElementsAre("parse FETC?", "parse FETC:MON1?", "parse FETC:MON2?", "log"));

    // BIN MEAS and "FETC:IMP?" end the cycle with the main reading.
    for (const auto& [page, query] : {std::pair{4, "FETC?"}, std::pair{1, "FETC:IMP?"}}) {
        router.calls.clear();
        host.page_ = page;
        poll(query, AnswerOfLength(query == std::string("FETC?") ? 28 : 52));
        EXPECT_EQ(router.calls.back(), "log") << page;
        EXPECT_EQ(link.state().NextPoll, 1);
    }
}

TEST_F(ReceptionTest, ListRunAdvancesByTheStepsMonitorsNotThePanels) {
    host.page_ = 7;
    host.listRunActive_ = true;
    host.compOn_ = false;
    host.monitor1_ = 3;  // the panel's monitor: not what a step uses
    host.listSetup_[{1, 1}] = "Cs-Rs";
    host.listSetup_[{1, 16}] = "OFF";
    host.listSetup_[{1, 17}] = "OFF";
    poll("FETC?", AnswerOfLength(28));
    poll("FETC?", AnswerOfLength(30));  // unexpected length: not shown, still advances
    EXPECT_THAT(router.calls, ElementsAre("parse FETC?", "advanceListRun", "advanceListRun"));

    router.calls.clear();
    host.listSetup_[{1, 17}] = "Z";
    poll("FETC?", AnswerOfLength(28));
    EXPECT_EQ(link.state().NextPoll, 3);
    poll("FETC:MON2?", AnswerOfLength(13));
    EXPECT_THAT(router.calls, ElementsAre("parse FETC?", "parse FETC:MON2?", "advanceListRun"));
    EXPECT_EQ(link.state().NextPoll, 1);
}

TEST_F(ReceptionTest, SweepRunCompletesItsPoint) {
    host.page_ = 9;
    host.sweepRunActive_ = true;
    host.sweepEngineActive_ = true;
    host.sweepFunction_ = "DCR";
    host.sweepMonitor1_ = "Z";  // monitors are not polled for DCR
    poll("FETC?", AnswerOfLength(22));
    EXPECT_THAT(router.calls, ElementsAre("parse FETC? dcr", "completePoint"));
}

TEST_F(ReceptionTest, FunctionReadBackAfterAutoLcz) {
    host.autoLcz_ = true;
    port.replyOnce("FUNC?", "", 1);
    port.reply("FUNC?", "Lp-Q\n", 1);
    poll("FETC:IMP?", AnswerOfLength(52));
    EXPECT_THAT(router.calls, ElementsAre("parse FETC:IMP?", "function 6"));
    EXPECT_THAT(port.lines(), ElementsAre("FETC:IMP?", "FUNC?", "FUNC?"));
    const auto times = port.times();
    EXPECT_EQ(times[2] - times[1], 50);  // then 100 ms before the second read
    EXPECT_EQ(link.state().LastCommand, "FETC:IMP?");
}

TEST_F(ReceptionTest, RangeReadBackShowsTheAutoRange) {
    host.range_ = 15;
    screen.setText(link::kRangeFields[0], " [5]  AUTO");
    port.reply("FUNC:IMP:RANG?", "3\n", 1);
    poll("FETC:IMP?", AnswerOfLength(52));
    EXPECT_EQ(host.range_, 13);
    for (const std::string& field : link::kRangeFields) {
        EXPECT_EQ(screen.control(field).text, " [3]  AUTO") << field;
    }
}

TEST_F(ReceptionTest, RangeReadBackGivesUpOnLongAnswersAndSkipsOtherPages) {
    host.range_ = 15;
    host.function_ = 12;
    port.reply("FUNC:DCR:RANG?", "12\n", 1);
    poll("FETC:IMP?", AnswerOfLength(21));
    EXPECT_EQ(port.lines().size(), 1u + 5u);
    EXPECT_EQ(port.lines().back(), "FUNC:DCR:RANG?");
    EXPECT_EQ(host.range_, 15);

    port.clearWritten();
    host.page_ = 3;  // ENLARGE DISPLAY shows no range
    poll("FETC:IMP?", AnswerOfLength(21));
    EXPECT_THAT(port.lines(), ElementsAre("FETC:IMP?"));
}

TEST_F(ReceptionTest, SingleTriggerStopsPollingAfterOneCycle) {
    host.singleTriggerPending_ = true;
    lcrTimer->start();
    poll("FETC:IMP?", AnswerOfLength(52));
    EXPECT_FALSE(host.singleTriggerPending_);
    EXPECT_FALSE(lcrTimer->isActive());
}

}  // namespace
}  // namespace kvx::test
