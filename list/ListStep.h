#pragma once

#include "measure/Vocabulary.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx::list {

// The eighteen columns of the list setup grid, in grid order.
enum class ListColumn : int {
    Step = 0,
    Function,
    FreqType,
    FreqValue,
    LevelType,
    LevelValue,
    LimitType,
    LimitMode,
    PrimaryStd,
    PrimaryUnit,
    PrimaryLower,
    PrimaryUpper,
    SecondStd,
    SecondUnit,
    SecondLower,
    SecondUpper,
    Monitor1,
    Monitor2,
};
constexpr int kListColumnCount = 18;

constexpr int columnIndex(ListColumn column) { return static_cast<int>(column); }
constexpr ListColumn columnAt(int index) { return static_cast<ListColumn>(index); }

// Heading of a column in the list file ("Freq_Value", "(null)" for the STD columns).
std::string_view ColumnFileHeading(ListColumn column);

// Typed cell values. Each enum has Empty for an empty cell and Other for a
// text that names none of its values (kept verbatim beside the value).
enum class FreqUnit { Empty, KHz, Hz, Other };
enum class LevelKind { Empty, Volt, MilliAmp, Other };
enum class LimitType { Empty, Primary, Second, Both, Off, Other };
enum class LimitMode { Empty, Seq, Per, Other };
enum class LimitUnit {
    Empty,
    PicoFarad,
    NanoFarad,
    MicroFarad,
    MilliFarad,
    MicroHenry,
    MilliHenry,
    Henry,
    KiloHenry,
    Ohm,
    KiloOhm,
    MegaOhm,
    Radian,
    Degree,
    Other,
};

std::string_view FreqUnitText(FreqUnit unit);
std::string_view LevelKindText(LevelKind kind);
std::string_view LimitTypeText(LimitType type);
std::string_view LimitModeText(LimitMode mode);
// "pF", " H", " ohm", "r" ...: the prefix letter, or a blank, comes first.
std::string_view LimitUnitText(LimitUnit unit);

// The unit list of a function family, used for the primary limit unit and,
// by index, for the nominal unit: pF nF uF mF; uH mH H KH; ohm Kohm Mohm.
std::span<const LimitUnit> FamilyUnits(measure::FunctionFamily family);

// A number cell: its value and the decimals it is written with ("%.3f").
struct FixedNumber {
    double value = 0.0;
    int decimals = 0;
    bool operator==(const FixedNumber&) const = default;
};
// The text "%.<decimals>f" writes.
std::string FixedText(FixedNumber number);
// A number with the decimals its text shows; no value for a text that is no
// plain number ("1e3" reads as 1000 with 0 decimals, "abc" as nothing).
std::optional<FixedNumber> ReadFixedNumber(std::string_view text);

// Monitor numbers of a step; kNoChoice for an empty cell or a text that
// names no monitor.
constexpr int kNoChoice = -1;

// One step of the list: its measurement function, frequency, level, limits
// and monitors as typed values, plus the nominal for the "ABS" and "REL"
// monitors. cellText and setCellText are the one conversion to and from the
// grid's texts; a text that the conversion would not write back identically
// (as from a file written elsewhere) is kept beside its value, so files
// round-trip byte for byte. The step number is the row's, not the step's.
class ListStep {
  public:
    // Every cell empty, nominal 0.
    ListStep() = default;

    std::string cellText(ListColumn column) const;
    bool cellEmpty(ListColumn column) const { return cellText(column).empty(); }
    void setCellText(ListColumn column, std::string_view text);
    // Empties columns 1 to 17; the nominal stays.
    void clearCells();
    void clearCells(ListColumn first, ListColumn last);

    // None for an empty cell or a text that names no function.
    measure::Function function() const { return function_; }
    void setFunction(measure::Function function);
    // The family whose units the step's limits and nominal use; an empty
    // function cell counts as "Cs-Rs", as every function name read.
    measure::FunctionFamily family() const;

    FreqUnit freqUnit() const { return freqUnit_; }
    void setFreqUnit(FreqUnit unit) { set(ListColumn::FreqType, freqUnit_, unit); }
    LevelKind levelKind() const { return levelKind_; }
    void setLevelKind(LevelKind kind) { set(ListColumn::LevelType, levelKind_, kind); }
    LimitType limitType() const { return limitType_; }
    void setLimitType(LimitType type) { set(ListColumn::LimitType, limitType_, type); }
    LimitMode limitMode() const { return limitMode_; }
    void setLimitMode(LimitMode mode) { set(ListColumn::LimitMode, limitMode_, mode); }

    // PrimaryUnit or SecondUnit.
    LimitUnit unit(ListColumn column) const;
    void setUnit(ListColumn column, LimitUnit unit);

    // FreqValue, LevelValue and the four limit columns.
    std::optional<FixedNumber> number(ListColumn column) const;
    void setNumber(ListColumn column, std::optional<FixedNumber> number);
    // The value a check reads: an empty or unreadable cell reads as 0.
    double numberOrZero(ListColumn column) const;

    // Monitor1 or Monitor2: 0 ("OFF") to 14, or kNoChoice.
    int monitor(ListColumn column) const;
    void setMonitor(ListColumn column, int number);
    // One of the monitors is "ABS" or "REL", so the nominal is in use.
    bool usesNominal() const;

    int nominalTimes10k = 0;   // nominal x 10000, rounded half away from zero; 0 also means unset
    int nominalUnitIndex = 0;  // into FamilyUnits(family())

    bool operator==(const ListStep&) const = default;

  private:
    template <typename T>
    void set(ListColumn column, T& field, T value) {
        field = value;
        forget(column);
    }
    void forget(ListColumn column);
    const std::string* keptText(ListColumn column) const;
    std::string convertedText(ListColumn column) const;
    void convertFrom(ListColumn column, std::string_view text);

    measure::Function function_ = measure::Function::None;
    FreqUnit freqUnit_ = FreqUnit::Empty;
    LevelKind levelKind_ = LevelKind::Empty;
    LimitType limitType_ = LimitType::Empty;
    LimitMode limitMode_ = LimitMode::Empty;
    std::array<LimitUnit, 2> units_{LimitUnit::Empty, LimitUnit::Empty};
    // FreqValue, LevelValue, PrimaryLower, PrimaryUpper, SecondLower, SecondUpper.
    std::array<std::optional<FixedNumber>, 6> numbers_{};
    std::array<int, 2> monitors_{kNoChoice, kNoChoice};
    // Texts the conversion would not reproduce, by column; rarely any.
    std::vector<std::pair<ListColumn, std::string>> kept_;
};

// The step that a new table, "New", "Add Step" and an inserted row start
// with: Cs-Rs, 1 kHz, 1 V, primary limits 0 pF, monitors off, nominal 0.
ListStep DefaultListStep();

}  // namespace kvx::list
