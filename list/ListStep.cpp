/*
 * Converts one list step's typed cell values to and from the texts of the grid and the list file.
 * Each enum column has a text table indexed by the enum's value: textOf writes from it, and
 * valueOf reads back to Empty, a named value or Other. cellText prefers a kept verbatim text over
 * the converted one. setCellText converts, drops any kept text, and keeps the given text only when
 * converting back would not reproduce it exactly. Every typed setter calls forget, so a kept text
 * never outlives a changed value. Numbers carry their decimal count, so "1.000" writes back as
 * "1.000".
 */
#include "list/ListStep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace kvx::list {

namespace {

// Indexed by ListColumn, so the order must match the enum's eighteen values.
constexpr std::array<std::string_view, kListColumnCount> kFileHeadings{
    "Step",       "Function",   "Freq_Type",    "Freq_Value",   "Level_Type",    "Level_Value",
    "Limit_Type", "Limit_Mode", "(null)",       "Unit",         "Primary_Lower", "Primary_Upper",
    "(null)",     "Unit",       "Second_Lower", "Second_Upper", "Monitor(1)",    "Monitor(2)"};

// Slot 0 is Empty and the last slot is Other, both written as "". valueOf searches only the slots
// between them, and cellText shows an Other cell's verbatim text from kept_.
constexpr std::array<std::string_view, 4> kFreqUnitTexts{"", "Freq(kHz)", "Freq(Hz)", ""};
constexpr std::array<std::string_view, 4> kLevelKindTexts{"", "Level(V)", "Level(mA)", ""};
constexpr std::array<std::string_view, 6> kLimitTypeTexts{"",     "Primary", "Second",
                                                          "Both", "OFF",     ""};
constexpr std::array<std::string_view, 4> kLimitModeTexts{"", "SEQ", "PER", ""};
// Units without a prefix start with a blank, and a read must match exactly. A file text "H"
// therefore reads as Other and is kept verbatim, while " H" reads as Henry.
constexpr std::array<std::string_view, 15> kLimitUnitTexts{
    "", "pF", "nF", "uF", "mF", "uH", "mH", " H", "KH", " ohm", "Kohm", "Mohm", "r", "d", ""};

// Ascending units per family. nominalUnitIndex indexes these lists, and front() is the smallest
// unit.
constexpr std::array<LimitUnit, 4> kCapacitanceUnits{LimitUnit::PicoFarad, LimitUnit::NanoFarad,
                                                     LimitUnit::MicroFarad, LimitUnit::MilliFarad};
constexpr std::array<LimitUnit, 4> kInductanceUnits{LimitUnit::MicroHenry, LimitUnit::MilliHenry,
                                                    LimitUnit::Henry, LimitUnit::KiloHenry};
constexpr std::array<LimitUnit, 3> kResistanceUnits{LimitUnit::Ohm, LimitUnit::KiloOhm,
                                                    LimitUnit::MegaOhm};

template <typename Enum, std::size_t N>
std::string_view textOf(const std::array<std::string_view, N>& texts, Enum value) {
    // Casts the enum to its index, which relies on each table having one entry per enum value.
    return texts[static_cast<std::size_t>(value)];
}

// The value whose text is `text`; Empty for "", Other for anything else.
template <typename Enum, std::size_t N>
Enum valueOf(const std::array<std::string_view, N>& texts, std::string_view text) {
    if (text.empty()) return Enum::Empty;
    // For kLimitModeTexts, "PER" matches at i = 2 and gives LimitMode::Per, while "per" matches
    // nothing and gives Other.
    for (std::size_t i = 1; i + 1 < N; ++i) {
        if (texts[i] == text) return static_cast<Enum>(i);
    }
    return Enum::Other;
}

// Index into numbers_ of a number column, -1 for other columns.
int numberSlot(ListColumn column) {
    switch (column) {
        case ListColumn::FreqValue:
            return 0;
        case ListColumn::LevelValue:
            return 1;
        case ListColumn::PrimaryLower:
            return 2;
        case ListColumn::PrimaryUpper:
            return 3;
        case ListColumn::SecondLower:
            return 4;
        case ListColumn::SecondUpper:
            return 5;
        default:
            return -1;
    }
}

// A character filter only. from_chars checks the order, so "1-2" passes here and fails there.
bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

}  // namespace

std::string_view ColumnFileHeading(ListColumn column) {
    return kFileHeadings[static_cast<std::size_t>(column)];
}

std::string_view FreqUnitText(FreqUnit unit) { return textOf(kFreqUnitTexts, unit); }
std::string_view LevelKindText(LevelKind kind) { return textOf(kLevelKindTexts, kind); }
std::string_view LimitTypeText(LimitType type) { return textOf(kLimitTypeTexts, type); }
std::string_view LimitModeText(LimitMode mode) { return textOf(kLimitModeTexts, mode); }
std::string_view LimitUnitText(LimitUnit unit) { return textOf(kLimitUnitTexts, unit); }

std::span<const LimitUnit> FamilyUnits(measure::FunctionFamily family) {
    switch (family) {
        case measure::FunctionFamily::Capacitance:
            return kCapacitanceUnits;
        case measure::FunctionFamily::Inductance:
            return kInductanceUnits;
        case measure::FunctionFamily::Resistance:
            return kResistanceUnits;
        case measure::FunctionFamily::None:
            break;
    }
    return {};
}

std::string FixedText(FixedNumber number) {
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number.value,
                                      std::chars_format::fixed, number.decimals);
    // If to_chars fails, for example because the text would not fit the buffer, the result is an
    // empty text.
    if (error != std::errc{}) return {};
    return std::string(buffer, end);
}

std::optional<FixedNumber> ReadFixedNumber(std::string_view text) {
    // Letters other than e and E fail here, so "inf" and "nan" never reach from_chars.
    if (text.empty() || !std::all_of(text.begin(), text.end(), isNumberCharacter)) {
        return std::nullopt;
    }
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);  // from_chars takes "-" only
    double value = 0.0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value);
    // stop != end rejects trailing text. "1.2.3" parses as 1.2 and stops at ".3", so it gives no
    // value, as does an exponent too large for a double.
    if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
    int decimals = 0;
    const std::size_t point = digits.find('.');
    // Decimals count the digits after the point, so trailing zeros survive: "12.340" has its point
    // at 2 and size 6, giving 3 decimals. Exponent forms count 0.
    if (point != std::string_view::npos && digits.find_first_of("eE") == std::string_view::npos) {
        decimals = static_cast<int>(digits.size() - point - 1);
    }
    return FixedNumber{value, decimals};
}

std::string ListStep::cellText(ListColumn column) const {
    // A kept text wins over the typed value, which is why setters must forget.
    if (const std::string* kept = keptText(column)) return *kept;
    return convertedText(column);
}

void ListStep::setCellText(ListColumn column, std::string_view text) {
    // Order matters. convertFrom sets the value, forget drops any old kept text, and the
    // comparison then keeps the text only when it cannot round-trip. "1.0" reads as {1.0, 1} and
    // writes "1.0", so nothing is kept. "1e3" reads as {1000, 0} and writes "1000", so "1e3" is
    // kept.
    convertFrom(column, text);
    forget(column);
    if (convertedText(column) != text) kept_.emplace_back(column, std::string(text));
}

// Step is column 0, holds no value and is skipped. The nominal fields are never touched.
void ListStep::clearCells() { clearCells(ListColumn::Function, ListColumn::Monitor2); }

void ListStep::clearCells(ListColumn first, ListColumn last) {
    // Each cell goes through setCellText with "", so number slots become nullopt, enums become
    // Empty and monitors become kNoChoice.
    for (int c = columnIndex(first); c <= columnIndex(last); ++c) setCellText(columnAt(c), "");
}

void ListStep::setFunction(measure::Function function) {
    function_ = function;
    forget(ListColumn::Function);
}

measure::FunctionFamily ListStep::family() const {
    // A step with no function takes CsRs's family, so its limits still have a unit list.
    return measure::FunctionFamilyOf(function_ == measure::Function::None ? measure::Function::CsRs
                                                                          : function_);
}

LimitUnit ListStep::unit(ListColumn column) const {
    // Any column other than SecondUnit uses the primary slot.
    return units_[column == ListColumn::SecondUnit ? 1 : 0];
}

void ListStep::setUnit(ListColumn column, LimitUnit unit) {
    units_[column == ListColumn::SecondUnit ? 1 : 0] = unit;
    forget(column);
}

std::optional<FixedNumber> ListStep::number(ListColumn column) const {
    const int slot = numberSlot(column);
    // Columns without a number slot read as no value rather than indexing out of range.
    return slot < 0 ? std::nullopt : numbers_[static_cast<std::size_t>(slot)];
}

void ListStep::setNumber(ListColumn column, std::optional<FixedNumber> number) {
    const int slot = numberSlot(column);
    if (slot < 0) return;
    numbers_[static_cast<std::size_t>(slot)] = number;
    forget(column);
}

double ListStep::numberOrZero(ListColumn column) const {
    const std::optional<FixedNumber> value = number(column);
    return value ? value->value : 0.0;
}

int ListStep::monitor(ListColumn column) const {
    return monitors_[column == ListColumn::Monitor2 ? 1 : 0];
}

void ListStep::setMonitor(ListColumn column, int number) {
    monitors_[column == ListColumn::Monitor2 ? 1 : 0] =
        number >= 0 && number < measure::kMonitorCount ? number : kNoChoice;
    forget(column);
}

bool ListStep::usesNominal() const {
    for (int m : monitors_) {
        if (m == measure::kMonitorAbs || m == measure::kMonitorRel) return true;
    }
    return false;
}

void ListStep::forget(ListColumn column) {
    // Removes every kept entry for the column. setCellText forgets before it adds, so there is at
    // most one.
    std::erase_if(kept_, [column](const auto& kept) { return kept.first == column; });
}

const std::string* ListStep::keptText(ListColumn column) const {
    for (const auto& [keptColumn, text] : kept_) {
        if (keptColumn == column) return &text;
    }
    return nullptr;
}

std::string ListStep::convertedText(ListColumn column) const {
    switch (column) {
        // These columns always convert to "", so setCellText keeps any non-empty text typed into
        // them verbatim.
        case ListColumn::Step:
        case ListColumn::PrimaryStd:
        case ListColumn::SecondStd:
            return {};
        case ListColumn::Function:
            return std::string(measure::FunctionName(function_));
        case ListColumn::FreqType:
            return std::string(FreqUnitText(freqUnit_));
        case ListColumn::LevelType:
            return std::string(LevelKindText(levelKind_));
        case ListColumn::LimitType:
            return std::string(LimitTypeText(limitType_));
        case ListColumn::LimitMode:
            return std::string(LimitModeText(limitMode_));
        case ListColumn::PrimaryUnit:
        case ListColumn::SecondUnit:
            return std::string(LimitUnitText(unit(column)));
        case ListColumn::Monitor1:
        case ListColumn::Monitor2:
            return std::string(measure::MonitorName(monitor(column)));
        default:
            break;
    }
    // Only the six number columns reach here.
    const std::optional<FixedNumber> value = number(column);
    return value ? FixedText(*value) : std::string();
}

void ListStep::convertFrom(ListColumn column, std::string_view text) {
    switch (column) {
        case ListColumn::Step:
        case ListColumn::PrimaryStd:
        case ListColumn::SecondStd:
            // No typed value is stored; the verbatim text is kept by setCellText instead.
            return;
        case ListColumn::Function: {
            // FunctionNamed falls back to "Cs-Rs"; a text that names nothing is no function.
            const measure::Function function = measure::FunctionNamed(text);
            // Because FunctionNamed falls back to CsRs, CsRs counts as a real pick only when the
            // text is its own name. "xyz" therefore becomes None, and setCellText keeps "xyz".
            const bool named =
                !text.empty() && (function != measure::Function::CsRs ||
                                  text == measure::FunctionName(measure::Function::CsRs));
            setFunction(named ? function : measure::Function::None);
            return;
        }
        case ListColumn::FreqType:
            freqUnit_ = valueOf<FreqUnit>(kFreqUnitTexts, text);
            return;
        case ListColumn::LevelType:
            levelKind_ = valueOf<LevelKind>(kLevelKindTexts, text);
            return;
        case ListColumn::LimitType:
            limitType_ = valueOf<LimitType>(kLimitTypeTexts, text);
            return;
        case ListColumn::LimitMode:
            limitMode_ = valueOf<LimitMode>(kLimitModeTexts, text);
            return;
        case ListColumn::PrimaryUnit:
        case ListColumn::SecondUnit:
            units_[column == ListColumn::SecondUnit ? 1 : 0] =
                valueOf<LimitUnit>(kLimitUnitTexts, text);
            return;
        case ListColumn::Monitor1:
        case ListColumn::Monitor2: {
            const int number = measure::MonitorNumber(text);
            // The same fallback test as for functions: kMonitorOff counts only when the text is
            // the OFF name, and any other unknown text stores kNoChoice.
            const bool named = number != measure::kMonitorOff ||
                               text == measure::MonitorName(measure::kMonitorOff);
            monitors_[column == ListColumn::Monitor2 ? 1 : 0] = named ? number : kNoChoice;
            return;
        }
        default:
            break;
    }
    const int slot = numberSlot(column);
    // slot is 0 to 5 here. An unreadable text stores no value, and setCellText then keeps it
    // verbatim.
    numbers_[static_cast<std::size_t>(slot)] = ReadFixedNumber(text);
}

ListStep DefaultListStep() {
    // Built through the setters, so kept_ stays empty. FreqValue {1.0, 3} writes "1.000" and the
    // limits write "0.00000".
    ListStep step;
    step.setFunction(measure::Function::CsRs);
    step.setFreqUnit(FreqUnit::KHz);
    step.setNumber(ListColumn::FreqValue, FixedNumber{1.0, 3});
    step.setLevelKind(LevelKind::Volt);
    step.setNumber(ListColumn::LevelValue, FixedNumber{1.0, 2});
    step.setLimitType(LimitType::Primary);
    step.setLimitMode(LimitMode::Seq);
    step.setUnit(ListColumn::PrimaryUnit, LimitUnit::PicoFarad);
    step.setNumber(ListColumn::PrimaryLower, FixedNumber{0.0, 5});
    step.setNumber(ListColumn::PrimaryUpper, FixedNumber{0.0, 5});
    step.setMonitor(ListColumn::Monitor1, measure::kMonitorOff);
    step.setMonitor(ListColumn::Monitor2, measure::kMonitorOff);
    return step;
}

}  // namespace kvx::list
