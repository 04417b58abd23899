/*
 * Implements the sweep result table as a Qt table model over rows of strings. applySchedule fills
 * N rows from the setup's schedule. The run writes readings through setReading and
 * setMeasuredPair, which address rows through rowOf, so slot 2 lands in rows N to 2N-1 once
 * makeSecondBlock has created them. storeRunCopy copies a slot's reading columns into its
 * StoredRun. Every member that resizes rows_ also resizes measured_ to the same length, and
 * out-of-range rows or columns yield empty values or no change.
 */
#include "sweep/SweepResultTable.h"

#include <algorithm>

namespace kvx::sweep {

namespace {
// Shared empty objects, so that cell and measuredPair can return a reference even for an
// out-of-range row.
const std::string kEmpty;
const MeasuredPair kNoPair;
}  // namespace

void StoredRun::clear() {
    for (auto& list : readings) list.clear();
}

// `kind` 0 to 3 selects primary, second, Mon1 or Mon2; `point` counts from 1, so point 1 is
// list[0]. Anything out of range gives an empty string.
std::string StoredRun::reading(int kind, int point) const {
    if (kind < 0 || kind > 3) return {};
    const auto& list = readings[static_cast<std::size_t>(kind)];
    if (point < 1 || point > static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(point - 1)];
}

SweepResultTable::SweepResultTable(QObject* parent) : QAbstractTableModel(parent) {}

// The table is flat: a valid parent would mean a child level, which has no rows.
int SweepResultTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataRows();
}

int SweepResultTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kResultColumns;
}

QVariant SweepResultTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return QString::fromStdString(cell(index.row(), index.column()));
}

QVariant SweepResultTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // The vertical header numbers the rows from 1.
    if (orientation == Qt::Vertical) return section + 1;
    return QString::fromStdString(header(section));
}

const std::string& SweepResultTable::cell(int row, int column) const {
    if (row < 0 || row >= dataRows() || column < 0 || column >= kResultColumns) return kEmpty;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::string SweepResultTable::header(int column) const {
    switch (column) {
        case kStepColumn:
            return "Step";
        case kFunctionColumn:
            return "Function";
        case kFrequencyColumn:
            return "Freq(kHz)";
        case kLevelColumn:
            return levelHeader_;
        case kPrimaryColumn:
            return "Primary";
        case kSecondColumn:
            return "Second";
        case kMonitor1Column:
            return monitor1Header_;
        case kMonitor2Column:
            return monitor2Header_;
        default:
            return {};
    }
}

// The row is not range-checked here, but cell returns the empty string for a missing row, so an
// out-of-range row counts as empty. cellsFilled instead returns false for such a row.
bool SweepResultTable::cellsEmpty(int row, int first, int last) const {
    for (int column = first; column <= last; ++column) {
        if (!cell(row, column).empty()) return false;
    }
    return true;
}

bool SweepResultTable::cellsFilled(int row, int first, int last) const {
    if (row < 0 || row >= dataRows()) return false;
    for (int column = first; column <= last; ++column) {
        if (cell(row, column).empty()) return false;
    }
    return true;
}

void SweepResultTable::setCell(int row, int column, const std::string& text) {
    if (row < 0 || row >= dataRows() || column < 0 || column >= kResultColumns) return;
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    const QModelIndex changed = index(row, column);
    // Views are told about this single cell only.
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

// Only the reading columns (Primary to Monitor2) are accepted. A point with no row falls out
// through setCell's bounds check.
void SweepResultTable::setReading(int point, int slot, int column, const std::string& text) {
    if (column < kPrimaryColumn || column > kMonitor2Column) return;
    setCell(rowOf(point, slot), column, text);
}

void SweepResultTable::setMeasuredPair(int point, int slot, const MeasuredPair& pair) {
    const int row = rowOf(point, slot);
    if (row < 0 || row >= dataRows()) return;
    measured_[static_cast<std::size_t>(row)] = pair;
}

const MeasuredPair& SweepResultTable::measuredPair(int row) const {
    if (row < 0 || row >= dataRows()) return kNoPair;
    return measured_[static_cast<std::size_t>(row)];
}

// Slot 2 covers rows N to the end, and any other slot covers rows 0 to N-1, capped at dataRows.
// With N=5 and 10 rows, slot 1 clears rows 0 to 4 and slot 2 clears rows 5 to 9. With only 5 rows,
// slot 2 has first=last=5 and returns without a signal.
void SweepResultTable::clearReadings(int slot) {
    const int first = slot == 2 ? pointCount_ : 0;
    const int last = std::min(slot == 2 ? dataRows() : pointCount_, dataRows());
    if (first >= last) return;
    for (int row = first; row < last; ++row) {
        Row& cells = rows_[static_cast<std::size_t>(row)];
        for (int column = kPrimaryColumn; column <= kMonitor2Column; ++column) {
            cells[static_cast<std::size_t>(column)].clear();
        }
        measured_[static_cast<std::size_t>(row)] = {};
    }
    emit dataChanged(index(first, kPrimaryColumn), index(last - 1, kMonitor2Column),
                     {Qt::DisplayRole});
}

void SweepResultTable::applySchedule(const SweepSetup& setup) {
    // The row count changes, so this is a full model reset. The stored runs are cleared because
    // their points belong to the old schedule.
    beginResetModel();
    for (StoredRun& run : stored_) run.clear();
    applied_ = setup;
    pointCount_ = setup.pointCount;
    levelHeader_ = std::string(LevelTypeText(setup.levelType));
    monitor1Header_ = "Monitor(1)_" + std::string(measure::MonitorName(setup.monitor1));
    monitor2Header_ = "Monitor(2)_" + std::string(measure::MonitorName(setup.monitor2));
    const std::string function(measure::FunctionName(setup.function));
    const std::vector<SweepPoint> points = SweepSchedule(setup);
    rows_.assign(points.size(), Row{});
    measured_.assign(points.size(), MeasuredPair{});
    for (std::size_t i = 0; i < points.size(); ++i) {
        Row& row = rows_[i];
        // Step numbers are 1-based text.
        row[kStepColumn] = std::to_string(i + 1);
        row[kFunctionColumn] = function;
        row[kFrequencyColumn] = points[i].frequency;
        row[kLevelColumn] = points[i].level;
    }
    // No second block exists after this, since rows_ now holds just the new N rows.
    secondBlockMade_ = false;
    endResetModel();
}

void SweepResultTable::removeAll() {
    beginResetModel();
    for (StoredRun& run : stored_) run.clear();
    // pointCount_ and the three headers keep their last values.
    rows_.assign(1, Row{});
    measured_.assign(1, MeasuredPair{});
    applied_.reset();
    secondBlockMade_ = false;
    endResetModel();
}

void SweepResultTable::makeSecondBlock() {
    // Requires at least N rows. The table is cut back to N rows, then row N+p-1 gets step N+p and
    // row p-1's function, frequency and level. With N=3, steps 4, 5 and 6 are added, repeating
    // rows 1 to 3.
    if (secondBlockMade_ || dataRows() < pointCount_) return;
    secondBlockMade_ = true;
    beginInsertRows({}, pointCount_, 2 * pointCount_ - 1);
    rows_.resize(static_cast<std::size_t>(pointCount_));
    for (int point = 1; point <= pointCount_; ++point) {
        Row row{};
        const Row& first = rows_[static_cast<std::size_t>(point - 1)];
        row[kStepColumn] = std::to_string(pointCount_ + point);
        for (int column = kFunctionColumn; column <= kLevelColumn; ++column) {
            row[static_cast<std::size_t>(column)] = first[static_cast<std::size_t>(column)];
        }
        rows_.push_back(row);
    }
    measured_.resize(rows_.size());
    endInsertRows();
}

void SweepResultTable::dropSecondBlock() {
    // The flag is cleared even when there are no extra rows left to remove.
    if (!secondBlockMade_) return;
    secondBlockMade_ = false;
    if (dataRows() <= pointCount_) return;
    beginRemoveRows({}, pointCount_, dataRows() - 1);
    rows_.resize(static_cast<std::size_t>(pointCount_));
    measured_.resize(rows_.size());
    endRemoveRows();
}

void SweepResultTable::storeRunCopy(int slot) {
    StoredRun& run = storedRun(slot);
    run.clear();
    // Slot 2 reads rows N to the end, and other slots read rows 0 to min(N, rows)-1. Each row adds
    // one entry per reading kind, empty ones included, so entry index is point-1 as
    // StoredRun::reading expects.
    const int first = slot == 2 ? pointCount_ : 0;
    const int last = slot == 2 ? dataRows() : std::min(pointCount_, dataRows());
    for (int kind = 0; kind < 4; ++kind) {
        auto& list = run.readings[static_cast<std::size_t>(kind)];
        for (int row = first; row < last; ++row) list.push_back(cell(row, kPrimaryColumn + kind));
    }
}

void SweepResultTable::setRunning(bool running) {
    // The signal fires only on a real change.
    if (running_ == running) return;
    running_ = running;
    emit runningChanged(running);
}

}  // namespace kvx::sweep
