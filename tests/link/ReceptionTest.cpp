/*
 * Tests how link::Reception treats poll answers that arrive on the scripted port in virtual time:
 * whether an answer is parsed, cut to its first part, dropped or skipped, and which poll comes
 * next. Each test sets the recording owner's context (comparator, aux, DCR, monitors, odd-length
 * rule) and sends a query through poll(). It then checks what the owner parsed, the calls it
 * logged ("parse <query>" and "cycle"), the text passed to receiveText subscribers, and the link
 * state left behind. Every case also expects the link to end idle with its receive buffer emptied.
 */
#include "link/Reception.h"
#include "measure/Vocabulary.h"
#include "tests/link/LinkFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace kvx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ReceptionTest : public LinkTest {
  protected:
    // The subscription kept in `shown` copies each text the link announces into receiveBox, so a
    // test can see what would be shown to the user.
    ReceptionTest()
        : shown(
              link.receiveText.subscribe([this](const std::string& text) { receiveBox = text; })) {}

    // Sends a poll and lets its answer arrive in the given chunks.
    void poll(const std::string& query, std::vector<ScriptedPort::Chunk> chunks) {
        // Registered before the write so that ScriptedPort::write finds it, and as a one-time
        // reply so a later poll of the same query gets only what that poll scripts.
        port.replyOnce(query, std::move(chunks));
        // Marks the link busy as the measuring poll does before it sends, so each test can check
        // that Reception sets LinkIdle back.
        linkState().LinkIdle = false;
        link.SendCommand(query);
        // 50 ms of virtual time is enough for the default single chunk at 5 ms and for short chunk
        // lists to arrive and be handled.
        clock.runFor(50);
    }
    // One chunk arriving 5 ms after the write.
    void poll(const std::string& query, const std::string& answer) { poll(query, {{5, answer}}); }

    link::Reception reception{link, port, router};
    // Declared before `shown`, so the string already exists when the constructor subscribes the
    // lambda that writes to it.
    std::string receiveBox;
    seams::Subscription shown;
};

TEST_F(ReceptionTest, CompleteCutAndDiscardedAnswersByLength) {
    struct Case {
        const char* label;
        const char* query;
        bool compOn, auxOn;
        measure::Function function;
        std::string answer;
        // parsedLength is the length of the prefix the owner must receive, so a glued answer
        // checks that only its first part is parsed.
        std::size_t parsedLength;  // 0: nothing parsed
        int nextPoll;
    };
    // 80 characters holding two answers back to back; only the first 60 may reach the owner.
    const std::string glued60 = AnswerOfLength(60) + AnswerOfLength(20);
    // 81 characters with no line feed at position 60, so no 60-character answer can be cut from it
    // and nothing is parsed.
    const std::string cut60 = std::string(80, '1') + "\n";
    // nextPoll is 1 after every main reading; a dropped monitor answer leaves it at that monitor
    // (2 or 3), so the same monitor is asked again.
    const Case cases[] = {
        {"FETC? 28, comparator off", "FETC?", false, false, measure::Function::CsD,
         AnswerOfLength(28), 28, 1},
        {"FETC? 28, comparator on: too short", "FETC?", true, true, measure::Function::CsD,
         AnswerOfLength(28), 0, 1},
        {"FETC? 43 in any state", "FETC?", false, false, measure::Function::CsD, AnswerOfLength(43),
         43, 1},
        {"FETC:IMP? 60, comparator on, aux off", "FETC:IMP?", true, false, measure::Function::CsD,
         AnswerOfLength(60), 60, 1},
        {"FETC:IMP? 80 glued: first 60", "FETC:IMP?", true, false, measure::Function::CsD, glued60,
         60, 1},
        {"FETC:IMP? 81 with no line feed at 60", "FETC:IMP?", true, false, measure::Function::CsD,
         cut60, 0, 1},
        {"FETC:IMP? 67 in any state", "FETC:IMP?", false, false, measure::Function::CsD,
         AnswerOfLength(67), 67, 1},
        {"DCR FETC? 22", "FETC?", true, true, measure::Function::Dcr, AnswerOfLength(22), 22, 1},
        {"DCR FETC:IMP? 21", "FETC:IMP?", true, true, measure::Function::Dcr, AnswerOfLength(21),
         21, 1},
        {"DCR FETC:IMP? 22 passes unshown", "FETC:IMP?", true, true, measure::Function::Dcr,
         AnswerOfLength(22), 0, 1},
        {"DCR FETC? 44 glued: first 22", "FETC?", true, true, measure::Function::Dcr,
         AnswerOfLength(22) + AnswerOfLength(22), 22, 1},
        {"DCR FETC? 15 too short", "FETC?", true, true, measure::Function::Dcr, AnswerOfLength(15),
         0, 1},
        {"FETC:MAIN? 28", "FETC:MAIN?", true, true, measure::Function::CsD, AnswerOfLength(28), 28,
         1},
        {"FETC:MAIN? glued", "FETC:MAIN?", true, true, measure::Function::CsD,
         AnswerOfLength(28) + "12\n", 28, 1},
        {"FETC:MAIN? 20", "FETC:MAIN?", true, true, measure::Function::CsD, AnswerOfLength(20), 0,
         1},
        {"FETC:MON1? 13", "FETC:MON1?", true, true, measure::Function::CsD, AnswerOfLength(13), 13,
         1},
        {"FETC:MON2? glued", "FETC:MON2?", true, true, measure::Function::CsD,
         AnswerOfLength(13) + "1\n", 13, 1},
        {"FETC:MON1? short: asked again", "FETC:MON1?", true, true, measure::Function::CsD,
         AnswerOfLength(10), 0, 2},
        {"FETC:MON2? cut: asked again", "FETC:MON2?", true, true, measure::Function::CsD,
         std::string(15, '1') + "\n", 0, 3},
    };
    for (const Case& c : cases) {
        // Reset before each case, so every case sees only its own parse and starts from the main
        // poll.
        owner.parsed.clear();
        owner.context.comparatorOn = c.compOn;
        owner.context.auxOn = c.auxOn;
        // DCR mode follows the case's measuring function rather than a separate flag.
        owner.context.dcrMode = c.function == measure::Function::Dcr;
        linkState().NextPoll = 1;
        poll(c.query, c.answer);
        if (c.parsedLength == 0) {
            EXPECT_THAT(owner.parsed, IsEmpty()) << c.label;
        } else {
            EXPECT_THAT(owner.parsed, ElementsAre(c.answer.substr(0, c.parsedLength))) << c.label;
        }
        // Parsed or discarded, every case must leave the link idle, with no incomplete answer and
        // nothing left in the receive buffer.
        EXPECT_EQ(link.state().NextPoll, c.nextPoll) << c.label;
        EXPECT_TRUE(link.state().LinkIdle) << c.label;
        EXPECT_FALSE(link.state().AnswerIncomplete) << c.label;
        EXPECT_TRUE(link.state().ReceiveBuffer.empty()) << c.label;
    }
}

TEST_F(ReceptionTest, ChunksJoinUntilOneEndsTheLine) {
    const std::string answer = AnswerOfLength(52);
    // The first 20 characters arrive at 5 ms and the rest, with the line feed, at 10 ms; the owner
    // must get them joined as one answer.
    poll("FETC:IMP?", {{5, answer.substr(0, 20)}, {10, answer.substr(20)}});
    EXPECT_THAT(owner.parsed, ElementsAre(answer));
    EXPECT_EQ(receiveBox, answer);
    // A single parse followed by the end of the cycle.
    EXPECT_THAT(owner.calls, ElementsAre("parse FETC:IMP?", "cycle"));
}

TEST_F(ReceptionTest, DroppedAnswerIsPolledAgainWithoutEndingTheCycle) {
    // The owner rejects the reading, so the parse is logged but no "cycle" follows; the link still
    // goes idle so the query can be sent again.
    owner.acceptReadings = false;  // a value field that is not a number
    poll("FETC:IMP?", AnswerOfLength(52));
    EXPECT_THAT(owner.calls, ElementsAre("parse FETC:IMP?"));
    EXPECT_TRUE(link.state().LinkIdle);

    owner.calls.clear();
    owner.context.comparatorOn = true;
    owner.context.auxOn = true;
    // With comparator and aux both on, 52 characters are too short for FETC:IMP?, so the answer
    // never reaches the owner.
    poll("FETC:IMP?", AnswerOfLength(52));  // too short now
    EXPECT_THAT(owner.calls, IsEmpty());
}

TEST_F(ReceptionTest, AnswersToOtherLinesStayForTheConsole) {
    // Sent outside the poll path, so the answer is not a measurement and stays in ReceiveBuffer
    // for the console.
    link.SendCommand("*IDN?");
    port.arrive("KVX4100,V1\n", 5);
    clock.runFor(10);
    EXPECT_EQ(receiveBox, "KVX4100,V1\n");
    EXPECT_EQ(link.state().ReceiveBuffer, "KVX4100,V1\n");
    EXPECT_THAT(owner.calls, IsEmpty());
}

TEST_F(ReceptionTest, MonitorsInUseFollowAFetchAnswerOneByOne) {
    owner.context.monitorOn = {true, true};
    owner.context.monitorsFollowFetch = true;
    poll("FETC?", AnswerOfLength(28));
    // With both monitors on and monitorsFollowFetch set, the FETC? answer sets NextPoll to 2
    // (monitor 1), then 3 (monitor 2), and only monitor 2's answer brings it back to 1 and ends
    // the cycle.
    EXPECT_EQ(link.state().NextPoll, 2);
    poll("FETC:MON1?", AnswerOfLength(13));
    EXPECT_EQ(link.state().NextPoll, 3);
    EXPECT_THAT(owner.calls, ElementsAre("parse FETC?", "parse FETC:MON1?"));
    poll("FETC:MON2?", AnswerOfLength(13));
    EXPECT_EQ(link.state().NextPoll, 1);
    EXPECT_THAT(owner.calls,
                ElementsAre("parse FETC?", "parse FETC:MON1?", "parse FETC:MON2?", "cycle"));

    // Monitor 2 alone is asked for straight away.
    owner.calls.clear();
    owner.context.monitorOn = {false, true};
    poll("FETC?", AnswerOfLength(28));
    // With only monitor 2 on, the poll skips from the main reading straight to slot 3.
    EXPECT_EQ(link.state().NextPoll, 3);

    // "FETC:IMP?" carries the monitors itself, and an owner that takes no
    // monitors after "FETC?" (BIN MEAS, DCR) ends its cycle with the main reading.
    for (const bool follow : {true, false}) {
        for (const char* query : {"FETC:IMP?", "FETC?"}) {
            // The FETC? case with monitors following was traced above, so it is skipped here.
            if (follow && std::string(query) == "FETC?") continue;
            owner.calls.clear();
            owner.context.monitorsFollowFetch = follow;
            linkState().NextPoll = 1;
            // 28 characters for FETC?, 52 for FETC:IMP?.
            poll(query, AnswerOfLength(std::string(query) == "FETC?" ? 28 : 52));
            EXPECT_EQ(owner.calls.back(), "cycle") << query << follow;
            EXPECT_EQ(link.state().NextPoll, 1);
        }
    }
}

TEST_F(ReceptionTest, AnswerOfAnOddLengthIsDroppedOrSkippedByTheOwnersRule) {
    owner.context.oddLengthAnswers = measure::OddLengthAnswer::SkipAndAdvance;
    poll("FETC?", AnswerOfLength(28));
    // Under SkipAndAdvance the 30-character answer is not parsed but still ends the cycle, giving
    // calls of parse, cycle, cycle.
    poll("FETC?", AnswerOfLength(30));  // unexpected length: not shown, still advances
    EXPECT_THAT(owner.calls, ElementsAre("parse FETC?", "cycle", "cycle"));

    owner.calls.clear();
    owner.context.oddLengthAnswers = measure::OddLengthAnswer::CutOrDiscard;
    poll("FETC?", AnswerOfLength(28) + "12\n");  // glued: the first answer counts
    // Under CutOrDiscard the 20-character answer makes no call at all, so only the glued answer's
    // parse and cycle are logged.
    poll("FETC?", AnswerOfLength(20));           // short: dropped, asked again
    EXPECT_THAT(owner.calls, ElementsAre("parse FETC?", "cycle"));
    EXPECT_EQ(owner.parsed.back(), AnswerOfLength(28));
}

// A line that never ends (a noisy or broken line) is not kept without
// bound: past a few answers' length it counts as one garbled answer, which a
// run skips and the front panel drops and asks again.
TEST_F(ReceptionTest, ALineThatNeverEndsIsBoundedAndCountsAsGarbled) {
    const std::string noise(100, '#');
    const auto stream = [&](int chunks) {
        std::vector<ScriptedPort::Chunk> arriving;
        // Chunk i arrives at 5 + i ms, and none contains a line feed.
        for (int i = 0; i < chunks; ++i) arriving.push_back({5 + i, noise});
        return arriving;
    };
    std::size_t longest = 0;
    const seams::Subscription shown = link.receiveText.subscribe(
        [&](const std::string& text) { longest = std::max(longest, text.size()); });

    owner.context.oddLengthAnswers = measure::OddLengthAnswer::SkipAndAdvance;
    poll("FETC:IMP?", stream(100));
    // The extra 100 ms lets the last chunks, due up to 104 ms after the write, arrive.
    clock.runFor(100);
    EXPECT_LE(link.state().ReceiveBuffer.size(), link::Reception::kLongestKept);
    // Announced text may exceed kLongestKept by at most one chunk.
    EXPECT_LE(longest, link::Reception::kLongestKept + noise.size());
    // One garbled answer is counted each time kLongestKept / 100 + 1 chunks have gathered, so 100
    // chunks give 100 divided by that count (integer division) cycles.
    const std::size_t chunksPerAnswer = link::Reception::kLongestKept / noise.size() + 1;
    EXPECT_EQ(owner.calls, std::vector<std::string>(100 / chunksPerAnswer, "cycle"));
    EXPECT_THAT(owner.parsed, IsEmpty());

    owner.calls.clear();
    owner.context.oddLengthAnswers = measure::OddLengthAnswer::CutOrDiscard;
    // Under CutOrDiscard the bounded noise is dropped: no calls, NextPoll stays at the main poll,
    // and the link goes idle.
    poll("FETC:IMP?", stream(10));
    EXPECT_THAT(owner.calls, IsEmpty());
    EXPECT_EQ(link.state().NextPoll, 1);
    EXPECT_TRUE(link.state().LinkIdle);
    EXPECT_LE(link.state().ReceiveBuffer.size(), link::Reception::kLongestKept);

    link.SendCommand("*IDN?");  // nor for an answer read synchronously
    port.arrive(std::string(1000, '#'), 5);
    clock.runFor(10);
    EXPECT_LE(link.state().ReceiveBuffer.size(), link::Reception::kLongestKept);
}

}  // namespace
}  // namespace kvx::test
