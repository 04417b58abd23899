/*
 * Tests the sweep-setup field checks. Each check reads the text fields of a SweepFields, may write
 * defaults or reformatted text back into them, and returns a CheckOutcome whose message is empty
 * when the check passes. Messages are compared as exact strings, uneven spacing and doubled quotes
 * included, so any change to their wording breaks these tests. The model name passed in picks the
 * frequency limits, and the trigger can change the message text. The type, level-type and monitor
 * change handlers and ReadSweepSetup are exercised on the same fields.
 */
#include "sweep/SweepFieldChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kvx::sweep {
namespace {

// One table row: the name goes into the trace, edit changes default fields, and check runs a
// single check. An empty message means the check must pass.
struct CheckCase {
    const char* name;
    std::function<void(SweepFields&)> edit;
    std::function<CheckOutcome(SweepFields&)> check;
    std::string message;  // empty: passes
};

// Every case starts from freshly constructed SweepFields, so one case's edits never reach the
// next.
void RunCases(std::initializer_list<CheckCase> cases) {
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        SweepFields fields;
        c.edit(fields);
        EXPECT_EQ(c.check(fields).message, c.message);
    }
}

// Binds a model and trigger into a check callable; leaving the field is the default trigger.
auto Start(const char* model, CheckTrigger trigger = CheckTrigger::Leave) {
    return [model, trigger](SweepFields& f) { return CheckSweepStart(f, model, trigger); };
}
auto End(const char* model, CheckTrigger trigger = CheckTrigger::Leave) {
    return [model, trigger](SweepFields& f) { return CheckSweepEnd(f, model, trigger); };
}

// The default fields pass Start on KVX-4200. Their end of 200 kHz, as read back by ReadSweepSetup
// below, exceeds KVX-4002's 2 kHz. An empty model names no upper bound at all, so every frequency
// fails.
TEST(SweepFieldChecks, StartAndEnd) {
    RunCases({
        {"defaults on KVX-4200", [](SweepFields&) {}, Start("KVX-4200"), ""},
        {"defaults end on KVX-4002", [](SweepFields&) {}, End("KVX-4002"),
         " ''End'' over  range! 0.01 kHz <= End <= 2 kHz !"},
        {"no model: every frequency fails", [](SweepFields&) {}, Start(""),
         " ''Start'' over  range! 0.01 kHz <= Start <="},
        {"start above end",
         [](SweepFields& f) {
             // 150 above 100 is within KVX-4300's 300 kHz, so only the ordering fails. Start and
             // End report it with differently worded messages.
             f.start = "150";
             f.end = "100";
         },
         Start("KVX-4300"), " '' Start '' over  range! Start <= End !"},
        {"end below start",
         [](SweepFields& f) {
             f.start = "150";
             f.end = "100";
         },
         End("KVX-4300"), " ''End'' over  range! End <= Start !"},
        {"start equal to end", [](SweepFields& f) { f.end = "1.00"; }, End("KVX-4300"), ""},
        {"start below 10 Hz", [](SweepFields& f) { f.start = "0.005"; }, Start("KVX-4300"),
         " ''Start'' over  range! 0.01 kHz <= Start <= 300 kHz !"},
        {"volt start",
         [](SweepFields& f) {
             // Voltage sweeps use 0.01 to 2 V on this model, not the frequency limits.
             f.type = SweepType::VoltageLevel;
             f.start = "0.001";
             f.end = "2";
         },
         Start("KVX-4300"), " ''Start'' over  range! 0.01 V <= Start <= 2 V !"},
        {"volt end",
         [](SweepFields& f) {
             f.type = SweepType::VoltageLevel;
             f.start = "0.1";
             f.end = "2.5";
         },
         End("KVX-4300"), " ''End'' over  range! 0.01 V <= End <= 2 V !"},
        {"mA end on leaving",
         [](SweepFields& f) {
             // Current sweeps use 0.1 to 20 mA. The Enter case below expects the same bounds but a
             // message spelled "End ''", which differs from the Leave text.
             f.type = SweepType::CurrentLevel;
             f.start = "1";
             f.end = "21";
         },
         End("KVX-4300"), " ''End'' over  range! 0.1 mA <= End <= 20 mA !"},
        {"mA end on Enter",
         [](SweepFields& f) {
             f.type = SweepType::CurrentLevel;
             f.start = "1";
             f.end = "21";
         },
         End("KVX-4300", CheckTrigger::Enter), " ''End '' over  range! 0.1 mA <= End <= 20 mA !"},
        {"not a number", [](SweepFields& f) { f.start = "-"; }, Start("KVX-4300"),
         "'-' is not a valid floating point value"},
    });
}

// With both fields empty, checking End writes the current minimum 0.1 into Start and leaves End
// empty. Checking Start then fills End.
TEST(SweepFieldChecks, EmptyStartOrEndTakesTheMinimumAndPasses) {
    SweepFields fields;
    fields.type = SweepType::CurrentLevel;
    fields.start.clear();
    fields.end.clear();
    EXPECT_TRUE(CheckSweepEnd(fields, "KVX-4200", CheckTrigger::Leave).passed());
    EXPECT_EQ(fields.start, "0.1");
    EXPECT_EQ(fields.end, "");
    EXPECT_TRUE(CheckSweepStart(fields, "KVX-4200", CheckTrigger::Leave).passed());
    EXPECT_EQ(fields.end, "0.1");
}

// Points must be an integer from 1 to 1000. The fixed frequency is capped at 200 kHz on KVX-4300,
// below that model's 300 kHz sweep start limit, and its message still names Start.
TEST(SweepFieldChecks, PointsFixedFrequencyAndLevel) {
    const auto points = [](SweepFields& f) { return CheckSweepPoints(f); };
    const auto frequency = [](const char* model) {
        return [model](SweepFields& f) { return CheckFixedFrequency(f, model); };
    };
    const auto level = [](SweepFields& f) { return CheckFixedLevel(f); };
    const std::string pointRange = " ''Point'' over  range!  1 <= Point <= 1000 !";
    RunCases({
        {"1000 points", [](SweepFields& f) { f.points = "1000"; }, points, ""},
        {"0 points", [](SweepFields& f) { f.points = "0"; }, points, pointRange},
        {"1001 points", [](SweepFields& f) { f.points = "1001"; }, points, pointRange},
        {"points not a number", [](SweepFields& f) { f.points = "1.5"; }, points,
         "'1.5' is not a valid integer value"},
        {"200 kHz on KVX-4300", [](SweepFields& f) { f.fixedFrequency = "200"; },
         frequency("KVX-4300"), ""},
        {"200.01 kHz on KVX-4300", [](SweepFields& f) { f.fixedFrequency = "200.01"; },
         frequency("KVX-4300"), " ''Start'' over  range! 0.01 kHz <= Start <= 200 kHz !"},
        {"3 kHz on KVX-4002", [](SweepFields& f) { f.fixedFrequency = "3"; }, frequency("KVX-4002"),
         " ''Start'' over  range! 0.01 kHz <= Start <= 2 kHz !"},
        {"2 V", [](SweepFields& f) { f.fixedLevel = "2"; }, level, ""},
        {"2.1 V", [](SweepFields& f) { f.fixedLevel = "2.1"; }, level,
         " ''Level_V''_v over  range! 0.01 V <= Level(V) <= 2 V !"},
        {"0.05 mA",
         [](SweepFields& f) {
             f.levelType = LevelType::MilliAmp;
             f.fixedLevel = "0.05";
         },
         level, " ''Level(mA)'' over  range! 0.1 mA <= Level(mA) <= 20 mA !"},
    });
    // Empty fields pass and take defaults: 10 points, the 0.01 kHz frequency minimum, and 0.1, the
    // mA level minimum.
    SweepFields fields;
    fields.points.clear();
    fields.fixedFrequency.clear();
    fields.levelType = LevelType::MilliAmp;
    fields.fixedLevel.clear();
    EXPECT_TRUE(CheckSweepPoints(fields).passed());
    EXPECT_TRUE(CheckFixedFrequency(fields, "KVX-4200").passed());
    EXPECT_TRUE(CheckFixedLevel(fields).passed());
    EXPECT_EQ(fields.points, "10");
    EXPECT_EQ(fields.fixedFrequency, "0.01");
    EXPECT_EQ(fields.fixedLevel, "0.1");
}

// Nominal limits depend on the function and unit index, and both bounds are exclusive: 999.999 uF
// passes but 1000 fails. A passing value is rewritten to six significant digits, so "-2.5" becomes
// "-2.50000". An empty RsQ nominal becomes "10.0000".
TEST(SweepFieldChecks, NominalRangesAndRewrite) {
    const struct {
        measure::Function function;
        int unit;
        const char* typed;
        const char* after;  // the field after a pass, or the message
        bool passes;
    } cases[] = {
        {measure::Function::CsRs, 3, "100", "100.000", true},
        {measure::Function::CsRs, 3, "100.1",
         " ''Nominal'' over  range! ,  -100 mF <  Nominal  < 100 mF !", false},
        {measure::Function::CsRs, 2, "999.999", "999.999", true},
        {measure::Function::CsRs, 2, "1000",
         " ''Nominal'' over  range! , -1000 uF <  Nominal  < 1000 uF !", false},
        {measure::Function::LpRp, 3, "-10", "-10.0000", true},
        {measure::Function::LpRp, 3, "10.5",
         " ''Nominal'' over  range! ,  -10 KH <  Nominal  < 10 KH !", false},
        {measure::Function::LpRp, 2, "-1000",
         " ''Nominal'' over  range! , -1000  H <  Nominal  < 1000  H !", false},
        {measure::Function::RsQ, 0, "10", "10.0000", true},
        {measure::Function::RsQ, 0, "-2.5", "-2.50000", true},
        {measure::Function::RsQ, 0, "", "10.0000", true},
        {measure::Function::RsQ, 0, "1-2", "'1-2' is not a valid floating point value", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SweepFields fields;
        fields.function = c.function;
        // Fills the unit list for the function before the index is set, so the index refers to
        // that function's list.
        FillNominalUnits(fields);
        fields.nominalUnit = c.unit;
        fields.nominal = c.typed;
        const CheckOutcome outcome = CheckNominal(fields);
        EXPECT_EQ(outcome.passed(), c.passes);
        // Compares the rewritten field after a pass, and the message after a failure.
        EXPECT_EQ(c.passes ? fields.nominal : outcome.message, c.after);
    }
}

// Switching to a current sweep sets the range to 0.1 to 20 and the level type to mA. It keeps the
// frequency fields enabled and disables the level fields. Back on frequency, KVX-4100 gets 1.00 to
// 100.
TEST(SweepFieldChecks, TypeLevelTypeAndMonitorHandlers) {
    SweepFields fields;
    SweepTypeChange(fields, SweepType::CurrentLevel, "KVX-4100");
    EXPECT_EQ(fields.start, "0.1");
    EXPECT_EQ(fields.end, "20");
    EXPECT_EQ(fields.levelType, LevelType::MilliAmp);
    EXPECT_TRUE(fields.frequencyFieldsEnabled());
    EXPECT_FALSE(fields.levelFieldsEnabled());
    SweepTypeChange(fields, SweepType::Frequency, "KVX-4100");
    EXPECT_EQ(fields.start, "1.00");
    EXPECT_EQ(fields.end, "100");
    SweepTypeChange(fields, SweepType::VoltageLevel, "");
    SweepTypeChange(fields, SweepType::Frequency, "");
    EXPECT_EQ(fields.end, "2");  // no model: the end keeps its text

    // A level-type change resets the fixed level to that type's minimum.
    SweepLevelTypeBoxChange(fields, LevelType::MilliAmp);
    EXPECT_EQ(fields.fixedLevel, "0.1");
    SweepLevelTypeBoxChange(fields, LevelType::Volt);
    EXPECT_EQ(fields.fixedLevel, "0.01");

    // A function change without ABS or REL leaves the unit list alone.
    fields.function = measure::Function::LsRs;
    // With both monitors off, a function change leaves the unit list and its pF text untouched,
    // and the nominal stays hidden.
    SweepFunctionOrMonitorChange(fields);
    EXPECT_EQ(fields.nominalUnitText(), "pF");
    EXPECT_FALSE(fields.nominalShown());
    // REL on monitor 2 shows the nominal and rebuilds the list for LsRs, where index 2 reads uH.
    // RX then reads " ohm" with a leading space.
    fields.monitor2 = measure::kMonitorRel;
    fields.nominalUnit = 2;
    SweepFunctionOrMonitorChange(fields);
    EXPECT_TRUE(fields.nominalShown());
    EXPECT_EQ(fields.nominalUnitText(), "uH");
    fields.function = measure::Function::RX;
    SweepFunctionOrMonitorChange(fields);
    EXPECT_EQ(fields.nominalUnitText(), " ohm");
}

// ReadSweepSetup converts the numbers and count but keeps the fixed level as text. One unreadable
// field makes the whole setup nullopt.
TEST(SweepFieldChecks, ReadSweepSetupKeepsTheTexts) {
    SweepFields fields;
    fields.fixedLevel = "1";
    fields.points = "3";
    const std::optional<SweepSetup> setup = ReadSweepSetup(fields);
    ASSERT_TRUE(setup.has_value());
    EXPECT_EQ(setup->pointCount, 3);
    EXPECT_EQ(setup->fixedLevelText, "1");
    EXPECT_DOUBLE_EQ(setup->end, 200.0);
    fields.start = "x";
    EXPECT_FALSE(ReadSweepSetup(fields).has_value());
}

}  // namespace
}  // namespace kvx::sweep
