#pragma once

#include "link/Link.h"
#include "panel/PanelState.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/ScreenModel.h"

namespace kvx::panel {

class Cursor;
class Pages;

// What every part of the front panel's operations works on: the panel's
// state and screens, the link to the instrument, the dialogs, the poll timer
// LCRTimer, and the page switching and cursor of the panel.
struct PanelContext {
    PanelState& state;
    seams::ScreenModel& screen;
    link::Link& link;
    seams::Dialogs& dialogs;
    seams::Timer& lcrTimer;
    Pages& pages;
    Cursor& cursor;
};

}  // namespace kvx::panel
