/*
 * Mirrors a SweepGraph onto a QChart. The constructor styles the chart, adds one line series per
 * curve on a category left axis, picks the bottom axis kind and connects the graph's curvesReset,
 * pointAdded and axesChanged signals. A reset restyles and refills every series, a single new
 * point is appended to its series, and an axis change rebuilds the left ticks and swaps the bottom
 * axis when the scale kind flips.
 */
#include "app/SweepChart.h"

#include "sweep/NumberField.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>

namespace kvx::app {

namespace {

QColor FromRgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// Curves 0 to 3 draw 3 px wide, 4 and 5 draw 2 px, the rest 1 px; for example k = 5 gives 2.
int CurveWidth(int k) { return k < 4 ? 3 : k < 6 ? 2 : 1; }

void StyleAxis(QAbstractAxis& axis) {
    axis.setLabelsColor(Qt::white);
    axis.setLinePenColor(Qt::white);
    axis.setGridLineColor(Qt::white);
    axis.setGridLineVisible(true);
}

}  // namespace

// The chart is the QObject parent, so this object is deleted with the chart. The bottom axis is
// set up before the first rebuild, so every series is on both axes before any points arrive.
SweepChart::SweepChart(sweep::SweepGraph& graph, QChart& chart)
    : QObject(&chart), graph_(graph), chart_(chart) {
    chart_.setTitle(QStringLiteral("Sweep Graph"));
    chart_.setTitleBrush(Qt::white);
    chart_.setBackgroundBrush(Qt::black);
    chart_.setBackgroundRoundness(0);
    chart_.setPlotAreaBackgroundBrush(Qt::black);
    chart_.setPlotAreaBackgroundVisible(true);
    chart_.legend()->hide();
    chart_.setAnimationOptions(QChart::NoAnimation);

    left_ = new QCategoryAxis(&chart_);
    left_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    StyleAxis(*left_);
    chart_.addAxis(left_, Qt::AlignLeft);
    for (int k = 0; k < sweep::kCurveCount; ++k) {
        auto* series = new QLineSeries(&chart_);
        series->setName(QString::fromUtf8(sweep::CurveTitle(k).data()));
        series->setPointsVisible(false);
        chart_.addSeries(series);
        series->attachAxis(left_);
        series_[static_cast<std::size_t>(k)] = series;
    }
    useBottomAxis(graph_.bottomLogarithmic());

    connect(&graph_, &sweep::SweepGraph::curvesReset, this, &SweepChart::rebuildSeries);
    connect(&graph_, &sweep::SweepGraph::pointAdded, this, &SweepChart::appendPoint);
    connect(&graph_, &sweep::SweepGraph::axesChanged, this, &SweepChart::updateAxes);
    rebuildSeries();
}

// The old axis is detached from the chart before it is deleted, and every series is then attached
// to the new one.
void SweepChart::useBottomAxis(bool logarithmic) {
    if (bottom_ != nullptr) {
        chart_.removeAxis(bottom_);
        delete bottom_;
    }
    if (logarithmic) {
        auto* axis = new QLogValueAxis(&chart_);
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%g"));
        bottom_ = axis;
    } else {
        auto* axis = new QValueAxis(&chart_);
        axis->setLabelFormat(QStringLiteral("%g"));
        bottom_ = axis;
    }
    StyleAxis(*bottom_);
    chart_.addAxis(bottom_, Qt::AlignBottom);
    for (QLineSeries* series : series_) series->attachAxis(bottom_);
    // Recorded so that updateAxes swaps axes only when the graph's scale kind differs from this
    // one.
    bottomLogarithmic_ = logarithmic;
}

void SweepChart::rebuildSeries() {
    for (int k = 0; k < sweep::kCurveCount; ++k) {
        QLineSeries* series = series_[static_cast<std::size_t>(k)];
        QPen pen(FromRgb(graph_.drawnColour(k)));
        pen.setWidth(CurveWidth(k));
        series->setPen(pen);
        const auto& points = graph_.points(k);
        // replace swaps the whole point list in one step rather than appending point by point.
        series->replace(QList<QPointF>(points.begin(), points.end()));
        series->setVisible(graph_.curveVisible(k));
    }
    updateAxes();
}

void SweepChart::appendPoint(int k, QPointF point) {
    // k must lie in 0 to kCurveCount - 1, because the array index is not checked.
    series_[static_cast<std::size_t>(k)]->append(point);
}

void SweepChart::updateAxes() {
    if (graph_.bottomLogarithmic() != bottomLogarithmic_) useBottomAxis(graph_.bottomLogarithmic());
    const sweep::AxisRange bottom = graph_.bottomRange();
    bottom_->setRange(bottom.minimum, bottom.maximum);

    const sweep::AxisRange left = graph_.leftRange();
    // The loop walks the returned copy of the label list, so removing categories does not disturb
    // it.
    for (const QString& label : left_->categoriesLabels()) left_->remove(label);
    left_->setStartValue(left.minimum);
    // Each of the ticks asked for across the range becomes a category whose label sits on its own
    // value.
    for (double tick : sweep::AxisTicks(left.minimum, left.maximum, 8)) {
        const QString label = QString::fromStdString(sweep::AxisLabelText(tick));
        // Labels must differ; ticks closer than the label's four decimals share one.
        if (!left_->categoriesLabels().contains(label)) left_->append(label, tick);
    }
    left_->setRange(left.minimum, left.maximum);
}

}  // namespace kvx::app
