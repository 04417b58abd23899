#pragma once

#include "measure/MeasurementContext.h"

#include <array>
#include <string>
#include <string_view>

namespace kvx::link {

// The five line speeds, by BaudCode 1 to 5.
constexpr std::array<int, 5> kBaudRates = {1200, 9600, 38400, 57600, 115200};
// 0 for codes outside 1..5.
int BaudRateOfCode(int baudCode);

// "FETC?", "FETC:IMP?", "FETC:MAIN?", "FETC:MON1?" and "FETC:MON2?": their
// answers arrive asynchronously through reception, all other queries are
// read synchronously.
bool IsPollQuery(std::string_view line);

// The warning for a link off line: "''KVX-4100'' ComPort Off_Line !".
std::string OffLineWarning(std::string_view modelName);
// The warning when "Ok" finds the port open already.
inline constexpr std::string_view kPortAlreadyOpenWarning = "Com port have been opened!";

// Settling time of a reading in ms: averaging count × a base chosen by the
// test frequency (in 0.01 Hz) and the speed, plus the trigger delay.
// Frequencies outside 10 Hz .. 200 kHz have base 0.
int SettleBaseMs(long long frequencyCentiHz, measure::Speed speed);
int SettleDelayMs(long long frequencyCentiHz, measure::Speed speed, int average,
                  int triggerDelayMs);

// A frequency cell text ("1.000", in kHz unless inHertz) in 0.01 Hz,
// rounded; 0 for a text that is not a number.
long long FrequencyTextToCentiHz(std::string_view text, bool inHertz = false);

// What a value answer states: "FREQ?" a frequency in Hz, "VOLT?" a level in
// V, "LEV:CURR?" a level in A, "COMP:TOL:NOM?" a nominal in F, H or ohm.
enum class AnswerKind { Frequency, VoltageLevel, CurrentLevel, Nominal };

// Turns a value answer of `kind` into the text a setting is confirmed
// against; an answer that is not a value text is given unchanged. A
// nominal's prefix depends on the function in use and, for DCR, on whether
// the DCR nominal field is live.
struct NominalContext {
    measure::Function function = measure::Function::None;
    bool dcrNominalFieldLive = false;
};
std::string AnswerToDisplay(std::string_view answer, AnswerKind kind,
                            const NominalContext& context = {});

// What a setting is confirmed against: AnswerToDisplay of the answer a
// correct instrument gives once it holds `value` (in the unit of its kind),
// written as the
// instrument writes it: "+2.31100e+04", "+1.00e-04" (a fourth digit when the
// level needs one), "+1.5000e+06".
std::string ExpectedAnswerForValue(double value, AnswerKind kind,
                                   const NominalContext& context = {});

// What SendAndConfirm's conversion makes of a correct instrument's answer to
// a setting whose value text is `sent` (the text after the command word),
// confirmed through `query`: "FUNC?" answers the word as sent; a nominal
// comes back with five significant digits ("+1.0000e+07" for "10000.0K")
// and is shown by AnswerToDisplay ("10.0000M"); a frequency ("FREQ?", sent
// in Hz or with "K") or a level ("VOLT?" in V, "LEV:CURR?" in A, either with
// "m") comes back as ExpectedAnswerForValue gives it ("1.000" for "1000.0",
// "1.00" for "1000.0m"); every other word answer is compared in upper case
// ("THR" for a monitor set to "THR").
std::string ExpectedAnswer(std::string_view query, std::string_view sent,
                           const NominalContext& context = {});

}  // namespace kvx::link
