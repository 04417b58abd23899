#pragma once

#include "seams/Dialogs.h"
#include "session/RunState.h"
#include "sweep/SweepResultTable.h"
#include "sweep/SweepSetup.h"

#include <QObject>
#include <QPointF>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::sweep {

// Curves 0-3: primary, second, Mon1, Mon2 of run slot 1; 4-7 the same of slot 2.
constexpr int kCurveCount = 8;

enum class AxisScale { Linear, Logarithmic };

// "Primary_1" ... "Monitor(2)_2": the captions of the status panels.
std::string_view CurveTitle(int curve);
// Blue, green, red, purple, fuchsia, maroon, yellow, orange as 0xRRGGBB.
std::uint32_t DefaultCurveColour(int curve);

// The number of a reading cell: its first 8 characters (primary, second) or
// 7 (monitors). An empty cell is 0; no value when the number part is none
// ("--------").
std::optional<double> CellNumber(std::string_view text, bool monitor);
// The cell's number in `unit` when the cell's unit is the same base with
// another prefix ("999.998 uH" in "mH" is 0.999998); else as CellNumber.
std::optional<double> NumberInUnit(std::string_view text, bool monitor, const std::string& unit);
// The unit of a reading cell: what follows the number part, without blanks.
std::string CellUnit(std::string_view text, bool monitor);
// An ABS monitor reading in the unit of the nominal: "1.5 nF" against "pF"
// gives "1500". Units scale by the powers of ten of their prefixes.
std::string ToAbsUnit(std::string_view displayText, std::string_view nominalUnitEntry,
                      measure::Function function);

// The "Graph Parameter" settings of one curve.
struct CurveSettings {
    std::uint32_t colour = 0;
    bool shown = false;
    std::string lowerLimit = "0.000";
    std::string upperLimit = "999.999";
    std::string lowerUnit = "pF";
    std::string upperUnit = "pF";
};

struct AxisRange {
    double minimum = 0.0;
    double maximum = 1.0;
};

// The sweep chart's model: the eight curves with their points and colours,
// the graph settings, and the axis ranges (scaled here: the chart keeps
// whatever range it is given). Both the screen chart and the print chart draw it.
class SweepGraph final : public QObject {
    Q_OBJECT
  public:
    SweepGraph(SweepResultTable& table, session::RunState& run, QObject* parent = nullptr);

    const CurveSettings& curve(int k) const { return settings_[static_cast<std::size_t>(k)]; }
    // A new colour shows when the curve is next emptied or redrawn.
    void setCurveColour(int k, std::uint32_t colour);
    void setCurveShown(int k, bool shown);
    void setLimits(int k, const std::string& lower, const std::string& upper);
    // 0 "Auto", 1..8 the curve whose limits fix the left axis.
    int yLeftSource() const { return yLeftSource_; }
    void setYLeftSource(int source) { yLeftSource_ = source; }
    // Takes effect at the graph page's "Ok".
    AxisScale axisScale() const { return axisScale_; }
    void setAxisScale(AxisScale scale) { axisScale_ = scale; }
    bool compareMode() const { return compare_; }
    // "Compare Graph" changed; nothing happens when it did not change.
    void SetSweepGraphCompare(bool compare);
    // The controls of curves 5 to 8 are enabled only in comparison mode.
    bool curveControlsEnabled(int k) const { return k < 4 || compare_; }

    // What the charts draw.
    const std::vector<QPointF>& points(int k) const { return points_[static_cast<std::size_t>(k)]; }
    std::uint32_t drawnColour(int k) const { return drawn_[static_cast<std::size_t>(k)]; }
    bool curveVisible(int k) const { return visible_[static_cast<std::size_t>(k)]; }
    std::uint32_t statusColour(int k) const { return status_[static_cast<std::size_t>(k)]; }
    bool bottomLogarithmic() const { return bottomLog_; }
    AxisRange leftRange() const;
    AxisRange bottomRange() const;

    // Empties the four curves of the current run slot and rescales.
    void ClearCurves();
    void clearCurvesOfSlot(int slot);
    // Unit labels and default limits from the function and the monitors.
    void ResetGraphLimits(const SweepSetup& setup);
    // Adds point p of the current run to its curves and writes their limits.
    void PlotPoint(int point);
    // Unit labels from the units of the measured readings.
    void RefreshLimitUnits();
    // Rebuilds the curves from the table and the stored runs. A limit that
    // is no number stops it before the left axis is set: its conversion error.
    std::optional<std::string> RedrawGraph();
    // "Ok" on the graph page, once the panel is closed.
    void graphParameterOk(seams::Dialogs& dialogs);
    // "Remove All": asks, then empties the table, the stored runs and every curve.
    void removeAll(seams::Dialogs& dialogs);

  signals:
    // Every curve, colour and visibility may have changed: rebuild the series.
    void curvesReset();
    // A point was appended at the end of curve k.
    void pointAdded(int k, QPointF point);
    void axesChanged();
    // Limits, unit labels, shown flags or enabling changed.
    void settingsChanged();

  private:
    struct Row {
        int row;
        int slot;
    };
    void emptyCurve(int k);
    void addPoint(int k, QPointF point, bool announce);
    // Adds the readings of one row (or of a stored run) into curves first..first+3.
    void plotReadings(int row, int firstCurve, const std::array<std::string, 4>& readings,
                      bool announce);
    std::array<std::string, 4> rowReadings(int row) const;
    // The row whose units label the curves, and the unit of reading `kind`
    // (0 primary, 1 second, 2 and 3 the monitors) there.
    int unitRow() const;
    std::string curveUnit(int kind) const;
    void writeLimitsFromPoints();
    void resetLeftAxis();
    bool plotsSecondSlot() const { return compare_ && run_.runSlot == 2; }

    SweepResultTable& table_;
    session::RunState& run_;
    std::array<CurveSettings, kCurveCount> settings_;
    std::array<std::vector<QPointF>, kCurveCount> points_;
    std::array<std::uint32_t, kCurveCount> drawn_{};
    std::array<std::uint32_t, kCurveCount> status_{};
    std::array<bool, kCurveCount> visible_{};
    int yLeftSource_ = 0;
    AxisScale axisScale_ = AxisScale::Linear;
    bool compare_ = false;
    bool bottomLog_ = false;
    std::optional<AxisRange> fixedLeft_;
    AxisRange emptyLeft_{0.0, 9999.999};
};

// After "Ok" on the "Sweep Parameter" page: the schedule into the table,
// every curve and stored run emptied, run slot 1, default graph limits.
void ApplySweepSetup(const SweepSetup& setup, SweepResultTable& table, SweepGraph& graph,
                     session::RunState& run);

}  // namespace kvx::sweep
