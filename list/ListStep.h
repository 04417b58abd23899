#pragma once

#include <array>
#include <string>
#include <vector>

namespace kvx::list {

// One row of the list setup grid: the eighteen cell texts by grid column
// (column 0 is the step number) plus the nominal value beside the grid.
struct ListStep {
    static constexpr int kColumns = 18;

    std::array<std::string, kColumns> cells;
    int nominalTimes10k = 0;  // nominal x 10000; 0 also means "not set"
    int nominalUnitIndex = 0;
};

// The step every new table starts with.
inline ListStep DefaultListStep(int stepNumber) {
    ListStep step;
    step.cells = {std::to_string(stepNumber),
                  "Cs-Rs",
                  "Freq(kHz)",
                  "1.000",
                  "Level(V)",
                  "1.00",
                  "Primary",
                  "SEQ",
                  "",
                  "pF",
                  "0.00000",
                  "0.00000",
                  "",
                  "",
                  "",
                  "",
                  "OFF",
                  "OFF"};
    return step;
}

// The list setup table: 1 to 1000 steps, rows numbered from 1.
struct ListTable {
    std::vector<ListStep> steps{DefaultListStep(1)};

    // The text of a cell, empty outside the table.
    std::string cell(int row, int column) const {
        if (row < 1 || row > static_cast<int>(steps.size()) || column < 0 ||
            column >= ListStep::kColumns) {
            return {};
        }
        return steps[static_cast<std::size_t>(row - 1)].cells[static_cast<std::size_t>(column)];
    }
};

}  // namespace kvx::list
