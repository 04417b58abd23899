#pragma once

#include "sweep/SweepGraph.h"

#include <QObject>
#include <array>

class QChart;
class QLineSeries;
class QAbstractAxis;
class QCategoryAxis;

namespace kvx::app {

// Draws a SweepGraph on a QChart: eight line series, the left axis with its
// own ticks and "#,##0.####" labels, a linear or logarithmic bottom axis.
// The screen chart and the print chart each have one.
class SweepChart final : public QObject {
    Q_OBJECT
  public:
    SweepChart(sweep::SweepGraph& graph, QChart& chart);

    QChart& chart() { return chart_; }
    QLineSeries* series(int k) { return series_[static_cast<std::size_t>(k)]; }

  private:
    void rebuildSeries();
    void appendPoint(int k, QPointF point);
    void updateAxes();
    void useBottomAxis(bool logarithmic);

    sweep::SweepGraph& graph_;
    QChart& chart_;
    std::array<QLineSeries*, sweep::kCurveCount> series_{};
    QCategoryAxis* left_ = nullptr;
    QAbstractAxis* bottom_ = nullptr;
    bool bottomLogarithmic_ = false;
};

}  // namespace kvx::app
