#pragma once

#include <array>
#include <string>

namespace kvx::panel {

// Pages of the virtual panel; 7 to 9 stand for the list and sweep tabs.
enum PanelPage : int {
    kPageOff = 0,
    kPageMeasDisplay = 1,
    kPageMeasSetup = 2,
    kPageEnlargeDisplay = 3,
    kPageBinMeas = 4,
    kPageBinSetup = 5,
    kPageBinCount = 6,
    kPageListMeas = 7,
    kPageListSetup = 8,
    kPageSweepGraph = 9,
};

// The seventeen settings saved while a list or sweep tab is open, in order.
struct SavedPanelSettings {
    bool logRunning = false;
    int function = 0;
    int frequency = 0;
    int level = 0;
    int sourceResistance = 0;
    int bias = 0;
    int autoLcz = 0;
    int triggerDelay = 0;
    int alc = 0;
    int range = 0;
    int triggerSource = 0;
    int speed = 0;
    int average = 0;
    int monitor1 = 0;
    int monitor2 = 0;
    int nominal = 0;
    int nominalUnit = 0;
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
    int page = kPageOff;
    bool enlargePreferred = false;
    int cursorField = 0;
    int lastCursorField = 0;
    int pressedSoftKey = 0;
    bool logRunning = false;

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
    bool dcrJustSet = false;
    std::string entryText;  // what the keypad has collected so far

    // Mirrored measurement settings
    int function = 0;
    int frequency = 0;  // 0.01 Hz
    int level = 0;
    int sourceResistance = 0;
    int bias = 0;  // 0.01 V
    int autoLcz = 0;
    int triggerDelay = 0;  // ms
    int alc = 0;
    int range = 0;
    int triggerSource = 0;
    int speed = 0;
    int average = 0;
    int monitor1 = 0;
    int monitor2 = 0;
    int nominal = 0;
    int nominalUnit = 0;
    SavedPanelSettings savedSettings;

    // Mirrored comparator settings
    int compOn = 0;
    int compMode = 0;
    int binCount = 0;
    int auxOn = 0;
    int beep = 0;
    int openPercent = 0;
    ComparatorLimits limits;
    int countOn = 0;

    // Readings and the live log
    bool singleTriggerPending = false;
    int logRecordCount = 0;
    std::string logPath;
};

}  // namespace kvx::panel
