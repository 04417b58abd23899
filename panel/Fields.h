#pragma once

#include <optional>

namespace kvx::panel {

// A field of the cursor's walk on one page, by the number the instrument
// gives it on that page; 0 is the page's title. A number names a field only
// together with its page, so every test of a field checks the page too
// (MEAS DISPLAY, MEAS SETUP and BIN MEAS share the numbers of their first
// three fields).
enum class Field : int {};

constexpr int FieldNumber(Field field) { return static_cast<int>(field); }

inline constexpr Field kTitleField{0};

// The fields that MEAS DISPLAY, MEAS SETUP and BIN MEAS number alike.
inline constexpr Field kFunctionField{1};
inline constexpr Field kFrequencyField{2};
inline constexpr Field kLevelField{3};

namespace measDisplayField {
inline constexpr Field kLog{4};
inline constexpr Field kRange{5};
inline constexpr Field kTrigger{6};
inline constexpr Field kSpeed{7};
}  // namespace measDisplayField

namespace measSetupField {
inline constexpr Field kSourceResistance{4};
inline constexpr Field kBias{5};
inline constexpr Field kAutoLcz{6};
inline constexpr Field kDelay{7};
inline constexpr Field kAlc{8};
inline constexpr Field kRange{9};
inline constexpr Field kTrigger{10};
inline constexpr Field kSpeed{11};
inline constexpr Field kAverage{12};
inline constexpr Field kMonitor1{13};
inline constexpr Field kMonitor2{14};
inline constexpr Field kNominal{15};
}  // namespace measSetupField

namespace binMeasField {
inline constexpr Field kLog{4};
inline constexpr Field kRange{5};
inline constexpr Field kTrigger{6};
inline constexpr Field kSpeed{7};
inline constexpr Field kComparator{8};
inline constexpr Field kAux{9};
}  // namespace binMeasField

// BIN SETUP: the LOWER limits of bins 1..9 are fields 4..12 and of the 2nd
// row 13; the UPPER limits are 19..27 and 28.
namespace binSetupField {
inline constexpr Field kComparator{1};
inline constexpr Field kMode{2};
inline constexpr Field kBins{3};
inline constexpr Field kNominal{14};
inline constexpr Field kAux{15};
inline constexpr Field kFunction{16};
inline constexpr Field kBeep{17};
inline constexpr Field kOpen{18};

inline constexpr int kSecondRowBin = 10;

// The limit field of bin 1..9, or of the 2nd row as bin 10.
constexpr Field LowerLimit(int bin) { return Field{3 + bin}; }
constexpr Field UpperLimit(int bin) { return Field{18 + bin}; }
constexpr Field Limit(int bin, bool upper) { return upper ? UpperLimit(bin) : LowerLimit(bin); }
}  // namespace binSetupField

namespace binCountField {
inline constexpr Field kParameter{1};
}  // namespace binCountField

// Which limit a BIN SETUP field holds: bin 1..9, or 10 for the 2nd row.
struct LimitPlace {
    int bin = 0;
    bool upper = false;

    constexpr bool secondRow() const { return bin == binSetupField::kSecondRowBin; }
};

// The limit a BIN SETUP field holds; nothing for the other fields.
constexpr std::optional<LimitPlace> LimitPlaceOf(Field field) {
    const int number = FieldNumber(field);
    if (number >= 4 && number <= 13) return LimitPlace{number - 3, false};
    if (number >= 19 && number <= 28) return LimitPlace{number - 18, true};
    return std::nullopt;
}

}  // namespace kvx::panel
