#pragma once

#include "panel/PanelContext.h"

#include <functional>

namespace kvx::panel {

class BinCount;
class Comparator;
class LiveLog;
class MeasurementSetup;
class Monitors;
class NumericEntry;

// What a tab soft key of MEAS DISPLAY asks of the program around it.
struct WorkTabHooks {
    // Hide the Main View tab, show List Meas, List Setup and Sweep Graph and
    // make the tab of `page` (7 List Meas, 8 List Setup, 9 Sweep Graph) active.
    std::function<void(Page page)> showWorkTab;
    // The list-run controls back in their idle state.
    std::function<void()> listPanelDefault;
};

// The parts of the front panel the soft keys act on.
struct SoftKeyTargets {
    MeasurementSetup& setup;
    Monitors& monitors;
    Comparator& comparator;
    BinCount& binCount;
    LiveLog& liveLog;
    NumericEntry& entry;
};

// The five soft keys beside the mirrored screen: for every page and field
// the labels each key shows and what a press does.
class SoftKeys {
  public:
    SoftKeys(const PanelContext& context, const SoftKeyTargets& targets, const WorkTabHooks& hooks)
        : context_(context), targets_(targets), hooks_(hooks) {}

    // Key 1..5 pressed (pressedSoftKey set), or 0: redraw the labels only.
    void SoftKeyDispatch(int key);
    // The four groups of measurement functions on a FUNC field; key 0..5.
    void FunctionMenu(int key);

  private:
    PanelContext context_;
    SoftKeyTargets targets_;
    const WorkTabHooks& hooks_;
};

}  // namespace kvx::panel
