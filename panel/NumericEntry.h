#pragma once

#include "panel/PanelContext.h"

namespace kvx::panel {

class Comparator;
class MeasurementSetup;
class SoftKeys;

// The keypad: typing a number into the field under the cursor in the entry
// strip, and committing it in the unit the soft key (or ENTER) chose.
class NumericEntry {
  public:
    NumericEntry(const PanelContext& context, MeasurementSetup& setup, Comparator& comparator,
                 SoftKeys& softKeys)
        : context_(context), setup_(setup), comparator_(comparator), softKeys_(softKeys) {}

    // Digits 1..9, 10 zero, 11 dot, 12 sign or backspace, 13 ESC, 15 ENTER
    // (also used by the unit soft keys that end an entry).
    void KeypadKey(int code);
    // Converts the entry text for the field under the cursor, clamps and
    // normalises it and applies it through the field's setting operation.
    void CommitEntry();

  private:
    PanelContext context_;
    MeasurementSetup& setup_;
    Comparator& comparator_;
    SoftKeys& softKeys_;
};

}  // namespace kvx::panel
