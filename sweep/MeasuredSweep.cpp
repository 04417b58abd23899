#include "sweep/MeasuredSweep.h"

#include <charconv>
#include <string>

namespace kvx::sweep {

namespace {

// A cell's decimal text times 10^exponent, read as the decimal it is written
// as (so "23.11" kHz is exactly 23110 Hz); 0 for a text that is no number.
double CellValue(const std::string& text, int exponent) {
    const std::string scaled = text + "e" + std::to_string(exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(scaled.data(), scaled.data() + scaled.size(), value);
    return error == std::errc{} && end == scaled.data() + scaled.size() ? value : 0.0;
}

analysis::SweepVariable VariableOf(SweepType type) {
    switch (type) {
        case SweepType::Frequency:
            break;
        case SweepType::VoltageLevel:
            return analysis::SweepVariable::VoltageLevel;
        case SweepType::CurrentLevel:
            return analysis::SweepVariable::CurrentLevel;
    }
    return analysis::SweepVariable::Frequency;
}

}  // namespace

analysis::Sweep MeasuredSweep(const SweepResultTable& table, int slot) {
    analysis::Sweep sweep;
    const std::optional<SweepSetup>& setup = table.applied();
    if (!setup) return sweep;
    sweep.function = setup->function;
    sweep.variable = VariableOf(setup->type);
    for (int point = 1; point <= table.pointCount(); ++point) {
        const int row = table.rowOf(point, slot);
        if (row >= table.dataRows()) break;  // no second block
        const MeasuredPair& pair = table.measuredPair(row);
        sweep.points.push_back({CellValue(table.cell(row, kFrequencyColumn), 3),
                                CellValue(table.cell(row, kLevelColumn), 0), pair.primary,
                                pair.secondary});
    }
    return sweep;
}

}  // namespace kvx::sweep
