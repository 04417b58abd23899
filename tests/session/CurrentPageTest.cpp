/*
 * Tests that CurrentPage starts at Page::Off and announces through `changed` each set() that
 * alters the page, with the new page already stored when subscribers hear it.
 */
#include "session/Page.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvx::session {
namespace {

TEST(CurrentPage, AnnouncesEveryChangeOnceWithThePageAlreadyInPlace) {
    CurrentPage page;
    EXPECT_EQ(page, Page::Off);

    std::vector<Page> announced;
    std::vector<Page> heldWhenAnnounced;
    const seams::Subscription listening = page.changed.subscribe([&](Page now) {
        announced.push_back(now);
        // Reading `page` inside the handler records what it holds at announcement time, to compare
        // with the announced value.
        heldWhenAnnounced.push_back(page);
    });
    page.set(Page::MeasDisplay);
    page.set(Page::MeasDisplay);  // no change, nothing to announce
    page.set(Page::SweepGraph);
    page.set(Page::Off);

    const std::vector<Page> expected = {Page::MeasDisplay, Page::SweepGraph, Page::Off};
    EXPECT_EQ(announced, expected);
    EXPECT_EQ(heldWhenAnnounced, expected);
    EXPECT_EQ(page, Page::Off);
}

}  // namespace
}  // namespace kvx::session
