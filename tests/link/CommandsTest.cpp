/*
 * Checks that every setting builder in the commands namespace produces three things: the exact
 * line it writes, the query that reads the setting back, and the value a matching answer carries.
 * It also checks that the comparator limit builders produce a bare line with no query.
 */
#include "link/Commands.h"

#include <gtest/gtest.h>

namespace kvx::link {
namespace {

using namespace commands;

TEST(Commands, EverySettingHasItsExactLineQueryAndValue) {
    // Each case pairs a built Setting with the three texts it must hold, so the builders are
    // compared as whole records rather than by how they format.
    struct Case {
        Setting setting;
        const char* command;
        const char* query;
        const char* value;
    };
    // The query is not always the command word plus "?": VoltageLevel writes "LEV:VOLT" but reads
    // "VOLT?", Range writes "FUNC:IMP:RANG:AUTO" but reads "FUNC:RANG:AUTO?", and Speed and
    // Averaging both write "APER" yet read back through "APER:RATE?" and "APER:AVG?". Unit
    // handling differs by builder: Volt adds no suffix while MilliVolt appends "m", CurrentLevel
    // always appends "m", and Bias appends "V".
    const Case cases[] = {
        {Handshake(false), "SYST:SHAK OFF", "SYST:SHAK?", "OFF"},
        {ErrorCodes(true), "SYST:CODE ON", "SYST:CODE?", "ON"},
        {ResultMode("fetch"), "SYST:RES fetch", "SYST:RES?", "fetch"},
        {KeyLock(false), "SYST:KEYLOCK OFF", "SYST:KEYLOCK?", "OFF"},
        {Page("MEAS"), "DISP:PAGE MEAS", "DISP:PAGE?", "MEAS"},
        {Function("Cs-Rs"), "FUNC Cs-Rs", "FUNC?", "Cs-Rs"},
        {Function("Z-thr"), "FUNC Z-thr", "FUNC?", "Z-thr"},
        {AutoLcz(true), "FUNC:IMP:AUTO ON", "FUNC:IMP:AUTO?", "ON"},
        {AutoLcz(false), "FUNC:IMP:AUTO OFF", "FUNC:IMP:AUTO?", "OFF"},
        {Monitor(1, "VAC"), "FUNC:MON1 VAC", "FUNC:MON1?", "VAC"},
        {Monitor(2, "OFF"), "FUNC:MON2 OFF", "FUNC:MON2?", "OFF"},
        {Frequency("1.000", FrequencyUnit::KiloHertz), "FREQ 1.000K", "FREQ?", "1.000K"},
        {Frequency("120.0", FrequencyUnit::Hertz), "FREQ 120.0", "FREQ?", "120.0"},
        {VoltageLevel("1.00", VoltageUnit::Volt), "LEV:VOLT 1.00", "VOLT?", "1.00"},
        {VoltageLevel("10.00", VoltageUnit::MilliVolt), "LEV:VOLT 10.00m", "VOLT?", "10.00m"},
        {CurrentLevel("0.10"), "LEV:CURR 0.10m", "LEV:CURR?", "0.10m"},
        {Range(AutoRange::Auto), "FUNC:IMP:RANG:AUTO AUTO", "FUNC:RANG:AUTO?", "AUTO"},
        {Range(AutoRange::Nominal), "FUNC:IMP:RANG:AUTO NOM", "FUNC:RANG:AUTO?", "NOM"},
        {Range(AutoRange::Hold), "FUNC:IMP:RANG:AUTO HOLD", "FUNC:RANG:AUTO?", "HOLD"},
        {FixedRange(3, false), "FUNC:IMP:RANG 3", "FUNC:IMP:RANG?", "3"},
        {FixedRange(8, true), "FUNC:DCR:RANG 8", "FUNC:DCR:RANG?", "8"},
        {SourceResistance("100"), "VOLT:SRES 100", "LEV:SRES?", "100"},
        {Bias("-1.50"), "BIAS -1.50V", "BIAS?", "-1.50V"},
        {BiasOff(), "BIAS OFF", "BIAS?", "OFF"},
        {Alc("0"), "LEV:ALC 0", "LEV:ALC?", "0"},
        {Alc("ON"), "LEV:ALC ON", "LEV:ALC?", "ON"},
        {TriggerSource(measure::TriggerSource::Internal), "TRIG:SOUR INT", "TRIG:SOUR?", "INT"},
        {TriggerSource(measure::TriggerSource::Manual), "TRIG:SOUR MAN", "TRIG:SOUR?", "MAN"},
        {TriggerSource(measure::TriggerSource::External), "TRIG:SOUR EXT", "TRIG:SOUR?", "EXT"},
        {TriggerSource(measure::TriggerSource::Bus), "TRIG:SOUR BUS", "TRIG:SOUR?", "BUS"},
        {TriggerDelay("0.500"), "TRIG:DLY 0.500", "TRIG:DLY?", "0.500"},
        {Speed(measure::Speed::Slow), "APER SLOW", "APER:RATE?", "SLOW"},
        {Speed(measure::Speed::Medium), "APER MED", "APER:RATE?", "MED"},
        {Speed(measure::Speed::Fast), "APER FAST", "APER:RATE?", "FAST"},
        {Averaging(256), "APER 256", "APER:AVG?", "256"},
        {Comparator(true), "COMP:STAT ON", "COMP:STAT?", "ON"},
        {Aux(false), "COMP:AUX OFF", "COMP:AUX?", "OFF"},
        {CompareMode(measure::CompMode::Absolute), "COMP:MODE ABS", "COMP:MODE?", "ABS"},
        {CompareMode(measure::CompMode::Percent), "COMP:MODE PER", "COMP:MODE?", "PER"},
        {CompareMode(measure::CompMode::Sequential), "COMP:MODE SEQ", "COMP:MODE?", "SEQ"},
        {Beep("PASS"), "COMP:BEEP PASS", "COMP:BEEP?", "PASS"},
        {OpenCheck("10"), "COMP:OPEN 10", "COMP:OPEN?", "10"},
        {Bins(9), "COMP:BINS 9", "COMP:BINS?", "9"},
        {Nominal("4.70000n"), "COMP:TOL:NOM 4.70000n", "COMP:TOL:NOM?", "4.70000n"},
        // A nominal without a unit letter keeps the blank it is written with.
        {Nominal("100.00 "), "COMP:TOL:NOM 100.00 ", "COMP:TOL:NOM?", "100.00 "},
    };
    // The query and value checks stream the command, so a failing expectation names the case it
    // came from.
    for (const Case& c : cases) {
        EXPECT_EQ(c.setting.command, c.command);
        EXPECT_EQ(c.setting.query, c.query) << c.command;
        EXPECT_EQ(c.setting.value, c.value) << c.command;
    }
}

// BinLimits joins the bin number, low limit and high limit with commas after "COMP:TOL:BIN ", for
// example bin 9 with "1.00000n" and "2.00000n". These builders return a plain string, so no
// read-back is possible.
TEST(Commands, LimitLinesAreWrittenWithoutAQuery) {
    EXPECT_EQ(BinLimits(1, "-5.00000", "5.00000"), "COMP:TOL:BIN 1,-5.00000,5.00000");
    EXPECT_EQ(BinLimits(9, "1.00000n", "2.00000n"), "COMP:TOL:BIN 9,1.00000n,2.00000n");
    EXPECT_EQ(SecondaryLimits("0.00000", "1.00000"), "COMP:SLIM 0.00000,1.00000");
}

}  // namespace
}  // namespace kvx::link
