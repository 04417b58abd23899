/*
 * Tests the text of the sweep result file, the completion of chosen names, and the save flow. The
 * fixture applies setups to a table and graph, then SweepResultFileBytes turns the table and a set
 * of header facts into CRLF text with right-aligned columns. SaveSweepResult asks for a name
 * through scripted dialogs and completes it with SweepResultFileName. If the file already exists
 * it asks before overwriting, and it takes the header date and time from the clock and the program
 * file. SaveFileBytes returns an error text instead of throwing when a write fails.
 */
#include "sweep/SweepResultFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sweep/SweepGraph.h"

namespace kvx::sweep {
namespace {

// Date, time, file name and program date-time. With the last one empty, the header writes blanks
// after Exe_DateTime=.
const measure::FileHeaderFacts kFacts{"2024/03/01", "14:05:09", "/r/a_SweepGraphResult.txt", ""};

// Returns an empty string when the file cannot be opened, so an empty result also means nothing
// was written.
std::string ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

struct FileFixture : ::testing::Test {
    session::RunState run;
    SweepResultTable table;
    SweepGraph graph{table, run};
};

TEST_F(FileFixture, DefaultsAppliedWithoutARun) {
    ApplySweepSetup(SweepSetup{}, table, graph, run);
    std::string expected =
        "Date:2024/03/01\r\n"
        "Time:14:05:09\r\n"
        "File_Name:/r/a_SweepGraphResult.txt\r\n"
        "Version:1.141218\r\n"
        "Exe_DateTime=                   \r\n"
        "**********Sweep_Graph_Result**********\r\n"
        "  Step  Function    Freq(kHz)     Level(V)    Primary   Unit     Second   Unit "
        "  Monitor(1)_OFF   Unit   Monitor(2)_OFF   Unit\r\n";
    // Defaults sweep 1 to 200 kHz in 10 points, written with four significant digits.
    const char* const frequencies[] = {"1.000", "23.11", "45.22", "67.33", "89.44",
                                       "111.6", "133.7", "155.8", "177.9", "200.0"};
    for (int i = 0; i < 10; ++i) {
        const std::string step = std::to_string(i + 1);
        const std::string frequency = frequencies[i];
        // The step is right-aligned in 6 columns and the frequency in 12. Readings never set are
        // written as "(null)" in both the value and the unit columns.
        expected += std::string(6 - step.size(), ' ') + step + "     Cs-Rs " +
                    std::string(12 - frequency.size(), ' ') + frequency +
                    "         1.00     (null) (null)     (null) (null)           (null) (null)"
                    "           (null) (null)\r\n";
    }
    expected += "**********END**********\r\n";
    EXPECT_EQ(SweepResultFileBytes(table, kFacts), expected);
}

TEST_F(FileFixture, ReadingsAreSplitAndAComparisonRunWritesTwoBlocks) {
    SweepSetup setup;
    setup.pointCount = 2;
    setup.function = measure::Function::CsD;
    ApplySweepSetup(setup, table, graph, run);
    // A reading is split at its space into value and unit. A reading with no unit gets "(null)" in
    // the unit column.
    table.setReading(1, 1, kPrimaryColumn, " 1.23456 nF");
    table.setReading(1, 1, kSecondColumn, " 0.01234 ");
    table.makeSecondBlock();
    // Block 2 point 2 is written as step 4, with "--------" as its value and F as its unit.
    table.setReading(2, 2, kPrimaryColumn, "--------  F");
    const std::string bytes = SweepResultFileBytes(table, kFacts);
    EXPECT_NE(bytes.find("\r\n     1      Cs-D        1.000         1.00    1.23456     nF "
                         "   0.01234 (null)"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r\n     4      Cs-D        200.0         1.00   --------      F "),
              std::string::npos);
    // 6 header lines, the column line, 4 data rows from two blocks of 2 points, and the END line.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 6 + 1 + 4 + 1);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
    // Equal counts and no blank lines mean every line ends in exactly one CR LF pair.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
              std::count(bytes.begin(), bytes.end(), '\r'));
}

TEST(SweepResultFileName, CompletesTheChosenName) {
    const struct {
        const char* chosen;
        const char* name;
    } cases[] = {
        {"run1.txt", "run1_SweepGraphResult.txt"},
        {"run1", "run1_SweepGraphResult.txt"},
        {"run1_SweepGraphResult.txt", "run1_SweepGraphResult.txt"},
        {"runSweepGraphResult", "runSweepGraphResult"},
        {"a.txt.txt", "a.txt_SweepGraphResult.txt"},
    };
    // A trailing .txt is removed once before the suffix is added, so a.txt.txt keeps one .txt
    // inside. A name already ending in the full suffix is kept, and a name containing
    // SweepGraphResult without the underscore is returned unchanged.
    for (const auto& c : cases) EXPECT_EQ(SweepResultFileName(c.chosen), c.name) << c.chosen;
}

TEST_F(FileFixture, SaveAsksBeforeOverwritingAndReplacesTheWholeFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string base = QDir(folder.path()).filePath("abc").toStdString();
    ApplySweepSetup(SweepSetup{}, table, graph, run);
    seams::ScriptedDialogs dialogs;
    seams::VirtualClock clock;
    // Date and Time come from this clock and Exe_DateTime from the program file's time, written as
    // year/month/day-hour:minute:second.
    clock.setWallTime({2024, 3, 1, 14, 5, 9});
    const seams::FixedProgramFile programFile(seams::WallTime{2024, 2, 28, 9, 30, 0});
    const seams::FileTimes now{clock, programFile};

    dialogs.fileAnswers = {base};
    SaveSweepResult(dialogs, table, folder.path().toStdString(), now);
    const QString written = QString::fromStdString(base + "_SweepGraphResult.txt");
    const std::string first = ReadAll(written);
    ASSERT_FALSE(first.empty());
    // The header carries the clock's date and time and the program file's.
    EXPECT_TRUE(first.starts_with("Date:2024/03/01\r\nTime:14:05:09\r\n"));
    EXPECT_NE(first.find("\r\nExe_DateTime=2024/02/28-09:30:00\r\n"), std::string::npos);
    EXPECT_EQ(dialogs.shown.front().caption, "Save Sweep Graph Result Data");
    // The file dialog opens in the folder passed to SaveSweepResult.
    EXPECT_EQ(dialogs.lastFolder, folder.path().toStdString());

    // Cancel on the question leaves the file as it was.
    SweepSetup shorter;
    shorter.pointCount = 1;
    // A one-point table gives a shorter file, so a changed size later shows that the save took
    // place.
    ApplySweepSetup(shorter, table, graph, run);
    // abc.txt completes to the same name as abc, so the existing file raises the overwrite
    // question, and the false answer stops the save.
    dialogs.fileAnswers = {base + ".txt"};
    dialogs.questionAnswers = {false};
    SaveSweepResult(dialogs, table, folder.path().toStdString(), now);
    EXPECT_EQ(dialogs.shown.back().text, "Overwrite the exists file !");
    EXPECT_EQ(ReadAll(written), first);

    dialogs.fileAnswers = {base + ".txt"};
    SaveSweepResult(dialogs, table, folder.path().toStdString(), now);
    const std::string second = ReadAll(written);
    // The smaller size shows the old file was truncated, not partly overwritten with a longer tail
    // left behind.
    EXPECT_LT(second.size(), first.size());
    EXPECT_TRUE(second.ends_with("**********END**********\r\n"));
}

TEST_F(FileFixture, NamesBeyondAsciiAreSavedUnderTheirOwnName) {
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("Kurven \u00b5"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chosen = QDir(folder).filePath(QStringLiteral("Pr\u00fcfung"));
    ApplySweepSetup(SweepSetup{}, table, graph, run);
    seams::ScriptedDialogs dialogs;
    // The chosen path is passed as UTF-16 so the non-ASCII letters reach the dialog answer intact.
    dialogs.fileAnswers = {std::filesystem::path(chosen.toStdU16String())};
    seams::VirtualClock clock;
    const seams::FixedProgramFile programFile(std::nullopt);
    SaveSweepResult(dialogs, table, folder.toStdString(), {clock, programFile});
    EXPECT_TRUE(dialogs.warnings().empty());
    const QString saved = chosen + QStringLiteral("_SweepGraphResult.txt");
    const std::string text = ReadAll(saved);
    // File_Name carries the saved path with native separators, encoded in the local 8-bit
    // encoding.
    EXPECT_NE(text.find("File_Name:" + QDir::toNativeSeparators(saved).toLocal8Bit().toStdString()),
              std::string::npos);
}

TEST(SaveFileBytes, AFailureIsReportedWithThePath) {
    const std::optional<std::string> error = SaveFileBytes("/no-such-folder/x.txt", "data");
    ASSERT_TRUE(error.has_value());
    // rfind at position 0 checks the prefix: the message starts with the path and goes on to add a
    // reason.
    EXPECT_EQ(error->rfind("File save Error ! ''/no-such-folder/x.txt'' ", 0), 0u) << *error;
    EXPECT_GT(error->size(), std::string("File save Error ! ''/no-such-folder/x.txt'' ").size());
}

}  // namespace
}  // namespace kvx::sweep
