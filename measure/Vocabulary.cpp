/*
 * Two constant tables, one row per measurement function and one per monitor parameter, answer
 * every lookup by number or by name. FindFunction indexes kFunctions by function number minus one,
 * and FindMonitor indexes kMonitors by the monitor number itself, so both tables must stay in
 * numbering order. Getters return an empty view for None or an out-of-range number. Name lookups
 * scan the table and fall back to a default (Cs-Rs, or monitor OFF) instead of failing.
 */
#include "measure/Vocabulary.h"

namespace kvx::measure {

namespace {

using F = Function;
using FF = FunctionFamily;
using SK = SecondaryKind;

// Row i holds function number i + 1, matching the enum with None left out. FindFunction depends on
// this order, so reordering either the rows or the enum would mix up every lookup. Only the two
// Z-theta rows have a shown name that differs from the command word.
constexpr std::array<MeasFunctionInfo, kFunctionCount> kFunctions{{
    {F::CsRs, "Cs-Rs", "Cs-Rs", "F", "ohm", FF::Capacitance, SK::Ohm},
    {F::CsD, "Cs-D", "Cs-D", "F", "", FF::Capacitance, SK::Dimensionless},
    {F::CpRp, "Cp-Rp", "Cp-Rp", "F", "ohm", FF::Capacitance, SK::Ohm},
    {F::CpD, "Cp-D", "Cp-D", "F", "", FF::Capacitance, SK::Dimensionless},
    {F::LpRp, "Lp-Rp", "Lp-Rp", "H", "ohm", FF::Inductance, SK::Ohm},
    {F::LpQ, "Lp-Q", "Lp-Q", "H", "", FF::Inductance, SK::Dimensionless},
    {F::LsRs, "Ls-Rs", "Ls-Rs", "H", "ohm", FF::Inductance, SK::Ohm},
    {F::LsQ, "Ls-Q", "Ls-Q", "H", "", FF::Inductance, SK::Dimensionless},
    {F::RsQ, "Rs-Q", "Rs-Q", "ohm", "", FF::Resistance, SK::Dimensionless},
    {F::RpQ, "Rp-Q", "Rp-Q", "ohm", "", FF::Resistance, SK::Dimensionless},
    {F::RX, "R-X", "R-X", "ohm", "ohm", FF::Resistance, SK::Ohm},
    {F::Dcr, "DCR", "DCR", "ohm", "", FF::Resistance, SK::None},
    {F::ZThetaR, "Z_theta_r", "Z-thr", "ohm", "r", FF::Resistance, SK::AngleRadians},
    {F::ZThetaD, "Z_theta_d", "Z-thd", "ohm", "d", FF::Resistance, SK::AngleDegrees},
    {F::ZD, "Z-D", "Z-D", "ohm", "", FF::Resistance, SK::Dimensionless},
    {F::ZQ, "Z-Q", "Z-Q", "ohm", "", FF::Resistance, SK::Dimensionless},
}};

// Each row's number equals its index, which FindMonitor uses directly as the array position.
constexpr std::array<MonitorParamInfo, kMonitorCount> kMonitors{{
    {0, "OFF", "OFF", ""},
    {1, "Z", "Z", "ohm"},
    {2, "D", "D", " "},
    {3, "Q", "Q", " "},
    {4, "Vac", "VAC", "V"},
    {5, "Iac", "IAC", "A"},
    {6, "ABS", "ABS", ""},
    {7, "REL", "PER", "%"},
    {8, "Theta_r", "THR", "r"},
    {9, "Theta_d", "THD", "d"},
    {10, "R", "R", "ohm"},
    {11, "X", "X", "ohm"},
    {12, "G", "G", "S"},
    {13, "B", "B", "S"},
    {14, "Y", "Y", "S"},
}};

const MeasFunctionInfo* FindFunction(Function function) {
    // None is numbered 0, so without this return the index below would be 0 − 1, which wraps when
    // cast to size_t.
    if (function == Function::None) return nullptr;
    // For example, ZThetaD is number 14, so it reads row index 13.
    return &kFunctions[static_cast<std::size_t>(FunctionNumberOf(function) - 1)];
}

const MonitorParamInfo* FindMonitor(int number) {
    if (number < 0 || number >= kMonitorCount) return nullptr;
    return &kMonitors[static_cast<std::size_t>(number)];
}

}  // namespace

const std::array<MeasFunctionInfo, kFunctionCount>& MeasFunctions() { return kFunctions; }

std::optional<Function> FunctionFromNumber(int number) {
    // Numbers 1..16 convert straight to the enum because its values run in the same order,
    // starting at Cs-Rs = 1.
    if (number < 1 || number > kFunctionCount) return std::nullopt;
    return static_cast<Function>(number);
}

std::string_view FunctionName(Function function) {
    const MeasFunctionInfo* info = FindFunction(function);
    return info ? info->name : std::string_view{};
}

std::string_view FunctionCommandWord(Function function) {
    const MeasFunctionInfo* info = FindFunction(function);
    return info ? info->commandWord : std::string_view{};
}

std::string FunctionCommand(Function function) {
    // For None the command word is empty, so the result is "FUNC " with nothing after it.
    return "FUNC " + std::string(FunctionCommandWord(function));
}

Function FunctionNamed(std::string_view name) {
    // Matches only shown names. "Z_theta_r" matches its row here, while its command word "Z-thr"
    // is not a shown name and is caught by the checks below.
    for (const MeasFunctionInfo& info : kFunctions) {
        if (info.name == name) return info.function;
    }
    // The instrument's own short forms of the two impedance-angle functions.
    if (name == "Z-thr") return Function::ZThetaR;
    if (name == "Z-thd") return Function::ZThetaD;
    // A name that matches nothing gives Cs-Rs, so a caller cannot tell a miss from a real Cs-Rs.
    return Function::CsRs;
}

FunctionFamily FunctionFamilyOf(Function function) {
    const MeasFunctionInfo* info = FindFunction(function);
    return info ? info->family : FunctionFamily::None;
}

SecondaryKind SecondaryKindOf(Function function) {
    const MeasFunctionInfo* info = FindFunction(function);
    return info ? info->secondary : SecondaryKind::None;
}

const std::array<MonitorParamInfo, kMonitorCount>& MonitorParams() { return kMonitors; }

std::string_view MonitorName(int number) {
    const MonitorParamInfo* info = FindMonitor(number);
    return info ? info->name : std::string_view{};
}

std::string_view MonitorCommandWord(int number) {
    const MonitorParamInfo* info = FindMonitor(number);
    return info ? info->commandWord : std::string_view{};
}

int MonitorNumber(std::string_view name) {
    // Compares shown names only: "Vac" matches, but the command word "VAC" does not.
    for (const MonitorParamInfo& info : kMonitors) {
        if (info.name == name) return info.number;
    }
    // A miss gives the same result as "OFF".
    return kMonitorOff;
}

}  // namespace kvx::measure
