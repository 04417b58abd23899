/*
 * Tests the live log, which writes a header and then one record per measuring cycle into a file
 * named from the wall time, in a folder it creates on demand. A virtual wall clock, a temporary
 * folder, seeded screen fields and scripted dialogs make each file predictable byte for byte. The
 * fixture starts and stops the log the way the LOG soft key does, and calls AppendRecord in place
 * of poll cycles. The tests cover the header fields, the record columns and the overwrite
 * question. They also cover files that vanish, a folder that cannot be written, and cycles that
 * run while a dialog is open. Setup-field colours while logging are checked too.
 */
#include "panel/LiveLog.h"

#include "OperationsFixture.h"

#include "measure/Vocabulary.h"
#include "seams/QtClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <functional>

namespace kvx::panel::test {
namespace {

using namespace std::string_literals;

// The font colour of setup fields while a log runs. kLime is the colour they return to.
constexpr std::uint32_t kGrey = 0x808080;

// The scripted dialogs, with something that happens while a dialog is open:
// in the program the poll timer keeps running under a modal box.
class DialogsWithCycles final : public seams::Dialogs {
  public:
    explicit DialogsWithCycles(seams::ScriptedDialogs& scripted) : scripted_(scripted) {}

    // Runs after a warning or an OK/Cancel question, to stand for poll cycles firing under a modal
    // box. The other dialogs only forward to the scripted ones.
    std::function<void()> whileOpen;

    void warning(const std::string& text) override {
        scripted_.warning(text);
        runWhileOpen();
    }
    void message(const std::string& caption, const std::string& text) override {
        scripted_.message(caption, text);
    }
    bool askOkCancel(const std::string& text, const std::string& caption) override {
        const bool ok = scripted_.askOkCancel(text, caption);
        runWhileOpen();
        return ok;
    }
    bool askYesNo(const std::string& text, const std::string& caption) override {
        return scripted_.askYesNo(text, caption);
    }
    std::optional<std::filesystem::path> openFile(const std::string& caption,
                                                  const std::string& folder,
                                                  const std::string& filter) override {
        return scripted_.openFile(caption, folder, filter);
    }
    std::optional<std::filesystem::path> saveFile(const std::string& caption,
                                                  const std::string& folder,
                                                  const std::string& filter,
                                                  const std::string& suggestedName,
                                                  const std::string& defaultSuffix) override {
        return scripted_.saveFile(caption, folder, filter, suggestedName, defaultSuffix);
    }
    std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                         const std::string& initial) override {
        return scripted_.inputText(caption, prompt, initial);
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override {
        return scripted_.chooseColour(initial);
    }

  private:
    // An empty function means no cycle runs while the box is open.
    void runWhileOpen() {
        if (whileOpen) whileOpen();
    }

    seams::ScriptedDialogs& scripted_;
};

// Files expected byte for byte; {PATH} stands for the log file's own path.
const std::string kMeasDisplayLog = R"(Date:15/07/03
Time:14:25:30
File_Name:{PATH}
Version:1.141218
Exe_DateTime=2014/12/18-09:30:00
**********Meas_Display_Setup**********
FUNC:       Cs-Rs
FREQ:   1.000 kHz
LEVEL:      1.00 V
RANGE:  [5]300 ohm
TRIG:         INT
SPEED:        SLOW
MON1:           Z
MON2:         OFF
**********Live_Meas_Display_Result**********
 Record_No       Primary        Second       Monitor(1)       Monitor(2)
         1       99.9876nF      12.3456ohm      1.59201Kohm           (null)
         2       99.9901nF      12.3401ohm      1.59188Kohm           (null)
**********END**********
)";

// Without the program file, its time is an empty text in 19 characters.
const std::string kBinMeasLog = R"(Date:15/07/03
Time:14:25:30
File_Name:{PATH}
Version:1.141218
Exe_DateTime=)" + std::string(19, ' ') +
                                R"(
**********Bin_Meas_Setup**********
FUNC:   Z_theta_d
FREQ:   100.00 Hz
LEVEL:     20.0 mA
RANGE:  [5]300 ohm
TRIG:         BUS
SPEED:        FAST
MON1:         Vac
MON2:         REL
COMP:          ON
AUX:         OFF
**********Live_Bin_Meas_Result**********
 Record_No       Primary        Second
         1     1.23456Kohm        45.1234d
**********END**********
)";

// This is the name for the fixture's wall time 2015-07-03 14:25:30, as
// yymmdd-hhmmss-LiveMeasResult.txt. A file started one second later ends in 142531.
const char* const kFirstName = "150703-142530-LiveMeasResult.txt";

// The header up to its column headings, as the records follow it.
std::string HeaderOf(const std::string& log) {
    const std::string marker = "Record_No";
    const std::size_t at = log.find(marker);
    // The cut is made after the newline that ends the column-heading line, so the remainder starts
    // at the first record.
    return log.substr(0, log.find('\n', at) + 1);
}

std::string Replaced(std::string text, const std::string& token, const std::string& by) {
    // Replaces only the first occurrence. If the token is absent, find returns npos and replace
    // throws std::out_of_range.
    text.replace(text.find(token), token.size(), by);
    return text;
}

class LiveLogTest : public OperationsFixture {
  protected:
    LiveLogTest() {
        clock.setWallTime({2015, 7, 3, 14, 25, 30});
        // The screens' setup fields as the instrument shows them after POWER.
        for (const std::string page : {"MeasDisp", "BinMeas"}) {
            screen.setText(page + "FuncLab", " Cs-Rs");
            screen.setText(page + "FreqLab", " 1.000 kHz");
            screen.setText(page + "LevelLab", " 1.00 V");
            screen.setText(page + "RangeLab", " [5]  AUTO");
            screen.setText(page + "TrigLab", " INT");
            screen.setText(page + "SpeedLab", " SLOW");
        }
        state().page.set(Page::MeasDisplay);
        state().settings.function = measure::Function::CsRs;
        state().settings.range = {RangeMode::Auto, 5};
        // In order: primary, second, Monitor(1) and Monitor(2). Records copy these texts without
        // their leading space.
        reading = {" 99.9876nF", " 12.3456ohm", " 1.59201Kohm", " 4.00000V", ""};
    }

    std::string pathOf(const std::string& name) const {
        // Native separators make this match the path the log writes into its File_Name line.
        return QDir::toNativeSeparators(
                   QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(name)))
            .toStdString();
    }
    static std::string readFile(const std::string& path) {
        QFile file(QString::fromStdString(path));
        // A missing file reads as "(missing)" rather than as empty, so a comparison with an empty
        // or header-only expectation cannot pass by accident.
        if (!file.open(QIODevice::ReadOnly)) return "(missing)";
        return file.readAll().toStdString();
    }
    static void writeFile(const std::string& path, const std::string& text) {
        QFile file(QString::fromStdString(path));
        // An ASSERT in a void helper ends only the helper. The test goes on, but with the failure
        // recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    // The file names in the log folder, in order.
    QStringList logFiles() const {
        // Sorting by name is also sorting by time, because names start with yymmdd-hhmmss.
        return QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name);
    }
    // The log file named `name`, whose header holds its own path.
    std::string expected(const std::string& golden, const std::string& name) const {
        return Replaced(golden, "{PATH}", pathOf(name));
    }
    std::string headerLine(const std::string& name, int number) const {
        const std::string text = readFile(pathOf(name));
        std::size_t begin = 0;
        // Line numbers start at 1. Each pass skips past one newline, so number 10 returns the
        // tenth header line.
        for (int line = 1; line < number; ++line) begin = text.find('\n', begin) + 1;
        return text.substr(begin, text.find('\n', begin) - begin);
    }
    void later(int seconds) {
        // Going through QDateTime makes seconds roll over into minutes and hours. For example,
        // later(5) from 14:25:35 gives 14:25:40.
        clock.setWallTime(seams::WallTimeOf(wallTimeNow().addSecs(seconds)));
    }
    QDateTime wallTimeNow() const {
        const seams::WallTime now = clock.wallTime();
        return {QDate(now.year, now.month, now.day), QTime(now.hour, now.minute, now.second)};
    }

    // The LOG soft key sets or clears logRunning around the log's own work.
    void start() {
        state().settings.logRunning = true;
        log.StartLog();
    }
    void stop() {
        state().settings.logRunning = false;
        log.StopLog();
    }
    std::size_t questionsAsked() const {
        return static_cast<std::size_t>(
            std::count_if(dialogs.shown.begin(), dialogs.shown.end(), [](const auto& shown) {
                // Only the overwrite confirmation counts; other dialogs are ignored.
                return shown.kind == "okcancel" && shown.text == "Overwrite the exists file !" &&
                       shown.caption == "Warning";
            }));
    }

    // The program's file, whose time the header shows; a test may take it away.
    class ProgramFileOfTest final : public seams::ProgramFile {
      public:
        // Written as Exe_DateTime=2014/12/18-09:30:00. Resetting it leaves 19 spaces in place of
        // the time.
        std::optional<seams::WallTime> time = seams::WallTime{2014, 12, 18, 9, 30, 0};
        std::optional<seams::WallTime> modified() const override { return time; }
    };

    // The folder and everything the log wrote in it go when the fixture is destroyed.
    QTemporaryDir temp;
    // Missing at first: the log makes it.
    std::string folder = temp.filePath(QStringLiteral("LiveMeasResult")).toStdString();
    ProgramFileOfTest program;
    measure::LastReading reading;
    DialogsWithCycles cycleDialogs{dialogs};
    // The log takes references to members declared above it, so it must stay declared last.
    LiveLog log{{state(), screen, link, cycleDialogs, *lcrTimer, panel.pages(), panel.cursor()},
                reading,
                {folder},
                {clock, program}};
};

TEST_F(LiveLogTest, MeasDisplayLogWithOneMonitorIsExact) {
    // With HOLD, the header names the range by its index, [5]300 ohm, and not by the field's stale
    // " [5]  AUTO".
    state().settings.range = {RangeMode::Hold,
                              5};  // HOLD: the field shows a picture, its text is stale
    state().settings.monitor1 = 1;
    screen.setText("MeasDispMon1Lab", " Z");
    // MON 2 was Q before it went OFF; its hidden name field still says so.
    screen.setText("MeasDispMon2Lab", " Q");

    start();
    // Starting shows a count of 0 in the page's log label. Each record raises it by one, and
    // stopping shows OFF.
    EXPECT_EQ(control("MeasDispLogLab").text, " 0");
    log.AppendRecord();
    reading = {" 99.9901nF", " 12.3401ohm", " 1.59188Kohm", " 4.00000V", ""};
    log.AppendRecord();
    EXPECT_EQ(control("MeasDispLogLab").text, " 2");
    stop();

    EXPECT_EQ(logFiles(), QStringList{kFirstName});
    EXPECT_EQ(state().log.path, pathOf(kFirstName));
    EXPECT_EQ(readFile(pathOf(kFirstName)), expected(kMeasDisplayLog, kFirstName));
    EXPECT_EQ(control("MeasDispLogLab").text, " OFF");
    // A fresh file in a missing folder asks nothing: the folder is made silently.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LiveLogTest, BinMeasLogHasCompAndAuxAndThreeColumns) {
    state().page.set(Page::BinMeas);
    state().settings.function =
        measure::Function::ZThetaD;  // a picture on screen: the name comes from the function
    state().settings.range = {RangeMode::Fixed, 5};  // fixed range: a picture as well
    state().settings.monitor1 = measure::kMonitorVac;
    state().settings.monitor2 = measure::kMonitorRel;
    screen.setText("MeasDispMon1Lab", " Vac");
    screen.setText("BinMeasFuncLab", " Cs-Rs");
    screen.setText("BinMeasFreqLab", " 100.00 Hz");
    screen.setText("BinMeasLevelLab", " 20.0 mA");
    screen.setText("BinMeasTrigLab", " BUS");
    screen.setText("BinMeasSpeedLab", " FAST");
    screen.setText("BinMeasCompLab", " ON");
    screen.setText("BinMeasAuxLab", " OFF");
    // MEAS DISPLAY's own fields play no part.
    screen.setText("MeasDispFreqLab", " 9.999 kHz");
    reading = {" 1.23456Kohm", " 45.1234d", " 1.00000V", " 2.000%", "PASS"};
    // With no program file time, Exe_DateTime holds 19 spaces.
    program.time.reset();

    start();
    log.AppendRecord();
    EXPECT_EQ(control("BinMeasLogLab").text, " 1");
    stop();

    EXPECT_EQ(readFile(pathOf(kFirstName)), expected(kBinMeasLog, kFirstName));
    EXPECT_EQ(control("BinMeasLogLab").text, " OFF");
    // Logging on BIN MEAS touches only its own log label; the MEAS DISPLAY one is never created.
    EXPECT_FALSE(screen.has("MeasDispLogLab"));
}

// HOLD and FIXED name the range from its index, whatever the field says. AUTO and NOM copy the
// field text without its leading space. Every value is right-aligned to 12 columns after "RANGE:",
// so [0]100 Kohm, at 11 characters, gets one space.
TEST_F(LiveLogTest, RangeLineNamesFixedAndHoldRangesByResistance) {
    const struct {
        RangeSetting range;
        std::string fieldText;
        std::string line;
    } cases[] = {
        {{RangeMode::Hold, 5}, " [5]  AUTO", "RANGE:  [5]300 ohm"},
        {{RangeMode::Fixed, 5}, " [2]  AUTO", "RANGE:  [5]300 ohm"},
        {{RangeMode::Hold, 0}, "", "RANGE: [0]100 Kohm"},
        {{RangeMode::Fixed, 0}, "", "RANGE: [0]100 Kohm"},
        {{RangeMode::Hold, 8}, "", "RANGE:   [8]10 ohm"},
        {{RangeMode::Hold, 3}, "", "RANGE:   [3]3 Kohm"},
        {{RangeMode::Auto, 5}, " [5]  AUTO", "RANGE:   [5]  AUTO"},
        {{RangeMode::Nominal, 2}, " [2]  NOM", "RANGE:    [2]  NOM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        state().settings.range = c.range;
        screen.setText("MeasDispRangeLab", c.fieldText);
        start();
        EXPECT_EQ(headerLine(kFirstName, 10), c.line);
        // Removing the file lets the next start in the same second take the name again without the
        // overwrite question.
        QFile::remove(QString::fromStdString(pathOf(kFirstName)));
    }
}

TEST_F(LiveLogTest, MonitorsInHeaderAndRecords) {
    // The kinds shown as pictures, and OFF, are named; the others are their name field.
    const struct {
        int kind;
        std::string line;
    } header[] = {{0, "MON2:         OFF"}, {6, "MON2:         ABS"}, {7, "MON2:         REL"},
                  {8, "MON2:     Theta_r"}, {9, "MON2:     Theta_d"}, {12, "MON2:           G"}};
    for (const auto& c : header) {
        SCOPED_TRACE(c.kind);
        state().settings.monitor2 = c.kind;
        screen.setText("MeasDispMon2Lab", " G");
        start();
        EXPECT_EQ(headerLine(kFirstName, 14), c.line);
        QFile::remove(QString::fromStdString(pathOf(kFirstName)));
    }

    // Monitor columns: both on, only MON 2 on, both off.
    const std::array<std::pair<int, int>, 3> monitors = {{{1, 4}, {0, 4}, {0, 0}}};
    start();
    for (const auto& [first, second] : monitors) {
        state().settings.monitor1 = first;
        state().settings.monitor2 = second;
        log.AppendRecord();
    }
    const std::string text = readFile(pathOf(kFirstName));
    EXPECT_EQ(text.substr(HeaderOf(text).size()),
              "         1       99.9876nF      12.3456ohm      1.59201Kohm         4.00000V\n"
              "         2       99.9876nF      12.3456ohm           (null)         4.00000V\n"
              "         3       99.9876nF      12.3456ohm                                  \n");
}

TEST_F(LiveLogTest, OverwriteQuestionOkReplacesTheFile) {
    state().settings.range = {RangeMode::Hold, 5};
    state().settings.monitor1 = 1;
    screen.setText("MeasDispMon1Lab", " Z");
    QDir().mkpath(QString::fromStdString(folder));
    writeFile(pathOf(kFirstName), "an earlier log\n");
    // OK replaces the earlier file with the new header. No record has been written yet.
    dialogs.questionAnswers = {true};

    start();

    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_EQ(readFile(pathOf(kFirstName)), HeaderOf(expected(kMeasDisplayLog, kFirstName)));
}

TEST_F(LiveLogTest, OverwriteQuestionCancelLeavesNoHeaderAndTheNextRecordStartsAFile) {
    QDir().mkpath(QString::fromStdString(folder));
    writeFile(pathOf(kFirstName), "an earlier log\n");
    dialogs.questionAnswers = {false};

    start();
    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_EQ(readFile(pathOf(kFirstName)), "an earlier log\n");
    // Cancel leaves the earlier file as it was and clears the log path, yet logging stays on.
    EXPECT_EQ(state().log.path, "");

    later(1);
    // One second later the name is free. The record starts a new file with no question, numbered
    // 1, with both monitor columns blank.
    log.AppendRecord();
    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_EQ(logFiles(), QStringList({kFirstName, "150703-142531-LiveMeasResult.txt"}));
    const std::string text = readFile(pathOf("150703-142531-LiveMeasResult.txt"));
    // The 27 characters cover the Date and Time lines; Time shows the new second.
    EXPECT_EQ(text.substr(0, 27), "Date:15/07/03\nTime:14:25:31");
    EXPECT_TRUE(
        text.ends_with("Monitor(2)\n         1       99.9876nF      12.3456ohm                     "
                       "             \n"));
}

TEST_F(LiveLogTest, AFileDeletedWhileLoggingStartsANewOne) {
    start();
    log.AppendRecord();
    QFile::remove(QString::fromStdString(pathOf(kFirstName)));

    later(5);
    // The vanished file is replaced by one named for the current time, 14:25:35. The count carries
    // on at 2 rather than restarting.
    log.AppendRecord();
    const std::string second = "150703-142535-LiveMeasResult.txt";
    EXPECT_EQ(logFiles(), QStringList{QString::fromStdString(second)});
    std::string text = readFile(pathOf(second));
    EXPECT_EQ(text.substr(HeaderOf(text).size(), 11), "         2 ");
    EXPECT_EQ(control("MeasDispLogLab").text, " 2");

    // Stopping after the file vanished leaves a file of header and end line.
    QFile::remove(QString::fromStdString(pathOf(second)));
    later(5);
    stop();
    const std::string third = "150703-142540-LiveMeasResult.txt";
    EXPECT_EQ(logFiles(), QStringList{QString::fromStdString(third)});
    text = readFile(pathOf(third));
    EXPECT_EQ(text, HeaderOf(text) + "**********END**********\n");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LiveLogTest, AnUnwritableFolderWarnsOnceUntilAWriteSucceeds) {
    // A file where the folder should be: no folder can be made, no file created.
    writeFile(folder, "in the way\n");

    start();
    log.AppendRecord();
    log.AppendRecord();
    // Two failed appends raise a single warning. The warning quotes the path and goes on with more
    // text after it.
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    const std::string warning = dialogs.warnings()[0];
    EXPECT_TRUE(warning.starts_with("File save Error ! ''" + pathOf(kFirstName) + "'' "))
        << warning;
    EXPECT_GT(warning.size(), ("File save Error ! ''" + pathOf(kFirstName) + "'' ").size());
    EXPECT_TRUE(state().settings.logRunning);
    // Logging stays on, but failed appends do not count as records.
    EXPECT_EQ(state().log.recordCount, 0);

    QFile::remove(QString::fromStdString(folder));
    later(1);
    // With the blocker gone, the append makes the folder and a file named for 14:25:31, and counts
    // 1.
    log.AppendRecord();
    EXPECT_EQ(logFiles(), QStringList{"150703-142531-LiveMeasResult.txt"});
    EXPECT_EQ(state().log.recordCount, 1);
    EXPECT_EQ(dialogs.warnings().size(), 1u);

    // The success re-armed the warning: the next failure is reported again.
    ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively());
    writeFile(folder, "in the way\n");
    log.AppendRecord();
    log.AppendRecord();
    EXPECT_EQ(dialogs.warnings().size(), 2u);
    stop();
    // The failing stop does not add a third warning, because the warning is still spent from the
    // failures before it.
    EXPECT_EQ(dialogs.warnings().size(), 2u);
}

TEST_F(LiveLogTest, CyclesDuringTheQuestionAskNothing) {
    QDir().mkpath(QString::fromStdString(folder));
    writeFile(pathOf(kFirstName), "an earlier log\n");
    // Two cycles in the same second find the same name taken.
    cycleDialogs.whileOpen = [this] {
        log.AppendRecord();
        log.AppendRecord();
    };
    dialogs.questionAnswers = {true};

    start();

    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(state().log.recordCount, 0);
    const std::string text = readFile(pathOf(kFirstName));
    // The cycles neither asked nor wrote nor counted. After OK the file holds only the header.
    EXPECT_EQ(text, HeaderOf(text));
}

TEST_F(LiveLogTest, ACycleDuringTheQuestionThatStartsAFileKeepsLogging) {
    QDir().mkpath(QString::fromStdString(folder));
    writeFile(pathOf(kFirstName), "an earlier log\n");
    // The user takes a second to answer; a cycle in the meantime gets a free name.
    cycleDialogs.whileOpen = [this] {
        // A second passes first, so the cycle finds 142531 free and starts logging there.
        later(1);
        log.AppendRecord();
    };
    dialogs.questionAnswers = {true};

    start();
    // Cleared so that the next append runs as an ordinary cycle.
    cycleDialogs.whileOpen = nullptr;
    log.AppendRecord();

    EXPECT_EQ(questionsAsked(), 1u);
    // The later OK leaves the earlier log untouched, and the path stays on the file that the cycle
    // opened. That file then gets records 1 and 2.
    EXPECT_EQ(readFile(pathOf(kFirstName)), "an earlier log\n");
    const std::string name = "150703-142531-LiveMeasResult.txt";
    EXPECT_EQ(state().log.path, pathOf(name));
    const std::string text = readFile(pathOf(name));
    const std::string records = text.substr(HeaderOf(text).size());
    EXPECT_TRUE(records.starts_with("         1 ")) << records;
    EXPECT_NE(records.find("\n         2 "), std::string::npos) << records;
}

// Records keep the columns and the count label of MEAS DISPLAY, where the log was started, after
// the page changes to ENLARGE DISPLAY.
TEST_F(LiveLogTest, CyclesOnEnlargeDisplayWriteRecordsOfTheStartingScreen) {
    state().settings.monitor1 = 1;
    start();
    state().page.set(Page::EnlargeDisplay);
    log.AppendRecord();
    log.AppendRecord();

    const std::string text = readFile(pathOf(kFirstName));
    EXPECT_EQ(text.substr(HeaderOf(text).size()),
              "         1       99.9876nF      12.3456ohm      1.59201Kohm           (null)\n"
              "         2       99.9876nF      12.3456ohm      1.59201Kohm           (null)\n");
    EXPECT_EQ(control("MeasDispLogLab").text, " 2");
}

TEST_F(LiveLogTest, EndLogEndsARunningLogOnly) {
    log.EndLog();
    // Ending a log that is not running writes nothing and does not even make the folder.
    EXPECT_FALSE(QDir(QString::fromStdString(folder)).exists());

    start();
    log.AppendRecord();
    log.EndLog();
    EXPECT_FALSE(state().settings.logRunning);
    const std::string text = readFile(pathOf(kFirstName));
    const std::string end = "\n**********END**********\n";
    EXPECT_TRUE(text.ends_with(end));
    // The end marker appears exactly once, at the very end.
    EXPECT_EQ(text.find(end), text.size() - end.size());
    EXPECT_EQ(control("MeasDispLogLab").text, " OFF");
    // Ending also returns the setup fields from grey to lime.
    EXPECT_EQ(control("MeasDispFreqLab").fontColor, kLime);

    // A second EndLog finds no running log and leaves the file as it was.
    log.EndLog();
    EXPECT_EQ(readFile(pathOf(kFirstName)), text);
}

TEST_F(LiveLogTest, SetupFieldsAreGreyWhileLogging) {
    const std::array<std::string, 3> fields = {"FuncLab", "FreqLab", "LevelLab"};
    start();
    for (const std::string& field : fields) {
        EXPECT_EQ(control("MeasDisp" + field).fontColor, kGrey) << field;
        // Only the page where logging started turns grey. BIN MEAS keeps no set colour.
        EXPECT_FALSE(control("BinMeas" + field).fontColor.has_value()) << field;
    }

    // DCR keeps FREQ and LEVEL grey.
    state().settings.function = measure::Function::Dcr;
    stop();
    EXPECT_EQ(control("MeasDispFuncLab").fontColor, kLime);
    EXPECT_EQ(control("MeasDispFreqLab").fontColor, kGrey);
    EXPECT_EQ(control("MeasDispLevelLab").fontColor, kGrey);

    state().page.set(Page::BinMeas);
    state().settings.function = measure::Function::CsD;
    // A new second gives the second start a fresh name, so no overwrite question is asked.
    later(1);
    start();
    for (const std::string& field : fields) {
        EXPECT_EQ(control("BinMeas" + field).fontColor, kGrey) << field;
    }
    stop();
    for (const std::string& field : fields) {
        EXPECT_EQ(control("BinMeas" + field).fontColor, kLime) << field;
    }
}

}  // namespace
}  // namespace kvx::panel::test
