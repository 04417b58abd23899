/*
 * Maps each front-panel key to the object name of its on-screen control and back, by a linear
 * search over one table that pairs all thirty keys with their names, and gives the soft keys their
 * numbers.
 */
#include "panel/Keys.h"

#include <array>
#include <utility>

namespace kvx::panel {

namespace {

constexpr std::array<std::pair<Key, std::string_view>, 30> kKeyControls = {{
    {Key::Digit0, "ZeroBtn"},  {Key::Digit1, "OneBtn"},   {Key::Digit2, "TwoBtn"},
    {Key::Digit3, "ThreeBtn"}, {Key::Digit4, "FourBtn"},  {Key::Digit5, "FiveBtn"},
    {Key::Digit6, "SixBtn"},   {Key::Digit7, "SevenBtn"}, {Key::Digit8, "EightBtn"},
    {Key::Digit9, "NineBtn"},  {Key::Dot, "DotBtn"},      {Key::Sign, "PlusMinusLeftBtn"},
    {Key::Esc, "EscBtn"},      {Key::Enter, "EnterBtn"},  {Key::Trig, "TrigBtn"},
    {Key::Up, "UpBtn"},        {Key::Down, "DownBtn"},    {Key::Left, "LeftBtn"},
    {Key::Right, "RightBtn"},  {Key::Meas, "MeasBtn"},    {Key::Setup, "Setupbtn"},
    {Key::Power, "PowerBtn"},  {Key::Soft1, "View1Btn"},  {Key::Soft2, "View2Btn"},
    {Key::Soft3, "View3Btn"},  {Key::Soft4, "View4Btn"},  {Key::Soft5, "View5Btn"},
    {Key::Soft6, "View6Btn"},  {Key::Soft7, "View7Btn"},  {Key::Soft8, "View8Btn"},
}};

}  // namespace

// Searches the table in order and returns the first name paired with `key`; a key the table lacks
// gets an empty view.
std::string_view KeyControlName(Key key) {
    for (const auto& [candidate, name] : kKeyControls) {
        if (candidate == key) return name;
    }
    return {};
}

// Name matching is exact and case-sensitive, so "Setupbtn" finds Key::Setup and "SetupBtn" finds
// nothing.
std::optional<Key> KeyOfControl(std::string_view name) {
    for (const auto& [key, candidate] : kKeyControls) {
        if (candidate == name) return key;
    }
    return std::nullopt;
}

int SoftKeyNumber(Key key) {
    // Relies on Soft1..Soft8 being consecutive at the end of Key: Soft3 is 24 - 22 + 1 = 3.
    if (key < Key::Soft1 || key > Key::Soft8) return 0;
    return static_cast<int>(key) - static_cast<int>(Key::Soft1) + 1;
}

}  // namespace kvx::panel
