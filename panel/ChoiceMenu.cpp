/*
 * Implements the paged soft-key menu. press reads a key against the group number the caller keeps,
 * draw builds the five label picture names, and groupOf maps a value to the group that holds it.
 * press changes no state except the caller's group number. It returns the chosen value and leaves
 * applying it to the caller.
 */
#include "panel/ChoiceMenu.h"

namespace kvx::panel {

std::optional<int> ChoiceMenu::press(int key, int& group, int value,
                                     seams::ScreenModel& screen) const {
    // A group of 0 (never drawn) or any out-of-range group is replaced by the group holding the
    // current value before the key is handled.
    if (group < 1 || group > groupCount()) group = groupOf(value);
    if (key == 0) {
        group = groupOf(value);
        draw(group, value, screen);
        return std::nullopt;
    }
    if (key == 5) {
        // Wraps around: with three groups, group 3 becomes 3 % 3 + 1 = 1.
        group = group % groupCount() + 1;
        draw(group, value, screen);
        return std::nullopt;
    }
    if (key < 1 || key > 4) return std::nullopt;
    // A key with an empty base name is drawn as a blank frame, and pressing it does nothing.
    if (groups_[static_cast<std::size_t>(group - 1)]
            .keys[static_cast<std::size_t>(key - 1)]
            .empty()) {
        return std::nullopt;
    }
    const int chosen = valueAt(group, key);
    // Pressing the key of the value already in force returns nothing and does not redraw.
    if (chosen == value) return std::nullopt;
    draw(group, chosen, screen);
    return chosen;
}

void ChoiceMenu::draw(int group, int selected, seams::ScreenModel& screen) const {
    const ChoiceGroup& choices = groups_[static_cast<std::size_t>(group - 1)];
    std::array<std::string, 5> names;
    for (int key = 1; key <= 4; ++key) {
        const std::string_view base = choices.keys[static_cast<std::size_t>(key - 1)];
        // For example, in the BINS menu with group 2 drawn and 6 selected, valueAt(2, 2) = 1 + 4 +
        // 1 = 6, so key 2 gets "View6Bins_R.bmp" and the other keys get "_Y.bmp".
        names[static_cast<std::size_t>(key - 1)] =
            base.empty()
                ? std::string(kEmptyKeyLabel)
                : std::string(base) + (valueAt(group, key) == selected ? "_R.bmp" : "_Y.bmp");
    }
    names[4] = std::string(choices.more);
    ShowSoftKeyLabels(screen, names);
}

int ChoiceMenu::groupOf(int value) const {
    const int offset = value - firstValue_;
    // With the OPEN menu (first value 0, two groups), value 5 has offset 5 and lands in group 2.
    // Value 8 is past 4 × 2 and falls back to group 1.
    if (offset < 0 || offset >= 4 * groupCount()) return 1;
    return offset / 4 + 1;
}

void ShowSoftKeyLabels(seams::ScreenModel& screen, const std::array<std::string, 5>& labels) {
    for (int key = 1; key <= 5; ++key) {
        screen.setPicture("View" + std::to_string(key) + "Ima",
                          labels[static_cast<std::size_t>(key - 1)]);
    }
}

}  // namespace kvx::panel
