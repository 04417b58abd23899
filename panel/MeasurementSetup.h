#pragma once

#include "measure/LastReading.h"
#include "measure/MeasurementContext.h"
#include "measure/Vocabulary.h"
#include "panel/DrawModes.h"
#include "panel/PanelContext.h"

#include <optional>
#include <string>

namespace kvx::panel {

class Comparator;
class Monitors;

// The measurement setup the instrument runs with: one operation per setting
// that turns a choice, step or typed value into the instrument's command,
// sends and confirms it, stores it in PanelState and writes every screen
// field that shows it; with Transmit::RedrawOnly it only redraws.
class MeasurementSetup {
  public:
    // The last reading is emptied when a trigger source that measures on
    // demand takes the readings off the screens.
    MeasurementSetup(const PanelContext& context, Monitors& monitors, Comparator& comparator,
                     measure::LastReading& lastReading)
        : context_(context),
          monitors_(monitors),
          comparator_(comparator),
          lastReading_(lastReading) {}

    // Draws the screens for `function`, sends it unless AUTO LCZ is on, and
    // shows the nominal for its unit family; it does not store it (callers
    // set it first).
    void SetFunction(measure::Function function);

    // Frequency step 1..14 (the step table); frequencyStep is left as it is.
    void SetFrequencyStep(int step);
    // A typed or restored frequency in 0.01 Hz: clamped to 10 Hz .. the lower
    // of 200 kHz and the model's top, the step re-derived; a value <= 0 is the
    // model's top frequency when frequencyEntryKHz is set, else 10 Hz.
    void SetFrequencyValue(long long centiHz);
    // INCR/DECL in the model's step order; false at the end of the order,
    // where nothing happens.
    bool FrequencyIncr();
    bool FrequencyDecl();

    // Level step 1..7 of the current kind (voltage or current).
    void SetLevelStep(int step, Transmit transmit);
    // A typed or restored level code, clamped by its kind and scale.
    void SetLevelValue(long long code, Transmit transmit);
    // INCR/DECL (ALC switched off first); false at the end of the steps.
    bool LevelIncr();
    bool LevelDecl();

    // AUTO and NOM show as text, fixed and HOLD ranges as the range's picture.
    void SetRange(RangeSetting range, Transmit transmit);

    void SetTrigger(measure::TriggerSource source);
    void SetSpeed(measure::Speed speed);
    // 1..3 for 30, 50, 100 ohm; sent only with Transmit::Send.
    void SetSourceResistance(int value, Transmit transmit);
    // A soft-key choice 0 OFF, 1 +2 V, 2 +1.5 V, 3 -1.5 V, 4 -2 V ...
    void SetBiasChoice(int choice);
    // ... or a typed voltage in 0.01 V (already within -250 .. 250).
    void SetBiasVoltage(int centiVolt);
    void SetAutoLcz(bool on);
    // False, with nothing changed, when the instrument refuses ALC.
    bool SetAlc(bool on);
    void SetDelay(int ms);
    void SetAverage(int count);

    // POWER on: the start settings in their order, ending on the internal trigger.
    void LoadPowerOnSettings();
    // Leaving the Main View tab (page 7..9): the settings saved, the list and
    // sweep defaults sent. Returning (page 1): the saved settings sent again.
    void SwapMainViewSettings();

  private:
    // The greyed look of the fields that DC resistance does without, and
    // their normal look again when another function follows.
    void drawDcrDisabled();
    // SetFunction, or with no function the "AUTO_LCZ" display shown while
    // the instrument picks one itself (drawn, never sent).
    void applyFunction(std::optional<measure::Function> function);
    void drawDcrEnabled(std::optional<measure::Function> function);
    void greyNominal();
    void drawFunctionName(std::optional<measure::Function> function);
    void showNominal(bool dcr);
    // Stores, shows and sends a frequency in 0.01 Hz.
    void applyFrequency(int centiHz);
    // Stores, shows and (with Transmit::Send) sends a level code already in range.
    void applyLevel(int code, Transmit transmit);
    void setBias(int centiVolt);

    PanelContext context_;
    Monitors& monitors_;
    Comparator& comparator_;
    measure::LastReading& lastReading_;
};

}  // namespace kvx::panel
