#pragma once

#include "seams/Dialogs.h"
#include "session/Page.h"
#include "session/RunState.h"

#include <optional>

namespace kvx::shell {

// Tabs of the page control, in order.
enum MainTab : int {
    kTabMainView = 0,
    kTabListMeas = 1,
    kTabListSetup = 2,
    kTabSweepGraph = 3,
    kTabGraphReport = 4,
};

// Panels that must be closed before the user may leave their tab.
struct OpenPanels {
    bool settings = false;
    bool listSweep = false;       // "Set List Sweep"
    bool nominal = false;         // the list setup's Mon1/Mon2 nominal panel
    bool copyStep = false;        // "Copy List Step"
    bool sweepParameter = false;  // the sweep graph's parameter panel
    int sweepParameterPage = 0;   // its open page: 0 "Sweep Parameter", 1 "Graph Parameter"
};

struct TabChangeOutcome {
    std::optional<int> returnToTab;        // make this tab active again
    bool resetSweepResultTab = false;      // show the first result tab again
    std::optional<session::Page> newPage;  // the panel page that follows the tab
    bool focusMainGroup = false;           // move the focus to the tab's main group box
};

// What follows when the user makes `newTab` active; warnings go to `dialogs`.
TabChangeOutcome GuardTabChange(int newTab, const OpenPanels& panels, const session::RunState& run,
                                seams::Dialogs& dialogs);

// Asks "Sure to quit ?" and refuses while a run is in progress. True when
// the window may close.
bool ConfirmQuit(const session::RunState& run, seams::Dialogs& dialogs);

}  // namespace kvx::shell
