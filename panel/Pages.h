#pragma once

#include "link/Link.h"
#include "panel/PanelActions.h"
#include "panel/PanelState.h"
#include "seams/ScreenModel.h"

#include <string>

namespace kvx::panel {

class Cursor;

// The page the virtual panel mirrors, kept in step with the instrument's:
// the MEAS, SETUP and ENLARGE/NORMAL keys, the soft keys' entry point, and
// the page switch every key of the panel ends in.
class Pages {
  public:
    Pages(PanelState& state, seams::ScreenModel& screen, link::Link& link, PanelActions& actions,
          Cursor& cursor)
        : state_(state), screen_(screen), link_(link), actions_(actions), cursor_(cursor) {}

    // Returns the cursor to the page title; with Transmit::Send also shows the page
    // in `page`, announces it to the instrument ("DISP:PAGE …", confirmed by
    // "DISP:PAGE?") and starts or stops polling for it; in every mode draws
    // the page's soft-key labels.
    void SwitchPage(Transmit transmit);

    // MEAS: MEAS DISPLAY, or ENLARGE DISPLAY when the user prefers it.
    void MeasKey();
    // SETUP: MEAS SETUP.
    void SetupKey();
    // View8: ENLARGE DISPLAY from MEAS DISPLAY and back (NORMAL).
    void EnlargeKey();
    // Soft key 1..5: handed to the soft-key menus with pressedSoftKey set.
    void SoftKey(int key);

    // ENLARGE DISPLAY from the page shown: the labels of the page left stay,
    // View8 reads NORMAL, and it becomes the preferred measuring display.
    // Polling is left to the caller.
    void enterEnlargeDisplay();
    // Polls while the trigger source is internal; otherwise stops polling.
    void applyPollingRule();

  private:
    void announcePage();
    void drawLabels();
    bool keysLocked() const;

    PanelState& state_;
    seams::ScreenModel& screen_;
    link::Link& link_;
    PanelActions& actions_;
    Cursor& cursor_;
};

}  // namespace kvx::panel
