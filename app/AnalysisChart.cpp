/*
 * Draws an analysis model with Qt Charts, and turns mouse gestures on the chart's view into clicks
 * and zoom requests. AnalysisChart builds its series once: for each value axis, a measured line, a
 * fitted line and one scatter dot per marker. On each draw it swaps in axes whose scale has
 * changed, fills the series from the model, sets the ranges and rebuilds the resonance lines.
 * AnalysisChartView treats a left press and release within a few pixels as a click at an X value.
 * A longer drag shows a full-height band and reports its two X ends.
 */
#include "app/AnalysisChart.h"

#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

namespace kvx::app {

namespace {

using analysis::AxisScale;
using analysis::Curve;
using analysis::CurvePoint;

// Left blue, right red; the fitted curves dashed in a darker shade.
const std::array<QColor, 2> kAxisColours = {QColor(0x1f, 0x5f, 0xbf), QColor(0xc8, 0x32, 0x28)};
// One colour per marker, the same on both axes; a dot's label takes its marker's colour.
const std::array<QColor, analysis::kMarkerCount> kMarkerColours = {
    QColor(0xd0, 0x00, 0xd0), QColor(0x00, 0x90, 0x00), QColor(0xe0, 0x80, 0x00),
    QColor(0x60, 0x40, 0x20)};
// The pointer must move more than this many pixels (Manhattan distance) from the press before the
// press counts as a drag.
constexpr int kClickTolerancePx = 4;

QString Q(const std::string& text) { return QString::fromStdString(text); }

QList<QPointF> Points(const std::vector<CurvePoint>& points) {
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const CurvePoint& p : points) list.append(QPointF(p.x, p.y));
    return list;
}

// An axis that is not logarithmic is read as a QValueAxis.
analysis::AxisRange RangeOf(const QAbstractAxis* axis) {
    if (const auto* log = qobject_cast<const QLogValueAxis*>(axis)) return {log->min(), log->max()};
    const auto* value = qobject_cast<const QValueAxis*>(axis);
    return {value->min(), value->max()};
}

// On a linear axis applyNiceNumbers may widen the range to round tick values; a logarithmic axis
// keeps the exact range given.
void SetRange(QAbstractAxis* axis, analysis::AxisRange range) {
    if (auto* log = qobject_cast<QLogValueAxis*>(axis)) {
        log->setRange(range.minimum, range.maximum);
    } else if (auto* value = qobject_cast<QValueAxis*>(axis)) {
        value->setRange(range.minimum, range.maximum);
        value->applyNiceNumbers();
    }
}

}  // namespace

// All series are added before any axis exists, so each replaceAxis call can attach the series of
// its side.
AnalysisChart::AnalysisChart(QChart& chart) : chart_(chart) {
    chart_.setAnimationOptions(QChart::NoAnimation);
    chart_.legend()->setAlignment(Qt::AlignBottom);
    chart_.legend()->show();
    chart_.setMargins(QMargins(4, 4, 4, 4));
    for (std::size_t a = 0; a < 2; ++a) {
        measured_[a] = new QLineSeries(&chart_);
        QPen pen(kAxisColours[a]);
        pen.setWidth(2);
        measured_[a]->setPen(pen);
        fitted_[a] = new QLineSeries(&chart_);
        QPen dashed(kAxisColours[a].darker(160));
        dashed.setWidth(2);
        dashed.setStyle(Qt::DashLine);
        fitted_[a]->setPen(dashed);
        chart_.addSeries(measured_[a]);
        chart_.addSeries(fitted_[a]);
        for (std::size_t m = 0; m < analysis::kMarkerCount; ++m) {
            auto* dot = new QScatterSeries(&chart_);
            dot->setColor(kMarkerColours[m]);
            dot->setBorderColor(Qt::black);
            dot->setMarkerSize(11);
            dot->setPointLabelsFormat(QStringLiteral("M%1").arg(m + 1));
            dot->setPointLabelsColor(kMarkerColours[m]);
            dot->setPointLabelsVisible(true);
            // A marker on the first or last point keeps its whole label.
            dot->setPointLabelsClipping(false);
            chart_.addSeries(dot);
            markers_[a][m] = dot;
        }
    }
    // The legend names the curves; the markers carry their own labels.
    for (std::size_t a = 0; a < 2; ++a) {
        // Every marker dot's legend entry is hidden.
        for (QScatterSeries* dot : markers_[a]) {
            for (QLegendMarker* marker : chart_.legend()->markers(dot)) marker->setVisible(false);
        }
    }
    // These must match the axes made just below, so that useScales replaces an axis only when the
    // model asks for another scale.
    yScales_ = {AxisScale::Linear, AxisScale::Linear};
    y_[0] = replaceAxis(nullptr, AxisScale::Linear, Qt::AlignLeft);
    y_[1] = replaceAxis(nullptr, AxisScale::Linear, Qt::AlignRight);
    x_ = replaceAxis(nullptr, AxisScale::Linear, Qt::AlignBottom);
    for (std::size_t a = 0; a < 2; ++a) {
        y_[a]->setTitleBrush(kAxisColours[a]);
        y_[a]->setLabelsColor(kAxisColours[a]);
    }
}

// Makes a new axis of `scale` on `side` and carries over the old axis's title, title colour and
// label colour. It removes and deletes the old axis, then attaches the series of that side, and
// returns the new axis.
QAbstractAxis* AnalysisChart::replaceAxis(QAbstractAxis* old, AxisScale scale, Qt::Alignment side) {
    QAbstractAxis* axis = nullptr;
    if (scale == AxisScale::Logarithmic) {
        auto* log = new QLogValueAxis(&chart_);
        log->setBase(10.0);
        log->setLabelFormat(QStringLiteral("%g"));
        log->setMinorTickCount(8);
        axis = log;
    } else {
        auto* value = new QValueAxis(&chart_);
        value->setLabelFormat(QStringLiteral("%g"));
        // Eleven ticks along X, seven on each value axis.
        value->setTickCount(side == Qt::AlignBottom ? 11 : 7);
        axis = value;
    }
    // One grid: the left axis's; the right one's lines would not meet it.
    if (side == Qt::AlignRight) {
        axis->setGridLineVisible(false);
        axis->setMinorGridLineVisible(false);
    }
    if (old != nullptr) {
        axis->setTitleText(old->titleText());
        axis->setTitleBrush(old->titleBrush());
        axis->setLabelsColor(old->labelsColor());
        // The old axis is taken off the chart before it is deleted, so that no series stays
        // attached to a deleted axis.
        chart_.removeAxis(old);
        delete old;
    }
    chart_.addAxis(axis, side);
    const auto attach = [axis](QAbstractSeries* series) { series->attachAxis(axis); };
    if (side == Qt::AlignBottom) {
        // The X axis goes on every series in the chart at this moment, resonance lines included.
        for (const auto& series : chart_.series()) attach(series);
    } else {
        // The left axis is index 0 and the right is index 1, the same indexing as measured_,
        // fitted_ and markers_.
        const std::size_t a = side == Qt::AlignRight ? 1 : 0;
        attach(measured_[a]);
        attach(fitted_[a]);
        for (QScatterSeries* dot : markers_[a]) attach(dot);
    }
    return axis;
}

// Replaces only the axes whose scale differs from the one last used. An unchanged axis keeps its
// object and its attachments.
void AnalysisChart::useScales(const analysis::AnalysisPageModel& model) {
    for (std::size_t a = 0; a < 2; ++a) {
        const AxisScale scale = model.scale(static_cast<int>(a));
        if (scale == yScales_[a]) continue;
        y_[a] = replaceAxis(y_[a], scale, a == 0 ? Qt::AlignLeft : Qt::AlignRight);
        yScales_[a] = scale;
    }
    if (model.xScale() != xScale_) {
        x_ = replaceAxis(x_, model.xScale(), Qt::AlignBottom);
        xScale_ = model.xScale();
    }
}

// Scales are settled first, because every later title and range call goes to y_ and x_, which
// useScales may have replaced.
void AnalysisChart::draw(const analysis::AnalysisPageModel& model) {
    useScales(model);
    chart_.setTitle(Q(model.chartTitle()));
    x_->setTitleText(Q(model.xTitle()));
    for (std::size_t a = 0; a < 2; ++a) {
        const int axis = static_cast<int>(a);
        y_[a]->setTitleText(Q(model.axisTitle(axis)));
        const Curve measured = model.measuredCurve(axis);
        measured_[a]->setName(Q(measured.name));
        measured_[a]->replace(Points(measured.points));
        const std::optional<Curve> fitted = model.fittedCurve(axis);
        if (fitted) {
            fitted_[a]->setName(Q(fitted->name));
            fitted_[a]->replace(Points(fitted->points));
        } else {
            // With no fit, the fitted line is emptied and hidden, so neither its points nor its
            // legend entry remain.
            fitted_[a]->clear();
        }
        fitted_[a]->setVisible(fitted.has_value());
        for (std::size_t m = 0; m < analysis::kMarkerCount; ++m) {
            // A marker the model gives no position for on this axis shows no dot.
            const std::optional<CurvePoint> at = model.markerPosition(static_cast<int>(m), axis);
            if (at) {
                markers_[a][m]->replace(QList<QPointF>{QPointF(at->x, at->y)});
            } else {
                markers_[a][m]->clear();
            }
        }
        SetRange(y_[a], model.valueRange(axis));
    }
    SetRange(x_, model.xRange());
    // Resonance lines come last: they take their height from the left axis's range, which has only
    // just been set (and possibly widened by nice numbers).
    drawResonances(model);
}

// Deletes the previous resonance lines and adds one two-point vertical series per X the model
// gives, attached to the X axis and the left axis. For example, three resonances give three lines
// but one "Resonance" legend entry, because only the first line keeps its entry.
void AnalysisChart::drawResonances(const analysis::AnalysisPageModel& model) {
    for (QLineSeries* line : resonanceLines_) {
        chart_.removeSeries(line);
        delete line;
    }
    resonanceLines_.clear();
    const analysis::AxisRange span = RangeOf(y_[0]);
    QPen pen(QColor(0x70, 0x70, 0x70));
    pen.setWidth(1);
    pen.setStyle(Qt::DashDotLine);
    for (const double x : model.resonanceXs()) {
        auto* line = new QLineSeries(&chart_);
        line->setPen(pen);
        line->setName(QStringLiteral("Resonance"));
        line->append(x, span.minimum);
        line->append(x, span.maximum);
        chart_.addSeries(line);
        line->attachAxis(x_);
        line->attachAxis(y_[0]);
        // One legend entry says what the lines are.
        if (!resonanceLines_.empty()) {
            for (QLegendMarker* marker : chart_.legend()->markers(line)) marker->setVisible(false);
        }
        resonanceLines_.push_back(line);
    }
}

// The view draws its own band, so the chart view's built-in rubber band is turned off.
AnalysisChartView::AnalysisChartView(QChart* chart, QWidget* parent)
    : QChartView(chart, parent), band_(new QRubberBand(QRubberBand::Rectangle, viewport())) {
    setRubberBand(QChartView::NoRubberBand);
}

// Only the left button starts a click or drag; other buttons keep the default handling.
void AnalysisChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QChartView::mousePressEvent(event);
    pressed_ = true;
    pressedAt_ = event->position().toPoint();
    event->accept();
}

void AnalysisChartView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return QChartView::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    // For example, a move of 3 px right and 2 px down has length 5, which exceeds 4, so the band
    // appears and stays up for the rest of the press.
    if ((at - pressedAt_).manhattanLength() > kClickTolerancePx) {
        // The band spans the plot's height: it chooses the X range.
        const QRect plot = mapFromScene(chart()->mapToScene(chart()->plotArea())).boundingRect();
        band_->setGeometry(QRect(QPoint(std::min(pressedAt_.x(), at.x()), plot.top()),
                                 QPoint(std::max(pressedAt_.x(), at.x()), plot.bottom())));
        band_->show();
    }
    event->accept();
}

// Maps a view point to chart coordinates, then to a value through the axes of the first series;
// only the X part is returned.
double AnalysisChartView::xAt(QPoint view) const {
    const QPointF at = chart()->mapFromScene(mapToScene(view));
    return chart()->mapToValue(at, chart()->series().front()).x();
}

void AnalysisChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) return QChartView::mouseReleaseEvent(event);
    pressed_ = false;
    event->accept();
    // With no series there is nothing to map through, so the release does nothing more.
    if (chart()->series().isEmpty()) return;
    if (band_->isVisible()) {
        band_->hide();
        const QRect plot = mapFromScene(chart()->mapToScene(chart()->plotArea())).boundingRect();
        // The band is clipped to the plot; a band that lies wholly outside it, or has no width,
        // asks for no zoom.
        const int left = std::max(band_->geometry().left(), plot.left());
        const int right = std::min(band_->geometry().right(), plot.right());
        if (left < right)
            emit zoomRequested(xAt({left, plot.center().y()}), xAt({right, plot.center().y()}));
        return;
    }
    const QPoint at = event->position().toPoint();
    // A plain click reports an X only when it falls inside the plot area.
    if (chart()->plotArea().contains(chart()->mapFromScene(mapToScene(at)))) emit clicked(xAt(at));
}

}  // namespace kvx::app
