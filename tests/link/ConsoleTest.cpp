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
    ConsoleTest() {
        link.onReceiveText = [this](const std::string& text) { receiveBox = text; };
    }

    link::Reception reception{link, port, router};
    link::Console console{link, port};
    std::string receiveBox = "old text";
};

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

TEST_F(ConsoleTest, SendWritesTheLineAsTypedAndShowsTheAnswer) {
    port.reply(" *IDN? ", "KVX4100,V1.02\n", 20);
    console.send(" *IDN? ");
    EXPECT_THAT(port.lines(), ElementsAre(" *IDN? "));
    EXPECT_EQ(clock.nowMs(), 150);
    EXPECT_EQ(receiveBox, "");  // cleared when sending; the answer waits for the event loop
    clock.runFor(1);
    EXPECT_EQ(receiveBox, "KVX4100,V1.02\n");
    EXPECT_THAT(owner.calls, IsEmpty());

    link.setBaudCode(1);
    console.send("FUNC?");
    EXPECT_EQ(clock.nowMs(), 151 + 300);
}

TEST_F(ConsoleTest, PollAnswerAfterClearIsShownNotParsed) {
    owner.context.comparatorOn = false;
    port.reply("FETC:IMP?", AnswerOfLength(52), 20);
    link.SendCommand("FETC:IMP?");
    console.clear();
    clock.runFor(30);
    EXPECT_EQ(receiveBox, AnswerOfLength(52));
    EXPECT_THAT(owner.calls, IsEmpty());
}

TEST_F(ConsoleTest, ReceiveShowsWhatIsWaiting) {
    port.arrive("partial", 0);
    console.receive();
    EXPECT_EQ(receiveBox, "partial");
}

TEST(SendHistory, UpAndDownWalkTheSentLinesAndComeBackToTheDraft) {
    link::SendHistory history;
    EXPECT_EQ(history.older("typing"), "typing");
    for (const char* line : {"FREQ?", "", "FUNC?", "FUNC?", "APER?"}) history.add(line);
    EXPECT_THAT(history.lines(), ElementsAre("FREQ?", "FUNC?", "APER?"));

    EXPECT_EQ(history.older("draft"), "APER?");
    EXPECT_EQ(history.older("APER?"), "FUNC?");
    EXPECT_EQ(history.older("FUNC?"), "FREQ?");
    EXPECT_EQ(history.older("FREQ?"), "FREQ?");  // the oldest stays
    EXPECT_EQ(history.newer("FREQ?"), "FUNC?");
    EXPECT_EQ(history.newer("FUNC?"), "APER?");
    EXPECT_EQ(history.newer("APER?"), "draft");
    EXPECT_EQ(history.newer("draft"), "draft");
}

TEST(SendHistory, KeepsTheNewestLinesOnly) {
    link::SendHistory history;
    for (std::size_t i = 0; i <= link::SendHistory::kCapacity; ++i) history.add(std::to_string(i));
    EXPECT_EQ(history.lines().size(), link::SendHistory::kCapacity);
    EXPECT_EQ(history.lines().front(), "1");
}

}  // namespace
}  // namespace kvx::test
