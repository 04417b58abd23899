/*
 * Checks the list-setup text format end to end. ListSetupText and ListStepsText turn a ListTable
 * into padded, CRLF-ended lines. ReadListSetup parses text from a QIODevice or a path back into
 * steps plus one warning string, and WriteListSetup saves a table to disk. The helpers build the
 * inputs: readText wraps a string in a read-only QBuffer, tableOf fills a table, and header,
 * stepLine and fileWithSteps assemble loose files line by line. The tests cover byte-exact output,
 * round trips, foreign layouts, the 1000-step cap, word-length bounds, broken files, cell checks,
 * name rules, failed saves and random mutation.
 */
#include "list/ListSetupFile.h"

#include "seams/VirtualClock.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <random>

namespace kvx::list {
namespace {

// The times files written here record: the virtual clock's start, no program file.
struct WrittenAt {
    seams::VirtualClock clock;
    seams::FixedProgramFile programFile{std::nullopt};
    // times is built from clock and programFile. Members are constructed in declaration order, so
    // both must stay declared above it.
    seams::FileTimes times{clock, programFile};
};

using C = ListColumn;

// The four fields in order are the date, the time, the file name and the program date-time, as the
// header lines of the byte-for-byte test show them.
const ListFileStamp kStamp{"2014/12/18", "09:05:00", "C:\\KVX-4000\\ListSetup\\a_ListSetup.txt",
                           "2014/12/18-09:05:00"};

// The path is only the name the reader reports. It appears in warnings as ''x_ListSetup.txt''
// unless a test passes its own.
ListReadResult readText(const std::string& text, const std::string& path = "x_ListSetup.txt") {
    // Passing the size copies every byte of the string, embedded zero bytes included, which a
    // C-string copy would stop at.
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadListSetup(buffer, path);
}

// The table is filled through replace, the same call the reader's steps go back through in the
// round-trip tests.
ListTable tableOf(std::vector<ListStep> steps) {
    ListTable table;
    table.replace(std::move(steps));
    return table;
}

// One default step laid out exactly as the writer pads it, ending in CRLF. Only the number
// changes, so step k's line can be found, cut or edited by plain text search.
std::string stepLine(int step) {
    return "     " + std::to_string(step) +
           "     Cs-Rs  Freq(kHz)       1.000    Level(V)         1.00     Primary         SEQ"
           "       (null)      pF        0.00000        0.00000      (null)  (null)        (null)"
           "        (null)         OFF         OFF    (null)  (null)\r\n";
}

// The marker and the heading line.
std::string header() {
    // LF endings and single spaces, unlike the writer's CRLF and padded heading. Files built from
    // this show that the reader accepts loose whitespace.
    std::string text = "**********List_Setup**********\n";
    text +=
        "Step Function Freq_Type Freq_Value Level_Type Level_Value Limit_Type Limit_Mode (null) "
        "Unit Primary_Lower Primary_Upper (null) Unit Second_Lower Second_Upper Monitor(1) "
        "Monitor(2) Nominal Unit\n";
    return text;
}

// count default steps between the marker and the END line. A count of 0 gives markers with no
// steps in between.
std::string fileWithSteps(int count) {
    std::string text = header();
    for (int i = 1; i <= count; ++i) text += stepLine(i);
    return text + "**********END**********\n";
}

TEST(ListSetupFile, WritesTheLayoutByteForByte) {
    ListStep second = DefaultListStep();
    second.setCellText(C::Function, "Z-Q");
    second.setCellText(C::PrimaryUnit, " ohm");
    second.setCellText(C::Monitor2, "REL");
    // nominalTimes10k holds the nominal times 10000, so 47000 is written as 4.70000. Unit index 0
    // on this Z-Q step is written as ohm.
    second.nominalTimes10k = 47000;
    second.nominalUnitIndex = 0;
    const ListTable table = tableOf({DefaultListStep(), second});
    const std::string text = ListSetupText(table, kStamp);
    const std::string expected =
        "Date:2014/12/18\r\n"
        "Time:09:05:00\r\n"
        "File_Name:C:\\KVX-4000\\ListSetup\\a_ListSetup.txt\r\n"
        "Version:1.141218\r\n"
        "Exe_DateTime=2014/12/18-09:05:00\r\n"
        "**********List_Setup**********\r\n"
        "  Step  Function  Freq_Type  Freq_Value  Level_Type  Level_Value  Limit_Type  Limit_Mode"
        "       (null)    Unit  Primary_Lower  Primary_Upper      (null)    Unit  Second_Lower"
        "  Second_Upper  Monitor(1)  Monitor(2)   Nominal    Unit\r\n" +
        stepLine(1) +
        "     2       Z-Q  Freq(kHz)       1.000    Level(V)         1.00     Primary         SEQ"
        "       (null)     ohm        0.00000        0.00000      (null)  (null)        (null)"
        "        (null)         OFF         REL   4.70000     ohm\r\n"
        "**********END**********\r\n";
    EXPECT_EQ(text, expected);
    // The steps alone, whatever the header says.
    const std::size_t heading = expected.find("  Step  Function");
    EXPECT_EQ(ListStepsText(table),
              expected.substr(heading, expected.find("*****", heading) - heading));

    // With an empty program date-time, the Exe_DateTime line is still written, with blanks in
    // place of the value.
    ListFileStamp noProgram = kStamp;
    noProgram.exeDateTime.clear();
    EXPECT_NE(ListSetupText(tableOf({DefaultListStep()}), noProgram)
                  .find("\r\nExe_DateTime=                   \r\n"),
              std::string::npos);
}

TEST(ListSetupFile, WrittenTablesReadBackAndWriteAgainIdentically) {
    ListStep rel = DefaultListStep();
    rel.setCellText(C::Monitor2, "REL");
    rel.nominalTimes10k = 47000;
    rel.nominalUnitIndex = 1;
    ListStep henry = DefaultListStep();
    henry.setCellText(C::Function, "Ls-Rs");
    henry.setCellText(C::PrimaryUnit, " H");
    henry.setCellText(C::LimitType, "Both");
    henry.setCellText(C::SecondUnit, " ohm");
    henry.setCellText(C::SecondLower, "-12.3456");
    henry.setCellText(C::Monitor1, "ABS");
    // -1234567 ten-thousandths is -123.4567. With six significant digits it is written as -123.457
    // and reads back as -1234570.
    henry.nominalTimes10k = -1234567;
    henry.nominalUnitIndex = 2;
    ListStep foreign = DefaultListStep();
    foreign.setCellText(C::Function, "Z-thd");
    foreign.setCellText(C::FreqType, "Freq(Hz)");
    foreign.setCellText(C::FreqValue, "+10.");
    foreign.setCellText(C::PrimaryStd, "std");
    ListStep empty;  // an appended step nobody filled

    // The table holds a REL step, a step whose nominal loses a digit, a step with texts its typed
    // values alone would not reproduce, and an all-empty step.
    const ListTable table = tableOf({rel, henry, foreign, empty});
    const std::string first = ListSetupText(table, kStamp);
    const ListReadResult read = readText(first);
    ASSERT_EQ(read.warning, "");
    ASSERT_EQ(read.steps.size(), 4u);
    EXPECT_EQ(read.steps[0], rel);
    EXPECT_EQ(read.steps[1].nominalTimes10k, -1234570);  // FormatReading keeps six digits
    EXPECT_EQ(read.steps[1].cellText(C::PrimaryUnit), " H");
    EXPECT_EQ(read.steps[2], foreign);
    EXPECT_EQ(read.steps[3], empty);
    // Writing what was read must give the same bytes, even for the step whose nominal already lost
    // a digit on the first pass. A third pass must then match the second.
    const std::string second = ListSetupText(tableOf(read.steps), kStamp);
    EXPECT_EQ(second, first);
    EXPECT_EQ(ListSetupText(tableOf(readText(second).steps), kStamp), second);
}

TEST(ListSetupFile, ReadsFilesWrittenElsewhere) {
    // LF only, hand-edited header, steps numbered anyhow: the row numbers count.
    std::string text = "edited by hand\n" + fileWithSteps(2);
    // The 16 characters cover the padded number and the function, so only the number changes, from
    // 1 to 7.
    text.replace(text.find("     1     Cs-Rs"), 16, "     7     Cs-Rs");
    ListReadResult read = readText(text);
    EXPECT_EQ(read.warning, "");
    EXPECT_EQ(read.steps.size(), 2u);

    // CR LF, tabs, a Windows path; nominal and unit tokens by family.
    std::string windows =
        "Date:2014/12/18\r\nFile_Name:C:\\KVX-4000\\ListSetup\\w_ListSetup.txt\r\n" + header() +
        "1\tLs-Q\tFreq(kHz)\t1.000\tLevel(V)\t1.00\tPrimary\tSEQ\t(null)\tH\t1\t2\t"
        "(null)\t(null)\t(null)\t(null)\tABS\tOFF\t2.5\tH\r\n"
        "2 Cs-D Freq(kHz) 1 Level(V) 1 Primary SEQ (null) mF 1 2 (null) (null) (null) "
        "(null) REL OFF inf xmF\r\n"
        "3 Z-Q Freq(kHz) 1 Level(V) 1 Primary SEQ (null) ohm 1 2 (null) ohm (null) "
        "(null) REL OFF 1e400 Kohm\r\n"
        "4 Ls-Q Freq(kHz) 1 Level(V) 1 Primary SEQ (null) uH 1 2 (null) (null) (null) "
        "(null) OFF OFF nan ohm\r\n**********END**********\r\n";
    read = readText(windows);
    ASSERT_EQ(read.warning, "");
    ASSERT_EQ(read.steps.size(), 4u);
    // A bare H token comes back as the writer's padded " H" text.
    EXPECT_EQ(read.steps[0].cellText(C::PrimaryUnit), " H");
    // 2.5 is stored as 25000 ten-thousandths, and H on an Ls-Q step reads as unit index 2.
    EXPECT_EQ(read.steps[0].nominalTimes10k, 25000);
    EXPECT_EQ(read.steps[0].nominalUnitIndex, 2);
    // inf, and 1e400, which is out of double range, both leave the nominal at 0. The unit token
    // still sets the index: xmF on Cs-D reads as 3 and Kohm on Z-Q as 1.
    EXPECT_EQ(read.steps[1].nominalTimes10k, 0);
    EXPECT_EQ(read.steps[1].nominalUnitIndex, 3);
    EXPECT_EQ(read.steps[2].cellText(C::SecondUnit), " ohm");
    EXPECT_EQ(read.steps[2].nominalTimes10k, 0);
    EXPECT_EQ(read.steps[2].nominalUnitIndex, 1);
    // For the nan step only the unit is checked: ohm on an Ls-Q step reads as index 0.
    EXPECT_EQ(read.steps[3].nominalUnitIndex, 0);
}

TEST(ListSetupFile, ReadsTheFirst1000StepsAndSaysHowManyWereLeftOut) {
    const struct {
        int steps;
        std::string warning;
    } cases[] = {
        {1000, ""},
        {1001,
         "''x_ListSetup.txt'' holds more than 1000 steps: the first 1000 are read, 1 step "
         "is left out !"},
        {1003,
         "''x_ListSetup.txt'' holds more than 1000 steps: the first 1000 are read, 3 "
         "steps are left out !"},
    };
    // However many steps overflow, exactly 1000 are kept. The warning counts the rest, in the
    // singular for 1 and the plural above.
    for (const auto& c : cases) {
        const ListReadResult read = readText(fileWithSteps(c.steps));
        EXPECT_EQ(read.steps.size(), 1000u);
        EXPECT_EQ(read.warning, c.warning);
    }
}

// A word that never ends is no list file: the reading stops at a bound, with
// the steps before it, and says why.
TEST(ListSetupFile, AnEndlessWordEndsTheReading) {
    // 100000 characters is far past the 16384-character word bound the warning names.
    const std::string endless(100000, 'x');
    const std::string longWord =
        "File format Error ! ''x_ListSetup.txt'' holds a word longer than 16384 characters";
    const std::string twoSteps = fileWithSteps(2);
    // The file is cut just before END and the long word is appended where step 3 would begin, so
    // both whole steps survive.
    const std::string inSteps = twoSteps.substr(0, twoSteps.find("**********END")) + endless;
    const struct {
        std::string text;
        std::size_t steps;
    } cases[] = {
        {"Date:" + endless, 0},
        {inSteps, 2},
        {twoSteps.substr(0, twoSteps.find(stepLine(2)) + 20) + " " + endless, 1},
    };
    for (const auto& c : cases) {
        const ListReadResult read = readText(c.text);
        EXPECT_EQ(read.steps.size(), c.steps);
        EXPECT_EQ(read.warning, longWord);
    }
    // A header path of 4096 characters is still a word of the file.
    const ListReadResult longPath =
        readText("File_Name:/" + std::string(4096, 'p') + "\n" + fileWithSteps(1));
    EXPECT_EQ(longPath.warning, "");
    EXPECT_EQ(longPath.steps.size(), 1u);
}

TEST(ListSetupFile, FilesThatCannotServeLeaveOneWarning) {
    const std::string path = "p_ListSetup.txt";
    const std::string noSteps = "File format Error ! ''p_ListSetup.txt'' has no list steps";
    const std::string full = fileWithSteps(3);
    const struct {
        std::string text;
        std::size_t steps;
        std::string warning;
    } cases[] = {
        {"", 0, noSteps},
        {"just some text\r\n", 0, noSteps},
        {fileWithSteps(0), 0, noSteps},
        {"\xFF\xFE*\0*\0", 0, noSteps},
        {full.substr(0, full.find(stepLine(3)) + 40), 2,
         "File format Error ! ''p_ListSetup.txt'' ends inside step 3"},
        {full.substr(0, full.size() - 10), 3, ""},  // a cut END token ends the reading
        {full.substr(0, full.find("**********END")) + "**\n", 3,
         "File format Error ! ''p_ListSetup.txt'' ends inside step 4"},
        {header() + "1 Cs-Rs\n**********END**********\n", 0,
         "File format Error ! ''p_ListSetup.txt'' ends inside step 1"},
    };
    for (const auto& c : cases) {
        const ListReadResult read = readText(c.text, path);
        EXPECT_EQ(read.steps.size(), c.steps) << c.text.substr(0, 40);
        EXPECT_EQ(read.warning, c.warning) << c.text.substr(0, 40);
    }

    // The path overload reports a failed open as a warning that names the path. Only the start of
    // the message is compared.
    const std::string opened = ReadListSetup("/nonexistent/q_ListSetup.txt").warning;
    EXPECT_TRUE(opened.starts_with("File open Error ! ''/nonexistent/q_ListSetup.txt'' "))
        << opened;
}

TEST(ListSetupFile, CellsThatGoIntoCommandsMustBeOfTheirForm) {
    const struct {
        const char* from;
        const char* to;
        const char* warning;  // empty: the file opens
    } cases[] = {
        {"Cs-Rs", "Cs-Rs;:*RST", "step 2 Function: Cs-Rs;:*RST"},
        {"Cs-Rs", "Z-thd", ""},
        {"Freq(kHz)", "Freq(Hz)", ""},
        {"Freq(kHz)", "Freq(GHz)", "step 2 Freq_Type: Freq(GHz)"},
        {"1.000", "1;:TRIG", "step 2 Freq_Value: 1;:TRIG"},
        {"1.000", "+1.5e-3", ""},
        {"Level(V)", "Level(A)", "step 2 Level_Type: Level(A)"},
        {" 1.00 ", " 0x10 ", "step 2 Level_Value: 0x10"},
        {"OFF  ", "VAC  ", "step 2 Monitor(1): VAC"},
        {"Primary", "Anything", ""},
    };
    for (const auto& c : cases) {
        std::string text = fileWithSteps(3);
        const std::size_t line = text.find(stepLine(2));
        // The search starts at step 2's line, so steps 1 and 3 stay default. " 1.00 " carries
        // spaces so it matches Level_Value rather than the 1.000 inside Freq_Value. Likewise "OFF
        // " matches Monitor(1), the first OFF.
        const std::size_t at = text.find(c.from, line);
        text.replace(at, std::string(c.from).size(), c.to);
        const ListReadResult read = readText(text, "f_ListSetup.txt");
        // One refused cell rejects the whole file: no steps at all, and the warning names the
        // step, the column and the trimmed text. Not every column is checked: a Limit_Type of
        // Anything still opens.
        if (*c.warning == '\0') {
            EXPECT_EQ(read.warning, "") << c.to;
            EXPECT_EQ(read.steps.size(), 3u) << c.to;
        } else {
            EXPECT_EQ(read.warning,
                      "File format Error ! ''f_ListSetup.txt'' " + std::string(c.warning));
            EXPECT_TRUE(read.steps.empty()) << c.to;
        }
    }
}

TEST(ListSetupFile, NameRules) {
    const struct {
        const char* chosen;
        const char* saved;
        bool opens;
    } cases[] = {
        {"/d/test.txt", "/d/test_ListSetup.txt", false},
        {"/d/abc_ListSetup.txt", "/d/abc_ListSetup.txt", true},
        {"/d/xyz.ListSetup", "/d/xyz.ListSetup", true},
        {"/d/data", "/d/data_ListSetup.txt", false},
        {"/d/A.TXT", "/d/A.TXT_ListSetup.txt", false},
        {"/d/A_ListSetup.TXT", "/d/A_ListSetup.TXT_ListSetup.txt", true},
    };
    // IsListSetupName also accepts _ListSetup.TXT in capitals. ListSetupSaveName keeps only the
    // exact _ListSetup.txt or .ListSetup endings and appends _ListSetup.txt to anything else,
    // extension included. Every save name it gives must itself be accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(ListSetupSaveName(c.chosen), c.saved);
        EXPECT_EQ(IsListSetupName(c.chosen), c.opens) << c.chosen;
        EXPECT_TRUE(IsListSetupName(ListSetupSaveName(c.chosen))) << c.chosen;
    }
}

TEST(ListSetupFile, SavesAtomicallyAndReportsFailures) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("s_ListSetup.txt").toStdString();
    ListTable table;
    // A new table already holds its one default step, so four more make five.
    table.addDefaultSteps(4);
    ASSERT_EQ(WriteListSetup(table, path, WrittenAt{}.times), "");
    const ListReadResult read = ReadListSetup(path);
    EXPECT_EQ(read.steps.size(), 5u);
    EXPECT_EQ(read.warning, "");

    // This path puts a file under a regular file, so the save cannot succeed and WriteListSetup
    // returns a non-empty message.
    const std::string underAFile = path + "/t_ListSetup.txt";
    EXPECT_NE(WriteListSetup(table, underAFile, WrittenAt{}.times), "");

    // A save that fails leaves the old file as it was. The file's name
    // leaves no room for the name of the copy written beside it, which no
    // user, root included, can get round.
    const QString longName = dir.filePath(QString(240, 's') + "_ListSetup.txt");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(path), longName));
    // reset changes the table, so reading back the old five steps shows that the failed save left
    // the file untouched.
    table.reset();
    EXPECT_NE(WriteListSetup(table, longName.toStdString(), WrittenAt{}.times), "");
    EXPECT_EQ(ReadListSetup(longName.toStdString()).steps.size(), 5u);
}

// Mutated and truncated files never crash the reader nor give more than 1000 steps.
TEST(ListSetupFile, ReaderSurvivesMutatedAndTruncatedFiles) {
    ListStep rel = DefaultListStep();
    rel.setCellText(C::Monitor1, "REL");
    rel.nominalTimes10k = 12345;
    const std::string seed =
        ListSetupText(tableOf({rel, DefaultListStep(), rel}), kStamp) + fileWithSteps(1001);
    // A fixed seed makes every run apply the same 300 rounds of edits, so a failure repeats.
    std::mt19937 random(4000);
    const std::string alphabet = " \t\r\n\v\f*(null)ohmH-.e0123456789;:ABSREL\xFF";
    for (int round = 0; round < 300; ++round) {
        std::string text = seed;
        // Each round makes 1 to 20 edits. An edit either overwrites a byte from the alphabet,
        // erases up to 40 bytes, pastes up to 299 bytes copied from elsewhere in the text, or
        // truncates.
        const int edits = 1 + static_cast<int>(random() % 20);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
                case 0:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    text.erase(at, 1 + random() % 40);
                    break;
                case 2:
                    text.insert(at, text.substr(random() % text.size(), random() % 300));
                    break;
                default:
                    text.resize(at);
                    break;
            }
            // An empty text would make the next random() % text.size() divide by zero.
            if (text.empty()) text = "x";
        }
        const ListReadResult read = readText(text);
        EXPECT_LE(read.steps.size(), 1000u);
        // The reader must give either steps or a reason why it has none.
        EXPECT_TRUE(!read.steps.empty() || !read.warning.empty());
        ListTable table;
        table.replace(read.steps);
        // Whatever was read must also be writable again.
        EXPECT_FALSE(ListSetupText(table, kStamp).empty());
    }
}

}  // namespace
}  // namespace kvx::list
