#pragma once

#include "seams/ScreenModel.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kvx::panel {

// One group of a choice menu: the label base names of keys 1..4 ("ViewOff";
// empty for an empty key) and the More label of key 5 ("ViewMore1.bmp").
struct ChoiceGroup {
    std::array<std::string_view, 4> keys;
    std::string_view more;
};

// A soft-key menu of numbered choices laid out four to a group, key 5 (More)
// stepping through the groups: the monitor, OPEN and BINS menus. Key k of
// group g stands for firstValue + 4·(g − 1) + k − 1. The key of the value
// in force is drawn selected ("_R.bmp"), the others unselected ("_Y.bmp").
class ChoiceMenu {
  public:
    constexpr ChoiceMenu(std::span<const ChoiceGroup> groups, int firstValue)
        : groups_(groups), firstValue_(firstValue) {}

    // Key 0 draws the group holding `value`; key 5 draws the next group (the
    // last wraps to the first); a key 1..4 naming a value other than `value`
    // draws it selected and returns it. `group` is the menu's group, kept by
    // the caller (0 until first drawn). Anything else does nothing.
    std::optional<int> press(int key, int& group, int value, seams::ScreenModel& screen) const;

  private:
    int groupCount() const { return static_cast<int>(groups_.size()); }
    // The group holding `value`, or the first when none does.
    int groupOf(int value) const;
    int valueAt(int group, int key) const { return firstValue_ + 4 * (group - 1) + key - 1; }
    // The labels of `group`, the key of `selected` drawn selected.
    void draw(int group, int selected, seams::ScreenModel& screen) const;

    std::span<const ChoiceGroup> groups_;
    int firstValue_;
};

// Loads five soft-key labels into View1Ima..View5Ima.
void ShowSoftKeyLabels(seams::ScreenModel& screen, const std::array<std::string, 5>& labels);

inline constexpr std::string_view kEmptyKeyLabel = "ViewParaFrame.bmp";

}  // namespace kvx::panel
