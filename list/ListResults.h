#pragma once

#include "list/ListJudgement.h"

#include <QAbstractTableModel>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::list {

// A short text kept in place: result rows hold readings without a heap
// block each. The longest reading text ("-1.234568E+007  ohm", 19
// characters) fits.
template <std::size_t Capacity>
class InlineText {
  public:
    InlineText() = default;
    explicit InlineText(std::string_view text) { assign(text); }
    void assign(std::string_view text) {
        size_ = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
        std::copy_n(text.data(), size_, chars_.data());
    }
    std::string_view view() const { return {chars_.data(), size_}; }
    bool empty() const { return size_ == 0; }

  private:
    std::array<char, Capacity> chars_{};
    std::uint8_t size_ = 0;
};

// The twelve columns of the result grid.
enum class ResultColumn : int {
    Loop = 0,
    Step,
    Function,
    Monitor1,
    Monitor2,
    FreqValue,
    LevelValue,
    Primary,
    Second,
    MonitorValue1,
    MonitorValue2,
    Verdict,
};
constexpr int kResultColumnCount = 12;
// Headings and widths of the grid's columns.
std::string_view ResultHeading(int column);
int ResultColumnWidth(int column);

// One measured step, compact: names by their numbers in the shared
// vocabulary, readings as short texts in place.
struct ListResultRow {
    std::int32_t loop = 0;  // 0: empty row
    std::int16_t step = 0;
    measure::Function function = measure::Function::None;
    std::int8_t monitor1 = -1;
    std::int8_t monitor2 = -1;  // MonitorParam number, -1 none
    bool frequencyInHertz = false;
    bool levelInMilliAmp = false;
    StepVerdict verdict;
    InlineText<11> frequency;                // the cell text: "1.000"
    InlineText<9> level;                     // "1.00"
    std::array<InlineText<19>, 4> readings;  // primary, secondary, monitor 1, monitor 2

    // The text of a grid column; empty for what the row does not hold.
    std::string cellText(int column) const;
};

// The result grid ListMeasGrid as a table model: one row per measured step
// (grid row r is model row r - 1), at least one row (empty after clearing).
// A run adds a row with one insertion and changes it with one dataChanged.
class ListResultModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Column 11's colour, a VerdictColour as int; the view paints it.
    static constexpr int kVerdictColourRole = Qt::UserRole + 1;

    explicit ListResultModel(QObject* parent = nullptr);

    const std::vector<ListResultRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // One empty row, as "Start" of a fresh run and "Remove All" leave it.
    void clear();
    // Grows or shrinks to `count` rows (at least one); new rows are empty.
    void setRowCount(int count);
    // The row of the step now measured, the last one: rows beyond it go, a
    // new row comes with one insertion, an existing one changes with one
    // dataChanged. Its readings and verdict start empty.
    void startRow(int row, const ListResultRow& settings);
    // Columns 7 to 11 of a row at once.
    void setReadings(int row, const std::array<std::string, 4>& readings, StepVerdict verdict);

  private:
    std::vector<ListResultRow> rows_;
};

}  // namespace kvx::list
