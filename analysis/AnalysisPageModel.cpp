/*
 * Holds the state of an analysis page. The state covers the sweep shown (the current run given to
 * setRun, or one run of a file opened with openFile), its analysis and resonances, an optional
 * circuit fit, two value axes (a quantity and a wanted scale each), the x-axis wanted scale, a
 * zoom window and markers stored as point indices. Every change of source, run or reactance sign
 * goes through reanalyse. reanalyse recomputes everything, drops the fit, and keeps markers and
 * zoom only when the point schedule is unchanged. Curves, ranges, markers and titles share the
 * factors from xFactor and axisFactor, so chart coordinates are in engineering-prefixed units.
 */
#include "analysis/AnalysisPageModel.h"

#include "measure/Vocabulary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace kvx::analysis {

namespace {

// QuantityValue returns this for an unknown quantity. Curves and searches skip non-finite values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// EngineeringText shows this for any value that is not finite.
constexpr std::string_view kNotApplicable = "—";

// Two sweeps match only when the function, the variable and every point's frequency, level and
// both readings are equal. setRun uses this to skip reanalysing an unchanged run.
bool SamePoints(const Sweep& a, const Sweep& b) {
    if (a.function != b.function || a.variable != b.variable || a.points.size() != b.points.size())
        return false;
    return std::equal(a.points.begin(), a.points.end(), b.points.begin(),
                      [](const SweepPoint& p, const SweepPoint& q) {
                          return p.frequencyHz == q.frequencyHz && p.level == q.level &&
                                 p.primary == q.primary && p.secondary == q.secondary;
                      });
}

// The same points at the same frequencies and levels, whatever was measured.
bool SameSchedule(const Sweep& sweep, const SweepAnalysis& analysis) {
    // The comparison is against the measured points of the current analysis, so reanalyse must
    // call this before it replaces analysis_.
    if (sweep.function != analysis.function || sweep.variable != analysis.variable ||
        sweep.points.size() != analysis.points.size())
        return false;
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
        const SweepPoint& old = analysis.points[i].measured;
        if (sweep.points[i].frequencyHz != old.frequencyHz || sweep.points[i].level != old.level)
            return false;
    }
    return true;
}

// std::to_chars writes into a 64-character buffer, and the text runs up to the returned end
// pointer. Six significant digits, or the decimals EngineeringText asks for, stay well within
// that.
std::string NumberText(double value, std::chars_format format, int precision) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    return std::string(text, result.ptr);
}

// Only the multiples of three from -15 to 12 have a prefix. Zero and any other exponent give none.
std::string_view PrefixOf(int exponent) {
    switch (exponent) {
        case -15:
            return "f";
        case -12:
            return "p";
        case -9:
            return "n";
        case -6:
            return "µ";
        case -3:
            return "m";
        case 3:
            return "k";
        case 6:
            return "M";
        case 9:
            return "G";
        case 12:
            return "T";
        default:
            return "";
    }
}

// Unitless quantities (D, Q) and degrees are shown without a metric prefix.
bool TakesPrefix(std::string_view unit) { return !unit.empty() && unit != "°"; }

// The exponent (a multiple of three, femto to tera) that writes `magnitude`
// with one to three integer digits.
int EngineeringExponent(double magnitude) {
    // Zero, negative, NaN and infinite magnitudes give exponent 0. For example, 4.7e-9 gives log10
    // of -8.33, divided by 3 is -2.78, floored is -3, times 3 is -9 (nano). For 2e14 the result is
    // 12, which the clamp also caps.
    if (!(magnitude > 0.0) || !std::isfinite(magnitude)) return 0;
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude) / 3.0)) * 3;
    return std::clamp(exponent, -15, 12);
}

// Impedance and admittance magnitudes start on a logarithmic axis, and every other quantity starts
// linear.
AxisScale DefaultScale(Quantity quantity) {
    return quantity == Quantity::Impedance || quantity == Quantity::Admittance
               ? AxisScale::Logarithmic
               : AxisScale::Linear;
}

std::string_view ModelCircuit(CircuitModel model) {
    switch (model) {
        case CircuitModel::A:
            return "Rs in series with (L parallel Rp)";
        case CircuitModel::B:
            return "(Rs in series with L) parallel Cp";
        case CircuitModel::C:
            return "Ls in series with (R parallel Cp)";
        case CircuitModel::D:
            return "Rs, Ls and C in series";
        case CircuitModel::E:
            return "(Rs, Ls, Cs in series) parallel C0";
    }
    return {};
}

// Fitted elements may carry the unit "ohm", which is shown as Ω like the measured quantities.
std::string_view DisplayUnit(std::string_view unit) { return unit == "ohm" ? "Ω" : unit; }

// The values' own span; on a logarithmic axis widened by the factor
// `spare` each way, and to whole decades when no power of ten would lie
// inside (the axis labels only those).
AxisRange SpanOf(std::vector<double> values, AxisScale scale, double spare = 1.0) {
    // Empty input gives a default range: one decade on a log axis, 0 to 1 on a linear one.
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    if (lowest == values.end())
        return scale == AxisScale::Logarithmic ? AxisRange{1.0, 10.0} : AxisRange{0.0, 1.0};
    // When the widened span crosses a power of ten, it is returned as is. Otherwise it snaps to
    // whole decades. For example, 2 to 8 with spare 1.25 gives 1.6 to 10, which crosses, so it is
    // kept. 2 to 5 gives 1.6 to 6.25, so it becomes 1 to 10. Values all exactly 10 with spare 1
    // give decadeLow = decadeHigh = 10, so the range becomes 1 to 100.
    if (scale == AxisScale::Logarithmic) {
        const double low = *lowest / spare;
        const double high = *highest * spare;
        if (std::floor(std::log10(high)) > std::floor(std::log10(low))) return {low, high};
        const double decadeLow = std::pow(10.0, std::floor(std::log10(*lowest)));
        const double decadeHigh = std::pow(10.0, std::ceil(std::log10(*highest)));
        if (decadeHigh <= decadeLow) return {decadeLow / 10.0, decadeHigh * 10.0};
        return {decadeLow, decadeHigh};
    }
    return {*lowest, *highest};
}

// A linear value axis: the values with 5 % to spare; a curve that stays
// level (within rounding) in a band of ±5 % around it.
AxisRange LinearValueSpan(std::vector<double> values) {
    // An empty input arrives here as 0 to 1 from SpanOf and is padded to -0.05 to 1.05.
    const AxisRange span = SpanOf(std::move(values), AxisScale::Linear);
    const double low = span.minimum;
    const double high = span.maximum;
    // A curve counts as flat when its spread is at most a millionth of its largest magnitude. For
    // example, all values 50 give 47.5 to 52.5, and all zeros give -1 to 1 because 5 % of zero
    // would leave no span.
    if (high - low <= std::max(std::fabs(low), std::fabs(high)) * 1e-6) {
        const double middle = (low + high) / 2.0;
        const double half = middle == 0.0 ? 1.0 : std::fabs(middle) * 0.05;
        return {middle - half, middle + half};
    }
    // For example, 0 to 10 becomes -0.5 to 10.5.
    const double pad = (high - low) * 0.05;
    return {low - pad, high + pad};
}

// The median of the magnitudes that are finite and not zero; 0 when none is.
double TypicalMagnitude(std::vector<double> magnitudes) {
    // The median sets the axis prefix, so a few outliers or zeros do not pull it off. For an even
    // count, nth_element at size/2 gives the upper middle value: with four values, the third
    // smallest.
    std::erase_if(magnitudes, [](double m) { return !(m > 0.0) || !std::isfinite(m); });
    if (magnitudes.empty()) return 0.0;
    const auto middle = magnitudes.begin() + static_cast<std::ptrdiff_t>(magnitudes.size() / 2);
    std::nth_element(magnitudes.begin(), middle, magnitudes.end());
    return *middle;
}

}  // namespace

std::string_view QuantityName(Quantity quantity) {
    switch (quantity) {
        case Quantity::Impedance:
            return "|Z|";
        case Quantity::Theta:
            return "θ";
        case Quantity::Rs:
            return "Rs";
        case Quantity::Xs:
            return "Xs";
        case Quantity::Cs:
            return "Cs";
        case Quantity::Ls:
            return "Ls";
        case Quantity::Rp:
            return "Rp";
        case Quantity::Cp:
            return "Cp";
        case Quantity::Lp:
            return "Lp";
        case Quantity::G:
            return "G";
        case Quantity::B:
            return "B";
        case Quantity::Admittance:
            return "|Y|";
        case Quantity::D:
            return "D";
        case Quantity::Q:
            return "Q";
    }
    return {};
}

// The units returned here use Ω, while fitted elements may say "ohm" (see DisplayUnit).
// TakesPrefix decides from these strings whether a prefix is added.
std::string_view QuantityUnit(Quantity quantity) {
    switch (quantity) {
        case Quantity::Impedance:
        case Quantity::Rs:
        case Quantity::Xs:
        case Quantity::Rp:
            return "Ω";
        case Quantity::Theta:
            return "°";
        case Quantity::Cs:
        case Quantity::Cp:
            return "F";
        case Quantity::Ls:
        case Quantity::Lp:
            return "H";
        case Quantity::G:
        case Quantity::B:
        case Quantity::Admittance:
            return "S";
        case Quantity::D:
        case Quantity::Q:
            return "";
    }
    return {};
}

double QuantityValue(const DerivedQuantities& q, Quantity quantity) {
    switch (quantity) {
        case Quantity::Impedance:
            return q.impedanceOhm;
        case Quantity::Theta:
            return q.thetaDeg;
        case Quantity::Rs:
            return q.rsOhm;
        case Quantity::Xs:
            return q.xsOhm;
        case Quantity::Cs:
            return q.csFarad;
        case Quantity::Ls:
            return q.lsHenry;
        case Quantity::Rp:
            return q.rpOhm;
        case Quantity::Cp:
            return q.cpFarad;
        case Quantity::Lp:
            return q.lpHenry;
        case Quantity::G:
            return q.gSiemens;
        case Quantity::B:
            return q.bSiemens;
        case Quantity::Admittance:
            return q.admittanceSiemens;
        case Quantity::D:
            return q.d;
        case Quantity::Q:
            return q.q;
    }
    return kNaN;
}

// Formats a value with a metric prefix and six significant digits. For example, 999999.7 Ω first
// gets exponent 3 and mantissa 999.9997. At 3 decimals that rounds to 1000.000, which carries to
// exponent 6, so the text is "1.00000 MΩ". Degrees get six general digits with no space. Zero and
// values without a prefixed unit get six general digits and the unit after a space. Non-finite
// values give "—".
std::string EngineeringText(double value, std::string_view unit) {
    if (!std::isfinite(value)) return std::string(kNotApplicable);
    if (unit == "°") return NumberText(value, std::chars_format::general, 6) + "°";
    if (!TakesPrefix(unit) || value == 0.0) {
        const std::string number = NumberText(value, std::chars_format::general, 6);
        return unit.empty() ? number : number + " " + std::string(unit);
    }
    int exponent = EngineeringExponent(std::fabs(value));
    double mantissa = value / std::pow(10.0, exponent);
    // Six significant digits: 1.23456, 12.3456, 123.456; rounding may carry
    // into the next prefix.
    const auto decimals = [](double m) {
        // The number of decimals that leaves six significant digits. For example, mantissa 4.7
        // gives 5 decimals and 123.4 gives 3. It never goes below 0.
        return std::max(0, 5 - static_cast<int>(std::floor(std::log10(std::fabs(m)))));
    };
    const double scale = std::pow(10.0, decimals(mantissa));
    const double rounded = std::round(mantissa * scale) / scale;
    // The carry stops at tera, matching the clamp in EngineeringExponent.
    if (std::fabs(rounded) >= 1000.0 && exponent < 12) {
        exponent += 3;
        mantissa = rounded / 1000.0;
    }
    return NumberText(mantissa, std::chars_format::fixed, decimals(mantissa)) + " " +
           std::string(PrefixOf(exponent)) + std::string(unit);
}

std::string_view FitChoiceName(FitChoice choice) {
    switch (choice) {
        case FitChoice::A:
            return "A  inductor with core loss";
        case FitChoice::B:
            return "B  inductor with winding capacitance";
        case FitChoice::C:
            return "C  resistor with parasitics";
        case FitChoice::D:
            return "D  capacitor";
        case FitChoice::E:
            return "E  resonator";
        case FitChoice::Auto:
            break;
    }
    return "auto (lowest residual)";
}

// Capacitance functions start on Cs and Rs, inductance functions on Ls and Rs, and any other
// family on |Z| and θ.
std::array<Quantity, 2> DefaultQuantities(measure::Function function) {
    switch (measure::FunctionFamilyOf(function)) {
        case measure::FunctionFamily::Capacitance:
            return {Quantity::Cs, Quantity::Rs};
        case measure::FunctionFamily::Inductance:
            return {Quantity::Ls, Quantity::Rs};
        default:
            return {Quantity::Impedance, Quantity::Theta};
    }
}

// No function gives no quantities. Dcr gives only its five magnitude and resistance quantities. A
// function that leaves the sign open, with no sign chosen, gets a list without θ, Xs, Cs, Ls, Cp,
// Lp and B. Every other case gets kAllQuantities.
std::vector<Quantity> ApplicableQuantities(measure::Function function, ReactanceSign sign) {
    if (measure::FunctionFamilyOf(function) == measure::FunctionFamily::None) return {};
    if (function == measure::Function::Dcr) {
        return {Quantity::Impedance, Quantity::Rs, Quantity::Rp, Quantity::G, Quantity::Admittance};
    }
    if (LeavesReactanceSignOpen(function) && sign == ReactanceSign::Open) {
        return {Quantity::Impedance,  Quantity::Rs, Quantity::Rp, Quantity::G,
                Quantity::Admittance, Quantity::D,  Quantity::Q};
    }
    return {std::begin(kAllQuantities), std::end(kAllQuantities)};
}

AnalysisPageModel::AnalysisPageModel() {
    const std::array<Quantity, 2> defaults = DefaultQuantities(measure::Function::None);
    // The axes start on the quantities DefaultQuantities gives for no function.
    for (std::size_t a = 0; a < 2; ++a) axes_[a] = {defaults[a], DefaultScale(defaults[a])};
}

const Sweep& AnalysisPageModel::shownSweep() const {
    // While a file is open, the chosen file run is shown. fileRun_ is kept inside that file's run
    // count.
    if (file_) return file_->runs[static_cast<std::size_t>(fileRun_)];
    return run_;
}

void AnalysisPageModel::setRun(const Sweep& run) {
    // The current run is stored even while a file is shown, so followRun later returns to the
    // latest run. It is reanalysed only when it is the one on view.
    if (SamePoints(run, run_)) return;
    run_ = run;
    if (!file_) reanalyse();
}

void AnalysisPageModel::followRun() {
    if (!file_) return;
    // Leaving the file resets the run index and shows the current run again.
    file_.reset();
    fileName_.clear();
    fileRun_ = 0;
    reanalyse();
}

std::optional<std::string> AnalysisPageModel::openFile(const std::string& path) {
    SweepResultRead read = ReadSweepResultFile(path);
    // When the file cannot be read, its error is returned and the model keeps whatever it showed
    // before.
    if (!read.contents) return read.error;
    fileRun_ = static_cast<int>(FirstMeasuredRun(*read.contents));
    file_ = std::move(*read.contents);
    // Only the final path component is kept, for sourceText and chartTitle.
    fileName_ = std::filesystem::path(path).filename().string();
    reanalyse();
    return std::nullopt;
}

int AnalysisPageModel::fileRunCount() const {
    return file_ ? static_cast<int>(file_->runs.size()) : 0;
}

void AnalysisPageModel::chooseFileRun(int index) {
    // An index outside the file's runs, or the run already shown, changes nothing.
    if (index < 0 || index >= fileRunCount() || index == fileRun_) return;
    fileRun_ = index;
    reanalyse();
}

std::string AnalysisPageModel::sourceText() const {
    // Measured points are those with a primary reading. Run numbers in the text count from 1.
    const auto measured = std::count_if(
        analysis_.points.begin(), analysis_.points.end(),
        [](const AnalysedPoint& point) { return point.measured.primary.has_value(); });
    if (file_) {
        std::string text = "File " + fileName_;
        if (fileRunCount() > 1) {
            text +=
                ": run " + std::to_string(fileRun_ + 1) + " of " + std::to_string(fileRunCount());
        }
        return text + ", " + std::to_string(measured) + " points measured";
    }
    if (analysis_.function == measure::Function::None) return "Current run: no sweep set up";
    return "Current run: " + std::to_string(measured) + " of " +
           std::to_string(analysis_.points.size()) + " points measured";
}

std::string AnalysisPageModel::chartTitle() const {
    std::string title(measure::FunctionName(analysis_.function));
    // No function name means no sweep to title, so the title is empty.
    if (title.empty()) return {};
    if (!file_) return title + ", current run";
    title += ", " + fileName_;
    if (fileRunCount() > 1) title += " run " + std::to_string(fileRun_ + 1);
    return title;
}

void AnalysisPageModel::reanalyse() {
    const Sweep& sweep = shownSweep();
    // Must be taken before analysis_ is replaced below, because it compares against the old
    // points.
    const bool sameSchedule = SameSchedule(sweep, analysis_);
    // A new function resets the sign to Open and both axes to that function's default quantities
    // and scales.
    if (sweep.function != analysis_.function) {
        sign_ = ReactanceSign::Open;
        const std::array<Quantity, 2> defaults = DefaultQuantities(sweep.function);
        for (std::size_t a = 0; a < 2; ++a) axes_[a] = {defaults[a], DefaultScale(defaults[a])};
    }
    // A new swept variable resets the wanted x scale: logarithmic for frequency, linear for
    // levels.
    if (sweep.variable != analysis_.variable) {
        xWanted_ =
            sweep.variable == SweepVariable::Frequency ? AxisScale::Logarithmic : AxisScale::Linear;
    }
    analysis_ = AnalyseSweep(sweep, sign_);
    resonances_ = FindResonances(analysis_);
    // Any earlier fit belongs to the old analysis and is dropped. fit() must be called again.
    fit_.reset();
    for (std::optional<std::size_t>& marker : markers_) {
        // Markers are kept only when the schedule is unchanged and their point still has a reading
        // in the new analysis.
        if (!sameSchedule || (marker && !hasReading(*marker))) marker.reset();
    }
    if (!sameSchedule) zoom_.reset();
    // An axis whose quantity the sweep cannot state takes one it can.
    const std::vector<Quantity> applicable = applicableQuantities();
    for (std::size_t a = 0; a < 2 && !applicable.empty(); ++a) {
        if (std::find(applicable.begin(), applicable.end(), axes_[a].quantity) != applicable.end())
            continue;
        const Quantity other = axes_[1 - a].quantity;
        // The replacement is the first applicable quantity, or the second one when the other axis
        // already shows the first. For example, with |Z| on the other axis and |Z|, Rs, …
        // applicable, the replacement is Rs. Axis 0 is replaced first, so axis 1 sees its new
        // quantity.
        const Quantity replacement = applicable.front() != other || applicable.size() == 1
                                         ? applicable.front()
                                         : applicable[1];
        axes_[a] = {replacement, DefaultScale(replacement)};
    }
}

bool AnalysisPageModel::signChoiceOffered() const {
    return LeavesReactanceSignOpen(analysis_.function);
}

void AnalysisPageModel::chooseSign(ReactanceSign sign) {
    // A sign is accepted only for functions that leave it open, and choosing the same sign again
    // does nothing.
    if (!signChoiceOffered() || sign == sign_) return;
    sign_ = sign;
    reanalyse();  // the same points: the markers stay
}

std::string AnalysisPageModel::signText() const {
    if (!signChoiceOffered()) return {};
    switch (sign_) {
        case ReactanceSign::Capacitive:
            return "Reactance chosen by hand: capacitive";
        case ReactanceSign::Inductive:
            return "Reactance chosen by hand: inductive";
        case ReactanceSign::Open:
            break;
    }
    return "The function leaves the reactance's sign open: choose capacitive or inductive";
}

std::vector<Quantity> AnalysisPageModel::applicableQuantities() const {
    return ApplicableQuantities(analysis_.function, sign_);
}

void AnalysisPageModel::setQuantity(int axis, Quantity quantity) {
    // A new quantity also resets the wanted scale to that quantity's default.
    axes_[Index(axis)] = {quantity, DefaultScale(quantity)};
}

bool AnalysisPageModel::allAbove0(int axis) const {
    const Quantity quantity = axes_[Index(axis)].quantity;
    // Non-finite values are ignored. The result is true when no finite value is zero or below,
    // which includes an analysis with no points.
    return std::none_of(analysis_.points.begin(), analysis_.points.end(),
                        [quantity](const AnalysedPoint& point) {
                            const double value = QuantityValue(point.quantities, quantity);
                            return std::isfinite(value) && value <= 0.0;
                        });
}

AxisScale AnalysisPageModel::scale(int axis) const {
    // The scale actually drawn: a wanted logarithmic scale falls back to linear while any value is
    // zero or below. The wanted scale is left as it is.
    return axes_[Index(axis)].wanted == AxisScale::Logarithmic && allAbove0(axis)
               ? AxisScale::Logarithmic
               : AxisScale::Linear;
}

std::optional<std::string> AnalysisPageModel::setScale(int axis, AxisScale scale) {
    // A refused logarithmic scale returns the message and leaves the wanted scale unchanged.
    if (scale == AxisScale::Logarithmic && !allAbove0(axis)) {
        return "A logarithmic axis cannot show " +
               std::string(QuantityName(axes_[Index(axis)].quantity)) +
               ": some of its values are zero or below.";
    }
    axes_[Index(axis)].wanted = scale;
    return std::nullopt;
}

AxisScale AnalysisPageModel::xScale() const {
    // Every point counts, not only those with readings. A level sweep also needs every level above
    // zero.
    const bool above0 = std::all_of(
        analysis_.points.begin(), analysis_.points.end(), [this](const AnalysedPoint& point) {
            return point.measured.frequencyHz > 0.0 &&
                   (analysis_.variable == SweepVariable::Frequency || point.measured.level > 0.0);
        });
    return xWanted_ == AxisScale::Logarithmic && above0 ? AxisScale::Logarithmic
                                                        : AxisScale::Linear;
}

std::optional<std::string> AnalysisPageModel::setXScale(AxisScale scale) {
    // xWanted_ is set first because xScale reads it. If the logarithmic scale is refused, the
    // wanted scale becomes linear.
    xWanted_ = scale;
    if (scale == AxisScale::Logarithmic && xScale() != scale) {
        xWanted_ = AxisScale::Linear;
        return std::string("A logarithmic axis cannot show levels of zero.");
    }
    return std::nullopt;
}

double AnalysisPageModel::axisFactor(int axis) const {
    const Quantity quantity = axes_[Index(axis)].quantity;
    // Degrees and unitless quantities are never scaled.
    if (!TakesPrefix(QuantityUnit(quantity))) return 1.0;
    std::vector<double> magnitudes;
    magnitudes.reserve(analysis_.points.size());
    for (const AnalysedPoint& point : analysis_.points)
        magnitudes.push_back(std::fabs(QuantityValue(point.quantities, quantity)));
    // For example, a median Cs of 4.7e-9 F gives the factor 1e-9, so curve values are in nF.
    return std::pow(10.0, EngineeringExponent(TypicalMagnitude(std::move(magnitudes))));
}

double AnalysisPageModel::xFactor() const {
    // Levels are never scaled, only frequencies.
    if (analysis_.variable != SweepVariable::Frequency) return 1.0;
    std::vector<double> frequencies;
    frequencies.reserve(analysis_.points.size());
    for (const AnalysedPoint& point : analysis_.points)
        frequencies.push_back(point.measured.frequencyHz);
    return std::pow(10.0, EngineeringExponent(TypicalMagnitude(std::move(frequencies))));
}

std::string AnalysisPageModel::axisTitle(int axis) const {
    const Quantity quantity = axes_[Index(axis)].quantity;
    const std::string_view unit = QuantityUnit(quantity);
    std::string title(QuantityName(quantity));
    if (unit.empty()) return title;
    // Rounding log10 of the factor recovers the exponent. For example, 1e-9 gives -9 and the title
    // "Cs (nF)", while factor 1 gives "Rs (Ω)".
    const int exponent = static_cast<int>(std::lround(std::log10(axisFactor(axis))));
    return title + " (" + std::string(PrefixOf(exponent)) + std::string(unit) + ")";
}

std::string AnalysisPageModel::xTitle() const {
    switch (analysis_.variable) {
        case SweepVariable::Frequency:
            break;
        case SweepVariable::VoltageLevel:
            return "Level (V)";
        case SweepVariable::CurrentLevel:
            return "Level (mA)";
    }
    const int exponent = static_cast<int>(std::lround(std::log10(xFactor())));
    return "Frequency (" + std::string(PrefixOf(exponent)) + "Hz)";
}

std::vector<double> AnalysisPageModel::resonanceXs() const {
    std::vector<double> xs;
    xs.reserve(resonances_.size());
    const double xf = xFactor();
    // Resonance frequencies are returned in chart x units, divided by the same factor as the
    // curves.
    for (const Resonance& resonance : resonances_) xs.push_back(resonance.frequencyHz / xf);
    return xs;
}

double AnalysisPageModel::sweptValue(std::size_t point) const {
    // The point index must be within the analysis.
    const SweepPoint& measured = analysis_.points[point].measured;
    return analysis_.variable == SweepVariable::Frequency ? measured.frequencyHz : measured.level;
}

bool AnalysisPageModel::hasReading(std::size_t point) const {
    // Bounds-checked, so stale or out-of-range indices give false.
    return point < analysis_.points.size() && analysis_.points[point].measured.primary.has_value();
}

Curve AnalysisPageModel::measuredCurve(int axis) const {
    const Quantity quantity = axes_[Index(axis)].quantity;
    const double xf = xFactor();
    const double yf = axisFactor(axis);
    Curve curve{std::string(QuantityName(quantity)), {}};
    curve.points.reserve(analysis_.points.size());
    for (std::size_t i = 0; i < analysis_.points.size(); ++i) {
        const double value = QuantityValue(analysis_.points[i].quantities, quantity);
        // Only finite values become curve points, and both coordinates are divided by the axis
        // factors.
        if (std::isfinite(value)) curve.points.push_back({sweptValue(i) / xf, value / yf});
    }
    return curve;
}

std::optional<Curve> AnalysisPageModel::fittedCurve(int axis) const {
    if (!hasFit()) return std::nullopt;
    const CircuitFit& fit = *fit_->fit;
    std::vector<double> values;
    // The element values are passed to ModelImpedance in the fit's element order.
    for (const FittedElement& element : fit.elements) values.push_back(element.value);
    const Quantity quantity = axes_[Index(axis)].quantity;
    const bool logarithmic = scale(axis) == AxisScale::Logarithmic;
    const double xf = xFactor();
    const double yf = axisFactor(axis);
    Curve curve{std::string(QuantityName(quantity)) + " fit " + ModelLetter(fit.model), {}};
    for (const AnalysedPoint& point : analysis_.points) {
        // Only points with an impedance are evaluated. Their x is the frequency, and each value is
        // derived from the model's impedance at that frequency.
        if (!point.impedance) continue;
        const double f = point.measured.frequencyHz;
        const double value =
            QuantityValue(QuantitiesOf(ModelImpedance(fit.model, values, f), f), quantity);
        // The model may leave a log axis where the measurement does not.
        if (!std::isfinite(value) || (logarithmic && value <= 0.0)) continue;
        curve.points.push_back({f / xf, value / yf});
    }
    return curve;
}

AxisRange AnalysisPageModel::valueRange(int axis) const {
    // The zoom window is in chart x units, the same units as the curve points it is compared with.
    const auto inWindow = [this](const CurvePoint& p) {
        return !zoom_ || (p.x >= zoom_->minimum && p.x <= zoom_->maximum);
    };
    std::vector<double> values;
    for (const CurvePoint& p : measuredCurve(axis).points) {
        if (inWindow(p)) values.push_back(p.y);
    }
    if (const std::optional<Curve> fitted = fittedCurve(axis)) {
        for (const CurvePoint& p : fitted->points) {
            if (inWindow(p)) values.push_back(p.y);
        }
    }
    // A quarter to spare: a curve's lowest point is not drawn on the frame.
    if (scale(axis) == AxisScale::Logarithmic)
        return SpanOf(std::move(values), AxisScale::Logarithmic, 1.25);
    return LinearValueSpan(std::move(values));
}

void AnalysisPageModel::zoomTo(double from, double to) {
    // Equal, NaN or infinite ends are ignored, and reversed ends are put in order.
    if (!(from != to) || !std::isfinite(from) || !std::isfinite(to)) return;
    zoom_ = AxisRange{std::min(from, to), std::max(from, to)};
}

AxisRange AnalysisPageModel::xRange() const {
    // A zoom window overrides the data span. Without one, only points with readings set the range.
    if (zoom_) return *zoom_;
    std::vector<double> values;
    const double xf = xFactor();
    for (std::size_t i = 0; i < analysis_.points.size(); ++i) {
        if (hasReading(i)) values.push_back(sweptValue(i) / xf);
    }
    return SpanOf(std::move(values), xScale());
}

void AnalysisPageModel::placeMarkerNear(int marker, double x) {
    if (marker < 0 || marker >= kMarkerCount) return;
    // `x` is in chart units and is turned back into swept units before distances are measured.
    const double swept = x * xFactor();
    // On a logarithmic axis, the distance is the difference in log10, so nearness matches what the
    // chart shows.
    const bool logarithmic = xScale() == AxisScale::Logarithmic && swept > 0.0;
    const auto distance = [&](std::size_t i) {
        return logarithmic ? std::fabs(std::log10(sweptValue(i)) - std::log10(swept))
                           : std::fabs(sweptValue(i) - swept);
    };
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < analysis_.points.size(); ++i) {
        // Only points with readings qualify, and the strict comparison keeps the earlier point on
        // a tie. With no reading anywhere, the marker is left as it was.
        if (hasReading(i) && (!nearest || distance(i) < distance(*nearest))) nearest = i;
    }
    if (nearest) markers_[static_cast<std::size_t>(marker)] = nearest;
}

std::optional<std::string> AnalysisPageModel::searchMarker(int marker, MarkerSearch search,
                                                           int axis) {
    if (marker < 0 || marker >= kMarkerCount) return std::nullopt;
    std::optional<std::size_t>& placed = markers_[static_cast<std::size_t>(marker)];
    if (search == MarkerSearch::Resonance) {
        if (resonances_.empty()) return std::string("No self-resonance in this sweep.");
        // For each resonance, in FindResonances' order, this finds the point with a reading whose
        // frequency is nearest in log10.
        std::vector<std::size_t> nearest;
        for (const Resonance& resonance : resonances_) {
            std::size_t best = 0;
            double bestDistance = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < analysis_.points.size(); ++i) {
                const double d = std::fabs(
                    std::log10(analysis_.points[i].measured.frequencyHz / resonance.frequencyHz));
                if (hasReading(i) && d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            nearest.push_back(best);
        }
        // Repeated searches cycle through the resonances. For example, with nearest points 10 and
        // 40, a marker at 10 moves to 40. A marker at 40, or no marker, goes to 10.
        const auto next = std::find_if(nearest.begin(), nearest.end(),
                                       [&](std::size_t i) { return placed && i > *placed; });
        placed = next != nearest.end() ? *next : nearest.front();
        return std::nullopt;
    }
    const Quantity quantity = axes_[Index(axis)].quantity;
    std::optional<std::size_t> found;
    double foundValue = 0.0;
    // Minimum and maximum look at every point with a finite value of the axis quantity. The first
    // such value seeds the search, and ties keep the earliest point.
    for (std::size_t i = 0; i < analysis_.points.size(); ++i) {
        const double value = QuantityValue(analysis_.points[i].quantities, quantity);
        if (!std::isfinite(value)) continue;
        const bool better =
            search == MarkerSearch::Maximum ? value > foundValue : value < foundValue;
        if (!found || better) {
            found = i;
            foundValue = value;
        }
    }
    if (!found) return "No value of " + std::string(QuantityName(quantity)) + " to search.";
    placed = found;
    return std::nullopt;
}

void AnalysisPageModel::clearMarkers() { markers_ = {}; }

std::optional<std::size_t> AnalysisPageModel::markerPoint(int marker) const {
    if (marker < 0 || marker >= kMarkerCount) return std::nullopt;
    return markers_[static_cast<std::size_t>(marker)];
}

std::optional<CurvePoint> AnalysisPageModel::markerPosition(int marker, int axis) const {
    const std::optional<std::size_t> point = markerPoint(marker);
    if (!point) return std::nullopt;
    // The marker's position in chart units. It is empty when the axis quantity is not finite at
    // that point.
    const double value =
        QuantityValue(analysis_.points[*point].quantities, axes_[Index(axis)].quantity);
    if (!std::isfinite(value)) return std::nullopt;
    return CurvePoint{sweptValue(*point) / xFactor(), value / axisFactor(axis)};
}

MarkerReadout AnalysisPageModel::readout() const {
    // The rows are the swept variable followed by the applicable quantities. There is one column
    // per marker, plus a last column for marker 0 minus marker 1.
    MarkerReadout readout;
    const bool frequency = analysis_.variable == SweepVariable::Frequency;
    const bool current = analysis_.variable == SweepVariable::CurrentLevel;
    // A current level is kept in mA.
    const double sweptScale = current ? 1e-3 : 1.0;
    const std::string_view sweptUnit = frequency ? "Hz" : current ? "A" : "V";
    const std::vector<Quantity> quantities = applicableQuantities();
    readout.rows.push_back(frequency ? "Frequency" : "Level");
    for (Quantity quantity : quantities) readout.rows.emplace_back(QuantityName(quantity));

    const auto values = [&](std::size_t point) {
        std::vector<double> row{sweptValue(point) * sweptScale};
        for (Quantity quantity : quantities)
            row.push_back(QuantityValue(analysis_.points[point].quantities, quantity));
        return row;
    };
    const auto texts = [&](const std::vector<double>& row) {
        std::vector<std::string> column;
        for (std::size_t r = 0; r < row.size(); ++r) {
            column.push_back(
                EngineeringText(row[r], r == 0 ? sweptUnit : QuantityUnit(quantities[r - 1])));
        }
        return column;
    };
    // An unplaced marker gets blank texts, one for each row, so every column has the same length.
    const std::vector<std::string> empty(readout.rows.size());
    for (std::size_t m = 0; m < kMarkerCount; ++m)
        readout.columns[m] = markers_[m] ? texts(values(*markers_[m])) : empty;
    // The difference column is filled only when both markers 0 and 1 are placed. Markers beyond
    // the first two never enter it.
    if (markers_[0] && markers_[1]) {
        std::vector<double> difference = values(*markers_[0]);
        const std::vector<double> second = values(*markers_[1]);
        for (std::size_t r = 0; r < difference.size(); ++r) difference[r] -= second[r];
        readout.columns[kMarkerCount] = texts(difference);
    } else {
        readout.columns[kMarkerCount] = empty;
    }
    return readout;
}

std::string AnalysisPageModel::resonanceText() const {
    if (analysis_.function == measure::Function::None) return {};
    // Without an impedance curve, the message explains why: a level sweep is checked first, then
    // Dcr, and otherwise the sign still has to be chosen.
    if (!analysis_.hasImpedanceCurve()) {
        if (analysis_.variable != SweepVariable::Frequency)
            return "A level sweep has no self-resonance.";
        if (analysis_.function == measure::Function::Dcr)
            return "A DC resistance has no self-resonance.";
        return "Choose capacitive or inductive to find the self-resonance.";
    }
    if (resonances_.empty()) return "No self-resonance in this sweep.";
    std::string text;
    for (const Resonance& resonance : resonances_) {
        if (!text.empty()) text += '\n';
        text += resonance.kind == ResonanceKind::Series ? "Series" : "Parallel";
        text += " resonance " + EngineeringText(resonance.frequencyHz, "Hz") + ", Q " +
                EngineeringText(resonance.q, "") +
                (resonance.qMethod == QMethod::Bandwidth ? " (3 dB bandwidth)"
                                                         : " (|X|/R at the nearest points)");
    }
    return text;
}

void AnalysisPageModel::fit() {
    // fitAuto_ records whether this fit was automatic, so fitText can say "Auto chose". The cast
    // uses the choice's enumerator value as an index into kAllCircuitModels, so FitChoice A to E
    // must follow that array's order.
    fitAuto_ = fitChoice_ == FitChoice::Auto;
    fit_ = fitAuto_
               ? FitBestCircuit(analysis_)
               : FitCircuit(analysis_, kAllCircuitModels[static_cast<std::size_t>(fitChoice_)]);
}

std::string AnalysisPageModel::fitText() const {
    // Empty before fit() is called, and again after any reanalyse.
    if (!fit_) return {};
    if (!fit_->fit) return "No fit: " + fit_->error;
    const CircuitFit& fit = *fit_->fit;
    std::string text = fitAuto_ ? "Auto chose model " : "Model ";
    text += ModelLetter(fit.model);
    text += ": ";
    text += ModelCircuit(fit.model);
    for (const FittedElement& element : fit.elements) {
        text += '\n';
        text += element.name;
        text += " = ";
        text += EngineeringText(element.value, DisplayUnit(element.unit));
    }
    text += "\nRMS relative residual ";
    // The residual is shown as a percentage without a prefix. For example, 0.0123 gives "1.23 %".
    text += EngineeringText(fit.rmsRelativeResidual * 100.0, "");
    text += " %";
    return text;
}

}  // namespace kvx::analysis
