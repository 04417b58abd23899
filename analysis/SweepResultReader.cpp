/*
 * Parses the text of a sweep result file into sweeps. Parse finds the title line, checks the
 * column headings, and reads rows of twelve whitespace-separated fields up to the end line,
 * rejecting any change of function. It then decides from the frequency and level texts whether
 * frequency or level was swept. Finally it splits the rows into runs wherever the swept value
 * drops. Errors carry a 1-based line number; ParseSweepResultText turns them into text, and
 * ReadSweepResultFile adds the path.
 */
#include "analysis/SweepResultReader.h"

#include "measure/NumberText.h"
#include "measure/Vocabulary.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <variant>

namespace kvx::analysis {

namespace {

constexpr std::string_view kTitle = "**********Sweep_Graph_Result**********";
constexpr std::string_view kEnd = "**********END**********";
constexpr std::string_view kNull = "(null)";
// The heading and every data row must have exactly this many fields.
constexpr std::size_t kFields = 12;

// Units a reading may carry after its prefix letter; a dimensionless value
// may carry the prefix alone.
constexpr std::array<std::string_view, 9> kBaseUnits = {"F", "H", "ohm", "r", "d",
                                                        "S", "V", "A",   "%"};

// A parse failure with its 1-based line number.
struct LineError {
    int line;
    std::string text;
};

// Splits on '\n' and strips a trailing '\r'. A final newline adds no empty line because the loop
// stops once the text is empty, while "a\n\nb" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Splits on runs of spaces and tabs, so repeated blanks give no empty fields.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A decimal number text times 10^exponent, read as the decimal it is written
// as (so "23.11" kHz is exactly 23110 Hz).
std::optional<double> DecimalValue(std::string_view text, int exponent) {
    // Only digits, signs, a point and an exponent letter are allowed. The leading '+' is stripped
    // because from_chars does not accept it.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
        return std::nullopt;
    std::string digits(text.front() == '+' ? text.substr(1) : text);
    const bool hasExponent = digits.find_first_of("eE") != std::string::npos;
    // Appending "e<exponent>" lets from_chars round the decimal just once, so "23.11" with 3
    // becomes "23.11e3" = 23110. Text that already has an exponent cannot take a second one, so it
    // is parsed as written and then shifted.
    if (!hasExponent) digits += "e" + std::to_string(exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed; "1.2.3" stops after "1.2" and fails.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return hasExponent ? measure::ShiftDecimal(value, exponent) : value;
}

// "(null)" and a bare base unit give 0. Otherwise the first character must be a prefix letter that
// PrefixExponent knows, followed by nothing or by a base unit; a prefix followed by any other text
// is rejected.
std::optional<int> UnitExponent(std::string_view unit) {
    if (unit == kNull) return 0;
    const auto isBase = [](std::string_view text) {
        for (std::string_view base : kBaseUnits)
            if (text == base) return true;
        return false;
    };
    if (isBase(unit)) return 0;
    if (unit.empty() || unit.front() == ' ') return std::nullopt;
    const std::optional<int> prefix = measure::PrefixExponent(unit.front());
    if (!prefix || !(unit.size() == 1 || isBase(unit.substr(1)))) return std::nullopt;
    return prefix;
}

// A number field made only of hyphens means there is no reading, just like "(null)".
bool AllHyphens(std::string_view text) {
    return !text.empty() && text.find_first_not_of('-') == std::string_view::npos;
}

// A reading's number and unit fields: no value when not measured or beyond
// what the instrument could state.
std::optional<double> Reading(std::string_view number, std::string_view unit, int line,
                              std::optional<LineError>& error) {
    // The unit is checked first, so an unknown unit is an error even when the number says no
    // reading.
    const std::optional<int> exponent = UnitExponent(unit);
    if (!exponent) {
        error = LineError{line, "unknown unit " + Quoted(unit)};
        return std::nullopt;
    }
    // Returns no value and sets no error: the point simply has no reading.
    if (number == kNull || AllHyphens(number)) return std::nullopt;
    std::optional<double> value = DecimalValue(number, *exponent);
    // On failure, both the error and the missing value are set; callers test the error.
    if (!value) error = LineError{line, Quoted(number) + " is not a reading"};
    return value;
}

// The function a shown name or command word names exactly; None for any other text.
measure::Function FunctionOfName(std::string_view name) {
    // The result of FunctionNamed is kept only when the text equals exactly that function's shown
    // name or command word; any other text gives None.
    const measure::Function function = measure::FunctionNamed(name);
    if (measure::FunctionName(function) == name || measure::FunctionCommandWord(function) == name)
        return function;
    return measure::Function::None;
}

// Keeps the frequency and level texts so that sweeps can be compared as written, and the line
// number for later error messages.
struct Row {
    int line;
    measure::Function function;
    std::string_view frequencyText;
    std::string_view levelText;
    double frequencyHz;
    double level;
    SweepPoint point;
};

std::optional<Row> DataRow(const std::vector<std::string_view>& fields, int line,
                           std::optional<LineError>& error) {
    if (fields.size() != kFields) {
        error = LineError{line, "expected " + std::to_string(kFields) + " fields, found " +
                                    std::to_string(fields.size())};
        return std::nullopt;
    }
    // Fields read here: 1 is the function, 2 the frequency in kHz, 3 the level, 4 and 5 the
    // primary number and unit, and 6 and 7 the secondary number and unit.
    Row row{line, measure::Function::None, fields[2], fields[3], 0.0, 0.0, {}};
    // A row that is all "(null)" comes back with function None, and Parse skips it.
    if (fields[1] == kNull && fields[2] == kNull && fields[3] == kNull) return row;
    row.function = FunctionOfName(fields[1]);
    if (row.function == measure::Function::None) {
        error = LineError{line, "unknown function " + Quoted(fields[1])};
        return std::nullopt;
    }
    // Exponent 3 turns kHz into Hz. The test !(f > 0) also rejects zero, negative values and NaN.
    const std::optional<double> frequency = DecimalValue(fields[2], 3);
    if (!frequency || !(*frequency > 0.0)) {
        error = LineError{line, "the frequency " + Quoted(fields[2]) + " is not a number of kHz"};
        return std::nullopt;
    }
    const std::optional<double> level = DecimalValue(fields[3], 0);
    if (!level) {
        error = LineError{line, "the level " + Quoted(fields[3]) + " is not a number"};
        return std::nullopt;
    }
    row.frequencyHz = *frequency;
    row.level = *level;
    row.point.frequencyHz = *frequency;
    row.point.level = *level;
    row.point.primary = Reading(fields[4], fields[5], line, error);
    if (error) return std::nullopt;
    // DCR rows have no secondary reading, so fields 6 and 7 are not read.
    if (row.function != measure::Function::Dcr) {
        row.point.secondary = Reading(fields[6], fields[7], line, error);
        if (error) return std::nullopt;
    }
    return row;
}

std::variant<SweepResultContents, LineError> Parse(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    std::size_t title = 0;
    while (title < lines.size() && Trimmed(lines[title]) != kTitle) ++title;
    if (title == lines.size()) {
        return LineError{static_cast<int>(std::min<std::size_t>(6, lines.size() + 1)),
                         "no " + Quoted(kTitle) + " line: not a sweep result file"};
    }
    const std::size_t headingIndex = title + 1;
    // Line numbers are the 0-based index plus one.
    const int headingLine = static_cast<int>(headingIndex) + 1;
    if (headingIndex >= lines.size())
        return LineError{headingLine, "the column headings are missing"};
    const std::vector<std::string_view> heading = Fields(lines[headingIndex]);
    // The unit columns 5 and 7 and the columns from 8 on are not checked.
    if (heading.size() != kFields || heading[0] != "Step" || heading[1] != "Function" ||
        heading[2] != "Freq(kHz)" || (heading[3] != "Level(V)" && heading[3] != "Level(mA)") ||
        heading[4] != "Primary" || heading[6] != "Second") {
        return LineError{headingLine, "these are not the column headings of a sweep result"};
    }
    // The level column's unit decides between a current and a voltage level sweep.
    const bool currentLevel = heading[3] == "Level(mA)";

    std::vector<Row> rows;
    std::size_t index = headingIndex + 1;
    for (; index < lines.size(); ++index) {
        const int line = static_cast<int>(index) + 1;
        if (Trimmed(lines[index]) == kEnd) break;
        std::optional<LineError> error;
        std::optional<Row> row = DataRow(Fields(lines[index]), line, error);
        // The first bad row ends the parse.
        if (error) return *error;
        // The empty row of a sweep never set.
        if (row->function == measure::Function::None) continue;
        // Every row must share the function of the first row.
        if (!rows.empty() && row->function != rows.front().function) {
            return LineError{line, "the function " + Quoted(measure::FunctionName(row->function)) +
                                       " differs from the one of line " +
                                       std::to_string(rows.front().line)};
        }
        rows.push_back(*row);
    }
    // The loop ran out of lines without meeting the end line.
    if (index == lines.size()) {
        return LineError{static_cast<int>(lines.size()) + 1,
                         "the file ends before its " + Quoted(kEnd) + " line"};
    }

    // A level sweep keeps the frequency and steps the level; anything else
    // counts as a frequency sweep.
    bool frequencyVaries = false, levelVaries = false;
    for (const Row& row : rows) {
        // Compares the texts, so "1.000" and "1" count as different values.
        frequencyVaries |= row.frequencyText != rows.front().frequencyText;
        levelVaries |= row.levelText != rows.front().levelText;
    }
    // It is a level sweep only when the frequency text never changes and the level text does. No
    // rows, or both texts constant, counts as a frequency sweep.
    const SweepVariable variable =
        !frequencyVaries && levelVaries
            ? (currentLevel ? SweepVariable::CurrentLevel : SweepVariable::VoltageLevel)
            : SweepVariable::Frequency;
    const auto swept = [variable](const Row& row) {
        return variable == SweepVariable::Frequency ? row.frequencyHz : row.level;
    };

    SweepResultContents contents;
    // There is always at least one run, with function None and no points when no row was read.
    contents.runs.push_back(
        {rows.empty() ? measure::Function::None : rows.front().function, variable, {}});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The schedule rises; starting over is the next run's block.
        if (i > 0 && swept(rows[i]) < swept(rows[i - 1])) {
            contents.runs.push_back({rows.front().function, variable, {}});
        }
        contents.runs.back().points.push_back(rows[i].point);
    }
    return contents;
}

}  // namespace

// Flattens a failure into "line N: text" with no contents.
SweepResultRead ParseSweepResultText(std::string_view text) {
    std::variant<SweepResultContents, LineError> parsed = Parse(text);
    if (const LineError* error = std::get_if<LineError>(&parsed))
        return {std::nullopt, "line " + std::to_string(error->line) + ": " + error->text};
    return {std::get<SweepResultContents>(std::move(parsed)), {}};
}

// Returns the index of the first run with any primary reading, or 0 when no run has one. Parse
// always adds at least one run, so 0 is an index it provides.
std::size_t FirstMeasuredRun(const SweepResultContents& contents) {
    for (std::size_t run = 0; run < contents.runs.size(); ++run) {
        const std::vector<SweepPoint>& points = contents.runs[run].points;
        if (std::any_of(points.begin(), points.end(),
                        [](const SweepPoint& point) { return point.primary.has_value(); }))
            return run;
    }
    return 0;
}

SweepResultRead ReadSweepResultFile(const std::string& path) {
    // Binary mode keeps the '\r' of CRLF lines, which Lines strips.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, "Cannot read " + path + ": " + std::strerror(errno)};
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // Only bad() counts as a failure, since reaching the end of the file is how the read finishes.
    if (file.bad()) return {std::nullopt, "Cannot read " + path + ": " + std::strerror(errno)};
    SweepResultRead read = ParseSweepResultText(text);
    // Prefixes the path to a parse error, giving "Cannot read <path>, line N: ...".
    if (!read.contents) read.error = "Cannot read " + path + ", " + read.error;
    return read;
}

}  // namespace kvx::analysis
