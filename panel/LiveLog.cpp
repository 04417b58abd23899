/*
 * Writes the live measurement log. StartLog fixes the layout from the page shown, resets the count
 * and path, and writes a header into a file named after the wall clock. Each AppendRecord reopens
 * that file for appending, first writing a new header if it has gone, and adds one line; StopLog
 * and EndLog append the end line. Every line opens, writes, flushes and closes the file, and
 * opening has three tries before a warning. Two flags, dialogOpen_ and failureReported_, stop poll
 * cycles from opening a second dialog and from repeating one failure's warning.
 */
#include "panel/LiveLog.h"

#include "measure/FileHeader.h"
#include "measure/Vocabulary.h"
#include "panel/Cursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <utility>

namespace kvx::panel {

namespace {

// Each open of the file is tried this many times before writeFailed reports it.
constexpr int kOpenAttempts = 3;
constexpr std::uint32_t kGreyedText = 0x808080;
constexpr std::string_view kOverwriteQuestion = "Overwrite the exists file !";
constexpr std::string_view kEndLine = "**********END**********";

// The resistance of range 0..8, as a fixed or HOLD range names it.
constexpr std::array<std::string_view, 9> kRangeResistance = {
    "100 Kohm", "30 Kohm", "10 Kohm", "3 Kohm", "1 Kohm", "300 ohm", "100 ohm", "30 ohm", "10 ohm"};

using measure::RightAligned;

// The text is right-aligned in `width` by RightAligned and ended by a newline; the header passes
// widths equal to the text's own length, e.g. "Date:" plus eight characters is 13.
std::string Line(std::string_view text, int width) { return RightAligned(text, width) + "\n"; }

// A setup line: the caption, whose width is its own length, then the value in 12.
std::string SetupLine(std::string_view caption, std::string_view value) {
    return std::string(caption) + Line(value, 12);
}

// Columns are joined by single spaces, so when each text fits its width the three BIN MEAS header
// columns make 10 + 1 + 13 + 1 + 13 = 38 characters.
std::string Columns(const std::vector<std::pair<std::string, int>>& columns) {
    std::string line;
    for (const auto& [text, width] : columns) {
        if (!line.empty()) line += ' ';
        line += RightAligned(text, width);
    }
    return line + "\n";
}

QDateTime QDateTimeOf(const seams::WallTime& time) {
    return {QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second)};
}

QString LogFilePath(const std::string& folder, const QDateTime& time) {
    // One name per second ("yyMMdd-HHmmss-LiveMeasResult.txt"), so two starts within the same
    // second meet the same file, which writeHeader settles by asking.
    const QString name = time.toString(QStringLiteral("yyMMdd-HHmmss")) + "-LiveMeasResult.txt";
    return QDir::toNativeSeparators(QDir(QString::fromStdString(folder)).filePath(name));
}

// A fixed or HOLD range is drawn as a picture, so its text field holds
// nothing current; any other range shows its text.
std::string RangeText(RangeSetting range, const std::string& fieldText) {
    // Only FIXED and HOLD ranges are rebuilt: FIXED range 3 gives "[3]3 Kohm". AUTO, NOM and any
    // number outside 0..8 keep the field's text.
    const int number = range.number;
    const bool picture = range.mode == RangeMode::Fixed || range.mode == RangeMode::Hold;
    if (!picture || number < 0 || number > 8) return fieldText;
    return "[" + std::to_string(number) + "]" +
           std::string(kRangeResistance[static_cast<std::size_t>(number)]);
}

// ABS, REL and the two angles are pictures, and an OFF monitor's hidden
// name field keeps the previous monitor's name: those are named here.
std::string MonitorText(int kind, const std::string& nameField) {
    // The leading space matches the space the panel puts before its field texts; kinds 8 and 9 are
    // named by MonitorName like the others.
    switch (kind) {
        case measure::kMonitorOff:
        case measure::kMonitorAbs:
        case measure::kMonitorRel:
        case 8:  // Theta_r
        case 9:  // Theta_d
            return " " + std::string(measure::MonitorName(kind));
        default:
            return nameField;
    }
}

// Sets a flag for as long as a dialog is open; nested scopes keep the outer value.
class DialogScope {
  public:
    // std::exchange saves the flag's old value and sets it; the destructor puts the old value
    // back, so an inner scope ending leaves an outer dialog still marked open.
    explicit DialogScope(bool& open) : open_(open), outer_(std::exchange(open, true)) {}
    ~DialogScope() { open_ = outer_; }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

  private:
    bool& open_;
    bool outer_;
};

}  // namespace

void LiveLog::StartLog() {
    // Any page but BIN MEAS, ENLARGE DISPLAY included, logs in the MEAS DISPLAY layout, and that
    // choice holds until the next start.
    logPage_ = context_.state.page == Page::BinMeas ? Page::BinMeas : Page::MeasDisplay;
    context_.state.log.recordCount = 0;
    // With the path cleared, a header that is not written leaves no path, and the next
    // AppendRecord tries a new header through openForAppend.
    context_.state.log.path.clear();
    context_.screen.setText(field("LogLab"), " 0");
    // Logging greys FUNC, FREQ and LEVEL on the log's screen.
    colourFields(true);
    writeHeader();
}

void LiveLog::StopLog() {
    // The end line goes through openForAppend, so a file deleted meanwhile is first recreated with
    // a header.
    writeEndLine();
    context_.screen.setText(field("LogLab"), " OFF");
    colourFields(false);
}

void LiveLog::AppendRecord() {
    const std::unique_ptr<QFile> file = openForAppend();
    if (!file) return;
    // The count rises only once a file is open, so a record that could not be written is not
    // counted; pre-increment makes the first record number 1.
    const int count = ++context_.state.log.recordCount;
    context_.screen.setText(field("LogLab"), " " + std::to_string(count));
    writeLine(*file, recordLine());
}

void LiveLog::EndLog() {
    // The flag is cleared before StopLog, so a second EndLog, e.g. at program end after the panel
    // went dark, writes no second end line.
    if (!context_.state.settings.logRunning) return;
    context_.state.settings.logRunning = false;
    StopLog();
}

std::string LiveLog::field(const std::string& name) const {
    // Built from logPage_ and not the page now shown: "LogLab" stays "BinMeasLogLab" for a log
    // started on BIN MEAS even while ENLARGE DISPLAY shows.
    return (onBinMeas() ? "BinMeas" : "MeasDisp") + name;
}

QDateTime LiveLog::now() const { return QDateTimeOf(times_.clock.wallTime()); }

bool LiveLog::writeHeader() {
    const QDateTime time = now();
    const QString path = LogFilePath(settings_.folder, time);
    if (QFileInfo::exists(path)) {
        // A poll cycle that arrives while a dialog is open does not ask again; the path is left as
        // it is, and the next record tries a new header.
        if (dialogOpen_) return false;
        const bool overwrite = askOverwrite();
        // A poll cycle during the question may have started a file of a later second.
        const std::string& current = context_.state.log.path;
        // When a newer file already exists, true is returned whatever the answer was, so the
        // records go into that newer file and the older one is left untouched.
        if (!current.empty() && QFileInfo::exists(QString::fromStdString(current))) return true;
        // Cancel leaves the path as it was, so the next record tries again with the clock's new
        // time and usually a free name.
        if (!overwrite) return false;
        QFile::remove(path);
    }
    // The path is stored before the write, so after a failed write openForAppend finds no file and
    // writes the header again.
    context_.state.log.path = path.toStdString();
    // mkpath creates every missing folder on the way; its result is not checked, and a failure
    // shows up as the open failing below.
    QDir().mkpath(QString::fromStdString(settings_.folder));

    const std::string text = headerText(path, time);
    QString reason;
    // Open failures and short or unflushed writes both use up a try. Truncate makes every try
    // start with an empty file, so a partial earlier header is never kept.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reason = file.errorString();
            continue;
        }
        if (file.write(text.data(), static_cast<qint64>(text.size())) ==
                static_cast<qint64>(text.size()) &&
            file.flush()) {
            // A success clears the reported flag so that the next failure is warned about again.
            failureReported_ = false;
            return true;
        }
        reason = file.errorString();
    }
    // Reached only after all three tries failed; the last reason is the one shown.
    writeFailed(path, reason);
    return false;
}

std::string LiveLog::headerText(const QString& path, const QDateTime& time) const {
    const seams::ScreenModel& screen = context_.screen;
    const MeasurementSettings& settings = context_.state.settings;
    // Reads the text of the named field on the log's own screen, e.g. "BinMeasFreqLab".
    const auto text = [&](const std::string& name) { return screen.control(field(name)).text; };

    std::string header;
    header += Line("Date:" + time.toString(QStringLiteral("yy/MM/dd")).toStdString(), 13);
    header += Line("Time:" + time.toString(QStringLiteral("HH:mm:ss")).toStdString(), 13);
    // File_Name holds the full native path in the local 8-bit encoding, the same form the warning
    // shows.
    header += Line("File_Name:" + path.toLocal8Bit().toStdString(), 20);
    header += Line("Version:1.141218", 16);
    const std::optional<seams::WallTime> programModified = times_.programFile.modified();
    // The program file's time is empty when it cannot be found.
    const std::string programTime = programModified ? seams::DateTimeText(*programModified) : "";
    header += RightAligned("Exe_DateTime=", 13) + Line(programTime, 19);

    header += onBinMeas() ? Line("**********Bin_Meas_Setup**********", 34)
                          : Line("**********Meas_Display_Setup**********", 38);
    const measure::Function function = settings.function;
    // The Z-θ functions show a picture in their FUNC field, so their name comes from the function;
    // every other function uses the label's text.
    header += SetupLine("FUNC:", measure::IsZTheta(function)
                                     ? std::string(measure::FunctionName(function))
                                     : text("FuncLab"));
    header += SetupLine("FREQ:", text("FreqLab"));
    header += SetupLine("LEVEL:", text("LevelLab"));
    header += SetupLine("RANGE:", RangeText(settings.range, text("RangeLab")));
    header += SetupLine("TRIG:", text("TrigLab"));
    header += SetupLine("SPEED:", text("SpeedLab"));
    // The monitor names are always read from MEAS DISPLAY's fields, whichever layout the log has.
    header +=
        SetupLine("MON1:", MonitorText(settings.monitor1, screen.control("MeasDispMon1Lab").text));
    header +=
        SetupLine("MON2:", MonitorText(settings.monitor2, screen.control("MeasDispMon2Lab").text));
    // BIN MEAS adds COMP and AUX to the setup lines and logs three columns; MEAS DISPLAY logs
    // five, the two monitors included.
    if (onBinMeas()) {
        header += SetupLine("COMP:", text("CompLab"));
        header += SetupLine("AUX:", text("AuxLab"));
        header += Line("**********Live_Bin_Meas_Result**********", 40);
        header += Columns({{"Record_No", 10}, {"Primary", 13}, {"Second", 13}});
    } else {
        header += Line("**********Live_Meas_Display_Result**********", 44);
        header += Columns({{"Record_No", 10},
                           {"Primary", 13},
                           {"Second", 13},
                           {"Monitor(1)", 16},
                           {"Monitor(2)", 16}});
    }
    return header;
}

std::string LiveLog::recordLine() const {
    const std::string number = std::to_string(context_.state.log.recordCount);
    if (onBinMeas()) {
        // Record values are right-aligned in 15 while the header's captions above them use 13.
        return Columns({{number, 10}, {lastReading_.primary, 15}, {lastReading_.secondary, 15}});
    }
    const MeasurementSettings& settings = context_.state.settings;
    const bool first = settings.monitor1 != measure::kMonitorOff;
    const bool second = settings.monitor2 != measure::kMonitorOff;
    std::string monitor1;
    std::string monitor2;
    // With both monitors OFF both columns are left blank; with just one OFF, that column reads
    // "(null)" and the other shows its value.
    if (first || second) {
        monitor1 = first ? lastReading_.monitor1 : "(null)";
        monitor2 = second ? lastReading_.monitor2 : "(null)";
    }
    return Columns({{number, 10},
                    {lastReading_.primary, 15},
                    {lastReading_.secondary, 15},
                    {monitor1, 16},
                    {monitor2, 16}});
}

std::unique_ptr<QFile> LiveLog::openForAppend() {
    const std::string& current = context_.state.log.path;
    // A missing path or a file removed while the log ran both get a new header before the line is
    // appended.
    if (current.empty() || !QFileInfo::exists(QString::fromStdString(current))) {
        if (!writeHeader()) return nullptr;
    }
    // The path is read again, because writeHeader may have just changed it.
    const QString path = QString::fromStdString(context_.state.log.path);
    QString reason;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        auto file = std::make_unique<QFile>(path);
        // The open file is handed to the caller, who writes one line and closes it.
        if (file->open(QIODevice::WriteOnly | QIODevice::Append)) return file;
        reason = file->errorString();
    }
    writeFailed(path, reason);
    return nullptr;
}

void LiveLog::writeLine(QFile& file, const std::string& line) {
    const bool written = file.write(line.data(), static_cast<qint64>(line.size())) ==
                             static_cast<qint64>(line.size()) &&
                         file.flush();
    // The reason is read before the file is closed, so it belongs to this write.
    const QString reason = file.errorString();
    file.close();
    if (written) {
        failureReported_ = false;
    } else {
        // The file's name is still known after close and is used for the warning.
        writeFailed(file.fileName(), reason);
    }
}

void LiveLog::writeEndLine() {
    // Nothing is written when no file can be opened; openForAppend has then already reported the
    // failure. Width 23 is the end line's own length.
    if (const std::unique_ptr<QFile> file = openForAppend()) writeLine(*file, Line(kEndLine, 23));
}

void LiveLog::writeFailed(const QString& path, const QString& reason) {
    // While a failure is already reported or any dialog is open, the failure passes without a
    // warning.
    if (failureReported_ || dialogOpen_) return;
    failureReported_ = true;
    // The warning is modal and poll cycles keep running under it; the scope makes their writes
    // skip further dialogs.
    const DialogScope scope(dialogOpen_);
    context_.dialogs.warning("File save Error ! ''" + path.toStdString() + "'' " +
                             reason.toStdString());
}

bool LiveLog::askOverwrite() {
    const DialogScope scope(dialogOpen_);
    return context_.dialogs.askOkCancel(std::string(kOverwriteQuestion), "Warning");
}

void LiveLog::colourFields(bool logging) {
    const bool dcr = context_.state.settings.function == measure::Function::Dcr;
    // FUNC is greyed while logging; FREQ and LEVEL are also greyed under DC resistance, so
    // stopping a DCR log turns only FUNC back to lime.
    context_.screen.setFontColor(field("FuncLab"), logging ? kGreyedText : kLime);
    for (const char* name : {"FreqLab", "LevelLab"}) {
        context_.screen.setFontColor(field(name), logging || dcr ? kGreyedText : kLime);
    }
}

}  // namespace kvx::panel
