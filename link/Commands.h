#pragma once

#include "measure/MeasurementContext.h"

#include <string>
#include <string_view>

namespace kvx::link {

// A setting as it goes on the line: the command, the query that reads it
// back, and the value text after the command word (what a correct answer
// is derived from, see ExpectedAnswer).
struct Setting {
    std::string command;
    std::string query;
    std::string value;
    bool operator==(const Setting&) const = default;
};

// The unit letter a frequency or voltage is written with: "FREQ 120.0",
// "FREQ 1.000K"; "LEV:VOLT 1.00", "LEV:VOLT 500.0m".
enum class FrequencyUnit { Hertz, KiloHertz };
enum class VoltageUnit { Volt, MilliVolt };

// How the instrument picks its range by itself: "AUTO", "NOM" or "HOLD".
enum class AutoRange { Auto, Nominal, Hold };

// Every setting line of the program: the link's own remote options and
// quitting, the front panel, the list run and the sweep run.
// Number texts are written by the caller as they are to go out; the
// builders add the command word, the unit letter and the query.
namespace commands {

// "TRIG": one reading under the bus trigger source.
inline constexpr char kTrigger[] = "TRIG";

Setting Handshake(bool on);                 // "SYST:SHAK OFF", "SYST:SHAK?"
Setting ErrorCodes(bool on);                // "SYST:CODE OFF", "SYST:CODE?"
Setting ResultMode(std::string_view word);  // "SYST:RES fetch", "SYST:RES?"
Setting KeyLock(bool on);                   // "SYST:KEYLOCK OFF", "SYST:KEYLOCK?"
Setting Page(std::string_view word);        // "DISP:PAGE MEAS", "DISP:PAGE?"
Setting Function(std::string_view word);    // "FUNC Cs-Rs", "FUNC?"
Setting AutoLcz(bool on);                   // "FUNC:IMP:AUTO ON", "FUNC:IMP:AUTO?"
// Monitor 1 or 2: "FUNC:MON1 VAC", "FUNC:MON1?".
Setting Monitor(int which, std::string_view word);
Setting Frequency(std::string_view number, FrequencyUnit unit);   // "FREQ 1.000K", "FREQ?"
Setting VoltageLevel(std::string_view number, VoltageUnit unit);  // "LEV:VOLT 500.0m", "VOLT?"
// A current is always written in mA: "LEV:CURR 0.10m", "LEV:CURR?".
Setting CurrentLevel(std::string_view milliAmps);
Setting Range(AutoRange how);  // "FUNC:IMP:RANG:AUTO NOM", "FUNC:RANG:AUTO?"
// Range 0..8 held fixed: "FUNC:IMP:RANG 3", "FUNC:IMP:RANG?"; DCR's "FUNC:DCR:RANG ...".
Setting FixedRange(int number, bool dcr);
Setting SourceResistance(std::string_view ohm);  // "VOLT:SRES 100", "LEV:SRES?"
// "BIAS 1.50V" (volts as written, sign included), "BIAS?".
Setting Bias(std::string_view volts);
Setting BiasOff();                   // "BIAS OFF", "BIAS?"
Setting Alc(std::string_view word);  // "LEV:ALC 0", "LEV:ALC 1", "LEV:ALC ON"; "LEV:ALC?"
Setting TriggerSource(measure::TriggerSource source);  // "TRIG:SOUR BUS", "TRIG:SOUR?"
// "TRIG:DLY 0.500" (seconds with three decimals), "TRIG:DLY?".
Setting TriggerDelay(std::string_view seconds);
Setting Speed(measure::Speed speed);          // "APER MED", "APER:RATE?"
Setting Averaging(int count);                 // "APER 2", "APER:AVG?"
Setting Comparator(bool on);                  // "COMP:STAT ON", "COMP:STAT?"
Setting Aux(bool on);                         // "COMP:AUX ON", "COMP:AUX?"
Setting CompareMode(measure::CompMode mode);  // "COMP:MODE ABS", "COMP:MODE?"
Setting Beep(std::string_view word);          // "COMP:BEEP PASS", "COMP:BEEP?"
Setting OpenCheck(std::string_view word);     // "COMP:OPEN 10", "COMP:OPEN?"
Setting Bins(int count);                      // "COMP:BINS 3", "COMP:BINS?"
Setting Nominal(std::string_view value);      // "COMP:TOL:NOM 4.70000n", "COMP:TOL:NOM?"
// The limit lines, which the instrument does not answer:
// "COMP:TOL:BIN 1,-5.00000,5.00000" and "COMP:SLIM 0.00000,1.00000".
std::string BinLimits(int bin, std::string_view lower, std::string_view upper);
std::string SecondaryLimits(std::string_view lower, std::string_view upper);

}  // namespace commands

}  // namespace kvx::link
