#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvx::panel {

// The keys of the virtual front panel.
enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Dot,
    Sign,
    Esc,
    Enter,
    Trig,
    Up,
    Down,
    Left,
    Right,
    Meas,
    Setup,
    Power,
    Soft1,
    Soft2,
    Soft3,
    Soft4,
    Soft5,
    Soft6,
    Soft7,
    Soft8,
};

// The object name of the key's control ("PowerBtn", "View3Btn", "SevenBtn").
std::string_view KeyControlName(Key key);
// The key whose control carries `name`; nothing for any other control.
std::optional<Key> KeyOfControl(std::string_view name);
// 1..8 for the soft keys, 0 for every other key.
int SoftKeyNumber(Key key);

}  // namespace kvx::panel
