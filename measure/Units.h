#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "measure/Vocabulary.h"

namespace kvx::measure {

// A unit a user picks for a nominal value or a limit ("pF", "KH", "Mohm")
// and its exponent of ten. The lists that show them decide their own blanks.
struct UnitName {
    std::string_view name;
    int exponent;
};
// Smallest first: pF nF uF mF; uH mH H KH; ohm Kohm Mohm. Empty for None.
std::span<const UnitName> UnitNames(FunctionFamily family);

// How a displayed value gets its unit picture and unit text.
enum class UnitFamily {
    None,  // no unit at all
    Capacitance,
    Inductance,
    Resistance,
    Current,
    Conductance,
    Voltage,
    Relative,
    AngleRadians,
    AngleDegrees,
    Dimensionless,
};

// Family of a function's primary value; None for None.
UnitFamily PrimaryUnitFamily(Function function);
// Family of a function's secondary value; None for DCR and None.
UnitFamily SecondaryUnitFamily(Function function);
// Family of a monitor value: ABS follows the primary of the function; None for
// OFF, for unknown kinds and whenever the function is DCR.
UnitFamily MonitorUnitFamily(int monitorKind, Function function);

// Main values (primary and secondary) and monitor values have pictures of
// their own and are rescaled with digits kind 7 and 6 respectively.
enum class UnitSlot { Main, Monitor };

struct UnitDisplay {
    std::string_view picture;   // bitmap file name; empty when there is no picture
    std::string numberText;     // the display text without its prefix text
    std::string displayText;    // number text and prefix text, after rescaling
    std::string_view unitText;  // "F", "ohm", " r", " " ...; empty for UnitFamily::None

    // The text kept as the reading: display text and unit text.
    std::string StoredText() const { return displayText + std::string(unitText); }
};

// Picks the unit picture for a display text made by ScaleReading (number,
// blank, prefix letter). A prefix that has no picture in the family is folded
// into the nearest one that has, rewriting the number so the value stays the
// same: 0.82000 f of capacitance becomes 0.00082 p with the pF picture,
// 1.50000 G of resistance 1500.00 M. "--------" keeps its hyphens.
UnitDisplay ResolveUnit(UnitFamily family, std::string_view displayText, UnitSlot slot);

// Every file name ResolveUnit can return, each once.
std::vector<std::string_view> AllUnitPictureNames();

}  // namespace kvx::measure
