#pragma once

#include "list/ListTable.h"

#include <QAbstractTableModel>
#include <vector>

namespace kvx::list {

// The list setup table as a Qt table model: one row per step, the eighteen
// grid columns; the view draws the grid's colours. Every table operation goes
// through here so a view sees exactly one change notice per operation.
class ListSetupModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ListSetupModel(ListTable& table, QObject* parent = nullptr);

    const ListTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed text, or a pick in a drop-down column with its dependent columns.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void resetTable();
    void replaceSteps(std::vector<ListStep> steps);
    // The file the table now stands for (no change a view shows).
    void setFileName(std::string path) { table_.setFileName(std::move(path)); }
    bool insertDefaultStep(int row);
    void removeStep(int row);
    bool appendEmptyStep();
    int addDefaultSteps(int count);
    void copySteps(int first, int last, int destination);
    PickEffect pick(int row, ListColumn column, const std::string& text);
    void setCellText(int row, ListColumn column, const std::string& text);
    void setNominal(int row, int times10k, int unitIndex);

  private:
    void rowChanged(int row);

    ListTable& table_;
};

}  // namespace kvx::list
