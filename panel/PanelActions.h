#pragma once

#include "panel/DrawModes.h"
#include "panel/PanelState.h"

#include <cstdint>
#include <string>

namespace kvx::panel {

// MON 1 or MON 2.
enum class MonitorSlot { Mon1, Mon2 };

// What page switching and the cursor ask of the soft keys and the setting
// operations.
class PanelActions {
  public:
    virtual ~PanelActions() = default;

    // Soft key n = 1..5 pressed, or 0: redraw the labels of the field under
    // the cursor.
    virtual void SoftKeyDispatch(int key) = 0;

    // Re-applies of the fields that are drawn as pictures. A Z-θ function and
    // a picture monitor are sent again, as the instrument's own cursor does.
    virtual void SetFunction(measure::Function function) = 0;
    virtual void SetMonitor(MonitorSlot slot, int value) = 0;
    virtual void SetRange(RangeSetting range, Transmit transmit) = 0;
    virtual void SetSourceResistance(int value, Transmit transmit) = 0;
    // A nominal (field 15 of MEAS SETUP, 14 of BIN SETUP) or limit (4..13,
    // 19..28 of BIN SETUP) value with its unit index.
    virtual void ShowCompValue(std::int64_t value, int unit, Field field, Highlight look,
                               Transmit transmit) = 0;

    // The BIN COUNT page: 1 counting on, 2 off, 5 reset.
    virtual void ShowBinCount(int code) = 0;

    // A keypad key by its code: digits 1..9, 10 zero, 11 dot, 12 sign or
    // backspace, 13 ESC, 15 ENTER.
    virtual void KeypadKey(int code) = 0;
    // POWER on: the instrument's start settings, sent in order before the
    // first page switch.
    virtual void LoadPowerOnSettings() = 0;
    // A front-panel poll cycle is complete: a record for the live log while it runs.
    virtual void LogCycleComplete() = 0;
    // The panel goes dark or the program ends: a running live log gets its end line.
    virtual void EndLog() = 0;
};

}  // namespace kvx::panel
