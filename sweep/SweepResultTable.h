#pragma once

#include "sweep/SweepSetup.h"

#include <QAbstractTableModel>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kvx::sweep {

// Columns of the result table.
enum ResultColumn : int {
    kStepColumn = 0,
    kFunctionColumn,
    kFrequencyColumn,
    kLevelColumn,
    kPrimaryColumn,
    kSecondColumn,
    kMonitor1Column,
    kMonitor2Column,
    kResultColumns
};

// The four readings of a run (primary, second, Mon1, Mon2) as displayed,
// kept when the run ends so the other run of a comparison can be redrawn.
struct StoredRun {
    std::array<std::vector<std::string>, 4> readings;  // [reading][point - 1]

    void clear();
    // Empty for points the run never reached.
    std::string reading(int kind, int point) const;
};

// A point's measured pair at the precision the instrument answered it; the
// display texts of its cells may round it further.
struct MeasuredPair {
    std::optional<double> primary;
    std::optional<double> secondary;
};

// SweepResultGrid's content: the schedule of the applied setup, the readings
// of up to two runs (rows N+1..2N for the second), and the stored runs.
// Rows are 0-based here; points and runs (slots 1 and 2) count from 1.
class SweepResultTable final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit SweepResultTable(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int dataRows() const { return static_cast<int>(rows_.size()); }
    const std::string& cell(int row, int column) const;
    std::string header(int column) const;
    // True when every cell of `row` from `first` to `last` column is empty.
    bool cellsEmpty(int row, int first, int last) const;
    bool cellsFilled(int row, int first, int last) const;

    // The setup the table was built from; none before the first "Ok" and
    // after "Remove All" (a run then has nothing to measure).
    const std::optional<SweepSetup>& applied() const { return applied_; }
    int pointCount() const { return pointCount_; }
    int rowOf(int point, int slot) const { return (slot == 2 ? pointCount_ : 0) + point - 1; }

    // Where the run engine writes a reading (columns 4 to 7) of a point.
    void setReading(int point, int slot, int column, const std::string& text);
    void setCell(int row, int column, const std::string& text);
    // The numbers behind a point's primary and secondary cells; emptied with
    // its readings.
    void setMeasuredPair(int point, int slot, const MeasuredPair& pair);
    const MeasuredPair& measuredPair(int row) const;
    // Empties the readings (columns 4 to 7) of a slot's rows.
    void clearReadings(int slot);
    // The run sets the point of this row: the view selects and shows it.
    void showRow(int row) { emit rowShown(row); }

    // Discards everything and writes the schedule of `setup`: N rows with
    // point number, function, frequency and level; headers after the level
    // type and the monitors.
    void applySchedule(const SweepSetup& setup);
    // "Remove All": one empty row, no stored runs, no applied setup.
    void removeAll();

    // Rows N+1..2N repeat the schedule for the second run of a comparison.
    bool secondBlockMade() const { return secondBlockMade_; }
    void makeSecondBlock();
    // Back to N rows (comparison switched off).
    void dropSecondBlock();
    // The block is built again by the next run that needs it.
    void forgetSecondBlock() { secondBlockMade_ = false; }

    StoredRun& storedRun(int slot) { return stored_[slot == 2 ? 1 : 0]; }
    const StoredRun& storedRun(int slot) const { return stored_[slot == 2 ? 1 : 0]; }
    // Copies the readings of a slot's rows into its stored run.
    void storeRunCopy(int slot);

    // A run is measuring: the view marks the selection red instead of aqua.
    bool running() const { return running_; }
    void setRunning(bool running);

  signals:
    void runningChanged(bool running);
    void rowShown(int row);

  private:
    using Row = std::array<std::string, kResultColumns>;

    std::vector<Row> rows_{Row{}};
    std::vector<MeasuredPair> measured_{MeasuredPair{}};  // one per row
    std::string levelHeader_ = "Level(V)";
    std::string monitor1Header_ = "Monitor(1)_OFF";
    std::string monitor2Header_ = "Monitor(2)_OFF";
    std::optional<SweepSetup> applied_;
    int pointCount_ = 1;
    bool secondBlockMade_ = false;
    std::array<StoredRun, 2> stored_;
    bool running_ = false;
};

}  // namespace kvx::sweep
