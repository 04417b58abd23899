/*
 * Tests the point schedule that SweepSchedule builds from a setup, the linear step from
 * ScheduleStep, and the logarithmic checks. Frequencies and Levels pull one text column out of the
 * schedule. Linear frequencies are written with four significant digits from 1 kHz up and two
 * decimals below. Levels are written with two decimals, and the last point is always the exact
 * End. Logarithmic sweeps use equal ratios with five significant digits. LogarithmicSweepProblem
 * refuses counts that the text cannot keep apart, and LogarithmicPointsThatFit gives the largest
 * count that works.
 */
#include "sweep/SweepSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sweep/NumberField.h"

namespace kvx::sweep {
namespace {

std::vector<std::string> Frequencies(const SweepSetup& setup) {
    std::vector<std::string> texts;
    for (const SweepPoint& point : SweepSchedule(setup)) texts.push_back(point.frequency);
    return texts;
}

std::vector<std::string> Levels(const SweepSetup& setup) {
    std::vector<std::string> texts;
    for (const SweepPoint& point : SweepSchedule(setup)) texts.push_back(point.level);
    return texts;
}

SweepSetup LevelSweep(double start, double end, int points) {
    SweepSetup setup;
    setup.type = SweepType::VoltageLevel;
    setup.start = start;
    setup.end = end;
    setup.pointCount = points;
    return setup;
}

// (200 - 1) / 9 = 22.111, so the second point is 23.111, written as 23.11.
TEST(SweepSchedule, DefaultFrequencySweep) {
    const SweepSetup defaults;
    EXPECT_EQ(Frequencies(defaults),
              (std::vector<std::string>{"1.000", "23.11", "45.22", "67.33", "89.44", "111.6",
                                        "133.7", "155.8", "177.9", "200.0"}));
    // The level column carries the fixed level as typed.
    EXPECT_EQ(Levels(defaults), std::vector<std::string>(10, "1.00"));
}

TEST(SweepSchedule, PointTables) {
    const struct {
        SweepType type;
        double start;
        double end;
        int points;
        std::vector<std::string> swept;
    } cases[] = {
        {SweepType::Frequency, 5.0, 50.0, 1, {"5.000"}},
        {SweepType::Frequency, 5.0, 50.0, 2, {"5.000", "50.00"}},
        {SweepType::Frequency, 7.0, 7.0, 3, {"7.000", "7.000", "7.000"}},
        {SweepType::Frequency, 0.5, 0.9, 3, {"0.50", "0.70", "0.90"}},
        {SweepType::Frequency, 100.0, 300.0, 4, {"100.0", "166.7", "233.4", "300.0"}},
        {SweepType::VoltageLevel, 0.5, 1.0, 3, {"0.50", "0.75", "1.00"}},
        {SweepType::CurrentLevel, 0.1, 20.0, 4, {"0.10", "6.73", "13.36", "20.00"}},
    };
    for (const auto& c : cases) {
        SweepSetup setup;
        setup.type = c.type;
        setup.start = c.start;
        setup.end = c.end;
        setup.pointCount = c.points;
        SCOPED_TRACE(c.swept.front() + " x " + std::to_string(c.points));
        EXPECT_EQ(c.type == SweepType::Frequency ? Frequencies(setup) : Levels(setup), c.swept);
    }
}

TEST(SweepSchedule, LevelSweepWritesTheFixedFrequencyByTheFrequencyRule) {
    SweepSetup setup = LevelSweep(0.01, 2.0, 3);
    setup.fixedFrequency = 0.5;
    // Under 1 kHz two decimals give 0.50, and at 120 kHz four significant digits give 120.0.
    EXPECT_EQ(Frequencies(setup), std::vector<std::string>(3, "0.50"));
    setup.fixedFrequency = 120.0;
    EXPECT_EQ(Frequencies(setup).front(), "120.0");
}

// A step rounded to 0.01 V would carry 300 points from 0.01 V to 2.99 V, and
// 1000 points would not move at all: those sweeps take the exact step.
TEST(SweepSchedule, RoundedStepNeverDriftsPastTheEnd) {
    for (int points : {300, 1000}) {
        SCOPED_TRACE(points);
        const SweepSetup setup = LevelSweep(0.01, 2.0, points);
        const std::vector<std::string> levels = Levels(setup);
        ASSERT_EQ(levels.size(), static_cast<std::size_t>(points));
        double previous = 0.0;
        for (const std::string& text : levels) {
            const double value = ReadNumberText(text).value();
            EXPECT_GE(value, previous);
            EXPECT_LE(value, 2.0);
            previous = value;
        }
        EXPECT_EQ(levels.back(), "2.00");
        // The middle point sits near 1 V, which shows the points are spread over the whole range
        // and not bunched at one end.
        EXPECT_EQ(levels[static_cast<std::size_t>(points / 2)].substr(0, 2), "1.");
    }
    // Where rounding stays within half a step the rounded step is kept.
    EXPECT_DOUBLE_EQ(ScheduleStep(SweepSetup{}), 22.111);
}

}  // namespace
}  // namespace kvx::sweep

namespace kvx::sweep {
namespace {

SweepSetup Logarithmic(SweepType type, double start, double end, int points) {
    SweepSetup setup;
    setup.type = type;
    setup.start = start;
    setup.end = end;
    setup.pointCount = points;
    setup.spacing = Spacing::Logarithmic;
    return setup;
}

TEST(LogarithmicSchedule, EqualRatiosWithFiveSignificantDigitsAndExactEnds) {
    // Ratio (100 / 0.02)^(1/4) = 8.409, so the second point is 0.02 x 8.409 = 0.16818.
    EXPECT_EQ(Frequencies(Logarithmic(SweepType::Frequency, 0.02, 100.0, 5)),
              (std::vector<std::string>{"0.020000", "0.16818", "1.4142", "11.892", "100.00"}));
    // Below 1 kHz neighbours stay apart where two decimals would merge them.
    EXPECT_EQ(Frequencies(Logarithmic(SweepType::Frequency, 0.01, 0.02, 4)),
              (std::vector<std::string>{"0.010000", "0.012599", "0.015874", "0.020000"}));
    // Levels keep two decimals even when logarithmic: 0.01 x sqrt(200) = 0.1414 is written as
    // 0.14.
    EXPECT_EQ(Levels(Logarithmic(SweepType::VoltageLevel, 0.01, 2.0, 3)),
              (std::vector<std::string>{"0.01", "0.14", "2.00"}));
    // A value that rounds up into the next decade has five digits there.
    EXPECT_EQ(Frequencies(Logarithmic(SweepType::Frequency, 99.99996, 200.0, 2)),
              (std::vector<std::string>{"100.00", "200.00"}));
}

TEST(LogarithmicSchedule, RefusesWhatCannotBeWrittenAndNamesThePointsThatFit) {
    // An empty message means the setup passes: 1000 frequency points fit with five significant
    // digits.
    EXPECT_EQ(LogarithmicSweepProblem(Logarithmic(SweepType::Frequency, 0.02, 100.0, 1000)), "");
    // Two decimals of volts hold 200 distinct levels from 0.01 V to 2 V at most.
    const SweepSetup crowded = Logarithmic(SweepType::VoltageLevel, 0.01, 2.0, 500);
    const std::optional<int> fits = LogarithmicPointsThatFit(crowded);
    ASSERT_TRUE(fits);
    SweepSetup fitting = crowded;
    fitting.pointCount = *fits;
    // The count returned is the largest that passes, since one more is refused.
    EXPECT_EQ(LogarithmicSweepProblem(fitting), "");
    fitting.pointCount = *fits + 1;
    EXPECT_NE(LogarithmicSweepProblem(fitting), "");
    EXPECT_EQ(LogarithmicSweepProblem(crowded), " Logarithmic spacing: at most " +
                                                    std::to_string(*fits) +
                                                    " points fit between Start and End ! ");
    // Logarithmic spacing needs Start above 0, and this message is returned in place of a point
    // count.
    EXPECT_EQ(LogarithmicSweepProblem(Logarithmic(SweepType::VoltageLevel, 0.0, 2.0, 5)),
              " Logarithmic spacing needs Start and End above 0 and at least 2 points ! ");
    // Linear sweeps are not its business.
    SweepSetup linear = crowded;
    linear.spacing = Spacing::Linear;
    EXPECT_EQ(LogarithmicSweepProblem(linear), "");
    EXPECT_FALSE(LogarithmicPointsThatFit(linear));
}

}  // namespace
}  // namespace kvx::sweep
