/*
 * Tests that the screen model stores each named control's text, visibility and picture. It raises
 * `changed` only when a write alters a stored value, or when it is the first write to that
 * control.
 */
#include "seams/ScreenModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvx::seams {
namespace {

TEST(ScreenModel, ReportsOnlyRealChanges) {
    ScreenModel screen;
    std::vector<std::string> changed;
    const seams::Subscription subscription = screen.changed.subscribe(
        [&](const std::string& name, const ControlState&) { changed.push_back(name); });

    screen.setText("MeasDispFreqLab", "1.0000KHz");
    screen.setText("MeasDispFreqLab", "1.0000KHz");
    screen.setVisible("View3Ima", true);  // first write: reported though equal to the default
    screen.setVisible("View3Ima", true);
    screen.setPicture("View3Ima", "ViewListMeas.bmp");

    // The repeated writes of equal values add nothing, so the list holds three names for five
    // writes.
    EXPECT_EQ(changed, (std::vector<std::string>{"MeasDispFreqLab", "View3Ima", "View3Ima"}));
    EXPECT_EQ(screen.control("MeasDispFreqLab").text, "1.0000KHz");
    EXPECT_TRUE(screen.control("View3Ima").visible);
    EXPECT_EQ(screen.control("View3Ima").picture, "ViewListMeas.bmp");
    // A control that was never written is not held, yet control() still answers with an empty
    // default state.
    EXPECT_FALSE(screen.has("Nowhere"));
    EXPECT_EQ(screen.control("Nowhere").text, "");
}

}  // namespace
}  // namespace kvx::seams
