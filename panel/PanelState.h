#pragma once

#include "measure/MeasurementContext.h"
#include "session/Page.h"

#include <array>
#include <cstdint>
#include <string>

namespace kvx::panel {

// The panel's pages are the session's: the runs and the tab guard move them too.
using session::Page;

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
    std::int64_t nominal = 0;  // mantissa scaled by 100000
    int nominalUnit = 0;

    bool operator==(const MeasurementSettings&) const = default;
};

// Bin limit tables of the comparator: an entry for bins 1 to 9 and a tenth
// for the "2nd" row, per comparator mode. Values are mantissas scaled by
// 100000 (Q limits reach 100000 x 100000, hence 64 bits), units are unit
// indexes; PER entries have no unit of their own and read as unit 1.
struct ComparatorLimits {
    static constexpr int kRows = 10;
    using Values = std::array<std::int64_t, kRows>;
    using Units = std::array<int, kRows>;

    struct Entry {
        std::int64_t value = 0;
        int unit = 1;
    };

    Values absLowerValue{};
    Values absUpperValue{};
    Units absLowerUnit = filled(1);
    Units absUpperUnit = filled(1);
    Values perLowerValue{};
    Values perUpperValue{};
    Values seqLowerValue{};
    Values seqUpperValue{};
    Units seqLowerUnit = filled(1);
    Units seqUpperUnit = filled(1);

    // Bin 1..10 (10 is the 2nd row), lower or upper side, in the table of `mode`.
    Entry get(measure::CompMode mode, int bin, bool upper) const;
    // Stores the value, and the unit for ABS and SEQ.
    void set(measure::CompMode mode, int bin, bool upper, Entry entry);

    static constexpr Units filled(int value) {
        Units units{};
        units.fill(value);
        return units;
    }
};

// Everything the virtual front panel knows, at the values it has when the
// window is created. Power-on loads the instrument's start settings into it.
struct PanelState {
    // Navigation
    session::CurrentPage page;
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
    // Soft-key groups of the menus that keep theirs between visits, 0 until first drawn.
    int monitor1Group = 0;
    int monitor2Group = 0;
    int openGroup = 0;
    int binsGroup = 0;

    // BIN COUNT: counting shown, and the counters of bins 1..9, AUX and OUT
    bool countOn = false;
    std::array<int, 11> binCounters{};

    // LoadPowerOnSettings is sending the start settings.
    bool powerOnRunning = false;

    // Readings and the live log
    bool singleTriggerPending = false;
    int logRecordCount = 0;
    std::string logPath;
};

}  // namespace kvx::panel
