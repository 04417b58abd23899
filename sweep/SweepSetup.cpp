/*
 * Turns an applied sweep setup into its schedule of points, each a pair of frequency and level
 * cell texts as the result table writes them. A linear schedule steps from the start by
 * ScheduleStep, which keeps the written, rounded step only while its error, summed over the inner
 * points, stays within half a step. A logarithmic schedule places points at equal ratios, and
 * because neighbouring written values may coincide, LogarithmicPointsThatFit searches for the
 * largest count without a repeat and LogarithmicSweepProblem turns that into the refusal text for
 * "Ok". In both kinds the last point is set to the end exactly. The unit lists and the ABS/REL
 * test serve both the edited fields and the applied setup.
 */
#include "sweep/SweepSetup.h"

#include "measure/NumberText.h"
#include "sweep/NumberField.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <tuple>

namespace kvx::sweep {

namespace {

// The index of an entry in these lists is what nominalUnit selects, so their order must match the
// unit list the panel fills.
constexpr std::array<std::string_view, 4> kCapacitanceUnits = {"pF", "nF", "uF", "mF"};
constexpr std::array<std::string_view, 4> kInductanceUnits = {"uH", "mH", " H", "KH"};
constexpr std::array<std::string_view, 3> kResistanceUnits = {" ohm", "Kohm", "Mohm"};

// ABS and REL are the only monitors that need a nominal value; SweepFields and SweepSetup both
// decide with this one test.
bool IsNominalMonitor(int monitor) {
    return monitor == measure::kMonitorAbs || monitor == measure::kMonitorRel;
}

// An index outside the list, such as -1 or any index for a family with an empty list, gives an
// empty view instead of reading past the array.
std::string_view UnitEntry(measure::FunctionFamily family, int index) {
    const auto entries = NominalUnitEntries(family);
    if (index < 0 || index >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(index)];
}

}  // namespace

std::string_view LevelTypeText(LevelType type) {
    return type == LevelType::MilliAmp ? "Level(mA)" : "Level(V)";
}

// The spans view static constexpr arrays, so they stay valid after the call; FunctionFamily::None
// gives an empty span.
std::span<const std::string_view> NominalUnitEntries(measure::FunctionFamily family) {
    switch (family) {
        case measure::FunctionFamily::Capacitance:
            return kCapacitanceUnits;
        case measure::FunctionFamily::Inductance:
            return kInductanceUnits;
        case measure::FunctionFamily::Resistance:
            return kResistanceUnits;
        case measure::FunctionFamily::None:
            break;
    }
    return {};
}

bool SweepFields::nominalShown() const {
    return IsNominalMonitor(monitor1) || IsNominalMonitor(monitor2);
}

std::string_view SweepFields::nominalUnitText() const {
    return UnitEntry(nominalUnitFamily, nominalUnit);
}

bool SweepSetup::usesNominal() const {
    return IsNominalMonitor(monitor1) || IsNominalMonitor(monitor2);
}

std::string_view SweepSetup::nominalUnitText() const {
    return UnitEntry(nominalUnitFamily, nominalUnit);
}

std::string FrequencyCellText(double kHz) {
    // The decimals keep five digits across the decades: 0.5 gives 2 ("0.50"), 5.0 gives 3, 23.11
    // gives 2 and 150 gives 1; exactly 1.0 already takes 3.
    const int decimals = kHz < 1.0 ? 2 : kHz < 10.0 ? 3 : kHz < 100.0 ? 2 : 1;
    return measure::FixedDigitsText(kHz, 5, decimals);
}

double ScheduleStep(const SweepSetup& setup) {
    const int n = setup.pointCount;
    // With two points or fewer no step is needed: SweepSchedule gives the start alone for one
    // point, and start then end for two, since the last point is set to the end.
    if (n <= 2) return 0.0;
    // Example: start 1, end 200, 10 points give 199 / 9 = 22.111… kHz.
    const double exact = (setup.end - setup.start) / (n - 1);
    int decimals = 2;
    if (setup.type == SweepType::Frequency) {
        // Frequency decimals follow the decade of the start, as FrequencyCellText writes the first
        // point; a level step keeps 2 decimals.
        decimals = setup.start < 10.0 ? 3 : setup.start < 100.0 ? 2 : 1;
    }
    // If the written text cannot be read back, the exact step stands in and the difference below
    // is zero, so it is kept.
    const double rounded =
        ReadNumberText(measure::FixedDigitsText(exact, 5, decimals)).value_or(exact);
    // Point N-1 lies (N-2)·|exact-rounded| from where it belongs; beyond half
    // a step it would overtake its neighbours or the end.
    if ((n - 2) * std::fabs(exact - rounded) <= rounded / 2) return rounded;
    // A rounded step of zero lands here too: half of it is 0, which any nonzero rounding error
    // exceeds.
    return exact;
}

namespace {

// Five significant digits whatever the decade: 0.020000, 1.2345, 200.00.
std::string FiveSignificantDigits(double value) {
    // Rounded first, so 99.9996 counts as the 100.00 it is written as.
    std::array<char, 64> text{};
    // Precision 4 in scientific form is five significant digits; reading that text back makes the
    // decade below the rounded one, not the raw value.
    const std::to_chars_result scientific = std::to_chars(text.data(), text.data() + text.size(),
                                                          value, std::chars_format::scientific, 4);
    double rounded = value;
    // On a failed parse, rounded keeps the unrounded value.
    std::from_chars(text.data(), scientific.ptr, rounded);
    // Decimals = 4 − floor(log10): 0.02 has floor −2, so 6 decimals ("0.020000"); 200 has floor 2,
    // so 2 decimals; at 100000 and above, 0 decimals.
    const int decimals = std::max(0, 4 - static_cast<int>(std::floor(std::log10(rounded))));
    const std::to_chars_result written = std::to_chars(text.data(), text.data() + text.size(),
                                                       rounded, std::chars_format::fixed, decimals);
    // A failed write gives an empty text instead of a partial one.
    return written.ec == std::errc{} ? std::string(text.data(), written.ptr) : std::string();
}

// Callers pass n > 1 with start and end above zero, so the division by n − 1 and the ratio are
// defined.
std::vector<SweepPoint> LogarithmicSchedule(const SweepSetup& setup, int n) {
    std::vector<SweepPoint> points;
    points.reserve(static_cast<std::size_t>(n));
    const std::string fixedFrequency = FrequencyCellText(setup.fixedFrequency);
    const double ratio = setup.end / setup.start;
    for (int i = 0; i < n; ++i) {
        double value = setup.start * std::pow(ratio, static_cast<double>(i) / (n - 1));
        // Both ends are pinned, because pow need not return the start and end exactly.
        if (i == 0) value = setup.start;
        if (i == n - 1) value = setup.end;
        // A frequency sweep writes five significant digits; a level sweep writes two decimals at
        // the fixed frequency.
        if (setup.type == SweepType::Frequency) {
            points.push_back({FiveSignificantDigits(value), setup.fixedLevelText});
        } else {
            points.push_back({fixedFrequency, measure::FixedDigitsText(value, 5, 2)});
        }
    }
    return points;
}

// Only neighbours are compared: the values run in one direction, so equal written texts can only
// sit next to each other.
bool ValuesRepeat(const std::vector<SweepPoint>& points, SweepType type) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const bool same = type == SweepType::Frequency
                              ? points[i].frequency == points[i - 1].frequency
                              : points[i].level == points[i - 1].level;
        if (same) return true;
    }
    return false;
}

bool LogarithmicSpacingPossible(const SweepSetup& setup) {
    // Both ends must be positive for the ratio and its powers, and at least two points for the
    // exponent i / (n − 1).
    return setup.start > 0.0 && setup.end > 0.0 && setup.pointCount > 1;
}

}  // namespace

std::optional<int> LogarithmicPointsThatFit(const SweepSetup& setup) {
    if (setup.spacing != Spacing::Logarithmic || !LogarithmicSpacingPossible(setup)) {
        return std::nullopt;
    }
    const auto repeats = [&setup](int n) {
        return ValuesRepeat(LogarithmicSchedule(setup, n), setup.type);
    };
    // When the full count already writes distinct values, no search is made and no value is
    // returned.
    if (!repeats(setup.pointCount)) return std::nullopt;
    // Fewer points spread further apart: the largest count without a repeat.
    int fits = 2;
    int repeating = setup.pointCount;
    while (repeating - fits > 1) {
        // Written as fits plus half the gap to stay within int; the chosen side then moves to
        // middle.
        const int middle = fits + (repeating - fits) / 2;
        (repeats(middle) ? repeating : fits) = middle;
    }
    return fits;
}

std::string LogarithmicSweepProblem(const SweepSetup& setup) {
    if (setup.spacing != Spacing::Logarithmic) return {};
    // The first check comes first because LogarithmicPointsThatFit returns no value for an
    // impossible setup, which would otherwise read as "no problem".
    if (!LogarithmicSpacingPossible(setup)) {
        return " Logarithmic spacing needs Start and End above 0 and at least 2 points ! ";
    }
    if (const std::optional<int> fits = LogarithmicPointsThatFit(setup)) {
        return " Logarithmic spacing: at most " + std::to_string(*fits) +
               " points fit between Start and End ! ";
    }
    return {};
}

std::vector<SweepPoint> SweepSchedule(const SweepSetup& setup) {
    // A point count of zero or below is taken as one point.
    const int n = std::max(setup.pointCount, 1);
    // A logarithmic setup that cannot be spaced falls back to linear steps here; "Ok" refuses such
    // a setup through LogarithmicSweepProblem.
    if (setup.spacing == Spacing::Logarithmic && n > 1 && LogarithmicSpacingPossible(setup)) {
        return LogarithmicSchedule(setup, n);
    }
    const double step = ScheduleStep(setup);
    std::vector<SweepPoint> points;
    points.reserve(static_cast<std::size_t>(n));
    const std::string fixedFrequency = FrequencyCellText(setup.fixedFrequency);
    for (int j = 1; j <= n; ++j) {
        double value = setup.start + (j - 1) * step;
        // The last point is set to the end so a rounded step cannot leave it short or past it; n >
        // 1 keeps a single point at the start.
        if (j == n && n > 1) value = setup.end;
        if (setup.type == SweepType::Frequency) {
            // Each frequency point chooses its own decimals by decade through FrequencyCellText.
            points.push_back({FrequencyCellText(value), setup.fixedLevelText});
        } else {
            points.push_back({fixedFrequency, measure::FixedDigitsText(value, 5, 2)});
        }
    }
    return points;
}

}  // namespace kvx::sweep
