#pragma once

#include "measure/MeasurementContext.h"
#include "measure/Vocabulary.h"
#include "panel/Fields.h"
#include "session/Page.h"

#include <array>
#include <cstdint>
#include <string>

namespace kvx::panel {

// The panel's pages are the session's: the runs and the tab guard move them too.
using session::Page;

// How the instrument picks its measuring range.
enum class RangeMode { Fixed, Auto, Nominal, Hold };

// The range setting: its mode and the range number 0..8 (the fixed or held
// one, or the last one AUTO read back).
struct RangeSetting {
    RangeMode mode = RangeMode::Fixed;
    int number = 0;

    bool operator==(const RangeSetting&) const = default;
};

// The instrument's measurement settings as the panel last set and confirmed
// them (encodings as the setting operations use them). The panel's live
// settings and the copy kept while a list or sweep tab is open are both of
// this type, so saving and restoring are plain assignments.
struct MeasurementSettings {
    bool logRunning = false;
    measure::Function function = measure::Function::None;
    int frequency = 0;  // 0.01 Hz
    int level = 0;
    int sourceResistance = 0;
    int bias = 0;  // 0.01 V
    bool autoLcz = false;
    int triggerDelay = 0;  // ms
    bool alc = false;
    RangeSetting range;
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

// Where the panel is: the cursor on the page, the soft key held, the ENLARGE
// preference. Written by Pages and Cursor; the menus of choices keep their
// soft-key group here too (written by the menu that draws it).
struct Navigation {
    bool enlargePreferred = false;
    Field cursorField = kTitleField;
    Field lastCursorField = kTitleField;
    int pressedSoftKey = 0;
    // Soft-key groups of the menus that keep theirs between visits, 0 until first drawn.
    int monitor1Group = 0;
    int monitor2Group = 0;
    int openGroup = 0;
    int binsGroup = 0;
};

// How the setting fields step and show: the FUNC menu group, the AUTO LCZ
// function, the frequency and level steps, voltage or current level, the DCR
// look. Written by MeasurementSetup; the level unit soft keys pick voltage or
// current, and the function read back after a cycle sets the AUTO LCZ one.
struct SetupState {
    int functionGroup = 0;
    measure::Function autoLczFunction = measure::Function::LpQ;
    int frequencyStep = 0;
    int levelStep = 0;
    bool levelIsCurrent = false;
    bool dcrShown = false;
};

// Numeric entry: the keypad's text and the unit the entry is typed in.
// Written by NumericEntry, the unit soft keys and CancelEntry; a change of
// level mode resets the level units.
struct Entry {
    // In progress exactly while the entry strip InputValuePan shows.
    bool inProgress = false;
    std::string text;    // what the keypad has collected so far
    bool minus = false;  // the sign key typed the leading "-"
    int unitKey = 1;
    bool frequencyKHz = false;
    bool levelMilli = false;
    bool levelMicroAmp = false;
    bool delayMs = true;
};

// The comparator as the panel last set and confirmed it. Written by
// Comparator (and by MeasurementSetup when the power-on settings load).
struct ComparatorState {
    bool on = false;
    measure::CompMode mode = measure::CompMode::Absolute;
    int binCount = 0;
    bool auxOn = false;
    int beep = 0;
    int openPercent = 0;
    ComparatorLimits limits;
};

// BIN COUNT: counting shown, and the counters of bins 1..9, AUX and OUT.
// Written by BinCount.
struct BinCounting {
    bool on = false;
    std::array<int, 11> counters{};
};

// Written by the FrontPanelController as the measuring owner; a change of
// trigger source drops a pending single trigger.
struct Readings {
    bool singleTriggerPending = false;
};

// The live log's file and records. Written by LiveLog.
struct LiveLogState {
    int recordCount = 0;
    std::string path;
};

// Everything the virtual front panel knows, at the values it has when the
// window is created, in groups with one writing part each (named at each
// group); any part may read. Power-on loads the instrument's start settings.
struct PanelState {
    // The session's page, moved only by `set`, which announces it.
    session::CurrentPage page;
    Navigation navigation;
    SetupState setup;
    Entry entry;

    // Mirrored measurement settings, written by MeasurementSetup, and their
    // copy while a list or sweep tab is open
    MeasurementSettings settings;
    MeasurementSettings savedSettings;

    ComparatorState comparator;
    BinCounting counting;

    // LoadPowerOnSettings is sending the start settings (written by it alone).
    bool powerOnRunning = false;

    Readings readings;
    LiveLogState log;
};

}  // namespace kvx::panel
