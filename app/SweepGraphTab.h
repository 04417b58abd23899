#pragma once

#include "app/SweepChart.h"
#include "run/RunRecording.h"
#include "seams/Dialogs.h"
#include "seams/FileTimes.h"
#include "seams/Notifier.h"
#include "session/RunState.h"
#include "sweep/SweepGraph.h"
#include "sweep/SweepParameterPanel.h"
#include "sweep/SweepResultTable.h"

#include <QWidget>
#include <array>
#include <functional>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;

namespace kvx::app {

// What the Sweep Graph tab works on; the main window owns all of it.
struct SweepGraphTabContext {
    sweep::SweepParameterPanel& panel;
    sweep::SweepResultTable& table;
    sweep::SweepGraph& graph;
    // Which run slot the Analysis page follows.
    const session::RunState& run;
    seams::Dialogs& dialogs;
    // What the result file records of time.
    seams::FileTimes fileTimes;
    std::string resultFolder;  // SweepResultFolder
    // The DUT fields of the runs' records; none in tests of the tab alone.
    run::RunRecording* recording = nullptr;
};

// The "Sweep Graph" tab (SweepGraphPan): its buttons, the result pages with
// the chart and the result grid, and the parameter overlay SweepGraphParaPanel.
class SweepGraphTab final : public QWidget {
    Q_OBJECT
  public:
    SweepGraphTab(SweepGraphTabContext context, QWidget* parent = nullptr);

    QChartView& chartView() { return *chartView_; }
    // The first result page ("Graph") in front again.
    void showFirstResultPage();
    // "Save Graph" into `path`: BMP, PNG or SVG by its suffix. The failure message, if any.
    std::optional<std::string> saveChartImage(const std::filesystem::path& path);

  signals:
    void mainViewRequested();
    void previewRequested();
    // For the run engine.
    void startRequested();
    void terminateRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildButtons();
    void buildResultPages();
    void buildParameterPanel();
    QWidget* buildSweepPage();
    QWidget* buildGraphPage();

    void openPanel(sweep::PanelPage page);
    void closePanel();
    void onOk();
    void onCancel();
    void runCheck(QLineEdit* edit, sweep::CheckTrigger trigger);
    void focus(sweep::SweepFocus target);
    void syncSweepPage();
    void syncGraphPage();
    void setWorkingControlsEnabled(bool enabled);
    void chooseColour(int k);
    void save();
    void saveGraph();

    SweepGraphTabContext c_;
    QPushButton* mainViewBtn_ = nullptr;
    QPushButton* sweepParaBtn_ = nullptr;
    QPushButton* graphParaBtn_ = nullptr;
    QPushButton* startBtn_ = nullptr;
    QPushButton* terminateBtn_ = nullptr;
    QPushButton* saveBtn_ = nullptr;
    QPushButton* saveGraphBtn_ = nullptr;
    QPushButton* previewBtn_ = nullptr;
    QPushButton* removeBtn_ = nullptr;
    QWidget* dut_ = nullptr;
    QTabWidget* resultPages_ = nullptr;
    QChartView* chartView_ = nullptr;
    SweepChart* chart_ = nullptr;
    std::array<QLabel*, sweep::kCurveCount> status_{};
    QTableView* grid_ = nullptr;

    QWidget* paraPanel_ = nullptr;
    QTabWidget* paraPages_ = nullptr;
    QButtonGroup* typeGroup_ = nullptr;
    QButtonGroup* spacingGroup_ = nullptr;
    QWidget* typeBox_ = nullptr;
    QLineEdit* startEdit_ = nullptr;
    QLineEdit* endEdit_ = nullptr;
    QLineEdit* pointEdit_ = nullptr;
    QComboBox* funBox_ = nullptr;
    QComboBox* mon1Box_ = nullptr;
    QComboBox* mon2Box_ = nullptr;
    QComboBox* freqTypeBox_ = nullptr;
    QLineEdit* freqEdit_ = nullptr;
    QComboBox* levelTypeBox_ = nullptr;
    QLineEdit* levelEdit_ = nullptr;
    QLineEdit* nomEdit_ = nullptr;
    QComboBox* nomUnitBox_ = nullptr;
    QLabel* nomLab_ = nullptr;
    QLabel* nomUnitLab_ = nullptr;
    std::array<QWidget*, 2> frequencyControls_{};
    std::array<QWidget*, 2> levelControls_{};

    std::array<QCheckBox*, sweep::kCurveCount> graphChecks_{};
    std::array<QLabel*, sweep::kCurveCount> graphTitles_{};
    std::array<QLabel*, sweep::kCurveCount> swatches_{};
    std::array<QLineEdit*, sweep::kCurveCount> lowerEdits_{};
    std::array<QLineEdit*, sweep::kCurveCount> upperEdits_{};
    std::array<QLabel*, sweep::kCurveCount> lowerUnits_{};
    std::array<QLabel*, sweep::kCurveCount> upperUnits_{};
    QButtonGroup* yLeftGroup_ = nullptr;
    QButtonGroup* axisScaleGroup_ = nullptr;
    QButtonGroup* compareGroup_ = nullptr;

    seams::Subscription panelClosed_;
    // A warning box takes the focus from the edit it is about: that must
    // not run the check again.
    bool checking_ = false;
};

}  // namespace kvx::app
