#pragma once

#include "analysis/CircuitFit.h"
#include "analysis/Resonance.h"
#include "analysis/SweepAnalysis.h"
#include "analysis/SweepResultReader.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::analysis {

// What a chart axis or a marker readout shows of a point.
enum class Quantity { Impedance, Theta, Rs, Xs, Cs, Ls, Rp, Cp, Lp, G, B, Admittance, D, Q };
constexpr Quantity kAllQuantities[] = {
    Quantity::Impedance, Quantity::Theta,      Quantity::Rs, Quantity::Xs, Quantity::Cs,
    Quantity::Ls,        Quantity::Rp,         Quantity::Cp, Quantity::Lp, Quantity::G,
    Quantity::B,         Quantity::Admittance, Quantity::D,  Quantity::Q};

// "|Z|", "θ", "Rs" ... "|Y|", "D", "Q".
std::string_view QuantityName(Quantity quantity);
// The SI unit for people: "Ω", "°", "F", "H", "S"; empty for D and Q.
std::string_view QuantityUnit(Quantity quantity);
// The quantity's value in its SI unit; NaN where it does not apply.
double QuantityValue(const DerivedQuantities& quantities, Quantity quantity);

// A value for people: six significant digits with an SI prefix for the units
// that take one ("100.000 µF", "-1.50000 kΩ"), plain for degrees and ratios
// ("-89.9512 °", "0.0123457"); "—" for a value that does not apply.
std::string EngineeringText(double value, std::string_view unit);

// The quantities the two value axes start with: Cs and Rs (the ESR) for the
// capacitance functions, Ls and Rs for the inductance functions, |Z| and θ
// for the others.
std::array<Quantity, 2> DefaultQuantities(measure::Function function);

// The quantities a function's sweep can state: none before a sweep is set
// up; |Z|, Rs, Rp, G and |Y| for DCR; those and D and Q while the reactance's
// sign is open; every one otherwise.
std::vector<Quantity> ApplicableQuantities(measure::Function function, ReactanceSign sign);

enum class AxisScale { Linear, Logarithmic };
enum class MarkerSearch { Maximum, Minimum, Resonance };
// A fit of one model, or "auto" (the model with the lowest residual).
enum class FitChoice { A, B, C, D, E, Auto };
constexpr FitChoice kFitChoices[] = {FitChoice::Auto, FitChoice::A, FitChoice::B,
                                     FitChoice::C,    FitChoice::D, FitChoice::E};
// "auto (lowest residual)", "A  inductor with core loss" ... "E  resonator".
std::string_view FitChoiceName(FitChoice choice);

constexpr int kMarkerCount = 4;
constexpr int kLeftAxis = 0;
constexpr int kRightAxis = 1;

// A curve as an axis draws it: x and y in the units of the axis titles.
struct CurvePoint {
    double x;
    double y;
};
struct Curve {
    std::string name;
    std::vector<CurvePoint> points;
};
struct AxisRange {
    double minimum;
    double maximum;
};

// The marker readout: one row per quantity (the swept variable first), one
// column per marker and a last one for marker 1 minus marker 2; empty texts
// where a marker is not placed.
struct MarkerReadout {
    std::vector<std::string> rows;
    std::array<std::vector<std::string>, kMarkerCount + 1> columns;
};

// Everything the Analysis page of the sweep tab shows and decides, without a
// widget: the sweep it shows (the current run, followed as it is measured, or
// an opened result file), the reactance sign chosen by hand, the two value
// axes and the frequency (or level) axis, up to four markers, the
// self-resonances and the equivalent-circuit fit.
class AnalysisPageModel {
  public:
    AnalysisPageModel();

    // The current run as measured so far. Shown unless a file is.
    void setRun(const Sweep& run);
    // Shows the current run again in place of the file.
    void followRun();
    // Shows a sweep result file (its first run with readings). When it
    // cannot be read: the message, and nothing changes.
    std::optional<std::string> openFile(const std::string& path);
    bool showsFile() const { return file_.has_value(); }
    // The runs of the file shown (two after a comparison); 0 for the run.
    int fileRunCount() const;
    int fileRun() const { return fileRun_; }
    void chooseFileRun(int index);
    // Which sweep is shown: "Current run: 120 of 200 points measured",
    // "File x_SweepGraphResult.txt: run 1 of 2, 200 points".
    std::string sourceText() const;
    // The chart's title: the function and where the sweep comes from
    // ("Cs-Rs, current run", "Ls-Rs, x_SweepGraphResult.txt run 2").
    std::string chartTitle() const;

    const SweepAnalysis& analysis() const { return analysis_; }

    // The reactance's sign, for the functions that leave it open.
    bool signChoiceOffered() const;
    ReactanceSign sign() const { return sign_; }
    void chooseSign(ReactanceSign sign);
    // What the page says about the sign: empty where the function states it.
    std::string signText() const;

    std::vector<Quantity> applicableQuantities() const;
    Quantity quantity(int axis) const { return axes_[Index(axis)].quantity; }
    void setQuantity(int axis, Quantity quantity);
    // The scale in use: logarithmic only while every value is above zero.
    AxisScale scale(int axis) const;
    // Refused (the message) when the axis holds values of zero or below.
    std::optional<std::string> setScale(int axis, AxisScale scale);
    AxisScale xScale() const;
    std::optional<std::string> setXScale(AxisScale scale);
    // "Cs (µF)", "θ (°)", "D"; the prefix follows the typical value.
    std::string axisTitle(int axis) const;
    // "Frequency (kHz)", "Level (V)", "Level (mA)".
    std::string xTitle() const;
    // The measured points that state the axis's quantity.
    Curve measuredCurve(int axis) const;
    // The fitted model's curve at the measured frequencies; none without a fit.
    std::optional<Curve> fittedCurve(int axis) const;
    // What an axis spans, in its title's unit. A value axis spans the values
    // of its curves within the zoom, with 5 % to spare on a linear axis and
    // a quarter each way on a logarithmic one; the X axis the zoom, or the
    // first point to the last. A logarithmic span takes whole decades where
    // it would hold no power of ten (the axis labels only those).
    AxisRange valueRange(int axis) const;
    AxisRange xRange() const;
    // A zoom: the X axis shows `from` to `to` (its title's unit, either way
    // round), the value axes fit what lies there. A new schedule ends it.
    void zoomTo(double from, double to);
    void resetZoom() { zoom_.reset(); }
    bool zoomed() const { return zoom_.has_value(); }

    // Markers 0 to 3. A click places one on the measured point nearest `x`
    // (in the X axis's unit, measured on its scale).
    void placeMarkerNear(int marker, double x);
    // The point of the largest or smallest value of an axis's quantity, or
    // the point nearest a self-resonance (the next one after the marker's
    // point, from the lowest again after the last). The message when there is none.
    std::optional<std::string> searchMarker(int marker, MarkerSearch search, int axis);
    void clearMarkers();
    std::optional<std::size_t> markerPoint(int marker) const;
    // The marker's place on the chart, in the axes' units.
    std::optional<CurvePoint> markerPosition(int marker, int axis) const;
    MarkerReadout readout() const;

    const std::vector<Resonance>& resonances() const { return resonances_; }
    // Every self-resonance with its Q and how Q was found, or why there is none.
    std::string resonanceText() const;
    // Where the chart draws each self-resonance as an upright line, in the X
    // axis's unit: between measured points, where the interpolation put it.
    std::vector<double> resonanceXs() const;

    FitChoice fitChoice() const { return fitChoice_; }
    void setFitChoice(FitChoice choice) { fitChoice_ = choice; }
    // Fits the chosen model (or every one for "auto") to the sweep shown.
    void fit();
    bool hasFit() const { return fit_.has_value() && fit_->fit.has_value(); }
    // The model with each element and its unit and the residual, or why the
    // fit gave no numbers; empty before a fit (a new sweep drops it).
    std::string fitText() const;

  private:
    struct Axis {
        Quantity quantity = Quantity::Impedance;
        AxisScale wanted = AxisScale::Linear;
    };
    static std::size_t Index(int axis) { return axis == kRightAxis ? 1 : 0; }

    const Sweep& shownSweep() const;
    void reanalyse();
    bool allAbove0(int axis) const;
    double axisFactor(int axis) const;
    double xFactor() const;
    double sweptValue(std::size_t point) const;
    bool hasReading(std::size_t point) const;

    Sweep run_;
    std::optional<SweepResultContents> file_;
    std::string fileName_;
    int fileRun_ = 0;

    ReactanceSign sign_ = ReactanceSign::Open;
    SweepAnalysis analysis_;
    std::vector<Resonance> resonances_;
    std::array<Axis, 2> axes_{};
    AxisScale xWanted_ = AxisScale::Logarithmic;
    std::array<std::optional<std::size_t>, kMarkerCount> markers_{};
    std::optional<AxisRange> zoom_;
    FitChoice fitChoice_ = FitChoice::Auto;
    std::optional<FitOutcome> fit_;
    bool fitAuto_ = false;
};

}  // namespace kvx::analysis
