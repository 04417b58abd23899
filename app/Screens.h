#pragma once

#include "app/PictureSource.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace kvx::app {

// What a control of the instrument screens is; each kind has its own look.
enum class ScreenControlKind {
    Screen,     // one of the six black screen panels
    Band,       // a navy band behind rows of fields
    Title,      // the page title: black text in a white box
    Caption,    // a field's caption or a row's name
    Head,       // a column head
    Field,      // a setting, nominal or limit value, a count
    Reading,    // the number text of a reading
    Parameter,  // the name of a reading's parameter ("Cs", " Z")
    Judgement,  // a comparator verdict
    Picture,    // a field, unit or parameter picture
};

// One control of the six screens as it is built: the panel logic writes the
// screen model afterwards, by the same names.
struct ScreenControl {
    std::string screen;  // the screen it lies on; empty for a screen itself
    std::string name;    // object name
    ScreenControlKind kind = ScreenControlKind::Field;
    QRect geometry;                  // on its screen (a screen's on the panel's screen area)
    std::string text;                // start text
    std::string picture;             // start picture, file name in the image folder
    std::uint32_t color = 0x00FF00;  // text colour, 0xRRGGBB
    int pixelSize = 13;              // type size of a text
    bool visible = true;
    bool centred = false;  // text centred in its box, else left-aligned
};

// Every control of the six screens, each screen before its controls, each
// name once. Start values are the power-on state, so a screen looks right
// before the panel logic first writes it.
const std::vector<ScreenControl>& ScreenControls();

// The object names of ScreenControls(), in the same order.
std::vector<std::string> ScreenControlNames();

// Builds the six screens on `parent`, stacked with their top left corner at
// `origin`, hidden, every control as the table gives it.
void BuildScreens(QWidget& parent, QPoint origin, const PictureSource& pictures);

}  // namespace kvx::app
