#pragma once

#include "panel/PanelContext.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kvx::panel {

class BinCount;
class Comparator;
class LiveLog;
class MeasurementSetup;
class Monitors;
class NumericEntry;

// The pictures of soft keys 1..5 (View1Ima..View5Ima).
using SoftKeyLabels = std::array<std::string, 5>;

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
    struct Route;
    static const std::vector<Route>& routes();
    bool commitEntry();

    // Page switches of the title rows.
    void switchTo(Page page);
    void measuringDisplay();
    void openWorkTab(Page page);
    bool binPageTitle(int key, SoftKeyLabels& labels,
                      const std::array<std::pair<const char*, Page>, 3>& others);

    // One handler per row: key 0 redraws, 1..5 presses. Each fills the labels
    // and says whether they are drawn; a press without an action draws nothing.
    bool measDisplayTitle(int key, SoftKeyLabels& labels);
    bool measSetupTitle(int key, SoftKeyLabels& labels);
    bool binMeasTitle(int key, SoftKeyLabels& labels);
    bool binSetupTitle(int key, SoftKeyLabels& labels);
    bool binCountTitle(int key, SoftKeyLabels& labels);
    bool frequencySteps(int key, SoftKeyLabels& labels);
    bool frequencyUnits(int key, SoftKeyLabels& labels);
    bool levelSteps(int key, SoftKeyLabels& labels);
    bool levelUnits(int key, SoftKeyLabels& labels);
    bool log(int key, SoftKeyLabels& labels);
    bool range(int key, SoftKeyLabels& labels);
    bool trigger(int key, SoftKeyLabels& labels);
    bool speed(int key, SoftKeyLabels& labels);
    bool sourceResistance(int key, SoftKeyLabels& labels);
    bool biasChoices(int key, SoftKeyLabels& labels);
    bool biasUnit(int key, SoftKeyLabels& labels);
    bool autoLcz(int key, SoftKeyLabels& labels);
    bool delayWithoutEntry(int key, SoftKeyLabels& labels);
    bool delayUnits(int key, SoftKeyLabels& labels);
    bool alc(int key, SoftKeyLabels& labels);
    bool averageSteps(int key, SoftKeyLabels& labels);
    bool averageEntry(int key, SoftKeyLabels& labels);
    bool nominalUnits(int key, SoftKeyLabels& labels);
    bool compSwitch(int key, SoftKeyLabels& labels);
    bool auxSwitch(int key, SoftKeyLabels& labels);
    bool compMode(int key, SoftKeyLabels& labels);
    bool beep(int key, SoftKeyLabels& labels);
    bool limitTable(int key, SoftKeyLabels& labels);
    bool limitUnits(int key, SoftKeyLabels& labels);
    bool count(int key, SoftKeyLabels& labels);

    PanelContext context_;
    SoftKeyTargets targets_;
    const WorkTabHooks& hooks_;
};

}  // namespace kvx::panel
