#pragma once

#include "list/ListResults.h"
#include "list/ListRun.h"
#include "run/RunRecording.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <optional>
#include <string>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvx::app {

// Result cells in black with bold lime text, centred; column 11 lime, red or
// black with black text; the selection in the run's colour.
class ListMeasDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setSelectionColour(const QColor& colour) { selection_ = colour; }
    // Drawn directly: a run repaints rows at every step.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    QColor selection_{0x00, 0xFF, 0xFF};
};

// ListMeasGrid: a left click selects columns 0 to 10 of its row; "O" and
// "C" while the right button is held enlarge and restore the window.
class ListMeasGrid final : public QTableView {
    Q_OBJECT
  public:
    explicit ListMeasGrid(QWidget* parent);

    // Columns 0 to 10 of a model row, made current and scrolled to.
    void selectRow(int row);

  signals:
    void windowSizeRequested(bool enlarged);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool rightButtonHeld_ = false;
};

// The "List Meas" tab ListMeasPan: "Test Mode", "Loop", "Start",
// "Terminate", "Save", "Remove All", "Main View " and the result grid. It
// forwards every click to list::ListRun and shows what the run tells it.
// Between "Remove All" and "Main View " it carries the DUT fields of the
// runs' records.
class ListMeasTab final : public QWidget, private list::ListMeasView {
    Q_OBJECT
  public:
    ListMeasTab(list::ListRun& run, list::ListResultModel& results, run::RunRecording& recording,
                std::string listResultFolder, QWidget* parent);
    ~ListMeasTab() override;

  signals:
    // "Main View " was clicked.
    void mainViewRequested();
    // "Start" and "Terminate": the window runs them one handler at a time.
    void startRequested();
    void terminateRequested();
    // The List Setup and Sweep Graph panels follow the run: disabled while it measures.
    void otherPanelsEnabledChanged(bool enabled);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QPushButton* button(const char* name, const char* caption, int x, int width);
    void resizeWindow(bool enlarged);

    // ListMeasView
    void showPanelState(const list::ListPanelControls& controls) override;
    void setRunColours(bool running) override;
    void selectResultRow(int row) override;
    void setLoopText(const std::string& text) override;
    void focusLoopEdit() override;
    void focusGrid() override;
    void focusPanel() override;

    list::ListRun& run_;
    std::string folder_;
    QGroupBox* testMode_ = nullptr;
    QGroupBox* loopGroup_ = nullptr;
    QLineEdit* loopEdit_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* terminate_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* removeAll_ = nullptr;
    QPushButton* mainView_ = nullptr;
    QWidget* dut_ = nullptr;
    ListMeasGrid* grid_ = nullptr;
    ListMeasDelegate* delegate_ = nullptr;
    // The window and panel sizes that "C" restores.
    struct Sizes {
        QSize window;
        QSize panel;
    };
    std::optional<Sizes> normal_;
};

}  // namespace kvx::app
