/*
 * Turns one poll answer into what the reading screens and the four edits show, and empties them
 * again. FrontPanelLayout derives, from the settings and the comparator state, which fields an
 * answer carries. ShowReading takes each value present, resolves its unit, writes the cut number
 * and unit picture to every screen copy, and keeps the stored text in LastReading. ClearReadings
 * empties all of that and puts back each family's plain unit picture. The screen copies are
 * addressed by index into the header's name tables, in the order MEAS, ENLARGE, BIN MEAS.
 */
#include "panel/ReadingDisplay.h"

#include "measure/Units.h"
#include "measure/Vocabulary.h"

#include <string_view>

namespace kvx::panel {

namespace {

// A main value's display text is cut to this many characters, so anything longer loses its tail.
constexpr std::size_t kMainNumberLength = 8;
constexpr std::size_t kMonitorNumberLength = 7;
// Compared whole with the cut main number; only an exact match is centred.
constexpr std::string_view kOverflow = "--------";
// Width of the bin verdict at the start of the comparator field; the secondary's verdict follows
// it.
constexpr std::size_t kVerdictLength = 7;

// 24-bit RGB font colours of the BIN MEAS message lines (see ClearReadings).
constexpr std::uint32_t kLime = 0x00FF00;
constexpr std::uint32_t kOrange = 0xFF8040;

// Strips spaces at both ends only. For "  PASS " first is 2 and the last non-space is 5, giving 4
// characters, "PASS". An empty or all-space text gives an empty string.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A main value's number text, centred when the instrument overflowed.
void ShowMainNumber(seams::ScreenModel& screen, const std::string& field, const std::string& text) {
    screen.setText(field, text);
    screen.setAlign(field, text == kOverflow ? seams::TextAlign::Center : seams::TextAlign::Left);
}

// Only ohm and angle secondaries carry a unit picture; any other kind shows the bare number.
bool SecondaryHasPicture(measure::Function function) {
    const measure::SecondaryKind kind = measure::SecondaryKindOf(function);
    return kind == measure::SecondaryKind::Ohm || kind == measure::SecondaryKind::AngleRadians ||
           kind == measure::SecondaryKind::AngleDegrees;
}

// D and Q are plain numbers: no unit picture beside them.
bool MonitorHasPicture(int kind, measure::Function function) {
    // An unused monitor and every monitor under DCR get no picture either.
    return kind != measure::kMonitorOff && kind != 2 && kind != 3 &&
           function != measure::Function::Dcr;
}

void ShowPrimary(seams::ScreenModel& screen, measure::Function function, const std::string& value,
                 measure::LastReading& last) {
    const measure::UnitDisplay unit =
        measure::ResolveUnit(measure::PrimaryUnitFamily(function), value, measure::UnitSlot::Main);
    // The edit and `last` keep the full stored text; the screens get only the first eight
    // characters.
    last.primary = unit.StoredText();
    const std::string number = unit.displayText.substr(0, kMainNumberLength);
    for (std::size_t screenIndex = 0; screenIndex < kPrimaryValueFields.size(); ++screenIndex) {
        // An empty picture leaves whatever picture each screen showed before.
        if (!unit.picture.empty()) {
            screen.setPicture(kPrimaryUnitPictures[screenIndex], std::string(unit.picture));
        }
        ShowMainNumber(screen, kPrimaryValueFields[screenIndex], number);
    }
    screen.setText(kReadingEdits[0], last.primary);
}

// Hides both the value and its picture on all three screens; ShowSecondary makes the value visible
// again.
void HideSecondary(seams::ScreenModel& screen) {
    for (std::size_t screenIndex = 0; screenIndex < kSecondaryValueFields.size(); ++screenIndex) {
        screen.setVisible(kSecondaryValueFields[screenIndex], false);
        screen.setVisible(kSecondaryUnitPictures[screenIndex], false);
    }
}

void ShowSecondary(seams::ScreenModel& screen, measure::Function function, const std::string& value,
                   measure::LastReading& last) {
    const measure::UnitDisplay unit = measure::ResolveUnit(measure::SecondaryUnitFamily(function),
                                                           value, measure::UnitSlot::Main);
    last.secondary = unit.StoredText();
    const std::string number = unit.displayText.substr(0, kMainNumberLength);
    // The picture is set and shown only for ohm and angle kinds and hidden otherwise, even when
    // ResolveUnit returned one.
    const bool picture = SecondaryHasPicture(function);
    for (std::size_t screenIndex = 0; screenIndex < kSecondaryValueFields.size(); ++screenIndex) {
        const std::string& unitPicture = kSecondaryUnitPictures[screenIndex];
        if (picture) screen.setPicture(unitPicture, std::string(unit.picture));
        screen.setVisible(unitPicture, picture);
        ShowMainNumber(screen, kSecondaryValueFields[screenIndex], number);
        screen.setVisible(kSecondaryValueFields[screenIndex], true);
    }
    screen.setText(kReadingEdits[1], last.secondary);
}

void ShowMonitor(seams::ScreenModel& screen, std::size_t which, int kind,
                 measure::Function function, const std::string& value, std::string& stored) {
    // `which` is 0 or 1 and indexes the monitor tables; `stored` is the matching monitor string of
    // LastReading.
    const measure::UnitDisplay unit = measure::ResolveUnit(
        measure::MonitorUnitFamily(kind, function), value, measure::UnitSlot::Monitor);
    stored = unit.StoredText();
    const bool picture = MonitorHasPicture(kind, function) && !unit.picture.empty();
    // An unused monitor's value field is hidden and keeps its old text, though its edit and
    // `stored` are still written.
    const bool on = kind != measure::kMonitorOff;
    const std::string number = unit.displayText.substr(0, kMonitorNumberLength);
    // Two screens only: BIN MEAS has no monitor fields.
    for (std::size_t screenIndex = 0; screenIndex < 2; ++screenIndex) {
        const std::string& unitPicture = kMonitorUnitPictures[which][screenIndex];
        if (picture) screen.setPicture(unitPicture, std::string(unit.picture));
        screen.setVisible(unitPicture, picture);
        const std::string& field = kMonitorValueFields[which][screenIndex];
        // An overflow shows seven hyphens, left-aligned like any monitor value.
        if (on) screen.setText(field, number);
        screen.setVisible(field, on);
    }
    screen.setText(kReadingEdits[2 + which], stored);
}

// The comparator field: the bin verdict in its first seven characters, the
// secondary's verdict (with aux on) after them.
void ShowVerdict(seams::ScreenModel& screen, std::string_view field) {
    // A field "ABC    DEF" gives "ABC" from characters 0..6 and "DEF" from 7 onward. A field of
    // seven characters or fewer leaves the third line empty. The middle line is not touched here.
    const std::string verdict = Trimmed(field.substr(0, kVerdictLength));
    const std::string second =
        field.size() > kVerdictLength ? Trimmed(field.substr(kVerdictLength)) : std::string();
    screen.setText(kBinMeasMessages[0], verdict);
    screen.setText(kEnlargeVerdict, verdict);
    screen.setText(kBinMeasMessages[2], second);
}

}  // namespace

measure::PollAnswerLayout FrontPanelLayout(const PanelState& state) {
    const MeasurementSettings& settings = state.settings;
    measure::PollAnswerLayout layout;
    // The answer's shape follows the function and the monitor and comparator settings.
    // takeComparator is always set, while comparatorOn and auxOn follow the comparator state.
    layout.dcrMode = settings.function == measure::Function::Dcr;
    layout.monitorOn = {settings.monitor1 != measure::kMonitorOff,
                        settings.monitor2 != measure::kMonitorOff};
    layout.takeComparator = true;
    layout.comparatorOn = state.comparator.on;
    layout.auxOn = state.comparator.auxOn;
    return layout;
}

void ShowReading(seams::ScreenModel& screen, const PanelState& state,
                 const measure::PollValues& values, measure::LastReading& last) {
    const MeasurementSettings& settings = state.settings;
    const measure::Function function = settings.function;
    // The verdict is kept in `last` even while the comparator is off; it is only drawn while on.
    if (values.comparator) {
        last.comparator = *values.comparator;
        if (state.comparator.on) ShowVerdict(screen, *values.comparator);
    }
    // Each value is optional; a field missing from the answer leaves the screen as the previous
    // reading left it.
    if (values.primary) ShowPrimary(screen, function, *values.primary, last);
    if (function == measure::Function::Dcr) {
        // DC resistance has no secondary, and its answers carry no monitors.
        if (values.primary) HideSecondary(screen);
        return;
    }
    if (values.secondary) ShowSecondary(screen, function, *values.secondary, last);
    if (values.monitor1) {
        ShowMonitor(screen, 0, settings.monitor1, function, *values.monitor1, last.monitor1);
    }
    if (values.monitor2) {
        ShowMonitor(screen, 1, settings.monitor2, function, *values.monitor2, last.monitor2);
    }
}

void ClearReadings(seams::ScreenModel& screen, const MeasurementSettings& settings,
                   measure::LastReading& last) {
    const std::array<std::uint32_t, 3> messageColours = {kLime, kOrange, kLime};
    for (std::size_t line = 0; line < kBinMeasMessages.size(); ++line) {
        screen.setText(kBinMeasMessages[line], "");
        screen.setFontColor(kBinMeasMessages[line], messageColours[line]);
    }
    screen.setText(kEnlargeVerdict, "");
    for (const std::string& edit : kReadingEdits) screen.setText(edit, "");
    // The four stored strings are cleared so the edits and `last` agree.
    last.primary.clear();
    last.secondary.clear();
    last.monitor1.clear();
    last.monitor2.clear();

    // The plain unit of a family: the picture without a prefix.
    const auto plainPicture = [](measure::UnitFamily family, measure::UnitSlot slot) {
        return std::string(measure::ResolveUnit(family, "  ", slot).picture);
    };
    const measure::Function function = settings.function;
    // Pictures are resolved the same way as in ShowReading, so a cleared screen shows the units
    // the next reading of this function will use.
    const std::string primary =
        plainPicture(measure::PrimaryUnitFamily(function), measure::UnitSlot::Main);
    const std::string secondary =
        plainPicture(measure::SecondaryUnitFamily(function), measure::UnitSlot::Main);
    const bool secondaryPicture = SecondaryHasPicture(function);
    // The primary and secondary tables both hold three screens, so one index walks both.
    for (std::size_t screenIndex = 0; screenIndex < kPrimaryValueFields.size(); ++screenIndex) {
        screen.setText(kPrimaryValueFields[screenIndex], "");
        screen.setText(kSecondaryValueFields[screenIndex], "");
        // An empty plain primary picture leaves the previous one in place.
        if (!primary.empty()) screen.setPicture(kPrimaryUnitPictures[screenIndex], primary);
        if (secondaryPicture) screen.setPicture(kSecondaryUnitPictures[screenIndex], secondary);
        screen.setVisible(kSecondaryUnitPictures[screenIndex], secondaryPicture);
    }
    const std::array<int, 2> kinds = {settings.monitor1, settings.monitor2};
    for (std::size_t which = 0; which < 2; ++which) {
        const int kind = kinds[which];
        const std::string picture =
            plainPicture(measure::MonitorUnitFamily(kind, function), measure::UnitSlot::Monitor);
        // The picture needs both a kind that has one and a non-empty plain picture.
        const bool showPicture = MonitorHasPicture(kind, function) && !picture.empty();
        for (std::size_t screenIndex = 0; screenIndex < 2; ++screenIndex) {
            const std::string& field = kMonitorValueFields[which][screenIndex];
            const std::string& unitPicture = kMonitorUnitPictures[which][screenIndex];
            screen.setText(field, "");
            // A monitor in use stays visible with empty text; an unused one is hidden.
            screen.setVisible(field, kind != measure::kMonitorOff);
            if (showPicture) screen.setPicture(unitPicture, picture);
            screen.setVisible(unitPicture, showPicture);
        }
    }
}

}  // namespace kvx::panel
