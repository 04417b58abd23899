// Sweep result files read back for analysis, as the sweep writes them in
// every state.
#include "WrittenSweepFile.h"
#include "analysis/SweepResultReader.h"
#include "measure/Vocabulary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kvx::analysis {
namespace {

using sim::DeviceUnderTest;

// Builds a sweep schedule for the named function with start and end in kHz. Every other setup
// field keeps its default, so the frequency tests below get the default sweep type, and the level
// sweep later sets its type itself.
sweep::SweepSetup ScheduleOf(const char* function, double startKHz, double endKHz, int points) {
    sweep::SweepSetup setup;
    setup.function = measure::FunctionNamed(function);
    setup.start = startKHz;
    setup.end = endKHz;
    setup.pointCount = points;
    return setup;
}

// The reader's error message is reported as a non-fatal failure. On failure the function returns
// empty contents, so the caller's later size assertions fail instead of dereferencing an empty
// optional.
SweepResultContents Read(const std::string& bytes) {
    const SweepResultRead read = ParseSweepResultText(bytes);
    EXPECT_TRUE(read.contents) << read.error;
    return read.contents.value_or(SweepResultContents{});
}

// For every measurement function, a 12-point sweep of the simulated choke is written by the
// sweep's own writer and read back. Each point must match the simulated values within the rounding
// that the stored text allows.
TEST(SweepResultReader, GivesBackEveryFunctionsPairAtTheFilesPrecision) {
    const DeviceUnderTest choke = DeviceUnderTest::Choke();
    for (const measure::MeasFunctionInfo& info : measure::MeasFunctions()) {
        const measure::Function function = info.function;
        sweep::SweepSetup setup = ScheduleOf(info.name.data(), 0.05, 300, 12);
        // Both monitors are switched on so the written rows have their monitor cells filled. The
        // pair must still be read correctly next to them.
        setup.monitor1 = measure::MonitorNumber("Z");
        setup.monitor2 = measure::MonitorNumber("Theta_d");
        sweep::SweepResultTable table;
        table.applySchedule(setup);
        test::MeasureRun(table, choke, 1);
        const SweepResultContents contents = Read(test::FileBytes(table));
        ASSERT_EQ(contents.runs.size(), 1u);
        const Sweep& run = contents.runs[0];
        EXPECT_EQ(run.function, function);
        EXPECT_EQ(run.variable, SweepVariable::Frequency);
        ASSERT_EQ(run.points.size(), 12u);
        for (int p = 0; p < 12; ++p) {
            const SweepPoint& point = run.points[static_cast<std::size_t>(p)];
            // The expected frequency is parsed from the table's own cell, the same text the file
            // holds, so the comparison can be exact.
            EXPECT_EQ(point.frequencyHz, test::CellFrequencyHz(table, p));
            EXPECT_EQ(point.level, 1.0);
            // The expected pair is computed again from the same device at the frequency read back,
            // just as MeasureRun computed it when filling the table.
            sim::Sample sample;
            sample.frequencyHz = point.frequencyHz;
            sample.impedance = choke.impedance(point.frequencyHz);
            sample.dcResistance = choke.dcResistance();
            ASSERT_TRUE(point.primary) << info.name << " point " << p;
            // Six digits, but a resistance below 1 ohm is shown with five decimals.
            const double primary = sim::PrimaryOf(function, sample);
            // Resistances get an absolute floor of 1e-5 ohm on top of the relative 1e-5. For
            // example, 0.123456 ohm stored with five decimals may be off by 5e-6, while the
            // relative tolerance alone would allow only about 1.2e-6.
            const bool ohm =
                measure::PrimaryUnitFamily(function) == measure::UnitFamily::Resistance;
            EXPECT_NEAR(*point.primary, primary,
                        std::max(1e-5 * std::fabs(primary), ohm ? 1e-5 : 0.0))
                << info.name << " point " << p;
            // Dcr gives a single value, so the file holds no secondary and the reader must return
            // none.
            if (function == measure::Function::Dcr) {
                EXPECT_FALSE(point.secondary);
                continue;
            }
            // Every other function stores a secondary, and it must be present before it is
            // dereferenced below.
            ASSERT_TRUE(point.secondary);
            // The secondary keeps six digits behind the decimal point at most.
            EXPECT_NEAR(*point.secondary, sim::SecondaryOf(function, sample),
                        std::max(1e-5 * std::fabs(*point.secondary), 1e-5))
                << info.name << " point " << p;
        }
    }
}

// Each state the program can save in must read back without error: never set, set but not
// measured, a two-block comparison with incomplete rows, and a current-level sweep.
TEST(SweepResultReader, ReadsEveryStateTheProgramSaves) {
    // Saved before any sweep was set: one empty row.
    const SweepResultContents never = Read(test::FileBytes(sweep::SweepResultTable{}));
    // Even with no schedule the file yields one run, with function None and no points, rather than
    // zero runs.
    ASSERT_EQ(never.runs.size(), 1u);
    EXPECT_EQ(never.runs[0].function, measure::Function::None);
    EXPECT_TRUE(never.runs[0].points.empty());

    // Set but not run: the schedule without readings.
    sweep::SweepResultTable table;
    table.applySchedule(ScheduleOf("Cs-D", 1, 200, 10));
    const SweepResultContents unmeasured = Read(test::FileBytes(table));
    // Points without readings still carry their scheduled frequencies, but no primary or
    // secondary.
    ASSERT_EQ(unmeasured.runs[0].points.size(), 10u);
    EXPECT_EQ(unmeasured.runs[0].points[1].frequencyHz, 23110.0);
    EXPECT_FALSE(unmeasured.runs[0].points[1].primary || unmeasured.runs[0].points[1].secondary);

    // A comparison: two blocks, two runs; a point stopped short and an overflow.
    test::MeasureRun(table, DeviceUnderTest::Capacitor(100e-9), 1);
    // The second block becomes run 2, filled here with the 220 nF part while run 1 keeps the 100
    // nF readings.
    table.makeSecondBlock();
    test::MeasureRun(table, DeviceUnderTest::Capacitor(220e-9), 2);
    // Clearing both readings of point 10 in block 2 models a run stopped before its last point.
    table.setReading(10, 2, sweep::kPrimaryColumn, "");
    table.setReading(10, 2, sweep::kSecondColumn, "");
    // The dashed primary of point 9 is read as no primary, while that point's secondary stays.
    table.setReading(9, 2, sweep::kPrimaryColumn, "--------  F");
    const SweepResultContents compared = Read(test::FileBytes(table));
    ASSERT_EQ(compared.runs.size(), 2u);
    // Blocks map to runs in file order: run 0 is the 100 nF part and run 1 the 220 nF part.
    EXPECT_NEAR(*compared.runs[0].points[0].primary, 100e-9, 1e-14);
    EXPECT_NEAR(*compared.runs[1].points[0].primary, 220e-9, 1e-14);
    EXPECT_EQ(compared.runs[1].points[0].frequencyHz, 1000.0);
    // Index 8 is point 9, the overflow; index 9 is point 10, which was cleared.
    EXPECT_FALSE(compared.runs[1].points[8].primary);
    EXPECT_TRUE(compared.runs[1].points[8].secondary);
    EXPECT_FALSE(compared.runs[1].points[9].primary);

    // A level sweep in mA.
    sweep::SweepSetup level = ScheduleOf("R-X", 0.1, 20, 5);
    level.type = sweep::SweepType::CurrentLevel;
    level.levelType = sweep::LevelType::MilliAmp;
    level.fixedFrequency = 10.0;
    sweep::SweepResultTable levelTable;
    levelTable.applySchedule(level);
    test::MeasureRun(levelTable, DeviceUnderTest::Resistor(100.0), 1);
    const SweepResultContents levels = Read(test::FileBytes(levelTable));
    // In a level sweep each point's level is the swept value in mA, and its frequency is the fixed
    // 10 kHz given as 10000 Hz.
    EXPECT_EQ(levels.runs[0].variable, SweepVariable::CurrentLevel);
    ASSERT_EQ(levels.runs[0].points.size(), 5u);
    EXPECT_EQ(levels.runs[0].points[0].level, 0.1);
    EXPECT_EQ(levels.runs[0].points[4].level, 20.0);
    EXPECT_EQ(levels.runs[0].points[4].frequencyHz, 10000.0);
}

// Each malformed text must give no contents, and an error that names the line where reading
// stopped.
TEST(SweepResultReader, NamesTheLineItCannotRead) {
    sweep::SweepResultTable table;
    table.applySchedule(ScheduleOf("Cs-Rs", 1, 200, 3));
    test::MeasureRun(table, DeviceUnderTest::Capacitor(100e-9), 1);
    const std::string good = test::FileBytes(table);
    // Copies the good file and replaces only the first occurrence of `from`, so each case differs
    // from the good file in one place.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    const std::size_t lastData = good.rfind("\r\n", good.find("**********END"));
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"Date:2024/03/01\r\nsomething else\r\n",
         "line 3: no \"**********Sweep_Graph_Result**********\" line: not a sweep result file"},
        {good.substr(0, good.find("**********END")),
         "line 11: the file ends before its "
         "\"**********END**********\" line"},
        {replaced("Freq(kHz)", "Frequency"),
         "line 7: these are not the column headings of a sweep result"},
        {replaced("     Cs-Rs        1.000", "     Cs-Rs        1,000"),
         "line 8: the frequency \"1,000\" is not a number of kHz"},
        {replaced("Cs-Rs", "Cx-Rs"), "line 8: unknown function \"Cx-Rs\""},
        {replaced(" nF", " nQ"), "line 8: unknown unit \"nQ\""},
        {good.substr(0, lastData) + " extra" + good.substr(lastData),
         "line 10: expected 12 fields, found 13"},
    };
    for (const auto& c : cases) {
        const SweepResultRead read = ParseSweepResultText(c.bytes);
        EXPECT_FALSE(read.contents);
        EXPECT_EQ(read.error, c.error);
    }
}

// The file reader puts the path in front of every error: "Cannot read <path>: " when the file
// can't be read, and "Cannot read <path>, line N: " when its text can't be parsed.
TEST(SweepResultReader, AFileNamesItselfInTheMessage) {
    QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath("x_SweepGraphResult.txt").toStdString();
    // The folder exists but the file has not been written yet.
    const SweepResultRead missing = ReadSweepResultFile(path);
    EXPECT_FALSE(missing.contents);
    EXPECT_TRUE(missing.error.starts_with("Cannot read " + path + ": ")) << missing.error;

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a sweep\n");
    file.close();
    EXPECT_EQ(ReadSweepResultFile(path).error,
              "Cannot read " + path +
                  ", line 2: no \"**********Sweep_Graph_Result**********\" line: not a sweep "
                  "result file");
}

}  // namespace
}  // namespace kvx::analysis
