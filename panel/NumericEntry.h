#pragma once

#include "measure/MeasurementContext.h"
#include "measure/Vocabulary.h"
#include "panel/PanelContext.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvx::panel {

class Comparator;
class MeasurementSetup;
class SoftKeys;

// The setting a committed entry goes to.
enum class EntryOperation {
    None,       // the field takes no typed number
    Frequency,  // 0.01 Hz, through the typed-value path
    Level,      // a level code of the kind in force
    Bias,       // 0.01 V, within -250 .. 250
    Delay,      // ms, within 0 .. 60000
    Average,    // 1 .. 256
    CompValue,  // a nominal or limit: mantissa x 100000 and unit index
};

// The unit choices of PanelState that decide how a typed number is read.
struct EntryUnits {
    bool frequencyKHz = false;
    bool levelIsCurrent = false;
    bool levelMilli = false;     // mV, else V
    bool levelMicroAmp = false;  // uA, else mA
    bool delayMs = true;         // ms, else whole seconds
    int unitKey = 1;             // the unit soft key of a nominal or limit (1 for ENTER)
};
EntryUnits EntryUnitsOf(const PanelState& state);

// What committing an entry applies.
struct EntryCommit {
    EntryOperation operation = EntryOperation::None;
    std::int64_t value = 0;
    int unit = 1;  // unit index of a nominal or limit, 1 otherwise

    bool operator==(const EntryCommit&) const = default;
};

// True for the fields that take a typed number: FREQ and LEVEL of MEAS
// DISPLAY and BIN MEAS; FREQ, LEVEL, BIAS, DELAY, AVG and NOMINAL of MEAS
// SETUP; NOMINAL and the limits of BIN SETUP.
bool AcceptsEntry(Page page, Field field);

// The setting the field under the cursor takes a number for, under
// `function` (the 2nd row of BIN SETUP limits the secondary parameter, and
// DCR has none).
EntryOperation EntryOperationOf(Page page, Field field, measure::Function function);

// Reads the entry text for the field and turns it into the value its setting
// takes: scaled by the unit chosen, rounded, limited (a number too large for
// its scale saturates first), and for a nominal or limit normalised to a
// mantissa of 1 .. 999 where its unit family allows. No value when the text
// is no number ("", "-").
std::optional<EntryCommit> ConvertEntry(std::string_view text, Page page, Field field,
                                        const EntryUnits& units, measure::Function function,
                                        measure::CompMode compMode);

// The keypad: typing a number into the field under the cursor in the entry
// strip, and committing it in the unit the soft key (or ENTER) chose.
class NumericEntry {
  public:
    NumericEntry(const PanelContext& context, MeasurementSetup& setup, Comparator& comparator,
                 SoftKeys& softKeys)
        : context_(context), setup_(setup), comparator_(comparator), softKeys_(softKeys) {}

    // Digits 1..9, 10 zero, 11 dot, 12 sign or backspace, 13 ESC, 15 ENTER
    // (also used by the unit soft keys that end an entry, with
    // pressedSoftKey set to their key).
    void KeypadKey(int code);
    // Converts the entry text for the field under the cursor and applies it
    // through the field's setting operation. False, with a warning and
    // nothing applied, when the text is no number.
    bool CommitEntry();

  private:
    void handleKey(int code);
    void openEntry();
    void typeKey(int code);
    void endEntry(int code);
    void clearUnitChoice(EntryOperation operation);

    PanelContext context_;
    MeasurementSetup& setup_;
    Comparator& comparator_;
    SoftKeys& softKeys_;
};

}  // namespace kvx::panel
