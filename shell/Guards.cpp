/*
 * Decides what follows a tab change and a quit request, showing warnings through Dialogs and
 * leaving the window to act on the result. GuardTabChange checks in a fixed order: an open
 * settings panel makes it do nothing, an open list panel sends the user back to List Setup, an
 * open sweep parameter panel back to Sweep Graph, and only otherwise does the new tab pick a page.
 */
#include "shell/Guards.h"

namespace kvx::shell {

TabChangeOutcome GuardTabChange(int newTab, const OpenPanels& panels, const session::RunState& run,
                                seams::Dialogs& dialogs) {
    TabChangeOutcome outcome;
    if (panels.settings) return outcome;

    if (panels.listSweep || panels.nominal || panels.copyStep) {
        if (panels.listSweep) {
            dialogs.warning(" ''Set List Sweep'' has not been close !");
        } else if (panels.nominal) {
            dialogs.warning(" ''Set Mon1 / Mon2  REL and  ABS Nominal'' has not been close !");
        } else {
            dialogs.warning(" ''Copy List Step'' has not been close !");
        }
        outcome.returnToTab = kTabListSetup;
        return outcome;
    }

    if (panels.sweepParameter) {
        dialogs.warning(panels.sweepParameterPage == 0
                            ? " ''Sweep Parameter'' has not been close !"
                            : " ''Graph Parameter'' has not been close !");
        outcome.resetSweepResultTab = true;
        outcome.returnToTab = kTabSweepGraph;
        return outcome;
    }

    switch (newTab) {
        case kTabListMeas:
            outcome.newPage = session::Page::ListMeas;
            break;
        case kTabListSetup:
            outcome.newPage = session::Page::ListSetup;
            break;
        case kTabSweepGraph:
            outcome.newPage = session::Page::SweepGraph;
            break;
        default:
            break;
    }
    // Focus moves only for the two list tabs and only with mode Idle; the main view and graph
    // report tabs get no newPage.
    if ((newTab == kTabListMeas || newTab == kTabListSetup) && !run.runActive() && run.runIdle()) {
        outcome.focusMainGroup = true;
    }
    return outcome;
}

bool ConfirmQuit(const session::RunState& run, seams::Dialogs& dialogs) {
    if (!dialogs.askOkCancel("Sure to quit ?", "Warning")) return false;
    // A list run paused between steps (ListStepPause) is not runActive, so the quit goes ahead
    // then once OK is pressed.
    if (run.runActive()) {
        if (run.listRunActive()) {
            dialogs.warning("''List Setup'' is testing !");
        } else if (run.sweepRunActive()) {
            dialogs.warning("''Sweep Graph'' is testing !");
        }
        return false;
    }
    return true;
}

}  // namespace kvx::shell
