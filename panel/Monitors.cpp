/*
 * Shows and sends the two monitor settings. SetMonitor draws a monitor on MEAS SETUP, MEAS DISPLAY
 * and ENLARGE DISPLAY, either as text or as pictures, then sends it to the instrument, stores it
 * in PanelState and shows or hides the NOMINAL field. MonitorMenu turns a soft-key press on a
 * monitor field into a monitor value through kMonitorMenu and hands it to SetMonitor.
 */
#include "panel/Monitors.h"

#include "link/Commands.h"
#include "measure/Vocabulary.h"
#include "panel/ChoiceMenu.h"
#include "panel/Comparator.h"
#include "panel/Cursor.h"

#include <array>

namespace kvx::panel {

namespace {

constexpr std::array<ChoiceGroup, 4> kMonitorGroups{{
    {{"ViewOff", "ViewZ", "ViewD", "ViewQ"}, "ViewMore1.bmp"},
    {{"ViewVac", "ViewIac", "ViewAbs", "ViewRel"}, "ViewMore2.bmp"},
    {{"View0r", "View0d", "ViewR", "ViewX"}, "ViewMore3.bmp"},
    {{"ViewG", "ViewB", "ViewY", ""}, "ViewMore4.bmp"},
}};
constexpr ChoiceMenu kMonitorMenu(kMonitorGroups, 0);

// A monitor shown as pictures: its MEAS SETUP picture base and its labels
// on MEAS DISPLAY and ENLARGE DISPLAY.
struct MonitorPictures {
    const char* setupBase;
    const char* measDisplay;
    const char* enlargeDisplay;
};

// ABS, REL, θr and θd (6 to 9); every other monitor is shown as text.
const MonitorPictures* PicturesOf(int monitor) {
    static constexpr std::array<MonitorPictures, 4> kPictures{{
        {"ViewParaABS", "MeasDispMonABS.bmp", "EnlaDispMonABS.bmp"},
        {"ViewParaREL", "MeasDispMonREL.bmp", "EnlaDispMonREL.bmp"},
        {"ViewPara0r", "MeasDispFunc8.bmp", "BinEnlaDispFunc8.bmp"},
        {"ViewPara0d", "MeasDispFunc8.bmp", "BinEnlaDispFunc8.bmp"},
    }};
    // Only the four picture monitors map into kPictures, at index monitor - kMonitorAbs; for
    // example kMonitorAbs + 2 gives index 2, the θr entry.
    if (monitor < measure::kMonitorAbs || monitor > measure::kMonitorAbs + 3) return nullptr;
    return &kPictures[static_cast<std::size_t>(monitor - measure::kMonitorAbs)];
}

bool NeedsNominal(int monitor) {
    return monitor == measure::kMonitorAbs || monitor == measure::kMonitorRel;
}

}  // namespace

void Monitors::SetMonitor(MonitorSlot slot, int value) {
    const bool first = slot == MonitorSlot::Mon1;
    // An out-of-range value returns before anything is drawn, sent or stored.
    if (value < 0 || value >= measure::kMonitorCount) return;
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    const std::string n = first ? "1" : "2";
    const std::string setupText = "MeasSetupMon" + n + "Lab";
    const std::string setupPicture = "MeasSetupMon" + n + "Ima";
    const std::string measText = "MeasDispMon" + n + "Lab";
    const std::string measPicture = "MeasDispMon" + n + "Ima";
    const std::string enlargeText = "EnlaDispMon" + n + "Lab";
    const std::string enlargePicture = "EnlaDispMon" + n + "Ima";

    // Text labels show only for a real text monitor, and pictures only for a picture monitor. The
    // MEAS SETUP label stays visible for OFF so that it can show the OFF name. The value and unit
    // fields are hidden only for OFF.
    const bool off = value == measure::kMonitorOff;
    const MonitorPictures* pictures = PicturesOf(value);
    for (const std::string& label : {measText, enlargeText}) {
        screen.setVisible(label, !off && pictures == nullptr);
    }
    for (const std::string& picture : {setupPicture, measPicture, enlargePicture}) {
        screen.setVisible(picture, pictures != nullptr);
    }
    screen.setVisible(setupText, pictures == nullptr);
    for (const std::string& reading :
         {"MeasDispMon" + n + "ValueSta", "MeasDispMon" + n + "UnitIma",
          "EnlDispMon" + n + "ValueSta", "EnlaDispMon" + n + "UnitIma"}) {
        screen.setVisible(reading, !off);
    }

    if (pictures != nullptr) {
        // The MEAS SETUP picture takes its "_G.bmp" variant while the cursor is on this slot's
        // field on the MEAS SETUP page, and "_B.bmp" otherwise.
        const bool highlighted =
            state.page == Page::MeasSetup &&
            state.navigation.cursorField ==
                (first ? measSetupField::kMonitor1 : measSetupField::kMonitor2);
        screen.setPicture(setupPicture,
                          std::string(pictures->setupBase) + (highlighted ? "_G.bmp" : "_B.bmp"));
        screen.setPicture(measPicture, pictures->measDisplay);
        screen.setPicture(enlargePicture, pictures->enlargeDisplay);
    } else {
        // With OFF, only the MEAS SETUP label is rewritten; the other two labels are already
        // hidden.
        const std::string text = " " + std::string(measure::MonitorName(value));
        screen.setText(setupText, text);
        if (!off) {
            screen.setText(measText, text);
            screen.setText(enlargeText, text);
        }
    }

    const std::string word(measure::MonitorCommandWord(value));
    // The slot is stored after the send, so the nominal check below already sees the new value.
    context_.link.SendAndConfirm(link::commands::Monitor(first ? 1 : 2, word), word);
    (first ? state.settings.monitor1 : state.settings.monitor2) = value;

    // MEAS SETUP has a NOMINAL field while a monitor measures against the nominal.
    const bool nominal =
        NeedsNominal(state.settings.monitor1) || NeedsNominal(state.settings.monitor2);
    // The NOMINAL controls are visible while either slot uses ABS or REL.
    for (const char* control : {"MeasSetupNomLab1", "MeasSetupNomLab", "MeasSetupNomIma"}) {
        screen.setVisible(control, nominal);
    }
    if (!nominal) return;
    // The stored nominal is only redrawn here, not sent again.
    comparator_.ShowCompValue(state.settings.nominal, state.settings.nominalUnit,
                              measSetupField::kNominal, Highlight::Before, Transmit::RedrawOnly);
    screen.setFontColor("MeasSetupNomLab", kLime);
}

void Monitors::MonitorMenu(int key) {
    PanelState& state = context_.state;
    const Field field = state.navigation.cursorField;
    // Keys are ignored unless the cursor is on one of the two monitor fields.
    if (field != measSetupField::kMonitor1 && field != measSetupField::kMonitor2) return;
    const bool first = field == measSetupField::kMonitor1;
    int& monitor = first ? state.settings.monitor1 : state.settings.monitor2;
    int& group = first ? state.navigation.monitor1Group : state.navigation.monitor2Group;
    // press works on this slot's own page group in navigation state, and gives no value when the
    // key picks no monitor.
    const std::optional<int> chosen = kMonitorMenu.press(key, group, monitor, context_.screen);
    if (!chosen) return;
    monitor = *chosen;
    SetMonitor(first ? MonitorSlot::Mon1 : MonitorSlot::Mon2, *chosen);
}

}  // namespace kvx::panel
