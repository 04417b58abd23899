#pragma once

// Sweep result files as the program writes them: the result table filled
// the way the sweep run fills it (the simulated part's values in the answer
// form, scaled and given their unit), then written by the sweep's own writer.
#include "measure/NumberText.h"
#include "measure/Units.h"
#include "sim/DeviceUnderTest.h"
#include "sim/Measurement.h"
#include "sim/ValueText.h"
#include "sweep/SweepResultFile.h"
#include "sweep/SweepResultTable.h"

#include <charconv>
#include <string>

namespace kvx::test {

inline std::string CellText(double value, measure::UnitFamily family, measure::UnitSlot slot) {
    const bool monitor = slot == measure::UnitSlot::Monitor;
    const std::optional<std::string> display = measure::ScaleReading(
        sim::ValueText(value, 5), monitor ? measure::kMonitorDigits : measure::kMainDigits);
    return measure::ResolveUnit(family, *display, slot).StoredText();
}

// The point's frequency in Hz as its cell states it.
inline double CellFrequencyHz(const sweep::SweepResultTable& table, int row) {
    double kHz = 0.0;
    const std::string& text = table.cell(row, sweep::kFrequencyColumn);
    std::from_chars(text.data(), text.data() + text.size(), kHz);
    return kHz * 1000.0;
}

// Fills the readings of `slot` with the part's values (monitors too).
inline void MeasureRun(sweep::SweepResultTable& table, const sim::DeviceUnderTest& device,
                       int slot) {
    const sweep::SweepSetup& setup = *table.applied();
    for (int point = 1; point <= table.pointCount(); ++point) {
        sim::Sample sample;
        sample.frequencyHz = CellFrequencyHz(table, table.rowOf(point, slot));
        sample.impedance = device.impedance(sample.frequencyHz);
        sample.dcResistance = device.dcResistance();
        const measure::Function function = setup.function;
        const auto put = [&](int column, double value, measure::UnitFamily family,
                             measure::UnitSlot unitSlot) {
            table.setReading(point, slot, column, CellText(value, family, unitSlot));
        };
        put(sweep::kPrimaryColumn, sim::PrimaryOf(function, sample),
            measure::PrimaryUnitFamily(function), measure::UnitSlot::Main);
        if (function != measure::Function::Dcr) {
            put(sweep::kSecondColumn, sim::SecondaryOf(function, sample),
                measure::SecondaryUnitFamily(function), measure::UnitSlot::Main);
        }
        for (const auto& [column, monitor] : {std::pair{sweep::kMonitor1Column, setup.monitor1},
                                              std::pair{sweep::kMonitor2Column, setup.monitor2}}) {
            if (monitor == measure::kMonitorOff || function == measure::Function::Dcr) continue;
            put(column, sim::MonitorOf(monitor, function, 0.0, sample),
                measure::MonitorUnitFamily(monitor, function), measure::UnitSlot::Monitor);
        }
    }
}

inline std::string FileBytes(const sweep::SweepResultTable& table) {
    return sweep::SweepResultFileBytes(table,
                                       {"2024/03/01", "14:05:09", "/r/a_SweepGraphResult.txt", ""});
}

}  // namespace kvx::test
