#pragma once

#include "measure/MeasurementContext.h"

#include <array>
#include <string>

namespace kvx::panel {

// Pages of the virtual panel, by their codes; 7 to 9 stand for the list and
// sweep tabs.
enum class Page {
    Off = 0,
    MeasDisplay = 1,
    MeasSetup = 2,
    EnlargeDisplay = 3,
    BinMeas = 4,
    BinSetup = 5,
    BinCount = 6,
    ListMeas = 7,
    ListSetup = 8,
    SweepGraph = 9,
};

// The instrument's measurement settings as the panel last set and confirmed
// them (encodings as the setting operations use them). The panel's live
// settings and the copy kept while a list or sweep tab is open are both of
// this type, so saving and restoring are plain assignments.
struct MeasurementSettings {
    bool logRunning = false;
    int function = 0;
    int frequency = 0;  // 0.01 Hz
    int level = 0;
    int sourceResistance = 0;
    int bias = 0;  // 0.01 V
    bool autoLcz = false;
    int triggerDelay = 0;  // ms
    bool alc = false;
    int range = 0;
    measure::TriggerSource triggerSource = measure::TriggerSource::Internal;
    measure::Speed speed = measure::Speed::Slow;
    int average = 0;
    int monitor1 = 0;
    int monitor2 = 0;
    int nominal = 0;
    int nominalUnit = 0;

    bool operator==(const MeasurementSettings&) const = default;
};

// Bin limit tables of the comparator: an entry for bins 1 to 9 and a tenth
// for the "2nd" row. Values are mantissas scaled by 100000, units are unit
// indexes.
struct ComparatorLimits {
    static constexpr int kRows = 10;
    using Row = std::array<int, kRows>;

    Row absLowerValue{};
    Row absUpperValue{};
    Row absLowerUnit = filled(1);
    Row absUpperUnit = filled(1);
    Row perLowerValue{};
    Row perUpperValue{};
    Row seqLowerValue{};
    Row seqUpperValue{};
    Row seqLowerUnit = filled(1);
    Row seqUpperUnit = filled(1);

    static constexpr Row filled(int value) {
        Row row{};
        row.fill(value);
        return row;
    }
};

// Everything the virtual front panel knows, at the values it has when the
// window is created. Power-on loads the instrument's start settings into it.
struct PanelState {
    // Navigation
    Page page = Page::Off;
    bool enlargePreferred = false;
    int cursorField = 0;
    int lastCursorField = 0;
    int pressedSoftKey = 0;

    // Entry and stepping
    int functionGroup = 0;
    int autoLczFunction = 6;
    int frequencyStep = 0;
    int levelStep = 0;
    bool frequencyEntryKHz = false;
    bool levelIsCurrent = false;
    bool levelEntryMilli = false;
    bool levelEntryMicroAmp = false;
    bool delayEntryMs = true;
    int entryUnitKey = 1;
    bool dcrShown = false;
    // Numeric entry: in progress exactly while the entry strip InputValuePan shows.
    bool entryInProgress = false;
    std::string entryText;    // what the keypad has collected so far
    bool entryMinus = false;  // the sign key typed the leading "-"

    // Mirrored measurement settings, and their copy while a list or sweep tab is open
    MeasurementSettings settings;
    MeasurementSettings savedSettings;

    // Mirrored comparator settings
    bool compOn = false;
    measure::CompMode compMode = measure::CompMode::Absolute;
    int binCount = 0;
    bool auxOn = false;
    int beep = 0;
    int openPercent = 0;
    ComparatorLimits limits;
    bool countOn = false;

    // Readings and the live log
    bool singleTriggerPending = false;
    int logRecordCount = 0;
    std::string logPath;
};

}  // namespace kvx::panel
