#pragma once

#include "link/Link.h"
#include "panel/PanelActions.h"
#include "panel/PanelState.h"
#include "panel/Screens.h"
#include "seams/ScreenModel.h"

#include <cstdint>
#include <string>

namespace kvx::panel {

class Pages;

// Directions of the four cursor keys, numbered as the handlers pass them.
enum class CursorDirection { Up = 1, Down = 2, Left = 3, Right = 4 };

// Colours of the mirrored screens (0xRRGGBB).
inline constexpr std::uint32_t kLime = 0x00FF00;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kNavy = 0x000080;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// Throws a numeric entry away: the strip hides, its text and minus flag are
// cleared and the edit is emptied. Nothing happens without an entry.
void CancelEntry(PanelState& state, seams::ScreenModel& screen);

// The cursor of the mirrored screens: it walks the fields of the page shown
// as the instrument's own cursor does, and highlights the field under it.
class Cursor {
  public:
    Cursor(PanelState& state, seams::ScreenModel& screen, const link::Link& link,
           PanelActions& actions, Pages& pages)
        : state_(state), screen_(screen), link_(link), actions_(actions), pages_(pages) {}

    // A cursor key: cancels a numeric entry, then moves to the neighbour the
    // page's field table gives, highlights it and redraws the soft keys for
    // it. A move the table forbids changes nothing else.
    void MoveCursor(CursorDirection direction);
    // Before: the field in lastCursorField loses its highlight; Now: the
    // field in cursorField gets it.
    void DrawField(Highlight look);

  private:
    void recolour(const std::string& control, bool highlighted, bool navy);
    void drawLimit(Field field, Highlight look);

    PanelState& state_;
    seams::ScreenModel& screen_;
    const link::Link& link_;
    PanelActions& actions_;
    Pages& pages_;
};

}  // namespace kvx::panel
