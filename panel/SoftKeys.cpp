/*
 * Turns soft-key presses and redraws into actions and label pictures for the page and field under
 * the cursor. SoftKeyDispatch refuses page-leaving title keys while a log runs, hands FUNC fields
 * to FunctionMenu, monitor fields to Monitors and the OPEN and BINS fields to Comparator, then
 * picks the first row of the route table that matches page, field number and whether a numeric
 * entry is open. The chosen handler fills five labels that start blank, acts through
 * MeasurementSetup, Comparator, BinCount, LiveLog or NumericEntry and the shared PanelState, and
 * returns whether the labels get drawn. Unit keys end an open entry through commitEntry, which
 * redraws through this same dispatch when the entry stays open.
 */
#include "panel/SoftKeys.h"

#include "measure/Vocabulary.h"
#include "panel/BinCount.h"
#include "panel/ChoiceMenu.h"
#include "panel/Comparator.h"
#include "panel/LiveLog.h"
#include "panel/MeasurementSetup.h"
#include "panel/Monitors.h"
#include "panel/NumericEntry.h"
#include "panel/Pages.h"

#include <array>

namespace kvx::panel {

namespace {

// The label a handler leaves untouched; every dispatch fills all five slots with it before the
// handler runs.
const std::string kEmpty(kEmptyKeyLabel);

// "View" + name + "_R.bmp" for the choice in force or just pressed, "_Y.bmp" for the others.
std::string ChoiceLabel(const std::string& name, bool selected) {
    // For example ChoiceLabel("Incr", true) gives "ViewIncr_R.bmp" and ChoiceLabel("Decl", false)
    // gives "ViewDecl_Y.bmp".
    return "View" + name + (selected ? "_R.bmp" : "_Y.bmp");
}

// A choice menu: each key's label, the key given selected (0 for none).
void DrawChoices(SoftKeyLabels& labels, std::initializer_list<const char*> names, int selected) {
    // Keys count from 1, so selected 0 matches no key; each call here passes at most five names,
    // one per label slot.
    int key = 1;
    for (const char* name : names) {
        labels[static_cast<std::size_t>(key - 1)] = ChoiceLabel(name, key == selected);
        ++key;
    }
}

// The functions 1..16, four to a group.
constexpr std::array<ChoiceGroup, 4> kFunctionGroups{{
    {{"ViewCs_Rs", "ViewCs_D", "ViewCp_Rp", "ViewCp_D"}, "ViewMore1.bmp"},
    {{"ViewLp_Rp", "ViewLp_Q", "ViewLs_Rs", "ViewLs_Q"}, "ViewMore2.bmp"},
    {{"ViewRs_Q", "ViewRp_Q", "ViewR_X", "ViewDCR"}, "ViewMore3.bmp"},
    {{"ViewZ_0r", "ViewZ_0d", "ViewZ_D", "ViewZ_Q"}, "ViewMore4.bmp"},
}};
constexpr ChoiceMenu kFunctionMenu(kFunctionGroups, 1);

// Unit keys of a nominal entry, by the function's unit family.
std::vector<std::string> NominalUnitKeys(measure::Function function) {
    // DCR is checked before its family because its keys start at milliohms and stop at kilohms,
    // unlike the other resistance functions.
    if (function == measure::Function::Dcr) {
        return {"ViewDCRmohm_Y.bmp", "Viewohm_Y.bmp", "ViewKohm_Y.bmp"};
    }
    // Resistance and None both fall through to the ohm, kilohm and megohm keys below.
    switch (measure::FunctionFamilyOf(function)) {
        case measure::FunctionFamily::Capacitance:
            return {"ViewpF_Y.bmp", "ViewnF_Y.bmp", "ViewuF_Y.bmp", "ViewmF_Y.bmp"};
        case measure::FunctionFamily::Inductance:
            return {"ViewuH_Y.bmp", "ViewmH_Y.bmp", "ViewH_Y.bmp", "ViewKH_Y.bmp"};
        case measure::FunctionFamily::Resistance:
        case measure::FunctionFamily::None:
            break;
    }
    return {"Viewohm_Y.bmp", "ViewKohm_Y.bmp", "ViewMohm_Y.bmp"};
}

// Unit keys of a limit entry on BIN SETUP: bins 1..9 take the nominal's,
// DCR with MΩ as a fourth; the 2nd row limits the secondary parameter.
std::vector<std::string> LimitUnitKeys(measure::Function function, bool secondRow) {
    using F = measure::Function;
    // The first row of a limit pair limits the main parameter; for DCR key 4 adds megohms to the
    // three nominal keys.
    if (!secondRow) {
        if (function == F::Dcr) {
            return {"ViewDCRmohm_Y.bmp", "Viewohm_Y.bmp", "ViewKohm_Y.bmp", "ViewMohm_Y.bmp"};
        }
        return NominalUnitKeys(function);
    }
    // Functions whose second parameter is a resistance or reactance get ohm keys, the Z-theta
    // functions one angle key each, and every other function none, so key 0 then draws five blank
    // labels.
    switch (function) {
        case F::CsRs:
        case F::CpRp:
        case F::LpRp:
        case F::LsRs:
        case F::RX:
            return {"Viewohm_Y.bmp", "ViewKohm_Y.bmp", "ViewMohm_Y.bmp"};
        case F::ZThetaR:
            return {"View0rr_Y.bmp"};
        case F::ZThetaD:
            return {"View0d0_Y.bmp"};
        default:
            return {};
    }
}

}  // namespace

// Which handler serves a page's field, with or without an entry open.
enum class EntryState { None, Open, Any };
// One row of the dispatch table: the handler serves fields firstField..lastField, both ends
// included, on `page`, filtered by the entry state.
struct SoftKeys::Route {
    Page page;
    int firstField;  // field numbers on the page
    int lastField;
    EntryState entry;
    // Called on the SoftKeys object through a member pointer; the return says whether the prepared
    // labels are drawn.
    bool (SoftKeys::*handler)(int key, SoftKeyLabels& labels);
};

const std::vector<SoftKeys::Route>& SoftKeys::routes() {
    using P = Page;
    using E = EntryState;
    // Built once on first use; dispatch takes the first matching row, so each field has at most
    // one row for a given entry state, either Any or a None/Open pair. Field 0 is each page's
    // title row.
    static const std::vector<Route> kRoutes = {
        {P::MeasDisplay, 0, 0, E::Any, &SoftKeys::measDisplayTitle},
        {P::MeasSetup, 0, 0, E::Any, &SoftKeys::measSetupTitle},
        {P::BinMeas, 0, 0, E::Any, &SoftKeys::binMeasTitle},
        {P::BinSetup, 0, 0, E::Any, &SoftKeys::binSetupTitle},
        {P::BinCount, 0, 0, E::Any, &SoftKeys::binCountTitle},
        // MEAS DISPLAY and BIN MEAS share their left column and lower rows.
        {P::MeasDisplay, 2, 2, E::None, &SoftKeys::frequencySteps},
        {P::MeasDisplay, 2, 2, E::Open, &SoftKeys::frequencyUnits},
        {P::MeasDisplay, 3, 3, E::None, &SoftKeys::levelSteps},
        {P::MeasDisplay, 3, 3, E::Open, &SoftKeys::levelUnits},
        {P::MeasDisplay, 4, 4, E::Any, &SoftKeys::log},
        {P::MeasDisplay, 5, 5, E::Any, &SoftKeys::range},
        {P::MeasDisplay, 6, 6, E::Any, &SoftKeys::trigger},
        {P::MeasDisplay, 7, 7, E::Any, &SoftKeys::speed},
        {P::BinMeas, 2, 2, E::None, &SoftKeys::frequencySteps},
        {P::BinMeas, 2, 2, E::Open, &SoftKeys::frequencyUnits},
        {P::BinMeas, 3, 3, E::None, &SoftKeys::levelSteps},
        {P::BinMeas, 3, 3, E::Open, &SoftKeys::levelUnits},
        {P::BinMeas, 4, 4, E::Any, &SoftKeys::log},
        {P::BinMeas, 5, 5, E::Any, &SoftKeys::range},
        {P::BinMeas, 6, 6, E::Any, &SoftKeys::trigger},
        {P::BinMeas, 7, 7, E::Any, &SoftKeys::speed},
        {P::BinMeas, 8, 8, E::Any, &SoftKeys::compSwitch},
        {P::BinMeas, 9, 9, E::Any, &SoftKeys::auxSwitch},
        {P::MeasSetup, 2, 2, E::None, &SoftKeys::frequencySteps},
        {P::MeasSetup, 2, 2, E::Open, &SoftKeys::frequencyUnits},
        {P::MeasSetup, 3, 3, E::None, &SoftKeys::levelSteps},
        {P::MeasSetup, 3, 3, E::Open, &SoftKeys::levelUnits},
        {P::MeasSetup, 4, 4, E::Any, &SoftKeys::sourceResistance},
        {P::MeasSetup, 5, 5, E::None, &SoftKeys::biasChoices},
        {P::MeasSetup, 5, 5, E::Open, &SoftKeys::biasUnit},
        {P::MeasSetup, 6, 6, E::Any, &SoftKeys::autoLcz},
        {P::MeasSetup, 7, 7, E::None, &SoftKeys::delayWithoutEntry},
        {P::MeasSetup, 7, 7, E::Open, &SoftKeys::delayUnits},
        {P::MeasSetup, 8, 8, E::Any, &SoftKeys::alc},
        {P::MeasSetup, 9, 9, E::Any, &SoftKeys::range},
        {P::MeasSetup, 10, 10, E::Any, &SoftKeys::trigger},
        {P::MeasSetup, 11, 11, E::Any, &SoftKeys::speed},
        {P::MeasSetup, 12, 12, E::None, &SoftKeys::averageSteps},
        {P::MeasSetup, 12, 12, E::Open, &SoftKeys::averageEntry},
        {P::MeasSetup, 15, 15, E::Any, &SoftKeys::nominalUnits},
        {P::BinSetup, 1, 1, E::Any, &SoftKeys::compSwitch},
        {P::BinSetup, 2, 2, E::Any, &SoftKeys::compMode},
        {P::BinSetup, 4, 13, E::None, &SoftKeys::limitTable},
        {P::BinSetup, 4, 13, E::Open, &SoftKeys::limitUnits},
        {P::BinSetup, 14, 14, E::Any, &SoftKeys::nominalUnits},
        {P::BinSetup, 15, 15, E::Any, &SoftKeys::auxSwitch},
        {P::BinSetup, 17, 17, E::Any, &SoftKeys::beep},
        {P::BinSetup, 19, 28, E::None, &SoftKeys::limitTable},
        {P::BinSetup, 19, 28, E::Open, &SoftKeys::limitUnits},
        {P::BinCount, 1, 1, E::Any, &SoftKeys::count},
    };
    return kRoutes;
}

void SoftKeys::SoftKeyDispatch(int key) {
    // Without a connected link every key, redraws included, is ignored and the labels on screen
    // stay as they were.
    if (!context_.link.state().LinkConnected) return;
    PanelState& state = context_.state;
    const Page page = state.page;
    const Field field = state.navigation.cursorField;
    // Keys 1..4 leave either measuring page; key 5 leaves only MEAS DISPLAY, since on BIN MEAS it
    // is the blank slot of the title row.
    const bool measuringPage = page == Page::MeasDisplay || page == Page::BinMeas;
    // Every key that leaves the page is refused while the log records it.
    const bool leavesPage = (key >= 1 && key <= 4) || (key == 5 && page == Page::MeasDisplay);
    if (measuringPage && field == kTitleField && state.settings.logRunning && leavesPage) {
        context_.dialogs.warning("Must stop log before switching page !");
        return;
    }

    // FUNC fields are served before the table because FunctionMenu draws its own labels through
    // the choice menu.
    const bool functionField =
        ((page == Page::MeasDisplay || page == Page::MeasSetup || page == Page::BinMeas) &&
         field == kFunctionField) ||
        (page == Page::BinSetup && field == binSetupField::kFunction);
    if (functionField) return FunctionMenu(key);
    if (page == Page::MeasSetup &&
        (field == measSetupField::kMonitor1 || field == measSetupField::kMonitor2)) {
        return targets_.monitors.MonitorMenu(key);
    }
    if (page == Page::BinSetup && field == binSetupField::kOpen)
        return targets_.comparator.OpenMenu(key);
    if (page == Page::BinSetup && field == binSetupField::kBins)
        return targets_.comparator.BinsMenu(key);

    // A field with no matching row does nothing: no handler runs and the old labels stay on
    // screen.
    for (const Route& route : routes()) {
        const int number = FieldNumber(field);
        if (route.page != page || number < route.firstField || number > route.lastField) continue;
        // Rows marked Any pass both of these checks.
        if (route.entry == EntryState::Open && !state.entry.inProgress) continue;
        if (route.entry == EntryState::None && state.entry.inProgress) continue;
        SoftKeyLabels labels;
        labels.fill(kEmpty);
        // Labels are drawn only on a true return, so a press that changed nothing leaves the
        // previous labels in view.
        if ((this->*route.handler)(key, labels)) ShowSoftKeyLabels(context_.screen, labels);
        return;
    }
}

// --- Title rows: page switches -----------------------------------------

void SoftKeys::switchTo(Page page) {
    // The new page is stored before SwitchPage runs with Send; BIN SETUP then has the stored
    // comparator mode sent again as well.
    context_.state.page.set(page);
    context_.pages.SwitchPage(Transmit::Send);
    if (page == Page::BinSetup) {
        targets_.comparator.SetCompMode(static_cast<int>(context_.state.comparator.mode),
                                        Transmit::Send);
    }
}

// With the enlarged view preferred, the MEAS DISPLAY key opens ENLARGE DISPLAY and reapplies the
// polling rule instead of switching pages.
void SoftKeys::measuringDisplay() {
    if (!context_.state.navigation.enlargePreferred) return switchTo(Page::MeasDisplay);
    context_.pages.enterEnlargeDisplay();
    context_.pages.applyPollingRule();
}

// Either hook may be empty and is then skipped; polling stops before the page changes, and
// SwitchPage is not called for these tabs.
void SoftKeys::openWorkTab(Page page) {
    if (hooks_.showWorkTab) hooks_.showWorkTab(page);
    context_.link.stopPolling();
    context_.state.page.set(page);
    targets_.setup.SwapMainViewSettings();
    if (hooks_.listPanelDefault) hooks_.listPanelDefault();
}

// Key 0 draws the five page keys; every press returns false, so no labels are drawn after the
// switch.
bool SoftKeys::measDisplayTitle(int key, SoftKeyLabels& labels) {
    switch (key) {
        case 0:
            labels = {"ViewMeasSetup.bmp", "ViewListSetup.bmp", "ViewListMeas.bmp",
                      "ViewSweepGraph.bmp", "ViewBinMeas.bmp"};
            return true;
        case 1:
            switchTo(Page::MeasSetup);
            return false;
        case 2:
            openWorkTab(Page::ListSetup);
            return false;
        case 3:
            openWorkTab(Page::ListMeas);
            return false;
        case 4:
            openWorkTab(Page::SweepGraph);
            return false;
        case 5:
            switchTo(Page::BinMeas);
            return false;
        default:
            return false;
    }
}

// Only key 1 acts; keys 2..5 have blank labels and do nothing.
bool SoftKeys::measSetupTitle(int key, SoftKeyLabels& labels) {
    if (key == 0) {
        labels[0] = "ViewMeasDisplay.bmp";
        return true;
    }
    if (key == 1) measuringDisplay();
    return false;
}

// `others` fills keys 2..4 in order, key 5 stays blank; for example binMeasTitle with key 3
// switches to others[1], BIN SETUP.
bool SoftKeys::binPageTitle(int key, SoftKeyLabels& labels,
                            const std::array<std::pair<const char*, Page>, 3>& others) {
    if (key == 0) {
        labels = {"ViewMeasDisplay.bmp", others[0].first, others[1].first, others[2].first, kEmpty};
        return true;
    }
    if (key == 1) {
        measuringDisplay();
    } else if (key >= 2 && key <= 4) {
        switchTo(others[static_cast<std::size_t>(key - 2)].second);
    }
    return false;
}

bool SoftKeys::binMeasTitle(int key, SoftKeyLabels& labels) {
    return binPageTitle(key, labels,
                        {{{"ViewMeasSetup.bmp", Page::MeasSetup},
                          {"ViewBinSetup.bmp", Page::BinSetup},
                          {"ViewBinCount.bmp", Page::BinCount}}});
}

bool SoftKeys::binSetupTitle(int key, SoftKeyLabels& labels) {
    return binPageTitle(key, labels,
                        {{{"ViewMeasSetup.bmp", Page::MeasSetup},
                          {"ViewBinMeas.bmp", Page::BinMeas},
                          {"ViewBinCount.bmp", Page::BinCount}}});
}

bool SoftKeys::binCountTitle(int key, SoftKeyLabels& labels) {
    return binPageTitle(key, labels,
                        {{{"ViewMeasSetup.bmp", Page::MeasSetup},
                          {"ViewBinSetup.bmp", Page::BinSetup},
                          {"ViewBinMeas.bmp", Page::BinMeas}}});
}

// --- Measurement fields -------------------------------------------------

bool SoftKeys::frequencySteps(int key, SoftKeyLabels& labels) {
    // A step that fails leaves the labels as they were; key 0 draws both keys with neither
    // highlighted.
    if (key == 1 && !targets_.setup.FrequencyIncr()) return false;
    if (key == 2 && !targets_.setup.FrequencyDecl()) return false;
    if (key > 2) return false;
    DrawChoices(labels, {"Incr", "Decl"}, key);
    return true;
}

// Keys 1 and 2 are Hz and kHz; the Incr/Decl labels are prepared for the moment the committed
// entry closes.
bool SoftKeys::frequencyUnits(int key, SoftKeyLabels& labels) {
    if (key == 0) {
        labels[0] = "ViewHz_Y.bmp";
        labels[1] = "ViewkHz_Y.bmp";
        return true;
    }
    if (key > 2) return false;
    DrawChoices(labels, {"Incr", "Decl"}, 0);
    context_.state.entry.frequencyKHz = key == 2;
    return commitEntry();
}

// On a redraw AlcOn is highlighted while ALC is on and nothing otherwise; AlcOff is highlighted
// even if SetAlc(false) fails.
bool SoftKeys::levelSteps(int key, SoftKeyLabels& labels) {
    MeasurementSetup& setup = targets_.setup;
    int selected = key;
    switch (key) {
        case 0:
            selected = context_.state.settings.alc ? 3 : 0;
            break;
        case 1:
            if (!setup.LevelIncr()) return false;
            break;
        case 2:
            if (!setup.LevelDecl()) return false;
            break;
        case 3:
            // A refused ALC switch-on highlights no key.
            if (!setup.SetAlc(true)) selected = 0;
            break;
        case 4:
            setup.SetAlc(false);
            break;
        default:
            return false;
    }
    DrawChoices(labels, {"Incr", "Decl", "AlcOn", "AlcOff"}, selected);
    return true;
}

// Keys 1..4 are mV, V, µA and mA; key 5 is blank and does nothing.
bool SoftKeys::levelUnits(int key, SoftKeyLabels& labels) {
    if (key == 0) {
        labels = {"ViewmV_Y.bmp", "ViewV_Y.bmp", "ViewuA_Y.bmp", "ViewmA_Y.bmp", kEmpty};
        return true;
    }
    if (key > 4) return false;
    DrawChoices(labels, {"Incr", "Decl", "AlcOn", "AlcOff"}, 0);
    PanelState& state = context_.state;
    if (key <= 2) {
        // Key 1 gives millivolts and key 2 volts; both switch the level back to a voltage.
        state.entry.levelMilli = key == 1;
        state.setup.levelIsCurrent = false;
    } else {
        // Key 3 gives microamps and key 4 milliamps; both make the level a current.
        state.entry.levelMicroAmp = key == 3;
        state.setup.levelIsCurrent = true;
    }
    return commitEntry();
}

// Key 1 toggles the log and starts or stops LiveLog to match; only key 1 carries a label.
bool SoftKeys::log(int key, SoftKeyLabels& labels) {
    MeasurementSettings& settings = context_.state.settings;
    if (key == 1) {
        settings.logRunning = !settings.logRunning;
        if (settings.logRunning) {
            targets_.liveLog.StartLog();
        } else {
            targets_.liveLog.StopLog();
        }
    } else if (key != 0) {
        return false;
    }
    labels[0] = settings.logRunning ? "ViewStopLog_Y.bmp" : "ViewStartLog.bmp";
    return true;
}

// The range is edited on a copy, so a refused step changes neither state nor instrument.
bool SoftKeys::range(int key, SoftKeyLabels& labels) {
    constexpr std::array<const char*, 5> kNames = {"AutoRange", "HoldRange", "NominalRange", "Incr",
                                                   "Decl"};
    if (key >= 1 && key <= 5) {
        RangeSetting range = context_.state.settings.range;
        // Incr and Decl switch an Auto, Hold or Nominal range to Fixed even at the end of the 0..8
        // scale: from Auto at range 8, Incr keeps 8 but sends Fixed.
        const bool modeTakenOff = range.mode != RangeMode::Fixed;
        range.mode = RangeMode::Fixed;
        switch (key) {
            case 1:
                range.mode = RangeMode::Auto;
                break;
            case 2:
                range.mode = RangeMode::Hold;
                break;
            case 3:
                range.mode = RangeMode::Nominal;
                break;
            case 4:
                if (range.number < 8) {
                    ++range.number;
                } else if (!modeTakenOff) {
                    return false;
                }
                break;
            default:
                if (range.number > 0) {
                    --range.number;
                } else if (!modeTakenOff) {
                    return false;
                }
                break;
        }
        context_.state.settings.range = range;
        targets_.setup.SetRange(range, Transmit::Send);
    } else if (key != 0) {
        return false;
    }
    // Only the pressed key is highlighted; on key 0 none is, since index + 1 is never 0.
    for (std::size_t index = 0; index < kNames.size(); ++index) {
        labels[index] = ChoiceLabel(kNames[index], static_cast<int>(index) + 1 == key);
    }
    return true;
}

bool SoftKeys::trigger(int key, SoftKeyLabels& labels) {
    if (key > 4) return false;
    // Key n is sent as trigger source n, and on a redraw the stored source's integer value picks
    // the highlighted key, so labels follow the enum's numbering.
    if (key >= 1) targets_.setup.SetTrigger(static_cast<measure::TriggerSource>(key));
    DrawChoices(labels, {"Int", "Man", "Ext", "Bus"},
                key == 0 ? static_cast<int>(context_.state.settings.triggerSource) : key);
    return true;
}

bool SoftKeys::speed(int key, SoftKeyLabels& labels) {
    if (key > 3) return false;
    // The same numbering holds for speed: keys 1..3 are Slow, Med and Fast.
    if (key >= 1) targets_.setup.SetSpeed(static_cast<measure::Speed>(key));
    DrawChoices(labels, {"Slow", "Med", "Fast"},
                key == 0 ? static_cast<int>(context_.state.settings.speed) : key);
    return true;
}

bool SoftKeys::sourceResistance(int key, SoftKeyLabels& labels) {
    if (key > 3) return false;
    // The stored source resistance is the key number 1..3, which the redraw highlights directly.
    if (key >= 1) targets_.setup.SetSourceResistance(key, Transmit::Send);
    DrawChoices(labels, {"30ohm", "50ohm", "100ohm"},
                key == 0 ? context_.state.settings.sourceResistance : key);
    return true;
}

bool SoftKeys::biasChoices(int key, SoftKeyLabels& labels) {
    // Keys 1..5 give bias choices 0..4; a redraw highlights no key.
    if (key >= 1) targets_.setup.SetBiasChoice(key - 1);
    DrawChoices(labels, {"Off", "2V", "1_5V", "_1_5V", "_2V"}, key);
    return true;
}

bool SoftKeys::biasUnit(int key, SoftKeyLabels& labels) {
    if (key == 0) {
        labels[0] = "ViewV_Y.bmp";
        return true;
    }
    // Every key 1..5 commits the bias entry in volts, the only unit offered.
    DrawChoices(labels, {"Off", "2V", "1_5V", "_1_5V", "_2V"}, 0);
    return commitEntry();
}

bool SoftKeys::autoLcz(int key, SoftKeyLabels& labels) {
    if (key > 2) return false;
    if (key >= 1) {
        // Turning AUTO LCZ off sends the stored function again; key 2 turns it on.
        targets_.setup.SetAutoLcz(key == 2);
        if (key == 1) targets_.setup.SetFunction(context_.state.settings.function);
    }
    DrawChoices(labels, {"Off", "On"}, key == 0 ? (context_.state.settings.autoLcz ? 2 : 1) : key);
    return true;
}

// Without an entry the delay row shows blank labels and ignores presses.
bool SoftKeys::delayWithoutEntry(int key, SoftKeyLabels&) { return key == 0; }

bool SoftKeys::delayUnits(int key, SoftKeyLabels& labels) {
    if (key == 0) {
        labels[0] = "ViewmS_Y.bmp";
        labels[1] = "ViewS_Y.bmp";
        return true;
    }
    if (key > 2) return false;
    // Key 1 is milliseconds and key 2 seconds; no choices are prepared, so a committed delay
    // leaves all five keys blank.
    context_.state.entry.delayMs = key == 1;
    return commitEntry();
}

bool SoftKeys::alc(int key, SoftKeyLabels& labels) {
    if (key > 2) return false;
    int selected = key;
    if (key == 0) {
        selected = context_.state.settings.alc ? 2 : 1;
    } else if (!targets_.setup.SetAlc(key == 2) && key == 2) {
        selected = 0;
    }
    DrawChoices(labels, {"Off", "On"}, selected);
    return true;
}

bool SoftKeys::averageSteps(int key, SoftKeyLabels& labels) {
    int& average = context_.state.settings.average;
    if (key == 1) {
        if (average >= 256) return false;
        // A typed count need not be a power of two: doubling stops at 256.
        targets_.setup.SetAverage(std::min(average * 2, 256));
    } else if (key == 2) {
        if (average <= 1) return false;
        // Halving truncates: 200 gives 100, 3 gives 1, and 1 is refused.
        targets_.setup.SetAverage(average / 2);
    } else if (key != 0) {
        return false;
    }
    DrawChoices(labels, {"Incr", "Decl"}, key);
    return true;
}

bool SoftKeys::averageEntry(int key, SoftKeyLabels& labels) {
    if (key > 2) return false;
    DrawChoices(labels, {"Incr", "Decl"}, 0);
    // Key 0 shows Incr/Decl even while the entry is open; keys 1 and 2 commit it.
    return key == 0 || commitEntry();
}

bool SoftKeys::nominalUnits(int key, SoftKeyLabels& labels) {
    PanelState& state = context_.state;
    // Outside an entry the nominal row draws blank labels and ignores presses.
    if (!state.entry.inProgress) return key == 0;
    const std::vector<std::string> units = NominalUnitKeys(state.settings.function);
    if (key == 0) {
        // At most four unit keys exist, so the copy fits the five labels and leaves key 5 blank.
        std::copy(units.begin(), units.end(), labels.begin());
        return true;
    }
    // Keys past the unit list are ignored: with three resistance units, keys 4 and 5 do nothing.
    if (key > static_cast<int>(units.size())) return false;
    state.entry.unitKey = key;
    return commitEntry();
}

// --- Comparator fields --------------------------------------------------

bool SoftKeys::compSwitch(int key, SoftKeyLabels& labels) {
    if (key > 2) return false;
    if (key >= 1) targets_.comparator.SetCompSwitch(CompSwitch::Comp, key == 2);
    DrawChoices(labels, {"Off", "On"}, key == 0 ? (context_.state.comparator.on ? 2 : 1) : key);
    return true;
}

bool SoftKeys::auxSwitch(int key, SoftKeyLabels& labels) {
    // Presses are refused while the comparator is off; a redraw still shows the stored AUX state.
    if (key > 2 || (key >= 1 && !context_.state.comparator.on)) return false;
    if (key >= 1) targets_.comparator.SetCompSwitch(CompSwitch::Aux, key == 2);
    DrawChoices(labels, {"Off", "On"}, key == 0 ? (context_.state.comparator.auxOn ? 2 : 1) : key);
    return true;
}

bool SoftKeys::compMode(int key, SoftKeyLabels& labels) {
    // Key 0 and keys 4 and 5 redraw the stored mode without sending it.
    const bool chosen = key >= 1 && key <= 3;
    const int mode = chosen ? key : static_cast<int>(context_.state.comparator.mode);
    targets_.comparator.SetCompMode(mode, chosen ? Transmit::Send : Transmit::RedrawOnly);
    DrawChoices(labels, {"AbsW", "PerW", "Seq"}, mode);
    return true;
}

bool SoftKeys::beep(int key, SoftKeyLabels& labels) {
    // Every call sends the beep setting, a redraw included.
    const int beep = key >= 1 && key <= 3 ? key - 1 : context_.state.comparator.beep;
    targets_.comparator.SetBeep(beep);
    DrawChoices(labels, {"Off", "Pass", "Fail"}, beep + 1);
    return true;
}

bool SoftKeys::limitTable(int key, SoftKeyLabels& labels) {
    // Keys 1, 3 and 5 edit the table; keys 2 and 4 are blank and do nothing.
    switch (key) {
        case 1:
            targets_.comparator.EditLimitTable(LimitTableEdit::Delete);
            break;
        case 3:
            targets_.comparator.EditLimitTable(LimitTableEdit::DeleteLine);
            break;
        case 5:
            targets_.comparator.EditLimitTable(LimitTableEdit::ClearTable);
            break;
        case 0:
            break;
        default:
            return false;
    }
    labels = {ChoiceLabel("Delete", key == 1), kEmpty, ChoiceLabel("DeleteLine", key == 3), kEmpty,
              ChoiceLabel("ClearTable", key == 5)};
    return true;
}

bool SoftKeys::limitUnits(int key, SoftKeyLabels& labels) {
    PanelState& state = context_.state;
    // A field with no limit place counts as a first row for the unit list, and its presses are
    // refused below.
    const std::optional<LimitPlace> limit = LimitPlaceOf(state.navigation.cursorField);
    const std::vector<std::string> units =
        LimitUnitKeys(state.settings.function, limit && limit->secondRow());
    if (key == 0) {
        std::copy(units.begin(), units.end(), labels.begin());
        return true;
    }
    // Any key ends the entry, an unlabelled one too: a key without a unit of
    // its own reads the number as ENTER does.
    if (!limit) return false;
    state.entry.unitKey = key;
    // After a commit the table-edit keys are shown with none highlighted.
    labels = {"ViewDelete_Y.bmp", kEmpty, "ViewDeleteLine_Y.bmp", kEmpty, "ViewClearTable_Y.bmp"};
    return commitEntry();
}

bool SoftKeys::count(int key, SoftKeyLabels& labels) {
    PanelState& state = context_.state;
    // A redraw highlights CountOn or CountOff according to the counting state.
    if (key == 0) key = state.counting.on ? 1 : 2;
    switch (key) {
        case 1:
            context_.pages.applyPollingRule();
            targets_.binCount.ShowBinCount(1);
            break;
        case 2:
            context_.link.stopPolling();
            targets_.binCount.ShowBinCount(2);
            break;
        case 5:
            // Reset works only while counting, and leaves CountOn highlighted.
            if (!state.counting.on) return false;
            context_.pages.applyPollingRule();
            targets_.binCount.ShowBinCount(5);
            key = 1;
            break;
        default:
            return false;
    }
    labels = {ChoiceLabel("CountOn", key == 1), ChoiceLabel("CountOff", key == 2), kEmpty, kEmpty,
              "ViewResetCount.bmp"};
    return true;
}

// An entry ended by a unit key: committed as ENTER commits it, with the
// pressed key telling the keypad not to redraw the labels. A text that is
// no number keeps the entry open: its unit keys stay, and the labels the
// caller prepared are not drawn.
bool SoftKeys::commitEntry() {
    // Key 15 is handed to the keypad as ENTER.
    targets_.entry.KeypadKey(15);
    if (!context_.state.entry.inProgress) return true;
    // The entry is still open, so this redraw reaches the Open row again; none of those handlers
    // commits on key 0, which ends the recursion here.
    SoftKeyDispatch(0);
    return false;
}

// --- The function menu --------------------------------------------------

void SoftKeys::FunctionMenu(int key) {
    PanelState& state = context_.state;
    MeasurementSettings& settings = state.settings;
    // More marks the function the instrument chose while AUTO LCZ is on.
    const measure::Function reference =
        key == 5 && settings.autoLcz ? state.setup.autoLczFunction : settings.function;
    // The menu counts the functions by their numbers, in the instrument's order.
    const std::optional<int> number = kFunctionMenu.press(
        key, state.setup.functionGroup, measure::FunctionNumberOf(reference), context_.screen);
    const std::optional<measure::Function> chosen =
        number ? measure::FunctionFromNumber(*number) : std::nullopt;
    if (!chosen) return;
    // AUTO LCZ is switched off before the chosen function is stored and sent.
    if (settings.autoLcz) targets_.setup.SetAutoLcz(false);
    settings.function = *chosen;
    targets_.setup.SetFunction(*chosen);
    // On the bin pages the limit table is cleared without a message, since its units follow the
    // function.
    if (state.page == Page::BinMeas || state.page == Page::BinSetup) {
        targets_.comparator.EditLimitTable(LimitTableEdit::ClearTableNoMessage);
    }
}

}  // namespace kvx::panel
