/*
 * Gives each measurement function and monitor kind a unit family, and turns a display text into
 * its unit text, unit picture and possibly rescaled number. ResolveUnit splits off the
 * two-character prefix text and finds the family's picture steps. When no picture exists for that
 * prefix, it shifts the number to the nearest step and writes it again with FormatReading. The
 * tables are constant, and AllUnitPictureNames lists every picture they name.
 */
#include "measure/Units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "measure/NumberText.h"

namespace kvx::measure {

namespace {

// Unit names with their exponents, handed out by UnitNames for the three function families.
constexpr std::array<UnitName, 4> kCapacitanceNames{
    {{"pF", -12}, {"nF", -9}, {"uF", -6}, {"mF", -3}}};
constexpr std::array<UnitName, 4> kInductanceNames{{{"uH", -6}, {"mH", -3}, {"H", 0}, {"KH", 3}}};
constexpr std::array<UnitName, 3> kResistanceNames{{{"ohm", 0}, {"Kohm", 3}, {"Mohm", 6}}};

// One prefix of a family that has a picture of its own.
struct PictureStep {
    int exponent;
    std::string_view mainPicture;  // empty: the family is never shown as a main value
    std::string_view monitorPicture;
};

struct FamilyUnits {
    UnitFamily family;
    std::span<const PictureStep> steps;  // smallest exponent first, in steps of three
    std::string_view unitText;
    std::string_view mainUnitText;  // differs for the secondary angles only
};

// All unit pictures of the program.
constexpr std::array<PictureStep, 5> kCapacitanceSteps{{
    {-12, "FuncUnitC_pF.bmp", "MonUnitC_pF.bmp"},
    {-9, "FuncUnitC_nF.bmp", "MonUnitC_nF.bmp"},
    {-6, "FuncUnitC_uF.bmp", "MonUnitC_uF.bmp"},
    {-3, "FuncUnitC_mF.bmp", "MonUnitC_mF.bmp"},
    {0, "FuncUnitF.bmp", "MonUnitC_F.bmp"},
}};
constexpr std::array<PictureStep, 3> kInductanceSteps{{
    {-6, "FuncUnitL_uH.bmp", "MonUnitL_uH.bmp"},
    {-3, "FuncUnitL_mH.bmp", "MonUnitL_mH.bmp"},
    {0, "FuncUnitL_H.bmp", "MonUnitL_H.bmp"},
}};
constexpr std::array<PictureStep, 3> kResistanceSteps{{
    {0, "FuncUnitohm_ohm.bmp", "MonUnitohm_ohm.bmp"},
    {3, "FuncUnitohm_K.bmp", "MonUnitohm_K.bmp"},
    {6, "FuncUnitohm_M.bmp", "MonUnitohm_M.bmp"},
}};
constexpr std::array<PictureStep, 2> kCurrentSteps{{
    {-3, "", "MonUnitIac_mA.bmp"},
    {0, "", "MonUnitIac_A.bmp"},
}};
constexpr std::array<PictureStep, 4> kConductanceSteps{{
    {-9, "", "MonUnitBG_nS.bmp"},
    {-6, "", "MonUnitBG_uS.bmp"},
    {-3, "", "MonUnitBG_mS.bmp"},
    {0, "", "MonUnitBG_S.bmp"},
}};
constexpr std::array<PictureStep, 1> kVoltageSteps{{{0, "", "MonUnitVac_V.bmp"}}};
constexpr std::array<PictureStep, 1> kRelativeSteps{{{0, "", "MonUnitREL.bmp"}}};
constexpr std::array<PictureStep, 1> kRadiansSteps{{{0, "FuncUnit8r_r.bmp", "MonUnit8r_r.bmp"}}};
constexpr std::array<PictureStep, 1> kDegreesSteps{{{0, "FuncUnit8d_0.bmp", "MonUnit8d_0.bmp"}}};
constexpr std::array<PictureStep, 1> kDimensionlessSteps{{{0, "", ""}}};

// For a unit family missing here, such as None, ResolveUnit hands back the split texts unchanged.
constexpr std::array<FamilyUnits, 10> kFamilies{{
    {UnitFamily::Capacitance, kCapacitanceSteps, "F", "F"},
    {UnitFamily::Inductance, kInductanceSteps, "H", "H"},
    {UnitFamily::Resistance, kResistanceSteps, "ohm", "ohm"},
    {UnitFamily::Current, kCurrentSteps, "A", "A"},
    {UnitFamily::Conductance, kConductanceSteps, "S", "S"},
    {UnitFamily::Voltage, kVoltageSteps, "V", "V"},
    {UnitFamily::Relative, kRelativeSteps, "%", "%"},
    {UnitFamily::AngleRadians, kRadiansSteps, "r", " r"},
    {UnitFamily::AngleDegrees, kDegreesSteps, "d", " d"},
    {UnitFamily::Dimensionless, kDimensionlessSteps, " ", " "},
}};

const FamilyUnits* FindFamily(UnitFamily family) {
    for (const FamilyUnits& units : kFamilies) {
        if (units.family == family) return &units;
    }
    return nullptr;
}

// The step with the prefix itself, or the nearest one when it has no picture.
const PictureStep& NearestStep(std::span<const PictureStep> steps, int exponent) {
    // Every family table has at least one step, which the dereference needs. Example: the
    // resistance steps 0, 3 and 6 give 6 for a giga exponent of 9 and 0 for a milli exponent of
    // -3.
    return *std::min_element(
        steps.begin(), steps.end(), [exponent](const PictureStep& a, const PictureStep& b) {
            return std::abs(a.exponent - exponent) < std::abs(b.exponent - exponent);
        });
}

// The number of a number text as FormatReading writes it; none for "--------".
std::optional<double> ReadNumberText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The dashes of an overflow make from_chars fail, and a text of blanks alone is empty after
    // trimming; both give no value.
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::span<const UnitName> UnitNames(FunctionFamily family) {
    switch (family) {
        case FunctionFamily::Capacitance:
            return kCapacitanceNames;
        case FunctionFamily::Inductance:
            return kInductanceNames;
        case FunctionFamily::Resistance:
            return kResistanceNames;
        case FunctionFamily::None:
            break;
    }
    // FunctionFamily::None gives an empty span.
    return {};
}

UnitFamily PrimaryUnitFamily(Function function) {
    switch (FunctionFamilyOf(function)) {
        case FunctionFamily::Capacitance:
            return UnitFamily::Capacitance;
        case FunctionFamily::Inductance:
            return UnitFamily::Inductance;
        case FunctionFamily::Resistance:
            return UnitFamily::Resistance;
        case FunctionFamily::None:
            break;
    }
    return UnitFamily::None;
}

UnitFamily SecondaryUnitFamily(Function function) {
    switch (SecondaryKindOf(function)) {
        case SecondaryKind::Ohm:
            return UnitFamily::Resistance;
        case SecondaryKind::AngleRadians:
            return UnitFamily::AngleRadians;
        case SecondaryKind::AngleDegrees:
            return UnitFamily::AngleDegrees;
        case SecondaryKind::Dimensionless:
            return UnitFamily::Dimensionless;
        case SecondaryKind::None:
            break;
    }
    return UnitFamily::None;
}

UnitFamily MonitorUnitFamily(int monitorKind, Function function) {
    // DCR has no monitor unit, whatever the monitor kind.
    if (function == Function::Dcr) return UnitFamily::None;
    switch (monitorKind) {
        case 1:   // Z
        case 10:  // R
        case 11:  // X
            return UnitFamily::Resistance;
        case 2:  // D
        case 3:  // Q
            return UnitFamily::Dimensionless;
        case kMonitorVac:
            return UnitFamily::Voltage;
        case kMonitorIac:
            return UnitFamily::Current;
        case kMonitorAbs:
            // The absolute monitor takes the unit of the function's primary value.
            return PrimaryUnitFamily(function);
        case kMonitorRel:
            return UnitFamily::Relative;
        case 8:
            return UnitFamily::AngleRadians;  // Theta_r
        case 9:
            return UnitFamily::AngleDegrees;  // Theta_d
        case 12:                              // G
        case 13:                              // B
        case 14:                              // Y
            return UnitFamily::Conductance;
        // Unlisted kinds give None, which ResolveUnit leaves without a unit.
        default:
            return UnitFamily::None;
    }
}

UnitDisplay ResolveUnit(UnitFamily family, std::string_view displayText, UnitSlot slot) {
    // The last two characters are the prefix text: " 1.23456 n" splits into " 1.23456" and " n". A
    // text shorter than two is taken whole as the prefix, with an empty number.
    const std::size_t prefixLength = std::min<std::size_t>(displayText.size(), 2);
    const std::string_view number = displayText.substr(0, displayText.size() - prefixLength);
    const std::string_view prefix = displayText.substr(displayText.size() - prefixLength);

    UnitDisplay display{{}, std::string(number), std::string(displayText), {}};
    const FamilyUnits* units = FindFamily(family);
    if (units == nullptr) return display;

    const bool monitor = slot == UnitSlot::Monitor;
    // The angle families write their main unit text with a leading blank.
    display.unitText = monitor ? units->unitText : units->mainUnitText;
    // An unknown letter counts as exponent 0, as a blank does.
    const int exponent = prefix.empty() ? 0 : PrefixExponent(prefix.back()).value_or(0);
    const PictureStep& step = NearestStep(units->steps, exponent);
    // Families that are never shown as main values have an empty main picture.
    display.picture = monitor ? step.monitorPicture : step.mainPicture;
    // Example: " 1.50000 G" in resistance has exponent 9 and the nearest step is 6, so 1.5 is
    // shifted by 3 to 1500 and written as " 1500.00", giving " 1500.00 M" with the mega picture.
    if (step.exponent != exponent) {
        if (const std::optional<double> value = ReadNumberText(number)) {
            display.numberText = FormatReading(ShiftDecimal(*value, exponent - step.exponent),
                                               monitor ? kMonitorDigits : kMainDigits);
        }
        // When the number cannot be read, as with the dashes, the number text stays as it was and
        // only the prefix text changes to the step's.
        display.displayText = display.numberText + std::string(PrefixText(step.exponent));
    }
    return display;
}

std::vector<std::string_view> AllUnitPictureNames() {
    std::vector<std::string_view> names;
    // Each name is added once and empty ones are skipped, in table order with the main picture
    // before the monitor picture.
    auto add = [&names](std::string_view name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    };
    for (const FamilyUnits& units : kFamilies) {
        for (const PictureStep& step : units.steps) {
            add(step.mainPicture);
            add(step.monitorPicture);
        }
    }
    return names;
}

}  // namespace kvx::measure
