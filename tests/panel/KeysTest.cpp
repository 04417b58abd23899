/*
 * Checks that key codes and screen control names map one to one from Digit0 to Soft8, and that
 * soft keys are numbered 1 to 8.
 */
#include "panel/Keys.h"

#include <gtest/gtest.h>

#include <set>

namespace kvx::panel {
namespace {

TEST(Keys, EveryKeyHasItsOwnControlAndComesBackFromIt) {
    std::set<std::string_view> names;
    for (int code = static_cast<int>(Key::Digit0); code <= static_cast<int>(Key::Soft8); ++code) {
        const Key key = static_cast<Key>(code);
        const std::string_view name = KeyControlName(key);
        EXPECT_FALSE(name.empty()) << code;
        EXPECT_EQ(KeyOfControl(name), key) << name;
        names.insert(name);
    }
    // Thirty distinct names over the range mean no two keys share a control.
    EXPECT_EQ(names.size(), 30u);
    EXPECT_EQ(KeyOfControl("PowerBtn"), Key::Power);
    EXPECT_EQ(KeyOfControl("Setupbtn"), Key::Setup);
    EXPECT_EQ(KeyOfControl("View8Btn"), Key::Soft8);
    // A soft key's image control is not a key; only its button control maps back.
    EXPECT_EQ(KeyOfControl("View8Ima"), std::nullopt);
}

TEST(Keys, SoftKeysAreNumberedOneToEight) {
    EXPECT_EQ(SoftKeyNumber(Key::Soft1), 1);
    EXPECT_EQ(SoftKeyNumber(Key::Soft8), 8);
    // Any key that is not a soft key numbers 0.
    EXPECT_EQ(SoftKeyNumber(Key::Power), 0);
    EXPECT_EQ(SoftKeyNumber(Key::Digit0), 0);
}

}  // namespace
}  // namespace kvx::panel
