/*
 * Checks the BIN COUNT page on the simulated instrument, driven through the operations fixture.
 * ShowBinCount takes a menu key: 1 turns counting on, 2 is pressed before turning AUX off, and 5
 * resets the counters after a yes/no question. The page shows nine bin counters, the AUX counter
 * and the out counter from state().counting.counters. The AUX counter shows " OFF" while the
 * comparator's AUX is off.
 */
#include "panel/BinCount.h"

#include "panel/Comparator.h"
#include "panel/Pages.h"
#include "tests/panel/OperationsFixture.h"

#include <gmock/gmock.h>

namespace kvx::panel {
namespace {

using ::testing::IsEmpty;

// The fixture starts with AUX on, so the AUX counter is shown as a number unless a test turns it
// off.
class BinCountTest : public test::OperationsFixture {
  protected:
    BinCountTest() { state().comparator.auxOn = true; }

    BinCount& binCount() { return operations.binCount(); }
    // Reads the eleven counter labels in the same order as counting.counters: bins 1 to 9, then
    // AUX, then out.
    std::vector<std::string> counts() const {
        std::vector<std::string> texts;
        for (int bin = 1; bin <= 9; ++bin) {
            texts.push_back(control("BinCountResultLab" + std::to_string(bin)).text);
        }
        texts.push_back(control("BinCountAuxLab").text);
        texts.push_back(control("BinCountOutLab").text);
        return texts;
    }
};

// Entering the page through SwitchPage with counting off shows " OFF" and " ---" in every counter,
// and starts no polling.
TEST_F(BinCountTest, FirstEntryShowsOffAndDashesWithoutPolling) {
    state().page.set(Page::BinCount);
    panel.pages().SwitchPage(Transmit::Send);
    EXPECT_EQ(control("BinCountParaLab").text, " OFF");
    EXPECT_FALSE(state().counting.on);
    EXPECT_EQ(counts(), std::vector<std::string>(11, " ---"));
    EXPECT_FALSE(polling());
}

// Turning AUX off through the comparator and then counting on again shows " OFF" for AUX but still
// counts out. Neither step sends a line to the instrument.
TEST_F(BinCountTest, OnShowsTheCountsAndAuxOffKeepsTheAuxField) {
    binCount().ShowBinCount(1);
    EXPECT_EQ(control("BinCountParaLab").text, " ON");
    EXPECT_TRUE(state().counting.on);
    EXPECT_EQ(counts(), std::vector<std::string>(11, " 0"));

    binCount().ShowBinCount(2);
    operations.comparator().SetCompSwitch(CompSwitch::Aux, false);
    clearRecords();
    binCount().ShowBinCount(1);
    EXPECT_EQ(control("BinCountAuxLab").text, " OFF");
    EXPECT_EQ(control("BinCountOutLab").text, " 0");
    EXPECT_THAT(lines(), IsEmpty());
}

// Counters are shown with a leading space: counter index 2 is bin 3, index 9 is AUX and index 10
// is out.
TEST_F(BinCountTest, ResetAsksFirstAndNoKeepsTheCounts) {
    state().counting.counters = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    binCount().ShowBinCount(1);
    EXPECT_EQ(control("BinCountResultLab3").text, " 3");
    EXPECT_EQ(control("BinCountAuxLab").text, " 10");
    EXPECT_EQ(control("BinCountOutLab").text, " 11");

    // The dialog fake answers the question with the queued value, and "no" leaves both the
    // counters and the labels as they were.
    dialogs.questionAnswers = {false};
    binCount().ShowBinCount(5);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "yesno");
    EXPECT_EQ(dialogs.shown[0].caption, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Sure you want to reset count ? ");
    EXPECT_EQ(state().counting.counters[2], 3);
    EXPECT_EQ(control("BinCountResultLab3").text, " 3");

    // Answering "yes" zeroes all eleven counters and shows " 0", and counting stays on.
    dialogs.questionAnswers = {true};
    binCount().ShowBinCount(5);
    EXPECT_EQ(state().counting.counters, (std::array<int, 11>{}));
    EXPECT_EQ(counts(), std::vector<std::string>(11, " 0"));
    EXPECT_TRUE(state().counting.on);
}

}  // namespace
}  // namespace kvx::panel
