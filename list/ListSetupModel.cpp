/*
 * Exposes a ListTable as the Qt model of the list setup grid and brackets every change to the
 * table with the matching Qt notifications so attached views stay in step. Reads go straight to
 * the table's cell texts by column position. Edits from the view pass through setData, which sends
 * drop-down columns to pick and other columns to plain text. The table is held by reference, so it
 * must outlive the model.
 */
#include "list/ListSetupModel.h"

namespace kvx::list {

namespace {

// Headings of the grid's heading row; the empty ones are covered by the
// two-line captions the view draws.
constexpr std::array<const char*, kListColumnCount> kGridHeadings{
    "Step", "Function", "", "", "",     "", "", "",     "",
    "Unit", "",         "", "", "Unit", "", "", "Mon1", "Mon2"};

}  // namespace

ListSetupModel::ListSetupModel(ListTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int ListSetupModel::rowCount(const QModelIndex& parent) const {
    // Flat table: a valid parent has no child rows.
    return parent.isValid() ? 0 : table_.stepCount();
}

int ListSetupModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant ListSetupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::fromStdString(table_.cellText(columnAt(index.column()), index.row()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        case Qt::ToolTipRole:
            return QString::fromStdString(table_.cellText(columnAt(index.column()), index.row()));
        default:
            return {};
    }
}

QVariant ListSetupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kListColumnCount) {
        return QString::fromLatin1(kGridHeadings[static_cast<std::size_t>(section)]);
    }
    // Row headers number steps from 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

Qt::ItemFlags ListSetupModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability depends on both the step and the column, so it can differ from row to row.
    if (IsEditable(table_.step(index.row()), columnAt(index.column()))) flags |= Qt::ItemIsEditable;
    return flags;
}

bool ListSetupModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const ListColumn column = columnAt(index.column());
    // Rechecked here, so an edit arriving for a locked cell returns false and changes nothing.
    if (!IsEditable(table_.step(index.row()), column)) return false;
    const std::string text = value.toString().toStdString();
    // A pick may change other cells of the row, so pick reports the whole row rather than one
    // cell.
    if (IsDropDownColumn(column)) {
        pick(index.row(), column, text);
    } else {
        setCellText(index.row(), column, text);
    }
    return true;
}

void ListSetupModel::resetTable() {
    beginResetModel();
    table_.reset();
    endResetModel();
}

void ListSetupModel::replaceSteps(std::vector<ListStep> steps) {
    beginResetModel();
    table_.replace(std::move(steps));
    endResetModel();
}

bool ListSetupModel::insertDefaultStep(int row) {
    // Refuses at kMaxSteps and returns false; the row itself is not range-checked here.
    if (table_.stepCount() >= kMaxSteps) return false;
    beginInsertRows({}, row, row);
    table_.insertDefaultStep(row);
    endInsertRows();
    return true;
}

void ListSetupModel::removeStep(int row) {
    if (row < 0 || row >= table_.stepCount()) return;
    // With one step left the row is only reported changed, not removed, so the grid keeps one row.
    if (table_.stepCount() == 1) {
        table_.removeStep(row);
        rowChanged(row);
        return;
    }
    beginRemoveRows({}, row, row);
    table_.removeStep(row);
    endRemoveRows();
}

bool ListSetupModel::appendEmptyStep() {
    const int row = table_.stepCount();
    if (row >= kMaxSteps) return false;
    beginInsertRows({}, row, row);
    table_.appendEmptyStep();
    endInsertRows();
    return true;
}

int ListSetupModel::addDefaultSteps(int count) {
    const int first = table_.stepCount();
    // Example: with 998 steps and count 5, only 2 are added; a negative count adds none.
    const int added = std::clamp(kMaxSteps - first, 0, std::max(count, 0));
    if (added == 0) return 0;
    beginInsertRows({}, first, first + added - 1);
    table_.addDefaultSteps(added);
    endInsertRows();
    return added;
}

void ListSetupModel::copySteps(int first, int last, int destination) {
    // Reports last - first + 1 new rows at destination. Example: copying steps 2 to 4 to 7
    // announces rows 7 to 9.
    beginInsertRows({}, destination, destination + last - first);
    table_.copySteps(first, last, destination);
    endInsertRows();
}

PickEffect ListSetupModel::pick(int row, ListColumn column, const std::string& text) {
    const PickEffect effect = table_.pick(row, column, text);
    if (effect != PickEffect::None) rowChanged(row);
    return effect;
}

void ListSetupModel::setCellText(int row, ListColumn column, const std::string& text) {
    table_.step(row).setCellText(column, text);
    const QModelIndex cell = index(row, columnIndex(column));
    emit dataChanged(cell, cell);
}

// Emits no dataChanged; a caller that needs views refreshed must do so itself.
void ListSetupModel::setNominal(int row, int times10k, int unitIndex) {
    ListStep& step = table_.step(row);
    step.nominalTimes10k = times10k;
    step.nominalUnitIndex = unitIndex;
}

void ListSetupModel::rowChanged(int row) {
    // Covers every column of the row, for changes that may touch more than one cell.
    emit dataChanged(index(row, 0), index(row, kListColumnCount - 1));
}

}  // namespace kvx::list
