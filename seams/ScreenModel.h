#pragma once

#include "seams/Notifier.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kvx::seams {

enum class TextAlign { Left, Center, Right };

// What one named control of the mirrored screens or the soft keys shows.
struct ControlState {
    std::string text;
    std::string picture;  // file name in the image folder, empty for none
    bool visible = true;
    // 0xRRGGBB; unset keeps the control's own colour.
    std::optional<std::uint32_t> fontColor;
    std::optional<std::uint32_t> backColor;
    TextAlign align = TextAlign::Left;

    bool operator==(const ControlState&) const = default;
};

// The instrument screens as a model of named controls ("MeasDispFreqLab",
// "View3Ima", ...). Panel logic writes it; the Qt panel renders it; tests
// read it by name. A control springs into existence when first written.
class ScreenModel {
  public:
    const ControlState& control(const std::string& name) const;
    bool has(const std::string& name) const { return controls_.count(name) != 0; }

    void setText(const std::string& name, const std::string& text);
    void setPicture(const std::string& name, const std::string& picture);
    void setVisible(const std::string& name, bool visible);
    void setFontColor(const std::string& name, std::uint32_t color);
    void setBackColor(const std::string& name, std::uint32_t color);
    void setAlign(const std::string& name, TextAlign align);
    void set(const std::string& name, const ControlState& state);

    const std::map<std::string, ControlState>& all() const { return controls_; }

    // Called after every change that alters a control, and after its first write.
    seams::Notifier<const std::string& /*name*/, const ControlState&> changed;

  private:
    template <typename Change>
    void change(const std::string& name, Change&& apply);

    std::map<std::string, ControlState> controls_;
};

}  // namespace kvx::seams
