#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kvx::measure {

// The sixteen measurement functions (MeasFunction), numbered 1 to 16; 0 means none.
constexpr int kFunctionCount = 16;
constexpr int kFunctionDcr = 12;
// Shown as "AUTO_LCZ" while the instrument picks the function itself; never
// stored, sent or returned by FunctionNumber.
constexpr int kFunctionAutoLczDisplay = 17;

enum class FunctionFamily { None, Capacitance, Inductance, Resistance };
enum class SecondaryKind { None, Ohm, AngleRadians, AngleDegrees, Dimensionless };

struct MeasFunctionInfo {
    int number;
    std::string_view name;           // as shown: "Cs-Rs", "Z_theta_r"
    std::string_view commandWord;    // as sent after "FUNC ": "Cs-Rs", "Z-thr"
    std::string_view primaryUnit;    // "F", "H", "ohm"
    std::string_view secondaryUnit;  // "ohm", "r", "d"; empty when dimensionless or absent
    FunctionFamily family;
    SecondaryKind secondary;
};

const std::array<MeasFunctionInfo, kFunctionCount>& MeasFunctions();
// Empty for numbers outside 1..16.
std::string_view FunctionName(int number);
std::string_view FunctionCommandWord(int number);
// "FUNC " + command word.
std::string FunctionCommand(int number);
// Exact match on the shown names, plus "Z-thr"/"Z-thd"; anything else gives 1.
int FunctionNumber(std::string_view name);
// None for numbers outside 1..16.
FunctionFamily FunctionFamilyOf(int number);
SecondaryKind SecondaryKindOf(int number);

// The fifteen monitor parameters (MonitorParam), numbered 0 ("OFF") to 14.
constexpr int kMonitorCount = 15;
constexpr int kMonitorOff = 0;
constexpr int kMonitorVac = 4;
constexpr int kMonitorIac = 5;
constexpr int kMonitorAbs = 6;
constexpr int kMonitorRel = 7;

struct MonitorParamInfo {
    int number;
    std::string_view name;         // "Vac"
    std::string_view commandWord;  // "VAC"
    std::string_view unitText;  // "V"; empty for OFF, and for ABS, which takes the primary's unit
};

const std::array<MonitorParamInfo, kMonitorCount>& MonitorParams();
std::string_view MonitorName(int number);
std::string_view MonitorCommandWord(int number);
// Exact match; anything else gives 0.
int MonitorNumber(std::string_view name);

}  // namespace kvx::measure
