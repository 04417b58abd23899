/*
 * Checks the measurement vocabulary: function numbers, names and command words, the families and
 * secondary kinds of functions, and the monitor parameters with their names, command words and
 * unit texts. Lookups that fail give a defined fallback: no function for an unknown number, CsRs
 * for an unknown name, and the OFF monitor for an unknown monitor name.
 */
#include "measure/Vocabulary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kvx::measure {
namespace {

// Functions are numbered from 1 to kFunctionCount, and MeasFunctions is indexed by number minus
// one. Function::None has the number 0 and is not in that table.
TEST(MeasFunction, NumbersAndNamesRoundTrip) {
    for (int number = 1; number <= kFunctionCount; ++number) {
        SCOPED_TRACE(number);
        const std::optional<Function> function = FunctionFromNumber(number);
        ASSERT_TRUE(function);
        EXPECT_EQ(FunctionNumberOf(*function), number);
        EXPECT_EQ(MeasFunctions()[static_cast<std::size_t>(number - 1)].function, *function);
        // FunctionNamed must map each canonical name back to its own function.
        EXPECT_EQ(FunctionNamed(FunctionName(*function)), *function);
    }
    // Zero, negatives and numbers past the last function give no function.
    for (int outside : {-1, 0, 17, 256}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(FunctionFromNumber(outside));
    }
    EXPECT_EQ(FunctionNumberOf(Function::None), 0);
    EXPECT_EQ(FunctionNumberOf(Function::Dcr), 12);
    EXPECT_EQ(FunctionNumberOf(Function::ZQ), 16);
}

// The angle functions also accept their short command forms. Any name that matches nothing falls
// back to CsRs, which is why the empty name and "AUTO_LCZ" expect CsRs. The "cs-rs" and "Cs-Rs "
// rows would also pass through that fallback.
TEST(MeasFunction, NameToFunctionAcceptsShortAngleFormsAndFallsBackToCsRs) {
    using F = Function;
    const struct {
        const char* name;
        Function function;
    } cases[] = {
        {"Z_theta_r", F::ZThetaR}, {"Z-thr", F::ZThetaR},
        {"Z_theta_d", F::ZThetaD}, {"Z-thd", F::ZThetaD},
        {"DCR", F::Dcr},           {"Z-Q", F::ZQ},
        {"cs-rs", F::CsRs},        {"Cs-Rs ", F::CsRs},
        {"AUTO_LCZ", F::CsRs},     {"", F::CsRs},
        {"Lp-Q", F::LpQ},          {"R-X", F::RX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FunctionNamed(c.name), c.function);
    }
}

// A command is "FUNC " followed by the instrument's word, and that word can differ from the
// function's name. For ZThetaR the word is "Z-thr" while the name is "Z_theta_r".
TEST(MeasFunction, CommandsUseTheInstrumentsWords) {
    EXPECT_EQ(FunctionCommand(Function::CsRs), "FUNC Cs-Rs");
    EXPECT_EQ(FunctionCommand(Function::ZThetaR), "FUNC Z-thr");
    EXPECT_EQ(FunctionCommand(Function::ZThetaD), "FUNC Z-thd");
    EXPECT_EQ(FunctionCommand(Function::Dcr), "FUNC DCR");
    EXPECT_EQ(FunctionName(Function::ZThetaR), "Z_theta_r");
    EXPECT_EQ(FunctionName(Function::None), "");
    EXPECT_EQ(FunctionCommandWord(Function::None), "");
}

// The unit strings are read from MeasFunctions only for real functions.
TEST(MeasFunction, FamiliesSecondariesAndUnits) {
    using F = Function;
    const struct {
        Function function;
        FunctionFamily family;
        SecondaryKind secondary;
        const char* primaryUnit;
        const char* secondaryUnit;
    } cases[] = {
        {F::None, FunctionFamily::None, SecondaryKind::None, "", ""},
        {F::CsRs, FunctionFamily::Capacitance, SecondaryKind::Ohm, "F", "ohm"},
        {F::CpD, FunctionFamily::Capacitance, SecondaryKind::Dimensionless, "F", ""},
        {F::LpRp, FunctionFamily::Inductance, SecondaryKind::Ohm, "H", "ohm"},
        {F::LsQ, FunctionFamily::Inductance, SecondaryKind::Dimensionless, "H", ""},
        {F::RsQ, FunctionFamily::Resistance, SecondaryKind::Dimensionless, "ohm", ""},
        {F::RX, FunctionFamily::Resistance, SecondaryKind::Ohm, "ohm", "ohm"},
        {F::Dcr, FunctionFamily::Resistance, SecondaryKind::None, "ohm", ""},
        {F::ZThetaR, FunctionFamily::Resistance, SecondaryKind::AngleRadians, "ohm", "r"},
        {F::ZThetaD, FunctionFamily::Resistance, SecondaryKind::AngleDegrees, "ohm", "d"},
        {F::ZQ, FunctionFamily::Resistance, SecondaryKind::Dimensionless, "ohm", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FunctionNumberOf(c.function));
        EXPECT_EQ(FunctionFamilyOf(c.function), c.family);
        EXPECT_EQ(SecondaryKindOf(c.function), c.secondary);
        // Function::None would index MeasFunctions at -1, so the unit checks skip it.
        if (c.family == FunctionFamily::None) continue;
        const MeasFunctionInfo& info =
            MeasFunctions()[static_cast<std::size_t>(FunctionNumberOf(c.function) - 1)];
        EXPECT_EQ(info.primaryUnit, c.primaryUnit);
        EXPECT_EQ(info.secondaryUnit, c.secondaryUnit);
    }
}

// Monitor numbers run from 0 to kMonitorCount - 1, and MonitorParams is indexed by the number
// itself. Name lookup is exact: "VAC" and "vac" do not match the name "Vac" and fall back to
// kMonitorOff.
TEST(MonitorParam, NamesRoundTripAndUnknownNamesAreOff) {
    for (int number = 0; number < kMonitorCount; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(MonitorParams()[static_cast<std::size_t>(number)].number, number);
        EXPECT_EQ(MonitorNumber(MonitorName(number)), number);
    }
    EXPECT_EQ(MonitorNumber("REL"), kMonitorRel);
    // Command words that differ from the names are not names.
    EXPECT_EQ(MonitorNumber("PER"), kMonitorOff);
    EXPECT_EQ(MonitorNumber("VAC"), kMonitorOff);
    EXPECT_EQ(MonitorNumber("vac"), kMonitorOff);
    EXPECT_EQ(MonitorNumber(""), kMonitorOff);
    // A number past the table has an empty name.
    EXPECT_EQ(MonitorName(15), "");
}

// Name, command word and unit text can all differ. REL is sent as "PER" with unit "%", and D's
// unit text is a single space while OFF and ABS have none.
TEST(MonitorParam, CommandWordsAndUnitTexts) {
    const struct {
        int number;
        const char* name;
        const char* word;
        const char* unit;
    } cases[] = {
        {0, "OFF", "OFF", ""},      {2, "D", "D", " "},         {4, "Vac", "VAC", "V"},
        {5, "Iac", "IAC", "A"},     {6, "ABS", "ABS", ""},      {7, "REL", "PER", "%"},
        {8, "Theta_r", "THR", "r"}, {9, "Theta_d", "THD", "d"}, {10, "R", "R", "ohm"},
        {14, "Y", "Y", "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(MonitorName(c.number), c.name);
        EXPECT_EQ(MonitorCommandWord(c.number), c.word);
        EXPECT_EQ(MonitorParams()[static_cast<std::size_t>(c.number)].unitText, c.unit);
    }
}

}  // namespace
}  // namespace kvx::measure
