/*
 * Tests the manual console: lines typed by the user are written as they stand, and answers appear
 * in a receive box fed by link.receiveText rather than going to the measuring owner. It also tests
 * ConsoleLog, a bounded, timestamped record of what was sent and received, and SendHistory, the
 * up/down recall of sent lines. Reception is built alongside so answers that arrive after a send
 * are delivered through the event loop as they would be in use. Times are virtual: at baud code 5
 * a send waits 150 ms and at code 1 it waits 300 ms.
 */
#include "link/Console.h"
#include "link/Reception.h"
#include "tests/link/LinkFixture.h"

#include <gmock/gmock.h>

#include <set>

namespace kvx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ConsoleTest : public LinkTest {
  protected:
    // The subscription copies every receiveText into receiveBox. It starts as "old text" so the
    // tests can see the console clear it.
    ConsoleTest()
        : shown(
              link.receiveText.subscribe([this](const std::string& text) { receiveBox = text; })) {}

    link::Reception reception{link, port, router};
    link::Console console{link, port, clock};
    std::string receiveBox = "old text";
    seams::Subscription shown;
};

// Checks chosen positions in the catalogue, and that the number of distinct entries equals
// kCatalogueSize.
TEST(CommandCatalogue, HoldsTheVocabularyInOrder) {
    const auto& catalogue = link::CommandCatalogue();
    EXPECT_EQ(catalogue.front(), "DISP:PAGE MEAS");
    EXPECT_EQ(catalogue[11], "DISP:PAGE?");
    EXPECT_EQ(catalogue[17], "FUNC LP-Q");
    EXPECT_EQ(catalogue[29], "FUNC:IMP:RANG 0");
    EXPECT_EQ(catalogue[52], "FUNC:MON1 off");
    EXPECT_EQ(catalogue[130], "FETCH;MON2?");
    EXPECT_EQ(catalogue[131], "COMP:STAT ON");
    EXPECT_EQ(catalogue.back(), "SYST:RES?");
    EXPECT_EQ(std::set(catalogue.begin(), catalogue.end()).size(), link::kCatalogueSize);
}

// Leading and trailing blanks reach the port untouched. The clock reads 150 after the send because
// the console waits 150 ms at baud code 5.
TEST_F(ConsoleTest, SendWritesTheLineAsTypedAndShowsTheAnswer) {
    port.reply(" *IDN? ", "KVX4100,V1.02\n", 20);
    console.send(" *IDN? ");
    EXPECT_THAT(port.lines(), ElementsAre(" *IDN? "));
    EXPECT_EQ(clock.nowMs(), 150);
    EXPECT_EQ(receiveBox, "");  // cleared when sending; the answer waits for the event loop
    clock.runFor(1);
    EXPECT_EQ(receiveBox, "KVX4100,V1.02\n");
    EXPECT_THAT(owner.calls, IsEmpty());

    // At code 1 the wait is 300 ms, so 151 + 300 gives 451.
    link.setBaudCode(1);
    console.send("FUNC?");
    EXPECT_EQ(clock.nowMs(), 151 + 300);
}

// A poll query sent by the link has its answer arrive after console.clear, so the answer is shown
// in the box and the owner records no parse.
TEST_F(ConsoleTest, PollAnswerAfterClearIsShownNotParsed) {
    owner.context.comparatorOn = false;
    port.reply("FETC:IMP?", AnswerOfLength(52), 20);
    link.SendCommand("FETC:IMP?");
    console.clear();
    clock.runFor(30);
    EXPECT_EQ(receiveBox, AnswerOfLength(52));
    EXPECT_THAT(owner.calls, IsEmpty());
}

// Text with no line end is shown as it stands when receive is asked for.
TEST_F(ConsoleTest, ReceiveShowsWhatIsWaiting) {
    port.arrive("partial", 0);
    console.receive();
    EXPECT_EQ(receiveBox, "partial");
}

// Formats every entry the way the log would display it.
std::vector<std::string> LogLines(const link::ConsoleLog& log) {
    std::vector<std::string> lines;
    for (const link::ConsoleLog::Entry& entry : log.entries()) lines.push_back(log.line(entry));
    return lines;
}

TEST_F(ConsoleTest, TheLogKeepsWhatTheReceiveBoxNoLongerShows) {
    // 9 h 5 min gives 545 minutes, which is 32,700,000 ms after midnight for clock time zero.
    console.log().setClockZeroTimeOfDayMs(((9 * 60) + 5) * 60 * 1000);  // 09:05:00.000
    port.reply("*IDN?", "KVX4100,V1.02\r\n", 20);
    console.send("*IDN?");
    clock.runFor(1);
    port.reply("FREQ?", "1.000K\n", 20);
    console.send("FREQ?");  // sending empties the receive box, not the log
    clock.runFor(1);
    EXPECT_EQ(receiveBox, "1.000K\n");
    // Received text is logged without its trailing "\r\n". The timestamps follow the waits: sent
    // at 0, answered at 150, next sent at 151 and answered at 301.
    EXPECT_THAT(LogLines(console.log()),
                ElementsAre("09:05:00.000 Sent     *IDN?", "09:05:00.150 Received KVX4100,V1.02",
                            "09:05:00.151 Sent     FREQ?", "09:05:00.301 Received 1.000K"));

    // Clearing empties the log as well as the box.
    console.clear();
    EXPECT_TRUE(console.log().entries().empty());
    EXPECT_EQ(receiveBox, "");
}

// An empty text adds no entry and does not fire added.
TEST(ConsoleLog, KeepsTheNewestEntriesAndShowsControlCharacters) {
    seams::VirtualClock clock;
    link::ConsoleLog log(clock);
    int added = 0;
    const seams::Subscription counting = log.added.subscribe([&added](const auto&) { ++added; });
    log.add(link::ConsoleLog::Direction::Received, "");  // an emptied box is no entry
    EXPECT_EQ(added, 0);
    // kCapacity + 1 entries, "0" through kCapacity, push out the oldest, so "0" is dropped and "1"
    // comes first.
    for (std::size_t i = 0; i <= link::ConsoleLog::kCapacity; ++i) {
        log.add(link::ConsoleLog::Direction::Sent, std::to_string(i));
    }
    EXPECT_EQ(log.entries().size(), link::ConsoleLog::kCapacity);
    EXPECT_EQ(log.entries().front().text, "1");
    EXPECT_EQ(log.entries().back().text, std::to_string(link::ConsoleLog::kCapacity));

    // Control characters are shown as escapes ("\r", "\n", "\x07") and a final line feed is
    // dropped. The time of day wraps at 24 h, so 86,400,001 ms shows as 00:00:00.001.
    const struct {
        std::int64_t zero;
        std::string text;
        std::string line;
    } cases[] = {
        {0, "a\rb\nc\x07\n", "00:00:00.000 Received a\\rb\\nc\\x07"},
        {((23 * 60 + 59) * 60 + 59) * 1000 + 999, " *IDN? ", "23:59:59.999 Received  *IDN? "},
        {24 * 3600 * 1000 + 1, "x", "00:00:00.001 Received x"},  // past midnight
    };
    for (const auto& c : cases) {
        log.setClockZeroTimeOfDayMs(c.zero);
        EXPECT_EQ(log.line({0, link::ConsoleLog::Direction::Received, c.text}), c.line) << c.text;
    }
}

// older on an empty history returns the draft unchanged. The empty line and the repeated "FUNC?"
// add nothing, which leaves three lines.
TEST(SendHistory, UpAndDownWalkTheSentLinesAndComeBackToTheDraft) {
    link::SendHistory history;
    EXPECT_EQ(history.older("typing"), "typing");
    for (const char* line : {"FREQ?", "", "FUNC?", "FUNC?", "APER?"}) history.add(line);
    EXPECT_THAT(history.lines(), ElementsAre("FREQ?", "FUNC?", "APER?"));

    // The first step back saves "draft"; stepping forward past the newest line returns it.
    EXPECT_EQ(history.older("draft"), "APER?");
    EXPECT_EQ(history.older("APER?"), "FUNC?");
    EXPECT_EQ(history.older("FUNC?"), "FREQ?");
    EXPECT_EQ(history.older("FREQ?"), "FREQ?");  // the oldest stays
    EXPECT_EQ(history.newer("FREQ?"), "FUNC?");
    EXPECT_EQ(history.newer("FUNC?"), "APER?");
    EXPECT_EQ(history.newer("APER?"), "draft");
    EXPECT_EQ(history.newer("draft"), "draft");
}

// Adding kCapacity + 1 lines drops "0", the oldest.
TEST(SendHistory, KeepsTheNewestLinesOnly) {
    link::SendHistory history;
    for (std::size_t i = 0; i <= link::SendHistory::kCapacity; ++i) history.add(std::to_string(i));
    EXPECT_EQ(history.lines().size(), link::SendHistory::kCapacity);
    EXPECT_EQ(history.lines().front(), "1");
}

}  // namespace
}  // namespace kvx::test
