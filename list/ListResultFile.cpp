/*
 * Writes the list result file: the setup header and steps, a marker, a heading line, one
 * fixed-width line per result row and an end marker. Each row's cells are stripped, split into
 * number and unit by SplitResultCell and right-aligned to kWidths, with missing parts written as
 * "(null)". Text collects in a piece that goes to the device each time it reaches 64 KiB, so a
 * long result is never built whole in memory. WriteListResult wraps the writing in a QSaveFile,
 * which replaces the file only on commit, and retries on failure.
 */
#include "list/ListResultFile.h"

#include "seams/Dialogs.h"

#include "list/ListSetupFile.h"

#include <QSaveFile>
#include <array>

namespace kvx::list {

namespace {

constexpr std::string_view kNull = "(null)";
constexpr int kResultFields = 18;
constexpr std::array<std::size_t, kResultFields> kWidths{9,  6, 6,  9, 8,  8, 12, 12, 6,
                                                         10, 6, 10, 6, 12, 6, 12, 6,  10};
constexpr std::array<std::string_view, kResultFields> kHeadings{
    "Record_No", "Loop",       "Step", "Function",   "Mon(1)", "Mon(2)",
    "Freq(kHz)", "Level",      "Unit", "Primary",    "Unit",   "Second",
    "Unit",      "Monitor(1)", "Unit", "Monitor(2)", "Unit",   "CMP(P/S)"};
constexpr int kSaveAttempts = 3;
constexpr std::size_t kPieceSize = 64 * 1024;

// Only blanks are trimmed. An all-blank text gives an empty view, which OrNull turns into
// "(null)".
std::string_view Stripped(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string_view OrNull(std::string_view text) { return text.empty() ? kNull : text; }

// Text as long as its width or longer is written whole, without padding, and pushes the later
// fields to the right.
void appendRight(std::string& out, std::string_view text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
}

// " %9s %6s ... %10s" and CR LF.
template <typename Fields>
void appendResultLine(std::string& out, const Fields& fields) {
    for (std::size_t i = 0; i < kResultFields; ++i) {
        out += ' ';
        appendRight(out, fields[i], kWidths[i]);
    }
    out += "\r\n";
}

void appendRow(std::string& out, int recordNumber, const ListResultRow& row) {
    std::array<std::string, kResultFields> fields;
    fields[0] = std::to_string(recordNumber);
    for (int column = 0; column <= 4; ++column) {
        // Grid columns 0 to 4 become fields 1 to 5, with an empty cell written as "(null)".
        fields[static_cast<std::size_t>(column + 1)] = OrNull(Stripped(row.cellText(column)));
    }
    // Only the frequency's number is written; its unit is dropped.
    fields[6] = SplitResultCell(row.cellText(5)).value;
    const ValueAndUnit level = SplitResultCell(row.cellText(6));
    fields[7] = level.value;
    fields[8] = level.unit;
    for (int column = 7; column <= 10; ++column) {
        const ValueAndUnit reading = SplitResultCell(row.cellText(column));
        // Each reading fills a number and unit pair: column 7 gives fields 9 and 10, and column 10
        // gives fields 15 and 16.
        fields[static_cast<std::size_t>(2 * column - 5)] = reading.value;
        fields[static_cast<std::size_t>(2 * column - 4)] = reading.unit;
    }
    fields[17] = OrNull(Stripped(row.cellText(11)));
    appendResultLine(out, fields);
}

// The piece is cleared even when the write falls short, so a caller must stop on false. A partial
// write counts as a failure.
bool put(QIODevice& out, std::string& piece) {
    const bool written = out.write(piece.data(), static_cast<qint64>(piece.size())) ==
                         static_cast<qint64>(piece.size());
    piece.clear();
    return written;
}

}  // namespace

ValueAndUnit SplitResultCell(std::string_view cell) {
    const std::string_view text = Stripped(cell);
    if (text.empty()) return {std::string(kNull), std::string(kNull)};
    const std::size_t blank = text.find(' ');
    // A cell without a blank, such as "--------", is kept whole as the value, with "(null)" as its
    // unit.
    if (blank == std::string_view::npos) return {std::string(text), std::string(kNull)};
    return {std::string(text.substr(0, blank)),
            std::string(OrNull(Stripped(text.substr(blank + 1))))};
}

bool WriteListResultText(QIODevice& out, const ListTable& table, const ListResultModel& results,
                         const ListFileStamp& stamp) {
    // A missing program file writes its date as blanks either way: the
    // width of 19 spreads one blank as it spreads none.
    std::string piece = ListSetupHeaderAndSteps(table, stamp);
    appendRight(piece, "**********List_Meas_Result**********", 36);
    piece += "\r\n";
    appendResultLine(piece, kHeadings);
    int record = 0;
    for (const ListResultRow& row : results.rows()) {
        appendRow(piece, ++record, row);
        // Rows are flushed only once the piece reaches kPieceSize; whatever remains goes out
        // together with the end marker.
        if (piece.size() >= kPieceSize && !put(out, piece)) return false;
    }
    appendRight(piece, "**********END**********", 23);
    piece += "\r\n";
    return put(out, piece);
}

std::string WriteListResult(const std::filesystem::path& path, const ListTable& table,
                            const ListResultModel& results, const seams::FileTimes& times) {
    QString reason;
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        // Each attempt uses a fresh QSaveFile and takes a fresh stamp. A file that is not
        // committed is discarded, so the existing file stays whole.
        QSaveFile file(QString::fromStdString(seams::PathText(path)));
        if (file.open(QIODevice::WriteOnly) &&
            WriteListResultText(file, table, results, StampNow(path, times)) && file.commit()) {
            return {};
        }
        reason = file.errorString();
    }
    // A failure that left no error string still returns a non-empty text, because an empty return
    // means success.
    return reason.isEmpty() ? std::string("unknown error") : reason.toStdString();
}

std::string ListResultSaveName(std::string_view chosen) {
    return TaggedSaveName(chosen, "ListMeasResult");
}

}  // namespace kvx::list
