/*
 * Writes the list table as fixed-width text records between a header and an end marker, and reads
 * such text back into steps. Saving builds the whole text first (ListSetupText over
 * ListSetupHeaderAndSteps and appendSteps), then commits it through QSaveFile with retries.
 * Reading runs a Tokenizer over the device in chunks, skips to the start marker and the heading
 * record, then turns each run of twenty tokens into a ListStep. A file whose command-bound cells
 * are malformed yields no steps at all. The name helpers decide which paths count as list files
 * and how a chosen save name gets its tag.
 */
#include "list/ListSetupFile.h"

#include "measure/NumberText.h"
#include "seams/Dialogs.h"

#include <QFile>
#include <QSaveFile>
#include <array>

namespace kvx::list {

namespace {

constexpr std::string_view kStartMarker = "**********List_Setup**********";
constexpr std::string_view kEndMarker = "**********END**********";
constexpr std::string_view kNull = "(null)";
constexpr std::string_view kVersion = "Version:1.141218";
// One token per grid column, then the nominal value and its unit in slots 18 and 19.
constexpr int kRecordTokens = 20;
// A first token longer than this cannot be a step number, so the step loop stops there.
constexpr std::size_t kLongestStepToken = 10;
constexpr std::array<int, kRecordTokens> kFieldWidths{6,  9,  10, 11, 11, 12, 11, 11, 12, 7,
                                                      14, 14, 11, 7,  13, 13, 11, 11, 9,  7};
constexpr int kSaveAttempts = 3;
constexpr qint64 kChunkSize = 64 * 1024;
// The longest word a list file holds by right is a path in its header; a
// word four times the longest path is no list file, however long it goes on.
constexpr std::size_t kLongestToken = 4 * 4096;

// printf's "%<width>s": right-aligned, a longer text whole.
void appendRight(std::string& out, std::string_view text, std::size_t width) {
    // Example: the heading "Nominal" (7 characters) in slot 18, width 9, gets two leading blanks.
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
}

void appendLine(std::string& out, std::string_view text, std::size_t width) {
    appendRight(out, text, width);
    out += "\r\n";
}

void appendRecord(std::string& out, const std::array<std::string, kRecordTokens>& fields) {
    for (int i = 0; i < kRecordTokens; ++i) {
        if (i > 0) out += ' ';
        const std::string& field = fields[static_cast<std::size_t>(i)];
        // Empty fields become the null token so every record keeps exactly twenty blank-free
        // tokens; an empty field would otherwise vanish between separators and shift every later
        // field on reading.
        appendRight(out, field.empty() ? kNull : field,
                    static_cast<std::size_t>(kFieldWidths[static_cast<std::size_t>(i)]));
    }
    out += "\r\n";
}

std::string nominalUnitText(const ListStep& step) {
    const std::span<const LimitUnit> units = FamilyUnits(step.family());
    // An index outside the family's units gives empty text, which appendRecord writes as the null
    // token.
    if (step.nominalUnitIndex < 0 || step.nominalUnitIndex >= static_cast<int>(units.size())) {
        return {};
    }
    return std::string(LimitUnitText(units[static_cast<std::size_t>(step.nominalUnitIndex)]));
}

// The heading and one record per step.
void appendSteps(std::string& out, const ListTable& table) {
    std::array<std::string, kRecordTokens> fields;
    for (int c = 0; c < kListColumnCount; ++c) {
        fields[static_cast<std::size_t>(c)] = std::string(ColumnFileHeading(columnAt(c)));
    }
    // Slots 0 to kListColumnCount-1 hold the grid headings; the last two name the nominal fields.
    fields[18] = "Nominal";
    fields[19] = "Unit";
    appendRecord(out, fields);

    for (int row = 0; row < table.stepCount(); ++row) {
        const ListStep& step = table.step(row);
        for (int c = 0; c < kListColumnCount; ++c) {
            fields[static_cast<std::size_t>(c)] = table.cellText(columnAt(c), row);
        }
        // Cleared on every row so a step without a nominal does not carry over the previous row's
        // value.
        fields[18].clear();
        fields[19].clear();
        if (step.usesNominal()) {
            fields[18] = NominalEditText(step);
            fields[19] = nominalUnitText(step);
        }
        appendRecord(out, fields);
    }
}

// Tokens separated by blank, tab, CR, LF, VT and FF, read in chunks. A
// token longer than kLongestToken ends the reading (`overlong`).
class Tokenizer {
  public:
    explicit Tokenizer(QIODevice& input) : input_(input) {}

    // Returns true with a token when a separator follows it or input ends after it. Example: "ab
    // c" gives "ab", then "c", then false. Once overlong is set, every later call returns false
    // with an empty token.
    bool next(std::string& token) {
        token.clear();
        if (overlong_) return false;
        while (true) {
            if (pos_ == chunk_.size()) {
                if (atEnd_ || !refill()) return !token.empty();
            }
            const char c = chunk_[pos_++];
            if (isSeparator(c)) {
                if (!token.empty()) return true;
            } else if (token.size() == kLongestToken) {
                overlong_ = true;
                token.clear();
                return false;
            } else {
                token += c;
            }
        }
    }
    bool overlong() const { return overlong_; }

  private:
    static bool isSeparator(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }
    // A read error (negative count) and a zero-byte read both count as end of input.
    bool refill() {
        chunk_.resize(static_cast<std::size_t>(kChunkSize));
        const qint64 got = input_.read(chunk_.data(), kChunkSize);
        chunk_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        pos_ = 0;
        atEnd_ = got <= 0;
        return !chunk_.empty();
    }

    QIODevice& input_;
    std::string chunk_;
    std::size_t pos_ = 0;
    bool atEnd_ = false;
    bool overlong_ = false;
};

// Step records after the 1000th, up to the end marker: what a table cannot
// take. Stops at what would end the reading of a step.
int countStepsLeftOut(Tokenizer& tokens) {
    int left = 0;
    std::string token;
    while (tokens.next(token) && token != kEndMarker && token.size() <= kLongestStepToken) {
        ++left;
        for (int i = 1; i < kRecordTokens; ++i) {
            if (!tokens.next(token) || token == kEndMarker) return left;
        }
    }
    return left;
}

// Unit texts with a leading blank lose it when split at blanks; this puts it back. "ohm" is
// restored in both unit columns, "H" only in the primary one.
std::string cellFromToken(ListColumn column, const std::string& token) {
    if (token == kNull) return {};
    if (token == "ohm" && (column == ListColumn::PrimaryUnit || column == ListColumn::SecondUnit)) {
        return " ohm";
    }
    if (token == "H" && column == ListColumn::PrimaryUnit) return " H";
    return token;
}

// Maps a unit token to its index by suffix. Unknown and null tokens give 0. Example: Capacitance
// "nF" gives 1; Inductance "H" matches exactly and gives 2; any other family with "Kohm" gives 1.
// A bare "ohm" arrives without its blank, hence the exact test.
int nominalUnitIndex(measure::FunctionFamily family, std::string_view token) {
    if (token == kNull) return 0;
    auto endsWith = [token](std::string_view tail) { return token.ends_with(tail); };
    switch (family) {
        case measure::FunctionFamily::Capacitance: {
            const std::array<std::string_view, 4> units{"pF", "nF", "uF", "mF"};
            for (std::size_t i = 0; i < units.size(); ++i) {
                if (endsWith(units[i])) return static_cast<int>(i);
            }
            return 0;
        }
        case measure::FunctionFamily::Inductance:
            if (token == "H") return 2;
            return endsWith("uH") ? 0 : endsWith("mH") ? 1 : endsWith("KH") ? 3 : 0;
        default:
            if (token == "ohm") return 0;
            return endsWith(" ohm") ? 0 : endsWith("Kohm") ? 1 : endsWith("Mohm") ? 2 : 0;
    }
}

// Cells whose texts become parts of command lines must be empty or of their
// form, so a file cannot join a command of its own to a setting.
std::optional<ListColumn> unsafeCell(const ListStep& step) {
    // A cell passes when its choice is recognised or it is empty.
    auto named = [&step](ListColumn column, bool ok) { return ok || step.cellEmpty(column); };
    if (!named(ListColumn::Function, step.function() != measure::Function::None))
        return ListColumn::Function;
    if (step.freqUnit() == FreqUnit::Other) return ListColumn::FreqType;
    if (!measure::IsNumberText(step.cellText(ListColumn::FreqValue))) return ListColumn::FreqValue;
    if (step.levelKind() == LevelKind::Other) return ListColumn::LevelType;
    if (!measure::IsNumberText(step.cellText(ListColumn::LevelValue)))
        return ListColumn::LevelValue;
    for (ListColumn monitor : {ListColumn::Monitor1, ListColumn::Monitor2}) {
        if (!named(monitor, step.monitor(monitor) != kNoChoice)) return monitor;
    }
    return std::nullopt;
}

std::string quoted(const std::string& path) { return "''" + path + "''"; }

QString FileName(const std::filesystem::path& path) {
    return QString::fromStdString(seams::PathText(path));
}

}  // namespace

std::string ListSetupText(const ListTable& table, const ListFileStamp& stamp) {
    std::string out = ListSetupHeaderAndSteps(table, stamp);
    appendLine(out, kEndMarker, 23);
    return out;
}

std::string ListSetupHeaderAndSteps(const ListTable& table, const ListFileStamp& stamp) {
    std::string out;
    // Rough reservation of about 240 bytes per line, with ten lines beyond the steps for the
    // header, heading and marker.
    out.reserve(static_cast<std::size_t>(table.stepCount() + 10) * 240);
    appendLine(out, "Date:" + stamp.date, 15);
    appendLine(out, "Time:" + stamp.time, 13);
    appendLine(out, "File_Name:" + stamp.fileName, 20);
    appendLine(out, kVersion, 16);
    // The label and its value share one line; an unknown program time gives nineteen blanks after
    // the label.
    appendRight(out, "Exe_DateTime=", 13);
    appendLine(out, stamp.exeDateTime, 19);
    appendLine(out, kStartMarker, 30);
    appendSteps(out, table);
    return out;
}

std::string ListStepsText(const ListTable& table) {
    std::string out;
    out.reserve(static_cast<std::size_t>(table.stepCount() + 1) * 240);
    appendSteps(out, table);
    return out;
}

ListFileStamp StampNow(const std::filesystem::path& path, const seams::FileTimes& times) {
    const seams::WallTime now = times.clock.wallTime();
    const std::optional<seams::WallTime> program = times.programFile.modified();
    return {seams::DateText(now), seams::TimeText(now), FileName(path).toLocal8Bit().toStdString(),
            program ? seams::DateTimeText(*program) : std::string()};
}

std::string WriteListSetup(const ListTable& table, const std::filesystem::path& path,
                           const seams::FileTimes& times) {
    const std::string text = ListSetupText(table, StampNow(path, times));
    QString reason;
    // Each attempt uses a fresh QSaveFile, and commit only replaces the target after the whole
    // text was written. `reason` keeps the last attempt's error.
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        QSaveFile file(FileName(path));
        if (file.open(QIODevice::WriteOnly) &&
            file.write(text.data(), static_cast<qint64>(text.size())) ==
                static_cast<qint64>(text.size()) &&
            file.commit()) {
            return {};
        }
        reason = file.errorString();
    }
    return reason.isEmpty() ? std::string("unknown error") : reason.toStdString();
}

ListReadResult ReadListSetup(QIODevice& input, const std::string& name) {
    ListReadResult result;
    Tokenizer tokens(input);
    std::string token;
    // Ends at the start marker, at end of input, or when a token is overlong.
    while (tokens.next(token) && token != kStartMarker) {
    }
    // An overlong token passes here on purpose: the loops below then read nothing, and the
    // overlong warning at the end reports it.
    if (token != kStartMarker && !tokens.overlong()) {
        result.warning = "File format Error ! " + quoted(name) + " has no list steps";
        return result;
    }
    // The twenty heading tokens are skipped without being checked.
    for (int i = 0; i < kRecordTokens; ++i) tokens.next(token);  // the heading line

    while (static_cast<int>(result.steps.size()) < kMaxSteps) {
        // Stops at end of input, at the end marker, or at a first token too long for a step
        // number.
        if (!tokens.next(token) || token == kEndMarker || token.size() > kLongestStepToken) break;
        const int q = static_cast<int>(result.steps.size()) + 1;
        std::array<std::string, kRecordTokens> record;
        record[0] = token;
        bool cut = false;
        // The rest of the record; it is cut when input ends or the end marker appears inside it.
        for (int i = 1; i < kRecordTokens && !cut; ++i) {
            cut = !tokens.next(record[static_cast<std::size_t>(i)]) ||
                  record[static_cast<std::size_t>(i)] == kEndMarker;
        }
        // The complete steps read before the cut stay in the result alongside the warning. An
        // overlong token instead breaks out to the overlong warning.
        if (cut) {
            if (tokens.overlong()) break;
            result.warning =
                "File format Error ! " + quoted(name) + " ends inside step " + std::to_string(q);
            return result;
        }
        ListStep step;
        // Column 0 (the step number) is not copied; the table numbers steps itself.
        for (int c = 1; c < kListColumnCount; ++c) {
            step.setCellText(columnAt(c),
                             cellFromToken(columnAt(c), record[static_cast<std::size_t>(c)]));
        }
        // One unsafe cell discards every step read so far, so nothing loads. The warning names the
        // step, the column's heading and the raw token.
        if (const std::optional<ListColumn> bad = unsafeCell(step)) {
            result.steps.clear();
            result.warning = "File format Error ! " + quoted(name) + " step " + std::to_string(q) +
                             " " + std::string(ColumnFileHeading(*bad)) + ": " +
                             record[static_cast<std::size_t>(columnIndex(*bad))];
            return result;
        }
        // A null nominal becomes 0.
        step.nominalTimes10k = record[18] == kNull ? 0 : NominalTimes10k(record[18]);
        step.nominalUnitIndex = nominalUnitIndex(step.family(), record[19]);
        result.steps.push_back(std::move(step));
    }
    if (tokens.overlong()) {
        result.warning = "File format Error ! " + quoted(name) + " holds a word longer than " +
                         std::to_string(kLongestToken) + " characters";
        return result;
    }
    if (result.steps.empty()) {
        result.warning = "File format Error ! " + quoted(name) + " has no list steps";
    } else if (static_cast<int>(result.steps.size()) == kMaxSteps) {
        // Only at the 1000-step limit are the remaining records counted, to say how many were
        // dropped.
        if (const int left = countStepsLeftOut(tokens); left > 0) {
            result.warning =
                quoted(name) + " holds more than 1000 steps: the first 1000 are read, " +
                std::to_string(left) + (left == 1 ? " step is" : " steps are") + " left out !";
        }
    }
    return result;
}

ListReadResult ReadListSetup(const std::filesystem::path& path) {
    QFile file(FileName(path));
    const std::string name = seams::PathText(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // No steps are returned, only the open warning.
        return {{}, "File open Error ! " + quoted(name) + " " + file.errorString().toStdString()};
    }
    return ReadListSetup(file, name);
}

bool IsListSetupName(std::string_view path) {
    constexpr std::string_view kTag = "ListSetup";
    if (path.ends_with(kTag)) return true;
    // Example: "a_ListSetup.txt" matches, because the nine characters before ".txt" are
    // "ListSetup"; "ListSetup" alone also matches by its last nine.
    return path.size() >= kTag.size() + 4 &&
           path.substr(path.size() - 4 - kTag.size(), kTag.size()) == kTag;
}

// Examples: "run.txt" becomes "run_ListSetup.txt"; "run" becomes "run_ListSetup.txt";
// "run_ListSetup.txt" and "runListSetup" stay as they are.
std::string TaggedSaveName(std::string_view chosen, std::string_view tag) {
    std::string name(chosen);
    if (name.ends_with(".txt")) {
        if (name.size() >= tag.size() + 4 &&
            name.compare(name.size() - 4 - tag.size(), tag.size(), tag) == 0) {
            return name;
        }
        // The name's own ".txt" is dropped so the tagged ending is not added after it.
        name.resize(name.size() - 4);
    } else if (name.ends_with(tag)) {
        return name;
    }
    return name.append("_").append(tag).append(".txt");
}

std::string ListSetupSaveName(std::string_view chosen) {
    return TaggedSaveName(chosen, "ListSetup");
}

}  // namespace kvx::list
