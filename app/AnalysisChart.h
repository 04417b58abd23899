#pragma once

#include "analysis/AnalysisPageModel.h"

#include <QChartView>
#include <QPoint>
#include <array>
#include <vector>

class QAbstractAxis;
class QChart;
class QLineSeries;
class QRubberBand;
class QScatterSeries;

namespace kvx::app {

// Draws an AnalysisPageModel on a QChart: the measured curve and the fitted
// one of each value axis (left and right, each with its title and scale),
// the frequency or level axis, the markers, and the legend.
class AnalysisChart final {
  public:
    explicit AnalysisChart(QChart& chart);

    void draw(const analysis::AnalysisPageModel& model);

  private:
    void useScales(const analysis::AnalysisPageModel& model);
    void drawResonances(const analysis::AnalysisPageModel& model);
    QAbstractAxis* replaceAxis(QAbstractAxis* old, analysis::AxisScale scale, Qt::Alignment side);

    QChart& chart_;
    std::array<QLineSeries*, 2> measured_{};
    std::array<QLineSeries*, 2> fitted_{};
    // One dot per marker on each axis's curve.
    std::array<std::array<QScatterSeries*, analysis::kMarkerCount>, 2> markers_{};
    // One upright line per self-resonance, across the left axis's span.
    std::vector<QLineSeries*> resonanceLines_;
    std::array<QAbstractAxis*, 2> y_{};
    QAbstractAxis* x_ = nullptr;
    std::array<analysis::AxisScale, 2> yScales_{};
    analysis::AxisScale xScale_ = analysis::AxisScale::Linear;
};

// The chart's view: a click reports the X value under the pointer; a drag
// marks a band across the plot, the X range to zoom into.
class AnalysisChartView final : public QChartView {
    Q_OBJECT
  public:
    explicit AnalysisChartView(QChart* chart, QWidget* parent = nullptr);

  signals:
    // The X value under a click, and the two ends of a dragged band, in the
    // X axis's unit.
    void clicked(double x);
    void zoomRequested(double from, double to);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double xAt(QPoint view) const;

    QRubberBand* band_ = nullptr;
    QPoint pressedAt_;
    bool pressed_ = false;
};

}  // namespace kvx::app
