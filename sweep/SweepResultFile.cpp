/*
 * Builds and writes the sweep result text file. SaveSweepResult asks for a path through
 * AskSavePath, which completes the chosen name with SweepResultFileName and confirms an overwrite.
 * SweepResultFileBytes then lays out the header from FileHeaderFactsNow, a heading line, one
 * fixed-width line per table row and an end line. SaveFileBytes writes the result through
 * QSaveFile in up to three attempts. A failure comes back as a warning text that SaveSweepResult
 * shows.
 */
#include "sweep/SweepResultFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kvx::sweep {

namespace {

// The tail that SweepResultFileName checks for, so that a name which already carries it is not
// suffixed a second time.
constexpr std::string_view kSuffix = "SweepGraphResult";
constexpr int kWriteAttempts = 3;

// Strips only the space character, not tabs or other whitespace, from both ends; an all-space view
// becomes empty.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string OrNull(std::string_view text) {
    return text.empty() ? std::string("(null)") : std::string(text);
}

// Each of the twelve fields is right-aligned in its own width, with one blank between fields. The
// order is Step, Function, Freq, Level, then a number and unit pair for each of Primary, Second,
// Monitor(1) and Monitor(2).
std::string FieldLine(const std::array<std::string, 12>& fields) {
    static constexpr int kWidths[12] = {6, 9, 12, 12, 10, 6, 10, 6, 16, 6, 16, 6};
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ' ';
        line += measure::RightAligned(fields[i], kWidths[i]);
    }
    return line + "\r\n";
}

QString FileName(const std::filesystem::path& path) {
    return QString::fromStdString(seams::PathText(path));
}

}  // namespace

std::string SweepResultFileName(const std::string& chosen) {
    const auto endsWith = [](std::string_view text, std::string_view tail) {
        return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
    };
    // "run1.txt" has the stem "run1", which lacks the suffix, so it becomes
    // "run1_SweepGraphResult.txt"; "a_SweepGraphResult.txt" is returned unchanged. A name that
    // ends in the suffix without ".txt" also stays as it is, with no extension added.
    if (endsWith(chosen, ".txt")) {
        const std::string_view stem = std::string_view(chosen).substr(0, chosen.size() - 4);
        if (endsWith(stem, kSuffix)) return chosen;
        return std::string(stem) + "_SweepGraphResult.txt";
    }
    if (endsWith(chosen, kSuffix)) return chosen;
    return chosen + "_SweepGraphResult.txt";
}

// The cell is trimmed first, then split at its first blank only. "1.2 nF" gives "1.2" and "nF";
// "5" gives "5" and "(null)"; an empty or all-blank cell gives "(null)" twice.
ReadingFields SplitReading(std::string_view cell) {
    const std::string_view text = Trimmed(cell);
    if (text.empty()) return {"(null)", "(null)"};
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return {std::string(text), "(null)"};
    return {std::string(text.substr(0, blank)), OrNull(Trimmed(text.substr(blank + 1)))};
}

std::string SweepResultFileBytes(const SweepResultTable& table,
                                 const measure::FileHeaderFacts& facts) {
    std::string bytes = measure::FileHeaderLines(facts, "**********Sweep_Graph_Result**********");
    // Room for about 128 bytes per row plus the heading and end lines; this only avoids
    // reallocation.
    bytes.reserve(bytes.size() + static_cast<std::size_t>(table.dataRows() + 2) * 128);
    bytes += FieldLine({"Step", "Function", "Freq(kHz)", table.header(kLevelColumn), "Primary",
                        "Unit", "Second", "Unit", table.header(kMonitor1Column), "Unit",
                        table.header(kMonitor2Column), "Unit"});
    for (int row = 0; row < table.dataRows(); ++row) {
        std::array<std::string, 12> fields;
        // Columns 0 to 3 are copied as text, with an empty cell becoming "(null)". Each reading
        // column 4+k is split into fields 4+2k and 5+2k, which fills indexes 4 to 11.
        for (int column = kStepColumn; column <= kLevelColumn; ++column) {
            fields[static_cast<std::size_t>(column)] = OrNull(table.cell(row, column));
        }
        for (int kind = 0; kind < 4; ++kind) {
            ReadingFields reading = SplitReading(table.cell(row, kPrimaryColumn + kind));
            fields[static_cast<std::size_t>(4 + 2 * kind)] = std::move(reading.number);
            fields[static_cast<std::size_t>(5 + 2 * kind)] = std::move(reading.unit);
        }
        bytes += FieldLine(fields);
    }
    bytes += "**********END**********\r\n";
    return bytes;
}

measure::FileHeaderFacts FileHeaderFactsNow(const std::filesystem::path& path,
                                            const seams::FileTimes& times) {
    const seams::WallTime now = times.clock.wallTime();
    measure::FileHeaderFacts facts;
    facts.date = seams::DateText(now);
    facts.time = seams::TimeText(now);
    facts.path = FileName(path).toLocal8Bit().toStdString();  // the file is 8-bit text
    // When the program file's modification time is unknown, programDateTime keeps its default.
    if (const std::optional<seams::WallTime> program = times.programFile.modified()) {
        facts.programDateTime = seams::DateTimeText(*program);
    }
    return facts;
}

std::string FileSaveError(const std::filesystem::path& path, const std::string& reason) {
    return "File save Error ! ''" + seams::PathText(path) + "'' " + reason;
}

std::optional<std::string> SaveFileBytes(const std::filesystem::path& path,
                                         const std::string& bytes) {
    QString reason;
    // Each attempt opens a fresh QSaveFile, and nothing replaces the target unless the whole
    // buffer is written and the commit succeeds. `reason` keeps the error of the last attempt
    // only.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        QSaveFile file(FileName(path));
        if (!file.open(QIODevice::WriteOnly)) {
            reason = file.errorString();
            continue;
        }
        const auto size = static_cast<qint64>(bytes.size());
        if (file.write(bytes.data(), size) == size && file.commit()) return std::nullopt;
        reason = file.errorString();
    }
    return FileSaveError(path, reason.toStdString());
}

std::optional<std::filesystem::path> AskSavePath(
    seams::Dialogs& dialogs, const SaveRequest& request,
    const std::function<std::string(std::string)>& complete) {
    const std::optional<std::filesystem::path> chosen = dialogs.saveFile(
        request.caption, request.folder, request.filter, "", request.defaultSuffix);
    if (!chosen) return std::nullopt;
    // The completion runs before the existence check, so the overwrite question is about the
    // completed name, not the typed one.
    const std::filesystem::path path =
        complete ? seams::PathFromText(complete(seams::PathText(*chosen))) : *chosen;
    // Declining the overwrite returns no path, the same as cancelling the dialog.
    if (QFileInfo::exists(FileName(path)) && !dialogs.askOkCancel("Overwrite the exists file !")) {
        return std::nullopt;
    }
    return path;
}

void SaveSweepResult(seams::Dialogs& dialogs, const SweepResultTable& table,
                     const std::string& folder, const seams::FileTimes& times) {
    const SaveRequest request{"Save Sweep Graph Result Data", folder, "Text (*.txt)", "txt"};
    const std::optional<std::filesystem::path> path =
        AskSavePath(dialogs, request, SweepResultFileName);
    if (!path) return;
    const std::string bytes = SweepResultFileBytes(table, FileHeaderFactsNow(*path, times));
    if (const std::optional<std::string> error = SaveFileBytes(*path, bytes)) {
        dialogs.warning(*error);
    }
}

}  // namespace kvx::sweep
