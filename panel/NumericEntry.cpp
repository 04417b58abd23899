#include "panel/NumericEntry.h"

#include "measure/Vocabulary.h"
#include "panel/Comparator.h"
#include "panel/Cursor.h"
#include "panel/MeasurementSetup.h"
#include "panel/Pages.h"
#include "panel/Screens.h"
#include "panel/SoftKeys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kvx::panel {

namespace {

constexpr int kZero = 10;
constexpr int kDot = 11;
constexpr int kSign = 12;
constexpr int kEsc = 13;
constexpr int kEnter = 15;
constexpr std::size_t kMaxEntryLength = 12;

bool IsNominalField(Page page, Field field) {
    return (page == Page::MeasSetup && field == measSetupField::kNominal) ||
           (page == Page::BinSetup && field == binSetupField::kNominal);
}

// The limit a BIN SETUP field holds; nothing on the other pages.
std::optional<LimitPlace> LimitOn(Page page, Field field) {
    return page == Page::BinSetup ? LimitPlaceOf(field) : std::nullopt;
}

// A typed number kept as its decimal text, so that scaling it by a power of
// ten is exact: "1.005" scaled by 2 reads as 100.5, not 100.49999...
class TypedNumber {
  public:
    static std::optional<TypedNumber> parse(std::string_view text) {
        std::size_t position = !text.empty() && text.front() == '-' ? 1 : 0;
        bool digit = false;
        bool dot = false;
        int integerDigits = 0;  // significant ones, leading zeros left out
        for (; position < text.size(); ++position) {
            const char c = text[position];
            if (c >= '0' && c <= '9') {
                digit = true;
                if (!dot && (integerDigits > 0 || c != '0')) ++integerDigits;
            } else if (c == '.' && !dot) {
                dot = true;
            } else {
                return std::nullopt;
            }
        }
        if (!digit) return std::nullopt;
        return TypedNumber(text, integerDigits);
    }

    // The number times 10^power, the double nearest to the exact product.
    double scaled(int power) const {
        const std::string text = text_ + "e" + std::to_string(power);
        double value = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) {
            // Hundreds of digits: beyond any double, or below the smallest.
            if (integerDigits_ + power <= 0) return negative() ? -0.0 : 0.0;
            const double infinity = std::numeric_limits<double>::infinity();
            return negative() ? -infinity : infinity;
        }
        return value;
    }

  private:
    TypedNumber(std::string_view text, int integerDigits)
        : text_(text), integerDigits_(integerDigits) {}
    bool negative() const { return text_.front() == '-'; }

    std::string text_;
    int integerDigits_;
};

// A whole double to the 64-bit range, saturating beyond it.
std::int64_t Saturated(double whole) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(whole)) return 0;
    if (whole >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (whole < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

std::int64_t RoundedHalfAway(double value) { return Saturated(std::round(value)); }
std::int64_t Truncated(double value) { return Saturated(std::trunc(value)); }

// How a nominal or limit is clamped and normalised in one unit family. Unit
// index k is the unit of soft key k.
struct UnitFamily {
    int units;                             // unit indexes 1..units
    std::array<double, 4> bounds;          // of keys 1..units
    bool boundIncluded;                    // "at least" the bound clamps, else "greater than"
    std::array<std::int64_t, 4> maximums;  // of keys 1..units, x 100000 in the top unit
    int firstKeyScaledDown;                // a value below 1 moves down from this key on
    bool scaleUpNegative;                  // -1000 and below move up as well
    std::array<bool, 4> scaleUpOnce;       // keys that move up one unit at most
};

constexpr std::array<bool, 4> kNoOnce = {false, false, false, false};
constexpr int kNeverScaledDown = 5;

// pF nF uF mF; at most 999.994 mF, or 100 mF typed in mF.
constexpr UnitFamily kCapacitance = {
    .units = 4,
    .bounds = {999993000000.0, 999994000.0, 999994.0, 100.0},
    .boundIncluded = false,
    .maximums = {99999400, 99999400, 99999400, 10000000},
    .firstKeyScaledDown = 2,
    .scaleUpNegative = true,
    .scaleUpOnce = {false, true, true, false},
};
// uH mH H kH; at most 10 kH.
constexpr UnitFamily kInductance = {
    .units = 4,
    .bounds = {9999994000.0, 9999994.0, 10000.0, 10.0},
    .boundIncluded = false,
    .maximums = {1000000, 1000000, 1000000, 1000000},
    .firstKeyScaledDown = 2,
    .scaleUpNegative = false,
    .scaleUpOnce = kNoOnce,
};
// ohm kohm Mohm; at most 100 Mohm.
constexpr UnitFamily kResistance = {
    .units = 3,
    .bounds = {100000000.0, 100000.0, 100.0, 0.0},
    .boundIncluded = true,
    .maximums = {10000000, 10000000, 10000000, 0},
    .firstKeyScaledDown = 2,
    .scaleUpNegative = false,
    .scaleUpOnce = kNoOnce,
};
// The 2nd row of a function with an ohm secondary: the resistance bounds,
// never moved down, moved up for either sign.
constexpr UnitFamily kOhmSecondary = {
    .units = 3,
    .bounds = {100000000.0, 100000.0, 100.0, 0.0},
    .boundIncluded = true,
    .maximums = {10000000, 10000000, 10000000, 0},
    .firstKeyScaledDown = kNeverScaledDown,
    .scaleUpNegative = true,
    .scaleUpOnce = kNoOnce,
};
// DCR nominal: mohm ohm kohm, never beyond kohm; at most 10000 kohm.
constexpr UnitFamily kDcrNominal = {
    .units = 3,
    .bounds = {9999994368.0, 10000000.0, 10000.0, 0.0},
    .boundIncluded = true,
    .maximums = {1000000000, 1000000000, 1000000000, 0},
    .firstKeyScaledDown = 3,
    .scaleUpNegative = false,
    .scaleUpOnce = kNoOnce,
};
// DCR limits: mohm ohm kohm Mohm; at most 10 Mohm.
constexpr UnitFamily kDcrLimit = {
    .units = 4,
    .bounds = {9999994368.0, 10000000.0, 10000.0, 10.0},
    .boundIncluded = true,
    .maximums = {1000000, 1000000, 1000000, 1000000},
    .firstKeyScaledDown = 3,
    .scaleUpNegative = false,
    .scaleUpOnce = kNoOnce,
};

// The typed number read in the unit of `key`, clamped to the family's
// maximum, then moved one unit down when below 1, or up while 1000 or more.
EntryCommit Normalised(const TypedNumber& number, const UnitFamily& family, int key) {
    // A key without a unit in this family reads the number as ENTER does.
    if (key < 1 || key > family.units) key = 1;
    const double typed = number.scaled(0);
    const double magnitude = std::abs(typed);
    const double bound = family.bounds[key - 1];
    if (family.boundIncluded ? magnitude >= bound : magnitude > bound) {
        const std::int64_t maximum = family.maximums[key - 1];
        return {EntryOperation::CompValue, typed < 0 ? -maximum : maximum, family.units};
    }
    int unit = key;
    int power = 0;  // of ten applied to the typed number
    if (typed != 0 && magnitude < 1 && key >= family.firstKeyScaledDown) {
        power = 3;
        --unit;
    } else {
        const bool once = family.scaleUpOnce[key - 1];
        const auto movesUp = [&](double value) {
            return family.scaleUpNegative ? std::abs(value) >= 1000 : value >= 1000;
        };
        while (unit < family.units && movesUp(number.scaled(power))) {
            power -= 3;
            ++unit;
            if (once) break;
        }
    }
    return {EntryOperation::CompValue, RoundedHalfAway(number.scaled(power + 5)), unit};
}

// The number limited to -bound .. bound, times 10^power, rounded.
std::int64_t LimitedScaled(const TypedNumber& number, double bound, int power) {
    const double typed = number.scaled(0);
    if (std::abs(typed) <= bound) return RoundedHalfAway(number.scaled(power));
    return RoundedHalfAway(std::copysign(bound, typed) * std::pow(10.0, power));
}

// A nominal or limit without a unit: limited to -bound .. bound, unit index 1.
EntryCommit Limited(const TypedNumber& number, double bound) {
    return {EntryOperation::CompValue, LimitedScaled(number, bound, 5), 1};
}

// The 2nd-row limit of `function`, by its secondary parameter.
EntryCommit SecondRowLimit(const TypedNumber& number, measure::Function function, int key) {
    using F = measure::Function;
    switch (function) {
        case F::CsD:
        case F::CpD:
        case F::ZD:
            return Limited(number, 10);
        case F::LpQ:
        case F::LsQ:
        case F::RsQ:
        case F::RpQ:
        case F::ZQ:
            return Limited(number, 100000);
        case F::ZThetaR:
            return Limited(number, 3.14159);
        case F::ZThetaD:
            return Limited(number, 180);
        default:  // an ohm secondary
            return Normalised(number, kOhmSecondary, key);
    }
}

EntryCommit CompValue(const TypedNumber& number, Page page, Field field, int key,
                      measure::Function function, measure::CompMode compMode) {
    const std::optional<LimitPlace> place = LimitOn(page, field);
    const bool limit = place.has_value();
    if (limit && compMode == measure::CompMode::Percent) return Limited(number, 1000);
    if (limit && place->secondRow()) {
        return SecondRowLimit(number, function, key);
    }
    if (function == measure::Function::Dcr) {
        return Normalised(number, limit ? kDcrLimit : kDcrNominal, key);
    }
    switch (measure::FunctionFamilyOf(function)) {
        case measure::FunctionFamily::Capacitance:
            return Normalised(number, kCapacitance, key);
        case measure::FunctionFamily::Inductance:
            return Normalised(number, kInductance, key);
        case measure::FunctionFamily::Resistance:
        case measure::FunctionFamily::None:
            break;
    }
    return Normalised(number, kResistance, key);
}

std::int64_t Level(const TypedNumber& number, const EntryUnits& units) {
    if (!units.levelIsCurrent) return Truncated(number.scaled(units.levelMilli ? 2 : 5) + 0.5);
    if (units.levelMicroAmp) return Truncated(number.scaled(5) + 0.5);
    // Below 1 mA the hundredths of a milliampere are cut, not rounded.
    const double rounding = number.scaled(0) < 1 ? 0.005 : 0.5;
    return Truncated(number.scaled(2) + rounding);
}

}  // namespace

EntryUnits EntryUnitsOf(const PanelState& state) {
    return {state.entry.frequencyKHz,  state.setup.levelIsCurrent, state.entry.levelMilli,
            state.entry.levelMicroAmp, state.entry.delayMs,        state.entry.unitKey};
}

bool AcceptsEntry(Page page, Field field) {
    using namespace measSetupField;
    switch (page) {
        case Page::MeasDisplay:
        case Page::BinMeas:
            return field == kFrequencyField || field == kLevelField;
        case Page::MeasSetup:
            return field == kFrequencyField || field == kLevelField || field == kBias ||
                   field == kDelay || field == kAverage || field == kNominal;
        case Page::BinSetup:
            return field == binSetupField::kNominal || LimitPlaceOf(field).has_value();
        default:
            return false;
    }
}

EntryOperation EntryOperationOf(Page page, Field field, measure::Function function) {
    if (!AcceptsEntry(page, field)) return EntryOperation::None;
    if (IsNominalField(page, field)) return EntryOperation::CompValue;
    if (const std::optional<LimitPlace> place = LimitOn(page, field)) {
        // DCR has no secondary parameter for the 2nd row to limit.
        return place->secondRow() && function == measure::Function::Dcr ? EntryOperation::None
                                                                        : EntryOperation::CompValue;
    }
    if (field == kFrequencyField) return EntryOperation::Frequency;
    if (field == kLevelField) return EntryOperation::Level;
    if (field == measSetupField::kBias) return EntryOperation::Bias;
    if (field == measSetupField::kDelay) return EntryOperation::Delay;
    return EntryOperation::Average;
}

std::optional<EntryCommit> ConvertEntry(std::string_view text, Page page, Field field,
                                        const EntryUnits& units, measure::Function function,
                                        measure::CompMode compMode) {
    const std::optional<TypedNumber> number = TypedNumber::parse(text);
    if (!number) return std::nullopt;
    const EntryOperation operation = EntryOperationOf(page, field, function);
    switch (operation) {
        case EntryOperation::None:
            return EntryCommit{};
        case EntryOperation::Frequency:
            return EntryCommit{operation,
                               RoundedHalfAway(number->scaled(units.frequencyKHz ? 5 : 2))};
        case EntryOperation::Level:
            return EntryCommit{operation, Level(*number, units)};
        case EntryOperation::Bias:
            return EntryCommit{operation, LimitedScaled(*number, 2.5, 2)};
        case EntryOperation::Delay: {
            // Seconds are taken whole before they become milliseconds.
            double ms = std::round(number->scaled(0));
            if (!units.delayMs) ms *= 1000;
            return EntryCommit{operation, Saturated(std::clamp(ms, 0.0, 60000.0))};
        }
        case EntryOperation::Average:
            return EntryCommit{operation,
                               Saturated(std::clamp(std::round(number->scaled(0)), 1.0, 256.0))};
        case EntryOperation::CompValue:
            return CompValue(*number, page, field, units.unitKey, function, compMode);
    }
    return EntryCommit{};
}

void NumericEntry::KeypadKey(int code) {
    if (code != kEnter) {
        handleKey(code);
        return;
    }
    // ENTER holds the poll timer for the whole key, commit included.
    const bool polling = context_.lcrTimer.isActive();
    if (polling) context_.link.stopPolling();
    handleKey(code);
    if (polling) context_.link.startPolling();
}

void NumericEntry::handleKey(int code) {
    const PanelState& state = context_.state;
    if (!context_.link.state().PowerOn) return;
    if (code == kEsc || code == kEnter) {
        if (state.navigation.cursorField != kTitleField) endEntry(code);
        return;
    }
    if (code < 1 || code > kSign || !AcceptsEntry(state.page, state.navigation.cursorField)) return;
    if (!state.entry.inProgress) openEntry();
    typeKey(code);
}

void NumericEntry::openEntry() {
    PanelState& state = context_.state;
    state.entry.text.clear();
    context_.screen.setText(kEntryEdit, "");
    context_.screen.setVisible(kEntryStrip, true);
    state.entry.inProgress = true;
    softKeys_.SoftKeyDispatch(0);  // the unit keys of the field
}

void NumericEntry::typeKey(int code) {
    PanelState& state = context_.state;
    std::string text = state.entry.text;
    if (code <= kZero) {
        text += code == kZero ? '0' : static_cast<char>('0' + code);
    } else if (code == kDot) {
        if (text.find('.') != std::string::npos) return;
        text += text.empty() || text == "-" ? "0." : ".";
    } else if (text.empty() && !state.entry.minus &&
               state.settings.function != measure::Function::Dcr) {
        text = "-";
        state.entry.minus = true;
    } else if (!text.empty()) {  // the sign key deletes
        if (text == "-") state.entry.minus = false;
        text.pop_back();
    }
    if (text.size() > kMaxEntryLength) return;
    state.entry.text = text;
    context_.screen.setText(kEntryEdit, text);
}

void NumericEntry::endEntry(int code) {
    PanelState& state = context_.state;
    if (!state.entry.inProgress) {
        if (code == kEsc) context_.pages.SwitchPage(Transmit::RedrawOnly);
        return;
    }
    // A text that is no number stays in the strip to be mended.
    if (code == kEnter && !CommitEntry()) return;
    CancelEntry(state, context_.screen);
    const bool unitKey =
        state.navigation.pressedSoftKey >= 1 && state.navigation.pressedSoftKey <= 4;
    if (AcceptsEntry(state.page, state.navigation.cursorField) && !unitKey) {
        softKeys_.SoftKeyDispatch(0);  // the field's own keys again
    }
}

bool NumericEntry::CommitEntry() {
    PanelState& state = context_.state;
    if (!context_.link.state().LinkConnected) return true;
    const std::optional<EntryCommit> commit =
        ConvertEntry(state.entry.text, state.page, state.navigation.cursorField,
                     EntryUnitsOf(state), state.settings.function, state.comparator.mode);
    if (!commit) {
        // The unit chosen went with the key that failed: ENTER reads the
        // mended text as ENTER always does.
        clearUnitChoice(
            EntryOperationOf(state.page, state.navigation.cursorField, state.settings.function));
        context_.dialogs.warning(state.entry.text.empty()
                                     ? std::string("No number has been typed !")
                                     : "''" + state.entry.text + "'' is not a valid number !");
        return false;
    }
    const auto value = commit->value;
    switch (commit->operation) {
        case EntryOperation::None:
            break;
        case EntryOperation::Frequency:
            setup_.SetFrequencyValue(value);
            break;
        case EntryOperation::Level:
            setup_.SetLevelValue(value, Transmit::Send);
            break;
        case EntryOperation::Bias:
            setup_.SetBiasVoltage(static_cast<int>(value));
            break;
        case EntryOperation::Delay:
            setup_.SetDelay(static_cast<int>(value));
            break;
        case EntryOperation::Average:
            state.settings.average = static_cast<int>(value);
            setup_.SetAverage(state.settings.average);
            break;
        case EntryOperation::CompValue:
            comparator_.ShowCompValue(value, commit->unit, state.navigation.cursorField,
                                      Highlight::Now, Transmit::Send);
            break;
    }
    clearUnitChoice(commit->operation);
    return true;
}

void NumericEntry::clearUnitChoice(EntryOperation operation) {
    PanelState& state = context_.state;
    switch (operation) {
        case EntryOperation::Frequency:
            state.entry.frequencyKHz = false;
            break;
        case EntryOperation::Level:
            (state.setup.levelIsCurrent ? state.entry.levelMicroAmp : state.entry.levelMilli) =
                false;
            break;
        case EntryOperation::Delay:
            state.entry.delayMs = false;
            break;
        case EntryOperation::CompValue:
            state.entry.unitKey = 1;
            break;
        case EntryOperation::None:
        case EntryOperation::Bias:
        case EntryOperation::Average:
            break;
    }
}

}  // namespace kvx::panel
