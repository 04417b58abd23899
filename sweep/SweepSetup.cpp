#include "sweep/SweepSetup.h"

#include "measure/NumberText.h"
#include "sweep/NumberField.h"

#include <array>
#include <cmath>

namespace kvx::sweep {

namespace {

constexpr std::array<std::string_view, 4> kCapacitanceUnits = {"pF", "nF", "uF", "mF"};
constexpr std::array<std::string_view, 4> kInductanceUnits = {"uH", "mH", " H", "KH"};
constexpr std::array<std::string_view, 3> kResistanceUnits = {" ohm", "Kohm", "Mohm"};

bool IsNominalMonitor(int monitor) {
    return monitor == measure::kMonitorAbs || monitor == measure::kMonitorRel;
}

std::string_view UnitEntry(measure::FunctionFamily family, int index) {
    const auto entries = NominalUnitEntries(family);
    if (index < 0 || index >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(index)];
}

}  // namespace

std::string_view LevelTypeText(LevelType type) {
    return type == LevelType::MilliAmp ? "Level(mA)" : "Level(V)";
}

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
    const int decimals = kHz < 1.0 ? 2 : kHz < 10.0 ? 3 : kHz < 100.0 ? 2 : 1;
    return measure::FixedDigitsText(kHz, 5, decimals);
}

double ScheduleStep(const SweepSetup& setup) {
    const int n = setup.pointCount;
    if (n <= 2) return 0.0;
    const double exact = (setup.end - setup.start) / (n - 1);
    int decimals = 2;
    if (setup.type == SweepType::Frequency) {
        decimals = setup.start < 10.0 ? 3 : setup.start < 100.0 ? 2 : 1;
    }
    const double rounded =
        ReadNumberText(measure::FixedDigitsText(exact, 5, decimals)).value_or(exact);
    // Point N-1 lies (N-2)·|exact-rounded| from where it belongs; beyond half
    // a step it would overtake its neighbours or the end.
    if ((n - 2) * std::fabs(exact - rounded) <= rounded / 2) return rounded;
    return exact;
}

std::vector<SweepPoint> SweepSchedule(const SweepSetup& setup) {
    const int n = std::max(setup.pointCount, 1);
    const double step = ScheduleStep(setup);
    std::vector<SweepPoint> points;
    points.reserve(static_cast<std::size_t>(n));
    const std::string fixedFrequency = FrequencyCellText(setup.fixedFrequency);
    for (int j = 1; j <= n; ++j) {
        double value = setup.start + (j - 1) * step;
        if (j == n && n > 1) value = setup.end;
        if (setup.type == SweepType::Frequency) {
            points.push_back({FrequencyCellText(value), setup.fixedLevelText});
        } else {
            points.push_back({fixedFrequency, measure::FixedDigitsText(value, 5, 2)});
        }
    }
    return points;
}

}  // namespace kvx::sweep
