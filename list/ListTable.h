#pragma once

#include "list/ListStep.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvx::list {

constexpr int kMaxSteps = 1000;

// What a pick in a drop-down cell asks of the tab besides the new cells.
enum class PickEffect {
    None,          // the cell already held the picked text
    Applied,       // the cell and its dependent columns changed
    OpenNominal,   // "REL" or "ABS": open the nominal panel for the row
    CloseNominal,  // another monitor: the nominal panel closes, the nominal is 0
};

// The list setup table: 1 to 1000 steps, rows counted from 0 (texts show
// them from 1). Every operation keeps at least one step, and each step's
// nominal moves with it.
class ListTable {
  public:
    ListTable() : steps_{DefaultListStep()} {}

    int stepCount() const { return static_cast<int>(steps_.size()); }
    const ListStep& step(int row) const { return steps_[static_cast<std::size_t>(row)]; }
    ListStep& step(int row) { return steps_[static_cast<std::size_t>(row)]; }
    const std::vector<ListStep>& steps() const { return steps_; }

    // The cell's text; the step column shows the row number from 1. Empty
    // outside the table.
    std::string cellText(ListColumn column, int row) const;

    // "New": one default step, from no file.
    void reset();
    // Takes these steps (1 to 1000) as the table.
    void replace(std::vector<ListStep> steps);

    // A default step in front of `row`; false when the table is full.
    bool insertDefaultStep(int row);
    // Deletes the step; the only step becomes the default step instead.
    void removeStep(int row);
    // An empty step at the end; false when the table is full.
    bool appendEmptyStep();
    // Appends up to `count` default steps, stopping at 1000; how many were added.
    int addDefaultSteps(int count);
    // A copy of steps first..last (as they are before) in front of `destination`.
    // The caller has checked the numbers (CheckCopy).
    void copySteps(int first, int last, int destination);

    // Applies a pick of `text` in a drop-down cell with its dependent columns.
    PickEffect pick(int row, ListColumn column, std::string_view text);

    // The list file the table was last read from or written to; empty for
    // a table of no file. Edits keep it.
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string path) { fileName_ = std::move(path); }

  private:
    std::vector<ListStep> steps_;
    std::string fileName_;
};

// Whether a cell of the step may be edited.
bool IsEditable(const ListStep& step, ListColumn column);
// True for the columns edited by a drop-down list.
bool IsDropDownColumn(ListColumn column);
// The items of a cell's drop-down list, empty for other columns.
std::vector<std::string> DropDownItems(const ListStep& step, ListColumn column);
// Decimals of a number column's float format for a value: the frequency by
// its band, the level always 2, limits and STD by magnitude; -1 where the
// column keeps its current format.
int FloatFormatDecimals(ListColumn column, double value);

// Copy panel numbers, checked in order; each refusal names its warning and
// the edit that takes the focus.
enum class CopyField { None, Start, End, Destination };
struct CopyCheck {
    std::string warning;  // empty when the copy may go ahead
    CopyField focus = CopyField::None;
};
CopyCheck CheckCopy(long long start, long long end, long long destination, int stepCount);

// The nominal panel: the edit's text for a step ("Get"), the range check of
// a typed text for the family and unit index, and the nominal it stores ("Set").
std::string NominalEditText(const ListStep& step);
struct NominalCheck {
    bool accepted = false;
    std::string warning;    // when refused
    std::string rewritten;  // the edit's text when accepted
};
NominalCheck CheckNominal(std::string_view text, measure::FunctionFamily family, int unitIndex);
// value x 10000 rounded half away from zero; 0 for no number or beyond 32 bits.
int NominalTimes10k(std::string_view text);

}  // namespace kvx::list
