/*
 * SweepGraph turns the rows of the sweep result table into eight point curves: primary, second and
 * two monitors for run slot 1 (curves 0-3) and for run slot 2 (curves 4-7). It also keeps each
 * curve's graph settings and works out the axis ranges the charts are given. A reading cell is
 * split into a fixed-width number part and a unit, and the number is rescaled into the unit its
 * curve is labelled with. PlotPoint adds one row at a time and announces each point. RedrawGraph
 * rebuilds every curve from the table, plus the stored copy of the other run in comparison mode,
 * and signals only once at the end. ApplySweepSetup fixes the order for a new setup: schedule, run
 * state, both slots cleared, then default limits.
 */
#include "sweep/SweepGraph.h"

#include "measure/NumberText.h"
#include "sweep/NumberField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvx::sweep {

namespace {

// Indexed by curve number, so a curve must be 0 to kCurveCount-1; CurveTitle does no range check.
constexpr std::array<std::string_view, kCurveCount> kTitles = {
    "Primary_1", "Second_1", "Monitor(1)_1", "Monitor(2)_1",
    "Primary_2", "Second_2", "Monitor(1)_2", "Monitor(2)_2"};
constexpr std::array<std::uint32_t, kCurveCount> kColours = {
    0x0000FF, 0x008000, 0xFF0000, 0x800080, 0xFF00FF, 0x800000, 0xFFFF00, 0xFF8040};

// Only blanks are stripped, not tabs or other white space.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// A monitor cell's number part is 7 characters wide; a primary or second cell's is 8.
std::size_t NumberWidth(bool monitor) { return monitor ? 7 : 8; }

// The base unit that ToAbsUnit looks for at the end of a reading's unit: F for capacitance, H for
// inductance, ohm for every other family.
std::string_view BaseUnit(measure::Function function) {
    switch (measure::FunctionFamilyOf(function)) {
        case measure::FunctionFamily::Capacitance:
            return "F";
        case measure::FunctionFamily::Inductance:
            return "H";
        default:
            return "ohm";
    }
}

// Exponent of the prefix letter in front of a unit; an unknown letter or no
// letter counts as none.
int PrefixExponentOf(char letter) { return measure::PrefixExponent(letter).value_or(0); }

// A unit text as its prefix exponent and its base: "mH" is -3 and "H", "Kohm"
// 3 and "ohm", "ohm" and "%" have no prefix.
struct PrefixedUnit {
    int exponent = 0;
    std::string base;
};
// A one-character unit or one starting with a blank never has a prefix, so "F" stays exponent 0
// and base "F".
PrefixedUnit SplitUnit(const std::string& unit) {
    if (unit.size() >= 2 && unit.front() != ' ') {
        if (const std::optional<int> exponent = measure::PrefixExponent(unit.front())) {
            return {*exponent, unit.substr(1)};
        }
    }
    return {0, unit};
}

// The fields point at string literals, so copies stay valid.
struct LabelsAndLimits {
    const char* unit;
    const char* lower;
    const char* upper;
};

// Labels and limits of a secondary curve; none for DCR, which keeps them.
std::optional<LabelsAndLimits> SecondaryDefaults(measure::Function function) {
    switch (measure::SecondaryKindOf(function)) {
        case measure::SecondaryKind::Ohm:
            return LabelsAndLimits{"ohm", "0.000", "999.999"};
        case measure::SecondaryKind::AngleRadians:
            return LabelsAndLimits{"r", "0.000", "3.14159"};
        case measure::SecondaryKind::AngleDegrees:
            return LabelsAndLimits{"d", "0.000", "179.999"};
        case measure::SecondaryKind::Dimensionless:
            if (function == measure::Function::CsD || function == measure::Function::CpD ||
                function == measure::Function::ZD) {
                return LabelsAndLimits{"", "0.000", "9.999"};
            }
            return LabelsAndLimits{"", "0.000", "99999.9"};
        case measure::SecondaryKind::None:
            break;
    }
    return std::nullopt;
}

// Labels and limits of a monitor curve; none for OFF and ABS (which copies the primary's).
std::optional<LabelsAndLimits> MonitorDefaults(int monitor) {
    // Monitor codes that share a case share labels and limits. Any code not listed keeps the
    // curve's previous settings.
    switch (monitor) {
        case 1:
        case 10:
        case 11:
            return LabelsAndLimits{"ohm", "0.000", "999.999"};
        case 2:
            return LabelsAndLimits{"", "0.000", "9.999"};
        case 3:
            return LabelsAndLimits{"", "0.000", "99999.9"};
        case measure::kMonitorVac:
            return LabelsAndLimits{"V", "0.000", "2.000"};
        case measure::kMonitorIac:
            return LabelsAndLimits{"mA", "0.000", "20.000"};
        case measure::kMonitorRel:
            return LabelsAndLimits{"%", "0.000", "999.999"};
        case 8:
            return LabelsAndLimits{"r", "0.000", "3.14159"};
        case 9:
            return LabelsAndLimits{"d", "0.000", "179.999"};
        case 12:
        case 13:
        case 14:
            return LabelsAndLimits{"nS", "0.000", "999.999"};
        default:
            return std::nullopt;
    }
}

// Automatic scaling: the span of the values, widened when it is a single value.
AxisRange SpanOf(double low, double high, bool logarithmic) {
    // Callers handle the no-point case before calling this. With a single value of 5, a linear
    // axis gets 4..6 and a logarithmic one gets 2.5..10.
    if (low < high) return {low, high};
    if (logarithmic) return {low / 2, low * 2};
    return {low - 1.0, low + 1.0};
}

}  // namespace

std::string_view CurveTitle(int curve) { return kTitles[static_cast<std::size_t>(curve)]; }

std::uint32_t DefaultCurveColour(int curve) { return kColours[static_cast<std::size_t>(curve)]; }

// An empty cell reads as 0, so an unmeasured monitor still yields a point whenever its row is
// plotted.
std::optional<double> CellNumber(std::string_view text, bool monitor) {
    if (text.empty()) return 0.0;
    return ReadNumberText(text.substr(0, NumberWidth(monitor)));
}

// For "999.998 uH", the number part is "999.998 " (8 characters) and the unit is "uH". A cell no
// longer than the number part has no unit.
std::string CellUnit(std::string_view text, bool monitor) {
    if (text.size() <= NumberWidth(monitor)) return {};
    return std::string(Trimmed(text.substr(NumberWidth(monitor))));
}

// Only a prefix change is converted. With "999.998 uH" in "mH", the shift is -6 - (-3) = -3,
// giving 0.999998. A different base such as "ohm" against "mH" leaves the number unchanged.
std::optional<double> NumberInUnit(std::string_view text, bool monitor, const std::string& unit) {
    const std::optional<double> value = CellNumber(text, monitor);
    if (!value || text.empty()) return value;
    const PrefixedUnit reading = SplitUnit(CellUnit(text, monitor));
    const PrefixedUnit wanted = SplitUnit(unit);
    if (reading.base != wanted.base || reading.exponent == wanted.exponent) return value;
    return measure::ShiftDecimal(*value, reading.exponent - wanted.exponent);
}

// When the unit already equals the nominal's unit entry, the number part is returned as it stands,
// trailing blank included. A number part that does not parse is also returned unchanged, so the
// caller's parse fails again and the point is skipped.
std::string ToAbsUnit(std::string_view displayText, std::string_view nominalUnitEntry,
                      measure::Function function) {
    const std::string_view number = displayText.substr(0, NumberWidth(true));
    const std::string unit = CellUnit(displayText, true);
    if (unit == nominalUnitEntry) return std::string(number);
    const std::optional<double> value = ReadNumberText(number);
    if (!value) return std::string(number);
    const std::string_view base = BaseUnit(function);
    char readingPrefix = ' ';
    // A prefix counts only when the unit is longer than the base and ends with it. For "nF" the
    // prefix is 'n'; a plain "F" keeps the blank, which means exponent 0.
    if (unit.size() > base.size() && unit.ends_with(base)) readingPrefix = unit.front();
    const char nominalPrefix = nominalUnitEntry.empty() ? ' ' : nominalUnitEntry.front();
    // For "1.5 nF" against "pF", the shift is -9 - (-12) = 3, so the result is 1500.
    const int shift = PrefixExponentOf(readingPrefix) - PrefixExponentOf(nominalPrefix);
    return GeneralNumberText(measure::ShiftDecimal(*value, shift));
}

// At start, only slot 1's curves (0-3) are shown and visible. The monitor curves have an upper
// limit of "0.000", the second curves are labelled "ohm", and the rest "pF". The drawn and status
// colours begin as the defaults.
SweepGraph::SweepGraph(SweepResultTable& table, session::RunState& run, QObject* parent)
    : QObject(parent), table_(table), run_(run) {
    for (int k = 0; k < kCurveCount; ++k) {
        CurveSettings& s = settings_[static_cast<std::size_t>(k)];
        s.colour = kColours[static_cast<std::size_t>(k)];
        s.shown = k < 4;
        const bool monitor = k % 4 >= 2;
        s.upperLimit = monitor ? "0.000" : "999.999";
        const bool second = k % 4 == 1;
        s.lowerUnit = s.upperUnit = second ? "ohm" : "pF";
        drawn_[static_cast<std::size_t>(k)] = s.colour;
        status_[static_cast<std::size_t>(k)] = s.colour;
        visible_[static_cast<std::size_t>(k)] = k < 4;
    }
}

// Only the setting changes here. The drawn colour follows in emptyCurve and the status colour in
// RedrawGraph.
void SweepGraph::setCurveColour(int k, std::uint32_t colour) {
    settings_[static_cast<std::size_t>(k)].colour = colour;
    emit settingsChanged();
}

// No signal is sent, and curveVisible follows this only at the next RedrawGraph.
void SweepGraph::setCurveShown(int k, bool shown) {
    settings_[static_cast<std::size_t>(k)].shown = shown;
}

// No signal is sent; the callers emit settingsChanged once after writing every curve.
void SweepGraph::setLimits(int k, const std::string& lower, const std::string& upper) {
    CurveSettings& s = settings_[static_cast<std::size_t>(k)];
    s.lowerLimit = lower;
    s.upperLimit = upper;
}

// Turning comparison off hides curves 4-7 at once and resets the series. Turning it on only marks
// them shown, so they become visible at the next RedrawGraph.
void SweepGraph::SetSweepGraphCompare(bool compare) {
    if (compare == compare_) return;
    compare_ = compare;
    for (int k = 4; k < kCurveCount; ++k) settings_[static_cast<std::size_t>(k)].shown = compare;
    if (!compare) {
        for (int k = 4; k < kCurveCount; ++k) visible_[static_cast<std::size_t>(k)] = false;
        table_.dropSecondBlock();
        emit curvesReset();
    } else {
        table_.forgetSecondBlock();
    }
    emit settingsChanged();
}

AxisRange SweepGraph::leftRange() const {
    // A left axis fixed by a curve's limits takes precedence over automatic scaling.
    if (fixedLeft_) return *fixedLeft_;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (int k = 0; k < kCurveCount; ++k) {
        if (!visible_[static_cast<std::size_t>(k)]) continue;
        for (const QPointF& p : points(k)) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    // The bounds start at +infinity and -infinity, so low > high means no visible curve has a
    // point. The range then falls back to the one chosen by resetLeftAxis.
    if (low > high) return emptyLeft_;
    return SpanOf(low, high, false);
}

AxisRange SweepGraph::bottomRange() const {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (int k = 0; k < kCurveCount; ++k) {
        if (!visible_[static_cast<std::size_t>(k)]) continue;
        for (const QPointF& p : points(k)) {
            // A logarithmic bottom axis ignores x values at or below zero, since they cannot be
            // placed on it.
            if (bottomLog_ && p.x() <= 0.0) continue;
            low = std::min(low, p.x());
            high = std::max(high, p.x());
        }
    }
    // With no usable point, the default is 1..10 on a logarithmic axis and 0..1 on a linear one.
    if (low > high) return bottomLog_ ? AxisRange{1.0, 10.0} : AxisRange{0.0, 1.0};
    return SpanOf(low, high, bottomLog_);
}

void SweepGraph::resetLeftAxis() {
    // An axis left below zero restarts at 0..999.999, any other at 0..9999.999.
    const double maximum = leftRange().maximum;
    emptyLeft_ = std::trunc(maximum) < 0.0 ? AxisRange{0.0, 999.999} : AxisRange{0.0, 9999.999};
    fixedLeft_.reset();
}

void SweepGraph::emptyCurve(int k) {
    const auto index = static_cast<std::size_t>(k);
    points_[index].clear();
    // Emptying a curve is also when a colour changed with setCurveColour starts being drawn.
    drawn_[index] = settings_[index].colour;
}

void SweepGraph::clearCurvesOfSlot(int slot) {
    // Slot 2 means curves 4-7; any other slot value means curves 0-3.
    const int first = slot == 2 ? 4 : 0;
    for (int k = first; k < first + 4; ++k) emptyCurve(k);
    resetLeftAxis();
    emit curvesReset();
}

void SweepGraph::ClearCurves() { clearCurvesOfSlot(run_.runSlot); }

void SweepGraph::ResetGraphLimits(const SweepSetup& setup) {
    // Each call writes the same unit and limits to curve k and its slot 2 twin k+4, so both runs
    // stay alike.
    const auto set = [this](int k, std::string_view unit, const char* lower, const char* upper) {
        for (int curve : {k, k + 4}) {
            CurveSettings& s = settings_[static_cast<std::size_t>(curve)];
            s.lowerUnit = s.upperUnit = std::string(unit);
            s.lowerLimit = lower;
            s.upperLimit = upper;
        }
    };
    const measure::FunctionFamily family = measure::FunctionFamilyOf(setup.function);
    set(0,
        family == measure::FunctionFamily::Capacitance  ? "pF"
        : family == measure::FunctionFamily::Inductance ? "uH"
                                                        : "ohm",
        "0.000", "999.999");
    // A function with no secondary kind (DCR) leaves the second curves' units and limits as they
    // were.
    if (const auto second = SecondaryDefaults(setup.function)) {
        set(1, second->unit, second->lower, second->upper);
    }
    for (int which : {1, 2}) {
        const int monitor = which == 1 ? setup.monitor1 : setup.monitor2;
        // Monitor 1 maps to curve 2 and monitor 2 to curve 3.
        const int k = which + 1;
        if (monitor == measure::kMonitorAbs) {
            set(k, "", "0.000", "999.999");
            // The primary curves (0 and 4) were set just above, so an ABS monitor is labelled in
            // the primary's unit.
            for (int offset : {0, 4}) {
                CurveSettings& s = settings_[static_cast<std::size_t>(k + offset)];
                const CurveSettings& primary = settings_[static_cast<std::size_t>(offset)];
                s.lowerUnit = primary.lowerUnit;
                s.upperUnit = primary.upperUnit;
            }
        } else if (const auto defaults = MonitorDefaults(monitor)) {
            set(k, defaults->unit, defaults->lower, defaults->upper);
        }
    }
    emit settingsChanged();
}

// The four reading cells of a row, in curve order: primary, second, monitor 1, monitor 2.
std::array<std::string, 4> SweepGraph::rowReadings(int row) const {
    return {table_.cell(row, kPrimaryColumn), table_.cell(row, kSecondColumn),
            table_.cell(row, kMonitor1Column), table_.cell(row, kMonitor2Column)};
}

void SweepGraph::addPoint(int k, QPointF point, bool announce) {
    auto& list = points_[static_cast<std::size_t>(k)];
    // Curves keep their points in ascending x.
    const auto at =
        std::upper_bound(list.begin(), list.end(), point,
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    const bool atEnd = at == list.end();
    list.insert(at, point);
    if (!announce) return;
    // An append can be drawn by adding one point. An insertion in the middle makes the charts
    // rebuild every series instead.
    if (atEnd) {
        emit pointAdded(k, point);
    } else {
        emit curvesReset();
    }
}

void SweepGraph::plotReadings(int row, int firstCurve, const std::array<std::string, 4>& readings,
                              bool announce) {
    const std::optional<SweepSetup>& setup = table_.applied();
    if (!setup) return;
    // A point never measured (a cut answer, a run not yet there) is left out.
    if (readings[0].empty()) return;
    // The x value comes from the frequency column in a frequency sweep and from the level column
    // otherwise.
    const int xColumn = setup->type == SweepType::Frequency ? kFrequencyColumn : kLevelColumn;
    const std::optional<double> x = ReadNumberText(table_.cell(row, xColumn));
    if (!x) return;
    for (int kind = 0; kind < 4; ++kind) {
        const std::string& text = readings[static_cast<std::size_t>(kind)];
        const bool monitor = kind >= 2;
        // This value is only used for the monitor kinds 2 and 3.
        const int monitorParam = kind == 2 ? setup->monitor1 : setup->monitor2;
        std::optional<double> y;
        // An ABS reading is first rewritten in the nominal's unit, then parsed.
        if (monitor && monitorParam == measure::kMonitorAbs && !text.empty()) {
            y = ReadNumberText(ToAbsUnit(text, setup->nominalUnitText(), setup->function));
        } else {
            // In the unit its curve is labelled with: a reading that moved to
            // another prefix (999.998 uH after 1.00002 mH) stays in scale.
            y = NumberInUnit(text, monitor, curveUnit(kind));
        }
        // A reading that is no number ("--------") stays off its curve.
        if (y) addPoint(firstCurve + kind, QPointF(*x, *y), announce);
    }
}

void SweepGraph::writeLimitsFromPoints() {
    // Curves 4-7 get limits only in comparison mode. A curve with no points keeps the limits it
    // had.
    const int last = compare_ ? kCurveCount : 4;
    for (int k = 0; k < last; ++k) {
        const auto& list = points(k);
        if (list.empty()) continue;
        const auto [low, high] =
            std::minmax_element(list.begin(), list.end(),
                                [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        // The limits become the lowest and highest y of the curve, written as text.
        setLimits(k, GeneralNumberText(low->y()), GeneralNumberText(high->y()));
    }
    emit settingsChanged();
}

void SweepGraph::PlotPoint(int point) {
    // Points go to slot 2 only when comparing and the current run is slot 2.
    const int slot = plotsSecondSlot() ? 2 : 1;
    const int row = table_.rowOf(point, slot);
    plotReadings(row, slot == 2 ? 4 : 0, rowReadings(row), true);
    // Every call rewrites the limits from all points so far, not just from the new one.
    writeLimitsFromPoints();
    emit axesChanged();
}

int SweepGraph::unitRow() const {
    const std::optional<SweepSetup>& setup = table_.applied();
    if (!setup) return 0;
    const auto filled = [this](int row, int column) { return !table_.cell(row, column).empty(); };
    const bool mon1On = setup->monitor1 != measure::kMonitorOff;
    const bool mon2On = setup->monitor2 != measure::kMonitorOff;
    // Row 0 labels the units when its primary and second cells are filled and at least one monitor
    // cell agrees with its monitor: filled when on, empty when off.
    const bool firstRowUsable =
        filled(0, kPrimaryColumn) && filled(0, kSecondColumn) &&
        ((mon1On && filled(0, kMonitor1Column)) || (!mon1On && !filled(0, kMonitor1Column)) ||
         (mon2On && filled(0, kMonitor2Column)) || (!mon2On && !filled(0, kMonitor2Column)));
    // Row 1 is used only when row 0 fails this test and the table has at least two data rows.
    return firstRowUsable || table_.dataRows() < 2 ? 0 : 1;
}

std::string SweepGraph::curveUnit(int kind) const {
    // This relies on the four reading columns following kPrimaryColumn in kind order.
    return CellUnit(table_.cell(unitRow(), kPrimaryColumn + kind), kind >= 2);
}

void SweepGraph::RefreshLimitUnits() {
    if (!table_.applied()) return;
    // Both slots get the unit of the labelling row, so slot 2 curves follow slot 1's readings.
    for (int kind = 0; kind < 4; ++kind) {
        const std::string unit = curveUnit(kind);
        for (int k : {kind, kind + 4}) {
            CurveSettings& s = settings_[static_cast<std::size_t>(k)];
            s.lowerUnit = s.upperUnit = unit;
        }
    }
    emit settingsChanged();
}

std::optional<std::string> SweepGraph::RedrawGraph() {
    // This runs first so that fixedLeft_ is cleared. The left axis is then automatic unless a
    // limit source sets it again below.
    resetLeftAxis();
    const int last = compare_ ? kCurveCount : 4;
    for (int k = 0; k < last; ++k) emptyCurve(k);

    const std::optional<SweepSetup>& setup = table_.applied();
    const int n = table_.pointCount();
    if (setup) {
        const bool second = plotsSecondSlot();
        // Slot 2's rows follow slot 1's n rows in the table. With n = 10 and 20 data rows, slot 2
        // reads rows 10-19 and slot 1 reads rows 0-9.
        const int firstRow = second ? n : 0;
        const int lastRow = second ? table_.dataRows() : std::min(n, table_.dataRows());
        for (int row = firstRow; row < lastRow; ++row) {
            plotReadings(row, second ? 4 : 0, rowReadings(row), false);
            if (!compare_) continue;
            // The other run of the comparison, from its stored copy.
            const int otherSlot = second ? 1 : 2;
            // Stored runs are read by point number from 1. In the example above, row 10 of slot 2
            // is point 1.
            const int point = row - firstRow + 1;
            const StoredRun& other = table_.storedRun(otherSlot);
            std::array<std::string, 4> readings;
            for (int kind = 0; kind < 4; ++kind) {
                readings[static_cast<std::size_t>(kind)] = other.reading(kind, point);
            }
            plotReadings(row, second ? 0 : 4, readings, false);
        }
    }

    // With "Auto", the limits are rewritten from the points. Otherwise source s takes curve s-1's
    // limits as the fixed left axis.
    if (yLeftSource_ == 0) {
        writeLimitsFromPoints();
    } else {
        const CurveSettings& s = settings_[static_cast<std::size_t>(yLeftSource_ - 1)];
        const std::optional<double> upper = ReadNumberText(s.upperLimit);
        const std::optional<double> lower = ReadNumberText(s.lowerLimit);
        // On an unreadable limit, the left axis stays automatic, and visibility and status colours
        // are not updated on this pass.
        if (!upper || !lower) {
            emit curvesReset();
            emit axesChanged();
            return NotAFloatMessage(!upper ? s.upperLimit : s.lowerLimit);
        }
        // A reversed pair is swapped; a single value gets a unit either side.
        AxisRange fixed{std::min(*lower, *upper), std::max(*lower, *upper)};
        // Limits "10" and "2" give 2..10; "5" and "5" give 4..6.
        if (fixed.minimum == fixed.maximum) fixed = {fixed.minimum - 1.0, fixed.maximum + 1.0};
        fixedLeft_ = fixed;
    }

    // Outside comparison mode, curves 4-7 are left as SetSweepGraphCompare left them. A curve that
    // is not shown loses its points, and its status colour takes the current setting.
    for (int k = 0; k < last; ++k) {
        const auto index = static_cast<std::size_t>(k);
        visible_[index] = settings_[index].shown;
        if (!visible_[index]) points_[index].clear();
        status_[index] = settings_[index].colour;
    }
    emit curvesReset();
    emit axesChanged();
    emit settingsChanged();
    return std::nullopt;
}

void SweepGraph::graphParameterOk(seams::Dialogs& dialogs) {
    // The axis scale chosen on the page takes effect only here.
    bottomLog_ = axisScale_ == AxisScale::Logarithmic;
    emit axesChanged();
    // If row 0 is empty from the step column to monitor 2, there is nothing measured, so the user
    // is warned and nothing is redrawn.
    if (table_.cellsEmpty(0, kStepColumn, kMonitor2Column)) {
        dialogs.warning(" ''Sweep Result'' has not been measure value !");
        return;
    }
    // A measured first row; a DCR run has no second reading and is redrawn too.
    if (!table_.cellsFilled(0, kStepColumn, kPrimaryColumn)) return;
    if (const std::optional<std::string> error = RedrawGraph()) dialogs.warning(*error);
}

void SweepGraph::removeAll(seams::Dialogs& dialogs) {
    // On Cancel, nothing is touched.
    if (!dialogs.askOkCancel("Sure you remove all ''Sweep Result'' ?")) return;
    table_.removeAll();
    clearCurvesOfSlot(2);
    clearCurvesOfSlot(1);
    // After everything is emptied, the next run starts again in slot 1.
    run_.runSlot = 1;
}

void ApplySweepSetup(const SweepSetup& setup, SweepResultTable& table, SweepGraph& graph,
                     session::RunState& run) {
    // The table gets the new schedule before the curves are cleared and the default limits
    // written.
    table.applySchedule(setup);
    run.pointCount = setup.pointCount;
    run.runSlot = 1;
    graph.clearCurvesOfSlot(2);
    graph.clearCurvesOfSlot(1);
    graph.ResetGraphLimits(setup);
}

}  // namespace kvx::sweep
