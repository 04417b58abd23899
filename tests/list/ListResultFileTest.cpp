/*
 * Pins the text written for a list measurement run and the model that shows it. Rows are started
 * with their settings, then given readings and verdicts. WriteListResultText lays out the step
 * table and rows in fixed-width CRLF lines, with "(null)" for every absent field. WriteListResult
 * saves that text to a path and returns an error text, empty on success. The model checks show
 * that a run grows the grid by insertion and changes rows in place.
 */
#include "list/ListResultFile.h"

#include "seams/VirtualClock.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace kvx::list {
namespace {

// The times files written here record: the virtual clock's start, no program file.
struct WrittenAt {
    seams::VirtualClock clock;
    seams::FixedProgramFile programFile{std::nullopt};
    // FileTimes reads both the clock and the program file, and members are built in declaration
    // order, so both exist before it.
    seams::FileTimes times{clock, programFile};
};

// The empty fourth field is printed as the run of spaces after Exe_DateTime in the expected text.
const ListFileStamp kStamp{"2014/12/18", "09:05:00",
                           "C:\\KVX-4000\\ListMeasResult\\r_ListMeasResult.txt", ""};

// Rows differ only in loop, step, hertz flag and frequency text, and the file prints the text as
// stored.
ListResultRow Settings(int loop, int step, bool hertz) {
    ListResultRow row;
    row.loop = loop;
    row.step = static_cast<std::int16_t>(step);
    row.function = measure::Function::CsRs;
    row.monitor1 = 0;
    row.monitor2 = 4;
    row.frequencyInHertz = hertz;
    row.frequency.assign(hertz ? "100.0" : "1.000");
    row.level.assign("1.00");
    return row;
}

// Writes into a memory buffer so the text can be compared byte for byte; the write must report
// success.
std::string Written(const ListTable& table, const ListResultModel& results) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteListResultText(buffer, table, results, kStamp));
    return bytes.toStdString();
}

TEST(ListResultFile, WritesTheLayoutByteForByte) {
    ListTable table;
    ListResultModel results;
    results.startRow(0, Settings(1, 1, false));
    results.setReadings(0, {" 1.23456 nF", " 0.01234   ", "", " 1.0000  V"},
                        {Verdict::High, Verdict::None});
    // Row 2 has only settings, so every reading column and its verdict print as "(null)".
    results.startRow(1, Settings(2, 1, true));  // a row whose reading never came

    // The default table holds one step with default Cs-Rs limits. The first row's empty third cell
    // shows as "(null)", and its None secondary verdict leaves a lone "P-H".
    const std::string expected =
        "Date:2014/12/18\r\n"
        "Time:09:05:00\r\n"
        "File_Name:C:\\KVX-4000\\ListMeasResult\\r_ListMeasResult.txt\r\n"
        "Version:1.141218\r\n"
        "Exe_DateTime=                   \r\n"
        "**********List_Setup**********\r\n"
        "  Step  Function  Freq_Type  Freq_Value  Level_Type  Level_Value  Limit_Type  Limit_Mode"
        "       (null)    Unit  Primary_Lower  Primary_Upper      (null)    Unit  Second_Lower"
        "  Second_Upper  Monitor(1)  Monitor(2)   Nominal    Unit\r\n"
        "     1     Cs-Rs  Freq(kHz)       1.000    Level(V)         1.00     Primary         SEQ"
        "       (null)      pF        0.00000        0.00000      (null)  (null)        (null)"
        "        (null)         OFF         OFF    (null)  (null)\r\n"
        "**********List_Meas_Result**********\r\n"
        " Record_No   Loop   Step  Function   Mon(1)   Mon(2)    Freq(kHz)        Level   Unit"
        "    Primary   Unit     Second   Unit   Monitor(1)   Unit   Monitor(2)   Unit   "
        "CMP(P/S)\r\n"
        "         1      1      1     Cs-Rs      OFF      Vac        1.000         1.00      V"
        "    1.23456     nF    0.01234 (null)       (null) (null)       1.0000      V        "
        "P-H\r\n"
        "         2      2      1     Cs-Rs      OFF      Vac        100.0         1.00      V"
        "     (null) (null)     (null) (null)       (null) (null)       (null) (null)     "
        "(null)\r\n"
        "**********END**********\r\n";
    EXPECT_EQ(Written(table, results), expected);
}

// A cell splits at its space into value and unit; a blank part becomes "(null)", so a reading with
// no unit keeps only its value.
TEST(ListResultFile, CellsSplitIntoValueAndUnit) {
    const struct {
        const char* cell;
        const char* value;
        const char* unit;
    } cases[] = {
        {" 1.23456 nF", "1.23456", "nF"},
        {" 1.00000  ohm", "1.00000", "ohm"},
        {" 0.01234   ", "0.01234", "(null)"},
        {"100.0 Hz", "100.0", "Hz"},
        {"", "(null)", "(null)"},
        {"   ", "(null)", "(null)"},
        {"--------  F", "--------", "F"},
    };
    for (const auto& c : cases) {
        const ValueAndUnit split = SplitResultCell(c.cell);
        EXPECT_EQ(split.value, c.value) << '"' << c.cell << '"';
        EXPECT_EQ(split.unit, c.unit) << '"' << c.cell << '"';
    }
}

TEST(ListResultFile, NameRule) {
    // The suffix is added once. A ".txt" ending is dropped first, and a name already ending in the
    // suffix, or in ListMeasResult, is kept.
    EXPECT_EQ(ListResultSaveName("run1"), "run1_ListMeasResult.txt");
    EXPECT_EQ(ListResultSaveName("run1.txt"), "run1_ListMeasResult.txt");
    EXPECT_EQ(ListResultSaveName("x_ListMeasResult.txt"), "x_ListMeasResult.txt");
    EXPECT_EQ(ListResultSaveName("xListMeasResult"), "xListMeasResult");
}

TEST(ListResultFile, SavesAtomicallyAndReportsFailures) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("r_ListMeasResult.txt").toStdString();
    ListTable table;
    ListResultModel results;
    results.startRow(0, Settings(1, 1, false));
    // An empty string means the save worked; any failure comes back as text.
    ASSERT_EQ(WriteListResult(path, table, results, WrittenAt{}.times), "");
    QFile written(QString::fromStdString(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    EXPECT_TRUE(before.endsWith("**********END**********\r\n"));
    written.close();

    // The parent here is an ordinary file, so nothing can be created under it.
    EXPECT_NE(WriteListResult(path + "/under_a_file.txt", table, results, WrittenAt{}.times), "");

    // A save that fails leaves the old file as it was: no room beside this
    // name for the copy written first, for any user.
    const QString longName = dir.filePath(QString(236, 'r') + "_ListMeasResult.txt");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(path), longName));
    // Clearing the rows makes the failed write's content differ, so an unchanged file shows the
    // old one survived.
    results.clear();
    EXPECT_NE(WriteListResult(longName.toStdString(), table, results, WrittenAt{}.times), "");
    QFile kept(longName);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
}

TEST(ListResultModel, ARunAddsRowsByInsertionAndChangesThemInPlace) {
    ListResultModel results;
    int inserted = 0;
    int changed = 0;
    int reset = 0;
    QObject::connect(&results, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&results, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(&results, &QAbstractItemModel::modelReset, [&] { ++reset; });
    // A fresh model shows one empty row before any run.
    EXPECT_EQ(results.rowCount(), 1);  // the empty row of a fresh grid

    // The first row replaces that empty row through dataChanged; only the second row is inserted.
    results.startRow(0, Settings(1, 1, false));
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(changed, 1);
    results.startRow(1, Settings(1, 2, false));
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(changed, 1);
    results.setReadings(1, {" 1.00000 nF", "", "", ""}, {Verdict::Pass, Verdict::None});
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(reset, 0);

    // Column 11 carries the verdict text, its hint as tooltip and its colour as an int under a
    // model role.
    const QModelIndex verdict = results.index(1, 11);
    EXPECT_EQ(verdict.data().toString(), "PASS");
    EXPECT_EQ(verdict.data(Qt::ToolTipRole).toString(), "Primary PASS !");
    EXPECT_EQ(verdict.data(ListResultModel::kVerdictColourRole).toInt(),
              static_cast<int>(VerdictColour::Lime));
    // Columns 5 and 6 join the stored text with its unit. The header spaces the slash, unlike the
    // file's CMP(P/S).
    EXPECT_EQ(results.index(1, 5).data().toString(), "1.000 kHz");
    EXPECT_EQ(results.index(1, 6).data().toString(), "1.00 V");
    EXPECT_EQ(results.headerData(11, Qt::Horizontal).toString(), "CMP(P / S)");

    // clear returns to the single empty row of a fresh grid, and a row must stay within 160 bytes.
    results.clear();
    EXPECT_EQ(results.rowCount(), 1);
    EXPECT_EQ(results.index(0, 0).data().toString(), "");
    EXPECT_LE(sizeof(ListResultRow), 160u);
}

}  // namespace
}  // namespace kvx::list
