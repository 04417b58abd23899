#pragma once

#include "measure/Vocabulary.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::sweep {

// What a sweep varies: items "Freq(kHz)", "Leve(V)", "Level(mA)" of "Sweep Type".
enum class SweepType { Frequency = 0, VoltageLevel = 1, CurrentLevel = 2 };
// Items "Level(V)" and "Level(mA)" of "Level Type".
enum class LevelType { Volt = 0, MilliAmp = 1 };
// Items "Linear" and "Logarithmic" of "Spacing": equal steps between the
// points, or equal ratios.
enum class Spacing { Linear = 0, Logarithmic = 1 };

constexpr int kMaxPoints = 1000;

std::string_view LevelTypeText(LevelType type);  // "Level(V)", "Level(mA)"

// Entries of a nominal unit list, with their blanks: the first character is
// the prefix sent to the instrument (" ohm", "Kohm", "Mohm"; "uH", "mH", " H",
// "KH"; "pF", "nF", "uF", "mF"). Empty for FunctionFamily::None.
std::span<const std::string_view> NominalUnitEntries(measure::FunctionFamily family);

// The sweep parameter controls as the user edits them: the texts of the
// edits and the selections of the lists. Shared by the sweep graph's panel
// and the list sweep generator's panel.
struct SweepFields {
    SweepType type = SweepType::Frequency;
    std::string start = "1.00";
    std::string end = "200";  // the model's top frequency once identified
    std::string points = "10";
    measure::Function function = measure::Function::CsRs;
    int monitor1 = measure::kMonitorOff;
    int monitor2 = measure::kMonitorOff;
    std::string fixedFrequency = "1.00";  // kHz, while a level is swept
    LevelType levelType = LevelType::Volt;
    std::string fixedLevel = "1.00";  // V or mA, while the frequency is swept
    Spacing spacing = Spacing::Linear;
    std::string nominal = "10.0000";
    // The unit list holds the entries of this family (refilled by
    // FillNominalUnits); nominalUnit is the selected entry.
    measure::FunctionFamily nominalUnitFamily = measure::FunctionFamily::Capacitance;
    int nominalUnit = 0;

    // Fixed frequency and its type box are enabled while a level is swept,
    // the level type and fixed level while the frequency is swept.
    bool frequencyFieldsEnabled() const { return type != SweepType::Frequency; }
    bool levelFieldsEnabled() const { return type == SweepType::Frequency; }
    // The nominal, its unit list and label show while a monitor is ABS or REL.
    bool nominalShown() const;
    std::string_view nominalUnitText() const;
};

// The list sweep generator's panel adds the destination step, limit type and mode.
struct ListSweepSetup : SweepFields {
    std::string destination = "1";
    int limitType = 3;  // "OFF"
    int limitMode = 0;  // "SEQ"
};

// A sweep setup as applied by "Ok": what the result table shows and what a
// run measures.
struct SweepSetup {
    SweepType type = SweepType::Frequency;
    double start = 1.0;
    double end = 200.0;
    int pointCount = 10;
    Spacing spacing = Spacing::Linear;
    measure::Function function = measure::Function::CsRs;
    int monitor1 = measure::kMonitorOff;
    int monitor2 = measure::kMonitorOff;
    double fixedFrequency = 1.0;  // kHz
    LevelType levelType = LevelType::Volt;
    // The level text goes into the table as typed during a frequency sweep.
    std::string fixedLevelText = "1.00";
    double nominal = 10.0;
    std::string nominalText = "10.0000";
    measure::FunctionFamily nominalUnitFamily = measure::FunctionFamily::Capacitance;
    int nominalUnit = 0;

    bool usesNominal() const;  // a monitor is ABS or REL
    std::string_view nominalUnitText() const;
};

// One point of the schedule: the frequency (kHz) and level cell texts.
struct SweepPoint {
    std::string frequency;
    std::string level;
};

// The frequency text of a point: five significant digits, 2 decimals below
// 1 kHz, 3 below 10, 2 below 100, 1 above ("0.50", "1.000", "23.11", "111.6").
std::string FrequencyCellText(double kHz);

// The step between two points: (end - start) / (N - 1) rounded to five
// significant digits as the table writes it, unless the rounding would make
// the points drift (past the end, or a zero step): then the exact step.
double ScheduleStep(const SweepSetup& setup);

// The points of a sweep, first to last; the first is the start, the last the end.
// Logarithmic spacing puts point i (from 0) at start·(end/start)^(i/(P−1)),
// a frequency written with five significant digits (two decimals of kHz
// would merge neighbouring points below 1 kHz into 10 Hz steps), a level
// with its two decimals.
std::vector<SweepPoint> SweepSchedule(const SweepSetup& setup);

// A logarithmic sweep whose written values would repeat: the largest point
// count whose values all differ. No value when every value differs already,
// and for a linear sweep.
std::optional<int> LogarithmicPointsThatFit(const SweepSetup& setup);

// The refusal of "Ok" for a logarithmic sweep that cannot be written as it
// stands (a start or end not above zero, or values that would repeat); empty
// when it can.
std::string LogarithmicSweepProblem(const SweepSetup& setup);

}  // namespace kvx::sweep
