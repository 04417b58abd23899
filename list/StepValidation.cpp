/*
 * Checks a typed number for a step's frequency, level or limit cell. The value is first rounded
 * the way it will be written back, then tested against a range chosen by column, unit, function
 * and limit mode. On failure the matching over-range warning is built. Frequency and level rules
 * are inline in CheckStepValue, while limit rules come from primaryRule and secondRule as a
 * LimitRule, whose default range kAny passes any value with no message. CheckedColumnIndex places
 * a column in kCheckedColumns.
 */
#include "list/StepValidation.h"

#include "list/ListTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kvx::list {

namespace {

struct Range {
    double low;
    double high;
    bool closed;  // bounds accepted
    // Closed ranges accept their bounds, open ones reject them.
    bool contains(double x) const { return closed ? low <= x && x <= high : low < x && x < high; }
};

constexpr Range kAny{-HUGE_VAL, HUGE_VAL, true};

// " ''<name>'' over  range! " followed by the bounds.
std::string message(std::string_view name, std::string_view bounds) {
    return " ''" + std::string(name) + "'' over  range! " + std::string(bounds);
}
// "<low> <op> <name> <op> <high> !"
std::string bounds(std::string_view low, std::string_view lowOp, std::string_view name,
                   std::string_view highOp, std::string_view high) {
    return std::string(low) + " " + std::string(lowOp) + " " + std::string(name) + " " +
           std::string(highOp) + " " + std::string(high) + " !";
}

// The value written back: decimals by magnitude, at most 7 significant
// digits (8 for negative values).
FixedNumber roundedLimit(double x) {
    // For example, 12345678.9 has 8 digits; above 7 it is rounded to tens, giving 12345680.
    // Negative values keep one more digit. Decimals then come from the limit columns' magnitude
    // rule.
    const int precision = x >= 0.0 ? 7 : 8;
    const double magnitude = std::fabs(x);
    if (magnitude >= std::pow(10.0, precision)) {
        const int digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        const double scale = std::pow(10.0, digits - precision);
        x = std::round(x / scale) * scale;
    }
    return {x, FloatFormatDecimals(ListColumn::PrimaryLower, x)};
}

// x written with the given decimals and read back.
FixedNumber roundedTo(double x, int decimals) {
    // The stored value is the text read back, so it equals what the cell shows. If the read fails,
    // x is kept.
    const std::optional<FixedNumber> read = ReadFixedNumber(FixedText({x, decimals}));
    return {read ? read->value : x, decimals};
}

// Text of a limit unit inside the range messages.
std::string_view unitWord(LimitUnit unit) {
    // The ohm unit is spelled "ohm" in messages rather than by its unit text.
    return unit == LimitUnit::Ohm ? std::string_view("ohm") : LimitUnitText(unit);
}

struct LimitRule {
    Range range = kAny;
    std::string message;
};

LimitRule primaryRule(const ListStep& step, ListColumn column) {
    const bool lower = column == ListColumn::PrimaryLower;
    const std::string_view name = lower ? "Primary Lower" : "Primary Upper";
    const LimitUnit unit = step.unit(ListColumn::PrimaryUnit);
    const measure::FunctionFamily family = step.family();
    const std::span<const LimitUnit> units = FamilyUnits(family);
    // A unit outside the step's family, such as Empty, gets no unit bound.
    const bool inFamily = std::find(units.begin(), units.end(), unit) != units.end();
    const bool per = step.limitMode() == LimitMode::Per;

    LimitRule rule;
    if (inFamily) {
        const std::string word(unitWord(unit));
        switch (unit) {
            case LimitUnit::MilliFarad:
                rule = {{-10000, 10000, true},
                        message(name, bounds("-10000 " + word, "<=", name, "<=", "10000 " + word))};
                break;
            case LimitUnit::KiloHenry:
                rule = {{-10, 10, true},
                        message(name, bounds("-10 " + word, "<=", name, "<=", "10 " + word))};
                break;
            case LimitUnit::MegaOhm:
                rule = {{-100, 100, true},
                        message(name, bounds("-100 " + word, "<=", name, "<=", "100 " + word))};
                break;
            default:
                // Units without their own bound use an open ±1000.
                rule = {{-1000, 1000, false},
                        message(name, bounds("-1000 " + word, "<", name, "<", "1000 " + word))};
                break;
        }
    } else if (per) {
        rule.range = {-1000, 1000, true};
    }
    // PER mode always replaces the message with the percent text, even when the range came from
    // the unit.
    if (per) {
        const bool joined = family == measure::FunctionFamily::Inductance && lower;
        rule.message =
            message(name, bounds(joined ? "-1000%" : "-1000 %", "<=", name, "<=", "1000 %"));
    }
    return rule;
}

LimitRule secondRule(const ListStep& step, ListColumn column) {
    const bool lower = column == ListColumn::SecondLower;
    const std::string_view name = lower ? "Second Lower" : "Second Upper";
    const bool per = step.limitMode() == LimitMode::Per;
    const std::string per1000 = message(name, bounds("-1000 %", "<=", name, "<=", "1000 %"));
    const std::string per100 = message(name, bounds("-100 %", "<=", name, "<=", "100 %"));
    const Range perRange{-1000, 1000, true};

    using F = measure::Function;
    // Functions not listed here get the default rule and always pass.
    switch (step.function()) {
        case F::CsRs:
        case F::CpRp:
        case F::LpRp:
        case F::LsRs: {
            const LimitUnit unit = step.unit(ListColumn::SecondUnit);
            const std::string word(unitWord(unit));
            LimitRule rule;
            // Ohm and kOhm give an open ±1000 and MegaOhm a closed ±100. Any other unit gets the
            // PER range in PER mode and no bound otherwise.
            if (unit == LimitUnit::Ohm || unit == LimitUnit::KiloOhm) {
                rule = {{-1000, 1000, false},
                        message(name, bounds("-1000 " + word, "<", name, "<", "1000 " + word))};
            } else if (unit == LimitUnit::MegaOhm) {
                rule = {{-100, 100, true},
                        message(name, bounds("-100 " + word, "<=", name, "<=", "100 " + word))};
            } else if (per) {
                rule.range = perRange;
            }
            if (per) rule.message = per1000;
            return rule;
        }
        case F::CsD:
        case F::CpD:
            if (per) return {perRange, per1000};
            return {{-10, 10, true}, message(name, bounds("-10", "<=", name, "<", "10"))};
        case F::ZD:
            if (per) return {perRange, per1000};
            return {{-10, 10, true}, message(name, bounds("-10", "<", name, "<", "10"))};
        case F::LpQ:
        case F::LsQ:
            // Q functions in PER mode take the closed ±1000 range but show the 100 % message.
            if (per) return {perRange, per100};
            return {{-100000, 100000, true},
                    message(name, bounds("-100000", "<", name, "<", "100000"))};
        case F::RsQ:
        case F::RpQ:
        case F::ZQ:
            if (per) return {perRange, per100};
            return {
                {-100000, 100000, true},
                message(name, bounds(lower ? "-100000" : "-1000000", "<", name, "<", "100000"))};
        default:
            return {};
    }
}

double readTop(std::string_view topKHz) {
    double top = 0.0;
    // Parses the leading number of the top. Empty or unreadable text leaves 0, so every kHz value
    // fails, since 0.01 > 0.
    std::from_chars(topKHz.data(), topKHz.data() + topKHz.size(), top);
    return top;
}

}  // namespace

int CheckedColumnIndex(ListColumn column) {
    const auto found = std::find(kCheckedColumns.begin(), kCheckedColumns.end(), column);
    // -1 for a column not in kCheckedColumns.
    return found == kCheckedColumns.end() ? -1 : static_cast<int>(found - kCheckedColumns.begin());
}

StepValueCheck CheckStepValue(const ListStep& step, ListColumn column, double x,
                              std::string_view topKHz) {
    switch (column) {
        case ListColumn::FreqValue: {
            // Decimals follow the band: 1 at 100 or more, 2 from 10 and 3 below. The bound is
            // tested on the rounded value, so 1000.04 kHz against a top of 1000 rounds to 1000.0
            // and passes.
            const FixedNumber v = roundedTo(x, x >= 100.0 ? 1 : x >= 10.0 ? 2 : 3);
            if (step.freqUnit() == FreqUnit::KHz) {
                const bool ok = 0.01 <= v.value && v.value <= readTop(topKHz);
                std::string text = message("Freq_Level", "0.01 kHz <= Freq_Value <=");
                // Without a top the warning ends at "<=" with no bound.
                if (!topKHz.empty()) text.append(" ").append(topKHz).append(" kHz !");
                return {ok, v, ok ? std::string() : text};
            }
            if (step.freqUnit() == FreqUnit::Hz) {
                const bool ok = 10.0 <= v.value && v.value < 1000.0;
                return {
                    ok, v,
                    ok ? std::string() : message("Freq_level", "10 Hz < Freq_Value < 1000 Hz !")};
            }
            return {true, v, {}};
        }
        case ListColumn::LevelValue: {
            // Levels keep 2 decimals. Volts accept 0.01 to 20 and mA 0.1 to 20, both closed.
            const FixedNumber v = roundedTo(x, 2);
            if (step.levelKind() == LevelKind::Volt) {
                const bool ok = 0.01 <= v.value && v.value <= 20.0;
                return {ok, v,
                        ok ? std::string()
                           : message("Level(V)_Value", "0.01 V <= Level(V)_Value <= 20 V !")};
            }
            if (step.levelKind() == LevelKind::MilliAmp) {
                const bool ok = 0.1 <= v.value && v.value <= 20.0;
                return {ok, v,
                        ok ? std::string()
                           : message("Level(mA)_Value", "0.1 mA <= Level(mA)_Value <= 20 mA !")};
            }
            return {true, v, {}};
        }
        default:
            break;
    }
    // Any other column is treated as a limit. The range is tested on the unrounded x, while the
    // value returned is rounded.
    const bool primary = column == ListColumn::PrimaryLower || column == ListColumn::PrimaryUpper;
    const LimitRule rule = primary ? primaryRule(step, column) : secondRule(step, column);
    const bool ok = rule.range.contains(x);
    return {ok, roundedLimit(x), ok ? std::string() : rule.message};
}

}  // namespace kvx::list
