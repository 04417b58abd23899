/*
 * Implements the step table and the rules of its cells. Every table operation except copySteps
 * keeps the count between 1 and 1000: reset and replace never leave it empty, removeStep resets
 * the last step instead of erasing it, and inserts refuse or clamp at kMaxSteps. pick applies a
 * drop-down choice and then resets the columns that depend on it. The free functions answer the
 * grid and its panels: which cells may be edited, the drop-down items, the float decimals, the
 * copy-panel checks, and the nominal panel's text, range check and stored value.
 */
#include "list/ListTable.h"

#include "measure/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvx::list {

namespace {

// Written into both bounds of each half that a limit type turns on, with 5 decimals.
constexpr FixedNumber kZeroLimit{0.0, 5};

// The first unit in the family's list is the default primary unit.
LimitUnit defaultPrimaryUnit(const ListStep& step) { return FamilyUnits(step.family()).front(); }

// " ohm" for functions with a resistive secondary, "r" and "d" for the two
// angle functions, none for dimensionless secondaries.
LimitUnit defaultSecondUnit(const ListStep& step) {
    switch (measure::SecondaryKindOf(step.function())) {
        case measure::SecondaryKind::Ohm:
            return LimitUnit::Ohm;
        case measure::SecondaryKind::AngleRadians:
            return LimitUnit::Radian;
        case measure::SecondaryKind::AngleDegrees:
            return LimitUnit::Degree;
        default:
            return LimitUnit::Empty;
    }
}

// The units and zero limits that follow a limit type.
void applyLimitDefaults(ListStep& step) {
    // Both sets both halves. Primary or Second sets only its own half. Off sets nothing, so the
    // cells stay as the caller left them.
    const LimitType type = step.limitType();
    if (type == LimitType::Primary || type == LimitType::Both) {
        step.setUnit(ListColumn::PrimaryUnit, defaultPrimaryUnit(step));
        step.setNumber(ListColumn::PrimaryLower, kZeroLimit);
        step.setNumber(ListColumn::PrimaryUpper, kZeroLimit);
    }
    if (type == LimitType::Second || type == LimitType::Both) {
        step.setUnit(ListColumn::SecondUnit, defaultSecondUnit(step));
        step.setNumber(ListColumn::SecondLower, kZeroLimit);
        step.setNumber(ListColumn::SecondUpper, kZeroLimit);
    }
}

// Sign is ignored: 12.3 and -12.3 both give 4 decimals, 0.5 gives 5, and 250000 gives 0.
int decimalsByMagnitude(double value) {
    const double magnitude = std::fabs(value);
    return magnitude < 1e1   ? 5
           : magnitude < 1e2 ? 4
           : magnitude < 1e3 ? 3
           : magnitude < 1e4 ? 2
           : magnitude < 1e5 ? 1
                             : 0;
}

std::string copyOf(std::string_view text) { return std::string(text); }

}  // namespace

std::string ListTable::cellText(ListColumn column, int row) const {
    // The step column is not stored; it is derived from the row, so row 0 shows "1".
    if (row < 0 || row >= stepCount()) return {};
    if (column == ListColumn::Step) return std::to_string(row + 1);
    return step(row).cellText(column);
}

void ListTable::reset() {
    steps_.assign(1, DefaultListStep());
    fileName_.clear();
}

void ListTable::replace(std::vector<ListStep> steps) {
    // Empty input is checked before the size cap, so the result always holds 1 to 1000 steps.
    // Input longer than 1000 keeps its first 1000.
    if (steps.empty()) steps.push_back(DefaultListStep());
    if (steps.size() > static_cast<std::size_t>(kMaxSteps)) steps.resize(kMaxSteps);
    steps_ = std::move(steps);
}

bool ListTable::insertDefaultStep(int row) {
    if (stepCount() >= kMaxSteps) return false;
    // The row is clamped, so a negative row inserts at the front and a row past the end appends.
    steps_.insert(steps_.begin() + std::clamp(row, 0, stepCount()), DefaultListStep());
    return true;
}

void ListTable::removeStep(int row) {
    if (row < 0 || row >= stepCount()) return;
    // Erasing the only step would leave the table empty, so it is reset to the default step
    // instead.
    if (stepCount() == 1) {
        steps_.front() = DefaultListStep();
        return;
    }
    steps_.erase(steps_.begin() + row);
}

bool ListTable::appendEmptyStep() {
    if (stepCount() >= kMaxSteps) return false;
    // Unlike the other inserts, this adds a default-constructed ListStep, not DefaultListStep().
    steps_.emplace_back();
    return true;
}

int ListTable::addDefaultSteps(int count) {
    // Limited by the free room and by a non-negative count. With 995 steps and a count of 10,
    // clamp(5, 0, 10) adds 5. A negative count adds 0.
    const int added = std::clamp(kMaxSteps - stepCount(), 0, std::max(count, 0));
    steps_.insert(steps_.end(), static_cast<std::size_t>(added), DefaultListStep());
    return added;
}

void ListTable::copySteps(int first, int last, int destination) {
    // The block is copied out first, so the insert reads the steps as they were and does not read
    // through iterators into the vector it is growing. first, last and destination are indexes
    // that are not checked here.
    const std::vector<ListStep> block(steps_.begin() + first, steps_.begin() + last + 1);
    steps_.insert(steps_.begin() + destination, block.begin(), block.end());
}

PickEffect ListTable::pick(int row, ListColumn column, std::string_view text) {
    ListStep& s = step(row);
    const bool monitor = column == ListColumn::Monitor1 || column == ListColumn::Monitor2;
    // REL and ABS are handled before the unchanged-text test, so picking REL again still reopens
    // the nominal panel.
    if (monitor && (text == "REL" || text == "ABS")) {
        s.setCellText(column, text);
        return PickEffect::OpenNominal;
    }
    // For every other pick, the same text changes nothing and reports None.
    if (s.cellText(column) == text) return PickEffect::None;
    s.setCellText(column, text);
    switch (column) {
        case ListColumn::Function: {
            // The function is read from the new text before the step is replaced by defaults, then
            // restored. The primary unit then follows the new family.
            const measure::Function function = s.function();
            const ListStep fresh = DefaultListStep();
            s = fresh;
            s.setFunction(function);
            // For Function::None the picked text is written back so the cell still shows what was
            // chosen.
            if (function == measure::Function::None) s.setCellText(ListColumn::Function, text);
            s.setUnit(ListColumn::PrimaryUnit, defaultPrimaryUnit(s));
            break;
        }
        case ListColumn::FreqType:
            // The value restarts at 10.00 Hz or 1.000 kHz by the new unit. For any other unit it
            // is cleared.
            s.setNumber(ListColumn::FreqValue,
                        s.freqUnit() == FreqUnit::Hz    ? std::optional(FixedNumber{10.0, 2})
                        : s.freqUnit() == FreqUnit::KHz ? std::optional(FixedNumber{1.0, 3})
                                                        : std::nullopt);
            break;
        case ListColumn::LevelType:
            // The level restarts at 0.01 V or 0.1 mA, each with 2 decimals. Any other kind clears
            // it.
            s.setNumber(ListColumn::LevelValue,
                        s.levelKind() == LevelKind::Volt       ? std::optional(FixedNumber{0.01, 2})
                        : s.levelKind() == LevelKind::MilliAmp ? std::optional(FixedNumber{0.1, 2})
                                                               : std::nullopt);
            break;
        case ListColumn::LimitType:
            // Clearing comes before the defaults, so the new units and zero limits survive. Any
            // type but Off also gets SEQ mode.
            s.clearCells(ListColumn::LimitMode, ListColumn::SecondUpper);
            if (s.limitType() != LimitType::Off) s.setLimitMode(LimitMode::Seq);
            applyLimitDefaults(s);
            break;
        case ListColumn::LimitMode:
            // A mode pick clears the cells from PrimaryStd through SecondUnit and then writes the
            // units and zero limits again.
            s.clearCells(ListColumn::PrimaryStd, ListColumn::SecondUnit);
            applyLimitDefaults(s);
            break;
        case ListColumn::Monitor1:
        case ListColumn::Monitor2:
            // Picking a monitor other than REL or ABS zeroes the stored nominal and returns
            // CloseNominal instead of Applied.
            s.nominalTimes10k = 0;
            return PickEffect::CloseNominal;
        default:
            break;
    }
    return PickEffect::Applied;
}

// The Step and STD columns are never editable. Primary limit cells need any limit type but Off.
// Second limit cells need Second or Both. The monitor columns are locked for Dcr.
bool IsEditable(const ListStep& step, ListColumn column) {
    switch (column) {
        case ListColumn::Step:
        case ListColumn::PrimaryStd:
        case ListColumn::SecondStd:
            return false;
        case ListColumn::LimitMode:
        case ListColumn::PrimaryUnit:
        case ListColumn::PrimaryLower:
        case ListColumn::PrimaryUpper:
            return step.limitType() != LimitType::Off;
        case ListColumn::SecondUnit:
        case ListColumn::SecondLower:
        case ListColumn::SecondUpper:
            return step.limitType() != LimitType::Off && step.limitType() != LimitType::Primary;
        case ListColumn::Monitor1:
        case ListColumn::Monitor2:
            return step.function() != measure::Function::Dcr;
        default:
            return true;
    }
}

bool IsDropDownColumn(ListColumn column) {
    switch (column) {
        case ListColumn::Function:
        case ListColumn::FreqType:
        case ListColumn::LevelType:
        case ListColumn::LimitType:
        case ListColumn::LimitMode:
        case ListColumn::PrimaryUnit:
        case ListColumn::SecondUnit:
        case ListColumn::Monitor1:
        case ListColumn::Monitor2:
            return true;
        default:
            return false;
    }
}

std::vector<std::string> DropDownItems(const ListStep& step, ListColumn column) {
    std::vector<std::string> items;
    switch (column) {
        case ListColumn::Function:
            for (const measure::MeasFunctionInfo& f : measure::MeasFunctions())
                items.push_back(copyOf(f.name));
            break;
        case ListColumn::FreqType:
            items = {"Freq(kHz)"};
            break;
        case ListColumn::LevelType:
            items = {"Level(V)", "Level(mA)"};
            break;
        case ListColumn::LimitType:
            items = {"Primary"};
            // Dcr offers only Primary and OFF.
            if (step.function() != measure::Function::Dcr)
                items.insert(items.end(), {"Second", "Both"});
            items.push_back("OFF");
            break;
        case ListColumn::LimitMode:
            items = {"SEQ"};
            break;
        case ListColumn::PrimaryUnit:
            for (LimitUnit unit : FamilyUnits(step.family()))
                items.push_back(copyOf(LimitUnitText(unit)));
            break;
        case ListColumn::SecondUnit: {
            // A resistive secondary lists every resistance unit. Any other secondary lists its one
            // default unit, which may be LimitUnit::Empty's text.
            const LimitUnit unit = defaultSecondUnit(step);
            if (unit == LimitUnit::Ohm) {
                for (LimitUnit u : FamilyUnits(measure::FunctionFamily::Resistance)) {
                    items.push_back(copyOf(LimitUnitText(u)));
                }
            } else {
                items.push_back(copyOf(LimitUnitText(unit)));
            }
            break;
        }
        case ListColumn::Monitor1:
        case ListColumn::Monitor2:
            for (const measure::MonitorParamInfo& m : measure::MonitorParams())
                items.push_back(copyOf(m.name));
            break;
        default:
            break;
    }
    return items;
}

int FloatFormatDecimals(ListColumn column, double value) {
    switch (column) {
        case ListColumn::FreqValue:
            // Frequency bands: 5.5 gives 3 decimals, 50 gives 2 and 500 gives 1. Negative values
            // and values of 1000 or more give -1, so the format is left as it is.
            return value < 0.0      ? -1
                   : value < 10.0   ? 3
                   : value < 100.0  ? 2
                   : value < 1000.0 ? 1
                                    : -1;
        case ListColumn::LevelValue:
            return 2;
        case ListColumn::PrimaryStd:
        case ListColumn::SecondStd:
            // STD keeps its format for negative values, while the limit columns below take the
            // magnitude rule for any sign.
            return value < 0.0 ? -1 : decimalsByMagnitude(value);
        case ListColumn::PrimaryLower:
        case ListColumn::PrimaryUpper:
        case ListColumn::SecondLower:
        case ListColumn::SecondUpper:
            return decimalsByMagnitude(value);
        default:
            return -1;
    }
}

CopyCheck CheckCopy(long long start, long long end, long long destination, int stepCount) {
    // The checks run in order and the first refusal wins. An end before the start is reported
    // against the start. The parameters are long long, so typed numbers beyond int still compare
    // correctly.
    if (start < 1 || start > stepCount || end < start) {
        return {"Illegal start step number !", CopyField::Start};
    }
    if (end < 1 || end > stepCount) return {"Illegal end step number !", CopyField::End};
    if (destination < 1 || destination > stepCount) {
        return {"Illegal destination step number!", CopyField::Destination};
    }
    // The capacity check names no field. With 995 steps, copying steps 1 to 10 gives 995 + 10 =
    // 1005 > 1000 and is refused.
    if (stepCount + (end - start + 1) > kMaxSteps) return {"1 < Step <= 1000 !", CopyField::None};
    return {};
}

std::string NominalEditText(const ListStep& step) {
    // The stored nominal is scaled back by 0.0001 and formatted as a main reading; spaces are
    // removed for the edit.
    std::string text = measure::FormatReading(step.nominalTimes10k * 0.0001, measure::kMainDigits);
    std::erase(text, ' ');
    return text;
}

NominalCheck CheckNominal(std::string_view text, measure::FunctionFamily family, int unitIndex) {
    const std::span<const LimitUnit> units = FamilyUnits(family);
    // A unit index outside the family's list gives an empty unit word in the warning.
    const std::string unit = unitIndex >= 0 && unitIndex < static_cast<int>(units.size())
                                 ? copyOf(LimitUnitText(units[static_cast<std::size_t>(unitIndex)]))
                                 : std::string();
    // Index 3 outside the resistance family narrows the range to a closed ±100 for capacitance and
    // ±10 for the rest. Every other case uses an open ±1000.
    const bool fourthUnit = unitIndex == 3 && family != measure::FunctionFamily::Resistance;
    const double bound = !fourthUnit                                      ? 1000.0
                         : family == measure::FunctionFamily::Capacitance ? 100.0
                                                                          : 10.0;

    // Empty text is checked as 10. Unreadable text fails with the same range warning.
    const std::optional<FixedNumber> number = ReadFixedNumber(text.empty() ? "10.0000" : text);
    const double v = number ? number->value : 0.0;
    const bool inRange = fourthUnit ? (-bound <= v && v <= bound) : (-bound < v && v < bound);
    if (!number || !inRange) {
        const std::string lower =
            fourthUnit ? (bound == 100.0 ? ",  -100 " : ",  -10 ") : ", -1000 ";
        const std::string upper = fourthUnit ? (bound == 100.0 ? "100 " : "10 ") : "1000 ";
        return {false,
                " ''Nominal'' over  range! " + lower + unit + " < " + " Nominal  < " + upper +
                    unit + " !",
                {}};
    }
    // Decimals follow the magnitude: 2.5 is rewritten with 5 decimals, -42 with 4 and 100 with 3.
    const int decimals = v >= 0.0 ? (v < 10.0     ? 5
                                     : v < 100.0  ? 4
                                     : v < 1000.0 ? 3
                                                  : -1)
                                  : (v > -10.0     ? 5
                                     : v > -100.0  ? 4
                                     : v > -1000.0 ? 3
                                                   : -1);
    return {true, {}, decimals < 0 ? copyOf(text) : FixedText({v, decimals})};
}

int NominalTimes10k(std::string_view text) {
    const std::optional<FixedNumber> number = ReadFixedNumber(text);
    if (!number) return 0;
    // For example, "1.23456" scales to 12345.6 and stores 12346.
    const double scaled = std::round(number->value * 10000.0);  // half away from zero
    // The comparison is negated so that a NaN, which fails both tests, also returns 0.
    if (!(scaled >= std::numeric_limits<int>::min() && scaled <= std::numeric_limits<int>::max())) {
        return 0;
    }
    return static_cast<int>(scaled);
}

}  // namespace kvx::list
