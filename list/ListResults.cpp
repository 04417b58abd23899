/*
 * Holds the measured list results as a Qt table model, one ListResultRow per grid row, which
 * cellText formats into column text. The model keeps at least one row. During a run, startRow
 * fills a row's settings and clears its readings, then setReadings stores the readings and the
 * verdict. The verdict column also answers a colour role and a tooltip, both derived from the
 * stored StepVerdict.
 */
#include "list/ListResults.h"

#include "measure/Vocabulary.h"

namespace kvx::list {

namespace {

struct ColumnInfo {
    std::string_view heading;
    int width;
};
// The heading and width of each grid column. cellText casts a column number to ResultColumn, so
// this order must match that enum.
constexpr std::array<ColumnInfo, kResultColumnCount> kColumns{{
    {"Loop", 35},
    {"Step", 35},
    {"Function", 64},
    {"Mon(1)", 54},
    {"Mon(2)", 54},
    {"Freq_Value", 80},
    {"Level_Value", 76},
    {"Primary", 110},
    {"Second", 110},
    {"Monitor(1)", 110},
    {"Monitor(2)", 110},
    {"CMP(P / S)", 75},
}};

constexpr int kVerdictColumn = static_cast<int>(ResultColumn::Verdict);

// A negative number means no monitor and gives an empty cell.
std::string monitorName(std::int8_t number) {
    return number < 0 ? std::string() : std::string(measure::MonitorName(number));
}

}  // namespace

std::string_view ResultHeading(int column) {
    return kColumns[static_cast<std::size_t>(column)].heading;
}

int ResultColumnWidth(int column) { return kColumns[static_cast<std::size_t>(column)].width; }

std::string ListResultRow::cellText(int column) const {
    // A row with loop 0, such as the one that clear leaves, is blank in every column.
    if (loop == 0) return {};
    switch (static_cast<ResultColumn>(column)) {
        case ResultColumn::Loop:
            return std::to_string(loop);
        case ResultColumn::Step:
            return std::to_string(step);
        case ResultColumn::Function:
            return std::string(measure::FunctionName(function));
        case ResultColumn::Monitor1:
            return monitorName(monitor1);
        case ResultColumn::Monitor2:
            return monitorName(monitor2);
        case ResultColumn::FreqValue:
            return std::string(frequency.view()) + (frequencyInHertz ? " Hz" : " kHz");
        case ResultColumn::LevelValue:
            return std::string(level.view()) + (levelInMilliAmp ? " mA" : " V");
        case ResultColumn::Primary:
        case ResultColumn::Second:
        case ResultColumn::MonitorValue1:
        case ResultColumn::MonitorValue2:
            // Columns 7 to 10 map to readings 0 to 3.
            return std::string(readings[static_cast<std::size_t>(column - 7)].view());
        case ResultColumn::Verdict:
            return VerdictText(verdict);
    }
    return {};
}

ListResultModel::ListResultModel(QObject* parent) : QAbstractTableModel(parent), rows_(1) {}

int ListResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kResultColumnCount;
}

QVariant ListResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ListResultRow& row = rows_[static_cast<std::size_t>(index.row())];
    const bool verdict = index.column() == kVerdictColumn;
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(row.cellText(index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        case kVerdictColourRole:
            return verdict ? static_cast<int>(ColourOf(row.verdict)) : QVariant();
        case Qt::ToolTipRole:
            // Rows with step 0 give no tooltip.
            if (verdict && row.step != 0) return QString::fromStdString(VerdictHint(row.verdict));
            return {};
        default:
            return {};
    }
}

QVariant ListResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kResultColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(ResultHeading(section).data());
    return {};
}

void ListResultModel::clear() {
    // One row is kept and reset, so the view never becomes empty.
    setRowCount(1);
    rows_.front() = ListResultRow{};
    emit dataChanged(index(0, 0), index(0, kResultColumnCount - 1));
}

void ListResultModel::setRowCount(int count) {
    // At least one row remains. Shrinking also gives back the vector's spare memory.
    count = std::max(count, 1);
    const int now = rowCount();
    if (count > now) {
        beginInsertRows({}, now, count - 1);
        rows_.resize(static_cast<std::size_t>(count));
        endInsertRows();
    } else if (count < now) {
        beginRemoveRows({}, count, now - 1);
        rows_.resize(static_cast<std::size_t>(count));
        rows_.shrink_to_fit();
        endRemoveRows();
    }
}

void ListResultModel::startRow(int row, const ListResultRow& settings) {
    ListResultRow fresh = settings;
    // Readings and verdict are dropped from the settings, so values from an earlier run never show
    // in a restarted row.
    fresh.readings = {};
    fresh.verdict = {};
    // This first trims rows beyond row, or adds blank rows up to it. With 3 rows, startRow(5) adds
    // blank rows 3 and 4 and then appends row 5. startRow(1) on 10 rows drops rows 1 to 9 and
    // appends a new row 1; row 0 is overwritten in place.
    setRowCount(std::max(row, 1));
    if (row >= rowCount()) {
        // A quarter more at a time: a million rows leave little room unused.
        if (rows_.size() == rows_.capacity()) rows_.reserve(rows_.size() + rows_.size() / 4 + 1024);
        beginInsertRows({}, row, row);
        rows_.push_back(fresh);
        endInsertRows();
        return;
    }
    rows_[static_cast<std::size_t>(row)] = fresh;
    emit dataChanged(index(row, 0), index(row, kResultColumnCount - 1));
}

void ListResultModel::setReadings(int row, const std::array<std::string, 4>& readings,
                                  StepVerdict verdict) {
    // row must be a row that startRow already created; the index is used without a check.
    ListResultRow& target = rows_[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < readings.size(); ++i) target.readings[i].assign(readings[i]);
    target.verdict = verdict;
    // Only columns 7 through the verdict are announced as changed, since the settings columns stay
    // as startRow set them.
    emit dataChanged(index(row, 7), index(row, kVerdictColumn));
}

}  // namespace kvx::list
