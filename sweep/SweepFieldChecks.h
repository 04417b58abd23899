#pragma once

#include "sweep/SweepSetup.h"

#include <optional>
#include <string>
#include <string_view>

namespace kvx::sweep {

// A field check runs when the user leaves the field or presses Enter in it;
// a few messages differ between the two.
enum class CheckTrigger { Leave, Enter };

// Empty message: the field passed (possibly after its empty-field rule
// filled it in or the nominal was rewritten).
struct CheckOutcome {
    std::string message;
    bool passed() const { return message.empty(); }
};

// The top test frequency of a model in kHz and the tail of its range
// messages (" 200 kHz !"); 0 and "" when the model is not known.
double TopFrequencyKHz(std::string_view modelName);
std::string ModelTail(std::string_view modelName);

// Start and end of the sweep: the empty-field rule, the order, the range of
// the sweep type (a frequency sweep up to the model's top frequency).
CheckOutcome CheckSweepStart(SweepFields& fields, std::string_view modelName, CheckTrigger trigger);
CheckOutcome CheckSweepEnd(SweepFields& fields, std::string_view modelName, CheckTrigger trigger);
// The sweep graph's point count, 1 to 1000 (empty becomes "10").
CheckOutcome CheckSweepPoints(SweepFields& fields);
// The fixed frequency, 0.01 kHz up to 200 kHz or the model's top if lower.
CheckOutcome CheckFixedFrequency(SweepFields& fields, std::string_view modelName);
CheckOutcome CheckFixedLevel(SweepFields& fields);
// The nominal against its unit's range; a value that passes is rewritten
// with six significant digits ("10" becomes "10.0000").
CheckOutcome CheckNominal(SweepFields& fields);

// Six significant digits: 5 decimals below 10, 4 below 100, 3 below 1000.
std::string NominalFieldText(double value);

// The unit list follows the function's family; the first entry is selected.
void FillNominalUnits(SweepFields& fields);
// "Sweep Type" changed: start and end texts of the type, the level type
// following a level sweep.
void SweepTypeChange(SweepFields& fields, SweepType type, std::string_view modelName);
// "Level Type" changed: the level field restarts at the type's minimum.
void SweepLevelTypeBoxChange(SweepFields& fields, LevelType type);
// Function or monitor changed: the unit list is refilled while the nominal shows.
void SweepFunctionOrMonitorChange(SweepFields& fields);

// The applied setup from fields whose checks passed; no value when a text
// is still not a number.
std::optional<SweepSetup> ReadSweepSetup(const SweepFields& fields);

}  // namespace kvx::sweep
