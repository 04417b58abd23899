#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::measure {

// The sixteen measurement functions (MeasFunction) in the instrument's order;
// None is no function (a sweep not set up, a list step left empty).
enum class Function : std::uint8_t {
    None = 0,
    CsRs,
    CsD,
    CpRp,
    CpD,
    LpRp,
    LpQ,
    LsRs,
    LsQ,
    RsQ,
    RpQ,
    RX,
    Dcr,
    ZThetaR,
    ZThetaD,
    ZD,
    ZQ,
};
constexpr int kFunctionCount = 16;

// The function's number as the function combo boxes and the FUNC menu count
// it (the instrument's order): 1 to 16, 0 for None.
constexpr int FunctionNumberOf(Function function) { return static_cast<int>(function); }
// The function numbered 1..16; nothing for any other number.
std::optional<Function> FunctionFromNumber(int number);

enum class FunctionFamily { None, Capacitance, Inductance, Resistance };
enum class SecondaryKind { None, Ohm, AngleRadians, AngleDegrees, Dimensionless };

struct MeasFunctionInfo {
    Function function;
    std::string_view name;           // as shown: "Cs-Rs", "Z_theta_r"
    std::string_view commandWord;    // as sent after "FUNC ": "Cs-Rs", "Z-thr"
    std::string_view primaryUnit;    // "F", "H", "ohm"
    std::string_view secondaryUnit;  // "ohm", "r", "d"; empty when dimensionless or absent
    FunctionFamily family;
    SecondaryKind secondary;
};

// In the instrument's order, Cs-Rs first.
const std::array<MeasFunctionInfo, kFunctionCount>& MeasFunctions();
// Empty for None.
std::string_view FunctionName(Function function);
std::string_view FunctionCommandWord(Function function);
// "FUNC " + command word.
std::string FunctionCommand(Function function);
// Exact match on the shown names, plus "Z-thr"/"Z-thd"; anything else gives Cs-Rs.
Function FunctionNamed(std::string_view name);
// None for None.
FunctionFamily FunctionFamilyOf(Function function);
SecondaryKind SecondaryKindOf(Function function);
// Z-theta in radians or degrees: the functions drawn as pictures.
constexpr bool IsZTheta(Function function) {
    return function == Function::ZThetaR || function == Function::ZThetaD;
}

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
