/*
 * Tests the status text for long work. An Operation names the work, and progress() adds a step
 * count. The text is raised through `changed` only once the outermost operation has run a full
 * second, and it is cleared when that operation ends.
 */
#include "seams/WorkStatus.h"

#include "seams/VirtualClock.h"

#include <gmock/gmock.h>

namespace kvx::seams {
namespace {

using ::testing::ElementsAre;

class WorkStatusTest : public testing::Test {
  protected:
    VirtualClock clock;
    WorkStatus status{clock};
    std::vector<std::string> shown;
    Subscription changed = status.changed.subscribe([this] { shown.push_back(status.text()); });
};

TEST_F(WorkStatusTest, AQuickOperationShowsNothing) {
    {
        WorkStatus::Operation operation(status, "Switching on");
        status.progress("start settings", 1, 2);
        // 600 plus 399 ms stays one millisecond short of a second, so nothing is shown.
        clock.sleep(600);
        status.progress("start settings", 2, 2);
        clock.sleep(399);
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(WorkStatusTest, ALongOperationShowsItsProgressFromItsSecondSecondUntilItEnds) {
    {
        WorkStatus::Operation operation(status, "Switching on");
        status.progress("start settings", 1, 3);
        clock.sleep(700);
        status.progress("start settings", 2, 3);
        clock.sleep(700);  // the wait itself brings the text up
        EXPECT_EQ(status.text(), "Switching on: start settings 2 of 3");
        {
            // A part of the operation with a name of its own adds nothing.
            WorkStatus::Operation inner(status, "List step");
            status.progress("start settings", 3, 3);
        }
        EXPECT_EQ(status.text(), "Switching on: start settings 3 of 3");
    }
    // The empty string is announced when the outer operation ends and clears the status.
    EXPECT_THAT(shown, ElementsAre("Switching on: start settings 2 of 3",
                                   "Switching on: start settings 3 of 3", ""));

    // Every operation counts its own second.
    shown.clear();
    // This new operation counts its second from its own start; the time of the earlier one does
    // not carry over.
    WorkStatus::Operation operation(status, "List step");
    status.progress(12, 40);
    clock.sleep(999);
    EXPECT_TRUE(shown.empty());
    clock.sleep(1);
    EXPECT_THAT(shown, ElementsAre("List step 12 of 40"));
}

}  // namespace
}  // namespace kvx::seams
