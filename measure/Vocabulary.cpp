#include "measure/Vocabulary.h"

namespace kvx::measure {

namespace {

using FF = FunctionFamily;
using SK = SecondaryKind;

constexpr std::array<MeasFunctionInfo, kFunctionCount> kFunctions{{
    {1, "Cs-Rs", "Cs-Rs", "F", "ohm", FF::Capacitance, SK::Ohm},
    {2, "Cs-D", "Cs-D", "F", "", FF::Capacitance, SK::Dimensionless},
    {3, "Cp-Rp", "Cp-Rp", "F", "ohm", FF::Capacitance, SK::Ohm},
    {4, "Cp-D", "Cp-D", "F", "", FF::Capacitance, SK::Dimensionless},
    {5, "Lp-Rp", "Lp-Rp", "H", "ohm", FF::Inductance, SK::Ohm},
    {6, "Lp-Q", "Lp-Q", "H", "", FF::Inductance, SK::Dimensionless},
    {7, "Ls-Rs", "Ls-Rs", "H", "ohm", FF::Inductance, SK::Ohm},
    {8, "Ls-Q", "Ls-Q", "H", "", FF::Inductance, SK::Dimensionless},
    {9, "Rs-Q", "Rs-Q", "ohm", "", FF::Resistance, SK::Dimensionless},
    {10, "Rp-Q", "Rp-Q", "ohm", "", FF::Resistance, SK::Dimensionless},
    {11, "R-X", "R-X", "ohm", "ohm", FF::Resistance, SK::Ohm},
    {12, "DCR", "DCR", "ohm", "", FF::Resistance, SK::None},
    {13, "Z_theta_r", "Z-thr", "ohm", "r", FF::Resistance, SK::AngleRadians},
    {14, "Z_theta_d", "Z-thd", "ohm", "d", FF::Resistance, SK::AngleDegrees},
    {15, "Z-D", "Z-D", "ohm", "", FF::Resistance, SK::Dimensionless},
    {16, "Z-Q", "Z-Q", "ohm", "", FF::Resistance, SK::Dimensionless},
}};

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

const MeasFunctionInfo* FindFunction(int number) {
    if (number < 1 || number > kFunctionCount) return nullptr;
    return &kFunctions[static_cast<std::size_t>(number - 1)];
}

const MonitorParamInfo* FindMonitor(int number) {
    if (number < 0 || number >= kMonitorCount) return nullptr;
    return &kMonitors[static_cast<std::size_t>(number)];
}

}  // namespace

const std::array<MeasFunctionInfo, kFunctionCount>& MeasFunctions() { return kFunctions; }

std::string_view FunctionName(int number) {
    const MeasFunctionInfo* info = FindFunction(number);
    return info ? info->name : std::string_view{};
}

std::string_view FunctionCommandWord(int number) {
    const MeasFunctionInfo* info = FindFunction(number);
    return info ? info->commandWord : std::string_view{};
}

std::string FunctionCommand(int number) {
    return "FUNC " + std::string(FunctionCommandWord(number));
}

int FunctionNumber(std::string_view name) {
    for (const MeasFunctionInfo& info : kFunctions) {
        if (info.name == name) return info.number;
    }
    // The instrument's own short forms of the two impedance-angle functions.
    if (name == "Z-thr") return 13;
    if (name == "Z-thd") return 14;
    return 1;
}

FunctionFamily FunctionFamilyOf(int number) {
    const MeasFunctionInfo* info = FindFunction(number);
    return info ? info->family : FunctionFamily::None;
}

SecondaryKind SecondaryKindOf(int number) {
    const MeasFunctionInfo* info = FindFunction(number);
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
    for (const MonitorParamInfo& info : kMonitors) {
        if (info.name == name) return info.number;
    }
    return kMonitorOff;
}

}  // namespace kvx::measure
