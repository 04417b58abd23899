#include "measure/Vocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx::measure {
namespace {

TEST(MeasFunction, NamesRoundTripThroughNumbers) {
    for (int number = 1; number <= kFunctionCount; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(MeasFunctions()[static_cast<std::size_t>(number - 1)].number, number);
        EXPECT_EQ(FunctionNumber(FunctionName(number)), number);
    }
}

TEST(MeasFunction, NameToNumberAcceptsShortAngleFormsAndFallsBackToCsRs) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"Z_theta_r", 13}, {"Z-thr", 13}, {"Z_theta_d", 14}, {"Z-thd", 14},
        {"DCR", 12},       {"Z-Q", 16},   {"cs-rs", 1},      {"Cs-Rs ", 1},
        {"AUTO_LCZ", 1},   {"", 1},       {"Lp-Q", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FunctionNumber(c.name), c.number);
    }
}

TEST(MeasFunction, CommandsUseTheInstrumentsWords) {
    EXPECT_EQ(FunctionCommand(1), "FUNC Cs-Rs");
    EXPECT_EQ(FunctionCommand(13), "FUNC Z-thr");
    EXPECT_EQ(FunctionCommand(14), "FUNC Z-thd");
    EXPECT_EQ(FunctionCommand(12), "FUNC DCR");
    EXPECT_EQ(FunctionName(13), "Z_theta_r");
    EXPECT_EQ(FunctionName(0), "");
    EXPECT_EQ(FunctionName(kFunctionAutoLczDisplay), "");
    EXPECT_EQ(FunctionCommandWord(17), "");
}

TEST(MeasFunction, FamiliesSecondariesAndUnits) {
    const struct {
        int number;
        FunctionFamily family;
        SecondaryKind secondary;
        const char* primaryUnit;
        const char* secondaryUnit;
    } cases[] = {
        {0, FunctionFamily::None, SecondaryKind::None, "", ""},
        {1, FunctionFamily::Capacitance, SecondaryKind::Ohm, "F", "ohm"},
        {4, FunctionFamily::Capacitance, SecondaryKind::Dimensionless, "F", ""},
        {5, FunctionFamily::Inductance, SecondaryKind::Ohm, "H", "ohm"},
        {8, FunctionFamily::Inductance, SecondaryKind::Dimensionless, "H", ""},
        {9, FunctionFamily::Resistance, SecondaryKind::Dimensionless, "ohm", ""},
        {11, FunctionFamily::Resistance, SecondaryKind::Ohm, "ohm", "ohm"},
        {12, FunctionFamily::Resistance, SecondaryKind::None, "ohm", ""},
        {13, FunctionFamily::Resistance, SecondaryKind::AngleRadians, "ohm", "r"},
        {14, FunctionFamily::Resistance, SecondaryKind::AngleDegrees, "ohm", "d"},
        {16, FunctionFamily::Resistance, SecondaryKind::Dimensionless, "ohm", ""},
        {17, FunctionFamily::None, SecondaryKind::None, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(FunctionFamilyOf(c.number), c.family);
        EXPECT_EQ(SecondaryKindOf(c.number), c.secondary);
        if (c.family == FunctionFamily::None) continue;
        const MeasFunctionInfo& info = MeasFunctions()[static_cast<std::size_t>(c.number - 1)];
        EXPECT_EQ(info.primaryUnit, c.primaryUnit);
        EXPECT_EQ(info.secondaryUnit, c.secondaryUnit);
    }
}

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
    EXPECT_EQ(MonitorName(15), "");
}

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
