#pragma once

#include "analysis/AnalysisPageModel.h"
#include "seams/Dialogs.h"
#include "session/RunState.h"
#include "sweep/SweepGraph.h"
#include "sweep/SweepResultTable.h"

#include <QWidget>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

class QChart;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kvx::app {

class AnalysisChart;
class AnalysisChartView;

// What the Analysis page works on; the main window owns all of it.
struct AnalysisPageContext {
    const sweep::SweepResultTable& table;
    sweep::SweepGraph& graph;
    const session::RunState& run;
    seams::Dialogs& dialogs;
    std::string resultFolder;  // SweepResultFolder
};

// The "Analysis" page of the sweep tab's result pages (SweepAnalysisSheet):
// the chart of two chosen quantities, markers and their readout, the
// self-resonance, the circuit fit, "Open File", "Save CSV" and "Save
// Picture". It follows the current run as its points come in, or shows an
// opened result file. Everything it decides is the AnalysisPageModel's.
class AnalysisPage final : public QWidget {
    Q_OBJECT
  public:
    explicit AnalysisPage(AnalysisPageContext context, QWidget* parent = nullptr);
    ~AnalysisPage() override;

    const analysis::AnalysisPageModel& model() const { return model_; }
    AnalysisChartView& chartView() { return *chartView_; }
    // The chart with its legend and axis titles into `path`: SVG or PNG by
    // its suffix. The failure message, if any.
    std::optional<std::string> savePicture(const std::filesystem::path& path);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildSourceRow();
    QWidget* buildAxisRow();
    QWidget* buildSidePanel();

    // The current run changed: shown at once, or when the page is next shown.
    void runChanged();
    void render();
    void renderControls();
    void renderReadout();
    void warnIf(const std::optional<std::string>& message);

    void openFile();
    void saveCsv();
    void askPicture();

    AnalysisPageContext c_;
    analysis::AnalysisPageModel model_;
    bool runStale_ = true;

    QChart* chart_ = nullptr;  // owned by the view
    std::unique_ptr<AnalysisChart> drawer_;
    AnalysisChartView* chartView_ = nullptr;
    QLabel* sourceLab_ = nullptr;
    QPushButton* followRunBtn_ = nullptr;
    QComboBox* fileRunBox_ = nullptr;
    std::array<QComboBox*, 2> quantityBoxes_{};
    std::array<QComboBox*, 2> scaleBoxes_{};
    QComboBox* xScaleBox_ = nullptr;
    QLabel* reactanceCaption_ = nullptr;
    QComboBox* reactanceBox_ = nullptr;
    QLabel* reactanceLab_ = nullptr;
    QComboBox* markerBox_ = nullptr;
    QComboBox* searchBox_ = nullptr;
    QTableWidget* readout_ = nullptr;
    QLabel* resonanceLab_ = nullptr;
    QComboBox* fitModelBox_ = nullptr;
    QLabel* fitLab_ = nullptr;
};

}  // namespace kvx::app
