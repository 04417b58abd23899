/*
 * Keeps each named control's state in a map and notifies changed when a write creates or alters a
 * control; every setter funnels through change, which compares the state after a one-field edit
 * with a copy taken before.
 */
#include "seams/ScreenModel.h"

namespace kvx::seams {

const ControlState& ScreenModel::control(const std::string& name) const {
    // An unknown name reads as a default state without adding an entry, so has stays false.
    static const ControlState kUnknown{};
    auto it = controls_.find(name);
    return it == controls_.end() ? kUnknown : it->second;
}

template <typename Change>
void ScreenModel::change(const std::string& name, Change&& apply) {
    // A control's first write always goes out: the widget's own start state
    // need not match the model's defaults.
    auto [it, created] = controls_.try_emplace(name);
    ControlState& state = it->second;
    const ControlState before = state;
    apply(state);
    // setText on a new control with empty text still notifies; the same call again notifies
    // nothing.
    if (created || !(state == before)) changed.notify(name, state);
}

void ScreenModel::setText(const std::string& name, const std::string& text) {
    change(name, [&](ControlState& s) { s.text = text; });
}
void ScreenModel::setPicture(const std::string& name, const std::string& picture) {
    change(name, [&](ControlState& s) { s.picture = picture; });
}
void ScreenModel::setVisible(const std::string& name, bool visible) {
    change(name, [&](ControlState& s) { s.visible = visible; });
}
void ScreenModel::setFontColor(const std::string& name, std::uint32_t color) {
    change(name, [&](ControlState& s) { s.fontColor = color; });
}
void ScreenModel::setBackColor(const std::string& name, std::uint32_t color) {
    change(name, [&](ControlState& s) { s.backColor = color; });
}
void ScreenModel::setAlign(const std::string& name, TextAlign align) {
    change(name, [&](ControlState& s) { s.align = align; });
}
// All fields at once, with at most one notification.
void ScreenModel::set(const std::string& name, const ControlState& state) {
    change(name, [&](ControlState& s) { s = state; });
}

}  // namespace kvx::seams
