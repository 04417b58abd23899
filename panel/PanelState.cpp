/*
 * Reads and writes one entry of the comparator limit tables, choosing the arrays by mode and side
 * and the row by bin number.
 */
#include "panel/PanelState.h"

namespace kvx::panel {

ComparatorLimits::Entry ComparatorLimits::get(measure::CompMode mode, int bin, bool upper) const {
    // Bins 1..10 map to rows 0..9, so the 2nd row, bin 10, is row 9.
    const std::size_t row = static_cast<std::size_t>(bin - 1);
    switch (mode) {
        case measure::CompMode::Percent:
            // PER keeps no unit array: get reports unit 1, and set below drops entry.unit.
            return {(upper ? perUpperValue : perLowerValue)[row], 1};
        case measure::CompMode::Sequential:
            return {(upper ? seqUpperValue : seqLowerValue)[row],
                    (upper ? seqUpperUnit : seqLowerUnit)[row]};
        case measure::CompMode::Absolute:
            // Absolute leaves the switch for the shared return that reads the ABS tables.
            break;
    }
    return {(upper ? absUpperValue : absLowerValue)[row],
            (upper ? absUpperUnit : absLowerUnit)[row]};
}

void ComparatorLimits::set(measure::CompMode mode, int bin, bool upper, Entry entry) {
    const std::size_t row = static_cast<std::size_t>(bin - 1);
    switch (mode) {
        case measure::CompMode::Percent:
            (upper ? perUpperValue : perLowerValue)[row] = entry.value;
            return;
        case measure::CompMode::Sequential:
            (upper ? seqUpperValue : seqLowerValue)[row] = entry.value;
            (upper ? seqUpperUnit : seqLowerUnit)[row] = entry.unit;
            return;
        case measure::CompMode::Absolute:
            (upper ? absUpperValue : absLowerValue)[row] = entry.value;
            (upper ? absUpperUnit : absLowerUnit)[row] = entry.unit;
            return;
    }
}

}  // namespace kvx::panel
