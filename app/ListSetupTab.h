#pragma once

#include "list/ListSetupEditor.h"
#include "list/ListSetupModel.h"
#include "list/ListSweepGenerator.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <string>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kvx::app {

// The heading row of the list setup grid: money-green, with the two-line
// captions drawn over the cells that carry no heading of their own.
class ListSetupHeader final : public QHeaderView {
    Q_OBJECT
  public:
    explicit ListSetupHeader(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// Cells in black with bold lime text (red in the limit columns), and their
// editors: a drop-down list that opens at once and only picks, or a number edit.
class ListSetupDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    ListSetupDelegate(list::ListSetupEditor& editor, QObject* parent);

    // Drawn directly: the grid repaints hundreds of cells at a time.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // Enter in a number edit: the edit commits and closes, then this runs.
    std::function<void()> onEnter;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    list::ListSetupEditor& editor_;
};

// ListSetupGrid: the keys of the grid and the moments its typed values are
// checked (a change of the current cell, Enter, the focus leaving the grid).
class ListSetupGrid final : public QTableView {
    Q_OBJECT
  public:
    ListSetupGrid(list::ListSetupEditor& editor, QWidget* parent);
    ~ListSetupGrid() override;

    // Enter: marks the value and moves one cell on, appending a step after the last cell.
    void enterPressed();

    using QTableView::edit;

  protected:
    // A click on the selected cell edits it once no double click can follow,
    // unless a key typed meanwhile has opened the editor already.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    void focusChanged(QWidget* old, QWidget* now);

    list::ListSetupEditor& editor_;
    QTimer* clickEdit_ = nullptr;
};

class ListSweepPanel;

// The "List Setup" tab: the step grid, its buttons and the nominal, copy and
// "Set List Sweep" panels.
class ListSetupTab final : public QWidget, private list::ListSetupView {
    Q_OBJECT
  public:
    // The editor and the generator belong to the program; the tab renders
    // them and forwards its controls.
    ListSetupTab(list::ListSetupEditor& editor, list::ListSweepGenerator& sweepGenerator,
                 QWidget* parent);
    ~ListSetupTab() override;

    list::ListSetupModel& model() { return editor_->model(); }
    list::ListSetupEditor& editor() { return *editor_; }

  signals:
    // "Main View " was clicked.
    void mainViewRequested();

  private:
    QPushButton* button(const char* name, const char* caption, int x, int width);
    void buildGrid();
    void buildNominalPanel();
    void buildCopyPanel();
    void buildSweepPanel();

    // ListSetupView
    void setLocked(bool locked) override;
    void showNominalPanel(const std::string& caption, const std::vector<std::string>& units,
                          int unitIndex, const std::string& text) override;
    void hideNominalPanel() override;
    void setNominalText(const std::string& text) override;
    void focusNominalEdit() override;
    void showCopyPanel() override;
    void hideCopyPanel() override;
    void focusCopyField(list::CopyField field) override;
    void selectCell(int row, list::ListColumn column) override;
    void focusGrid() override;
    void focusPanel() override;

    list::ListSetupEditor* editor_;
    list::ListSweepGenerator* sweepGenerator_;

    QGroupBox* group_ = nullptr;
    ListSetupGrid* grid_ = nullptr;
    std::vector<QPushButton*> lockedButtons_;
    QFrame* nominalPanel_ = nullptr;
    QLabel* nominalStep_ = nullptr;
    QLineEdit* nominalEdit_ = nullptr;
    QComboBox* nominalUnit_ = nullptr;
    QPushButton* nominalCancel_ = nullptr;
    QFrame* copyPanel_ = nullptr;
    QLineEdit* copyStart_ = nullptr;
    QLineEdit* copyEnd_ = nullptr;
    QLineEdit* copyDestination_ = nullptr;
    ListSweepPanel* sweepPanel_ = nullptr;
};

}  // namespace kvx::app
