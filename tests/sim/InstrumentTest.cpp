// The simulated instrument's behaviour: readings that follow from the device
// under test, ranges, AUTO LCZ, ALC, level limits, comparator verdicts,
// measuring time, triggers, faults and the command vocabulary.
#include "InstrumentFixture.h"

#include "link/Console.h"
#include "measure/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kvx::sim {
namespace {

using namespace std::chrono_literals;

// Splits an answer at its commas and keeps only the fields that contain an 'e', so exponent-form
// numbers are kept and text fields such as the comparator's "BIN 2  " are dropped. For example,
// "+1.0e-07,+1.6e+00,OUT" gives two values. A number written without an 'e' would also be dropped.
std::vector<double> Values(std::string_view answer) {
    std::vector<double> values;
    while (!answer.empty()) {
        const std::size_t comma = answer.find(',');
        const std::string field(answer.substr(0, comma));
        if (field.find('e') != std::string::npos)
            values.push_back(std::strtod(field.c_str(), nullptr));
        // The last field has no comma after it, so the loop stops here instead of calling
        // remove_prefix with npos + 1.
        if (comma == std::string_view::npos) break;
        answer.remove_prefix(comma + 1);
    }
    return values;
}

// Primary and secondary of "FETC?".
std::pair<double, double> Reading(InstrumentConversation& talk) {
    // at(0) throws if the answer holds no numeric field. A one-value answer gets 0.0 as its
    // secondary.
    const std::vector<double> values = Values(talk.fetch("FETC?"));
    return {values.at(0), values.size() > 1 ? values[1] : 0.0};
}

// Relative error, so the expected value must not be zero. For example, 100.1 against 100 gives
// 0.001.
double Relative(double value, double expected) { return std::fabs(value / expected - 1.0); }

TEST(Device, CapacitorSweepGivesSteadyCapacitanceAndFallingSeriesResistance) {
    InstrumentConversation talk(DefaultSimulatedModel(),
                                DeviceUnderTest::Capacitor(100e-9, 0.05, 0.001));
    talk.ask("FUNC Cs-Rs");
    double previousRs = INFINITY;
    // Quarter-decade steps from 10 Hz. The 1.0001 factor keeps 100 kHz in the sweep even though
    // the repeated multiplication drifts a little above or below it.
    for (double hertz = 10.0; hertz <= 100e3 * 1.0001; hertz *= std::pow(10.0, 0.25)) {
        talk.ask("FREQ " + std::to_string(hertz));
        const auto [cs, rs] = Reading(talk);
        SCOPED_TRACE(hertz);
        // At 10 Hz the expected Rs is 0.05 + 0.001/(2π·10·100e-9) ≈ 159.2 ohm. At 100 kHz it is
        // about 0.066 ohm.
        EXPECT_LT(Relative(cs, 100e-9), 0.001);
        // Dielectric loss D/(wC) falls with frequency towards the ESR.
        EXPECT_NEAR(rs, 0.05 + 0.001 / (2 * std::numbers::pi * hertz * 100e-9), 1e-3 * rs);
        // Rs must fall strictly from one frequency to the next, starting below infinity.
        EXPECT_LT(rs, previousRs);
        previousRs = rs;
    }
}

// A secondary of 0.0 means "close to zero" and is checked against an absolute bound rather than a
// relative one.
struct FunctionCase {
    const char* device;
    const char* function;
    double primary;
    double secondary;
};

TEST(Device, EveryFunctionStatesTheDeviceAtOneKilohertz) {
    // q = ωL/R = 2π·1000·0.001/2 ≈ 3.1416. The parallel forms below follow from it: Lp = Ls(1 +
    // 1/Q²) and Rp = Rs(1 + Q²). Likewise, Cs-Rs's 1.6415 is 0.05 + 0.001/(2π·1000·100e-9).
    const double q = 2 * std::numbers::pi * 1e3 * 1e-3 / 2.0;  // 1 mH with 2 ohm
    const std::vector<FunctionCase> cases = {
        {"capacitor:100n,0.05,0.001", "Cs-Rs", 100e-9, 1.6415},
        {"capacitor:100n,0.05,0.001", "Cs-D", 100e-9, 1.0314e-3},
        {"capacitor:100n,0.05,0.001", "Cp-D", 100e-9, 1.0314e-3},
        {"capacitor:100n,0.05,0.001", "Cp-Rp", 100e-9, 1.5430e6},
        {"capacitor:100n,0.05,0.001", "Z-thd", 1591.55, -89.941},
        {"capacitor:100n,0.05,0.001", "Z-thr", 1591.55, -1.56977},
        {"capacitor:100n,0.05,0.001", "R-X", 1.6415, -1591.55},
        {"inductor:1m,2", "Ls-Rs", 1e-3, 2.0},
        {"inductor:1m,2", "Ls-Q", 1e-3, q},
        {"inductor:1m,2", "Lp-Q", 1e-3 * (1 + 1 / (q * q)), q},
        {"inductor:1m,2", "Lp-Rp", 1e-3 * (1 + 1 / (q * q)), 2.0 * (1 + q * q)},
        {"inductor:1m,2", "Z-Q", 2.0 * std::sqrt(1 + q * q), q},
        {"inductor:1m,2", "DCR", 2.0, 0.0},
        {"resistor:4.7k", "Rs-Q", 4700, 0.0},
        {"resistor:4.7k", "Rp-Q", 4700, 0.0},
        {"resistor:4.7k", "Z-Q", 4700, 0.0},
        {"resistor:4.7k", "DCR", 4700, 0.0},
        {"short", "R-X", 1e-3, 0.0},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.function);
        std::string error;
        // Parse is dereferenced without checking the error text, so every device string in the
        // table must parse.
        InstrumentConversation talk(DefaultSimulatedModel(),
                                    *DeviceUnderTest::Parse(c.device, error));
        talk.ask(std::string("FUNC ") + c.function);
        const auto [primary, secondary] = Reading(talk);
        EXPECT_LT(Relative(primary, c.primary), 2e-3);
        // Q and D of a resistor or a short are small, not zero: leads and shunt capacitance.
        if (c.secondary == 0.0) {
            // An absolute bound, because a relative error against zero has no meaning.
            EXPECT_LT(std::fabs(secondary), 0.01);
        } else {
            EXPECT_LT(Relative(secondary, c.secondary), 2e-3);
        }
    }
}

TEST(Device, MonitorsFollowLevelSourceResistanceAndNominal) {
    InstrumentConversation talk(DefaultSimulatedModel(), DeviceUnderTest::Resistor(100.0));
    // Settings after the first ";:" start again from the root of the header path. The cases below
    // share this one conversation, so each one also inherits the settings made before it.
    talk.ask("FUNC R-X;:FUNC:MON1 VAC;:FUNC:MON2 IAC;:LEV:VOLT 1.00");
    struct Case {
        const char* settings;
        double vac;
        double iac;
    };
    // With 1 V behind 100 ohm of source resistance, the 100 ohm resistor sees 0.5 V and 5 mA. With
    // 30 ohm it sees 100/130 V. ALC holds 1 V across the device, and a 10 mA current level gives
    // the same 1 V.
    for (const Case& c :
         {Case{"LEV:SRES 100", 0.5, 5e-3}, Case{"LEV:SRES 30", 100.0 / 130, 1.0 / 130},
          Case{"LEV:ALC 1", 1.0, 10e-3}, Case{"LEV:CURR 10.00m", 1.0, 10e-3}}) {
        talk.ask(c.settings);
        const std::vector<double> values = Values(talk.fetch());
        // Fields 2 and 3 of the reading answer are the two monitors, after the primary and the
        // secondary.
        EXPECT_LT(Relative(values.at(2), c.vac), 1e-3) << c.settings;
        EXPECT_LT(Relative(values.at(3), c.iac), 1e-3) << c.settings;
    }

    InstrumentConversation capacitor(DefaultSimulatedModel(), DeviceUnderTest::Capacitor(100e-9));
    capacitor.ask("FUNC Cs-D;:FUNC:MON1 ABS;:FUNC:MON2 PER;:COMP:TOL:NOM 110.000n");
    const std::vector<double> values = Values(capacitor.fetch());
    // 100 nF against a nominal of 110 nF gives -10 nF absolute and -100/11 ≈ -9.09 % relative.
    EXPECT_LT(Relative(values.at(2), -10e-9), 1e-3);
    EXPECT_LT(Relative(values.at(3), -100.0 / 11), 1e-3);
}

TEST(Device, WhatARangeCannotReachIsAnOverflowTheProgramShowsAsDashes) {
    InstrumentConversation open(DefaultSimulatedModel(), DeviceUnderTest::Open());
    open.ask("FUNC Cp-D");
    const std::string atOneKilohertz = open.fetch("FETC?");
    // Only the leading 13 characters are handed to ScaleReading. If ScaleReading yields nothing,
    // value_or gives "", the substr gives "", and the comparison fails.
    EXPECT_EQ(measure::ScaleReading(atOneKilohertz.substr(0, 13), measure::kMainDigits)
                  .value_or("")
                  .substr(0, 8),
              "--------");
    // At 100 kHz the stray capacitance is within reach of the top range.
    open.ask("FREQ 100.0K");
    EXPECT_LT(Relative(Reading(open).first, 0.05e-12), 1e-3);

    InstrumentConversation resistor(DefaultSimulatedModel(), DeviceUnderTest::Resistor(4.7e3));
    resistor.ask("FUNC R-X");
    EXPECT_EQ(resistor.value("FUNC:IMP:RANG?"), "3");  // automatic: the 3K range
    resistor.ask("FUNC:IMP:RANG 8");
    // Range 8 cannot reach 4.7 kohm, so the primary comes back as 9.9e37, the value the program
    // shows as dashes.
    EXPECT_EQ(Reading(resistor).first, 9.9e37);
    resistor.ask("FUNC:IMP:RANG:AUTO AUTO");
    EXPECT_LT(Relative(Reading(resistor).first, 4.7e3), 1e-3);
    EXPECT_EQ(resistor.value("FUNC:IMP:RANG?"), "3");

    InstrumentConversation capacitor(DefaultSimulatedModel(), DeviceUnderTest::Capacitor(100e-9));
    capacitor.ask("FUNC DCR");
    // A capacitor has no DC path, so DCR overflows on the automatic range.
    EXPECT_EQ(Reading(capacitor).first, 9.9e37);
}

TEST(Device, NoiseIsReproducibleFromItsSeed) {
    // Each call builds a fresh conversation, so equal seeds start from identical state. Advancing
    // the clock by one second before each fetch means each poll sees a new reading.
    auto readings = [](std::uint64_t seed) {
        InstrumentConversation talk;
        talk.instrument.setNoise(1e-3, seed);
        std::vector<std::string> answers;
        // Far enough apart that each poll gets a new reading.
        for (int i = 0; i < 3; ++i) {
            talk.now += 1s;
            answers.push_back(talk.fetch());
        }
        return answers;
    };
    EXPECT_EQ(readings(7), readings(7));
    EXPECT_NE(readings(7), readings(8));
    // Consecutive readings under one seed must still differ, so the noise is not a fixed offset.
    EXPECT_NE(readings(7)[0], readings(7)[1]);
}

TEST(Behaviour, AutoLczPicksTheFunctionFromTheDevice) {
    struct Case {
        const char* device;
        const char* frequency;
        const char* function;
    };
    // The cases match a rule of high impedance giving the parallel form and low impedance the
    // series form. For example, 100 nF is about 1592 ohm at 1 kHz and gets Cp, but about 15.9 ohm
    // at 100 kHz and gets Cs.
    for (const Case& c :
         {Case{"capacitor:100n", "1.000K", "Cp-D"}, Case{"capacitor:100n", "100.0K", "Cs-D"},
          Case{"inductor:1m", "1.000K", "Ls-Q"}, Case{"inductor:1", "1.000K", "Lp-Q"},
          Case{"resistor:4.7k", "1.000K", "Rp-Q"}, Case{"resistor:10", "1.000K", "Rs-Q"}}) {
        std::string error;
        InstrumentConversation talk(DefaultSimulatedModel(),
                                    *DeviceUnderTest::Parse(c.device, error));
        // FUNC R-X is set first, so each expected function has to come from AUTO picking it.
        talk.ask(std::string("FREQ ") + c.frequency + ";:FUNC R-X;:FUNC:IMP:AUTO ON");
        EXPECT_EQ(talk.value("FUNC?"), c.function) << c.device << " at " << c.frequency;
        // Switched off, it keeps what it picked.
        talk.ask("FUNC:IMP:AUTO OFF");
        EXPECT_EQ(talk.value("FUNC?"), c.function) << c.device;
    }
}

TEST(Behaviour, AlcIsRefusedAboveTheLevelItCanHold) {
    InstrumentConversation talk;
    // 1.50 V is above what ALC can hold, so ALC is refused. 1.00 V is accepted. ALC 1 and ALC ON
    // are both accepted.
    EXPECT_EQ(talk.value("LEV:VOLT 1.50;:LEV:ALC 1;:LEV:ALC?"), "OFF");
    EXPECT_EQ(talk.value("LEV:VOLT 1.00;:LEV:ALC 1;:LEV:ALC?"), "ON");
    // A level beyond its reach switches it off.
    EXPECT_EQ(talk.value("LEV:VOLT 2.00;:LEV:ALC?"), "OFF");
    EXPECT_EQ(talk.value("LEV:CURR 20.00m;:LEV:ALC 1;:LEV:ALC?"), "OFF");
    EXPECT_EQ(talk.value("LEV:CURR 10.00m;:LEV:ALC ON;:LEV:ALC?"), "ON");
}

TEST(Behaviour, LevelsAreHeldWithinTheInstrumentsLimits) {
    InstrumentConversation talk;
    // Out-of-range levels are clamped to the nearest limit rather than refused. For example, 5 V
    // becomes 2 V and 1 mV becomes 10 mV.
    EXPECT_EQ(talk.value("LEV:VOLT 5;:VOLT?"), "+2.00e+00");
    EXPECT_EQ(talk.value("LEV:VOLT 1m;:VOLT?"), "+1.00e-02");
    EXPECT_EQ(talk.value("LEV:VOLT MIN;:VOLT?"), "+1.00e-02");
    EXPECT_EQ(talk.value("LEV:CURR 50m;:LEV:CURR?"), "+2.00e-02");
    EXPECT_EQ(talk.value("LEV:CURR MIN;:LEV:CURR?"), "+1.00e-04");
    EXPECT_EQ(talk.value("BIAS 3.00V;:BIAS?"), "+2.50");
    EXPECT_EQ(talk.value("APER 1000;:APER:AVG?"), "256");
    EXPECT_EQ(talk.value("TRIG:DLY 75;:TRIG:DLY?"), "60.000S");
}

TEST(Behaviour, ComparatorSortsByBinsModeAndSecondaryLimits) {
    struct Case {
        const char* settings;
        const char* field;  // the comparator field of "FETC:IMP?"
    };
    // The cases run in order on one conversation, so each builds on the settings before it. The
    // device is 100 nF with bin 1 at 80–90 n and bin 2 at 95–105 n. For example, with a 90 n
    // nominal, 100 n is +11 %, outside bin 1's ±1 %. Under SLIM 0,1, Rs ≈ 1.64 ohm fails the
    // secondary limit. With a bin holding the primary the result is AUX, and with none it is OUT.
    const std::vector<Case> cases = {
        {"COMP:AUX OFF;:COMP:BINS 2", "BIN 2  "},
        {"COMP:BINS 1", "OUT    "},
        {"COMP:BINS 3;:COMP:TOL:BIN 3,99n,101n", "BIN 2  "},  // the first bin that holds it
        {"COMP:MODE PER;:COMP:TOL:NOM 100n;:COMP:TOL:BIN 1,-1,1", "BIN 1  "},
        {"COMP:TOL:NOM 90n", "OUT    "},
        {"COMP:MODE ABS;:COMP:TOL:BIN 1,80n,90n;:COMP:AUX ON;:COMP:SLIM 0,2", "BIN 2  2ND IN "},
        {"COMP:SLIM 0,1", "AUX    2ND OUT"},
        {"COMP:BINS 1", "OUT    2ND OUT"},
    };
    InstrumentConversation talk;  // 100 nF, Rs 1.64 ohm at 1 kHz
    talk.ask("FUNC Cs-Rs;:COMP:STAT ON;:COMP:TOL:BIN 1,80n,90n;:COMP:TOL:BIN 2,95n,105n");
    for (const Case& c : cases) {
        talk.ask(c.settings);
        // The comparator field starts at character 52 of the answer. substr throws if the answer
        // is shorter than that.
        EXPECT_EQ(talk.fetch().substr(52), c.field) << c.settings;
    }
}

TEST(Timing, MeasuringTimeComesFromSpeedAveragingAndDelay) {
    struct Case {
        const char* settings;
        SimTime expected;
    };
    for (const Case& c :
         {Case{"APER MED;:APER 2;:TRIG:DLY 0.100", 504ms}, Case{"APER FAST;:FREQ 100.0K", 50010us},
          Case{"APER SLOW;:FREQ 10.00", 750ms}, Case{"APER SLOW;:FUNC DCR;:APER 3", 1350ms}}) {
        InstrumentConversation talk;
        talk.ask(c.settings);
        EXPECT_EQ(talk.instrument.measuringTime(), c.expected) << c.settings;
    }
}

TEST(Timing, InternalTriggerAnswersOnceAReadingUnderTheNewSettingsIsDone) {
    SimulatedInstrument instrument;  // MED at 1 kHz: 202 ms a reading, 2 ms per line
    instrument.receiveLine("FREQ 1.000K", 1000ms);
    // FREQ is worked from 1000 to 1002 ms. The first reading under 1 kHz then takes 202 ms, so the
    // fetch is ready at 1204 ms even though it arrived at 1010 ms.
    EXPECT_EQ(instrument.receiveLine("FETC:IMP?", 1010ms).at(0).ready, 1204ms);
    // A reading under the current settings already exists here, so the answer costs only the 2 ms
    // line time.
    EXPECT_EQ(instrument.receiveLine("FETC:IMP?", 1300ms).at(0).ready, 1302ms);
    // Lines are worked through in order: one arriving meanwhile waits its turn.
    instrument.receiveLine("APER FAST", 2000ms);
    // The fetch waits for APER FAST to finish at 2002 ms, then for a FAST reading.
    EXPECT_EQ(instrument.receiveLine("FETC:IMP?", 2001ms).at(0).ready, 2002ms + 51ms);
    // *IDN? waits behind the fetch that finishes at 2053 ms, plus its own 2 ms.
    EXPECT_EQ(instrument.receiveLine("*IDN?", 2003ms).at(0).ready, 2055ms);
}

TEST(Timing, OtherTriggersMeasureOncePerTrig) {
    InstrumentConversation talk;
    talk.ask("FUNC Cs-Rs;:TRIG:SOUR BUS");
    const std::string before = talk.fetch();
    talk.ask("FREQ 100.0K");
    // No TRIG yet: the last reading again, at once.
    const SimTime asked = talk.now;
    // fetch strips the line feed, so both sides compare without one.
    EXPECT_EQ(talk.fetch(), before);
    EXPECT_LT(talk.now - asked, 5ms);

    const std::vector<SimulatedAnswer> trig = talk.instrument.receiveLine("TRIG", talk.now);
    EXPECT_TRUE(trig.empty());
    const std::vector<SimulatedAnswer> answer =
        talk.instrument.receiveLine("FETC:IMP?", talk.now + 1ms);
    // TRIG takes 2 ms of line time and starts one measurement, and the fetch answers when that
    // measurement is done. The text differs because the reading is now taken at 100 kHz, and "\n"
    // is added because before was stripped of it.
    EXPECT_EQ(answer.at(0).ready, talk.now + 2ms + talk.instrument.measuringTime());
    EXPECT_NE(answer.at(0).text, before + "\n");
}

TEST(Faults, SpoilTheAnswersTheyMatch) {
    struct Case {
        Fault fault;
        std::string expected;  // "" for none; "<" for the whole answer
        SimTime delay{};
    };
    const std::string whole = "+1.00000e+03\n";
    const std::vector<Case> cases = {
        {Fault::NoAnswer(), ""},
        {Fault::Late(700), whole, 700ms},
        {Fault::CutShort(5), "+1.00"},
        {Fault::CutShort(), "+1.000"},
        {Fault::Glued(), whole + whole},
        {Fault::Garbage("\x01#"), "\x01#" + whole},
        {Fault::UpperCaseE(), "+1.00000E+03\n"},
    };
    for (const Case& c : cases) {
        SimulatedInstrument instrument;
        // The fault is given in small letters yet spoils "FREQ?", so matching ignores case.
        // "*IDN?" does not match and is answered whole.
        instrument.injectFault(Fault(c.fault).on("freq?"));
        EXPECT_EQ(instrument.receiveLine("*IDN?", 0ms).size(), 1u);  // not matched: whole
        const std::vector<SimulatedAnswer> spoiled = instrument.receiveLine("FREQ?", 10ms);
        EXPECT_EQ(spoiled.empty() ? "" : spoiled[0].text, c.expected);
        if (!spoiled.empty()) {
            // Ready is the 10 ms arrival plus the 2 ms line time, plus any delay the fault adds.
            EXPECT_EQ(spoiled[0].ready, 12ms + c.delay);
        }
        // By default a fault spoils just one answer, so the next "FREQ?" is answered whole.
        EXPECT_EQ(instrument.receiveLine("FREQ?", 10s).at(0).text, whole);  // one answer only
    }
}

TEST(Faults, SkipAndCountChooseWhichAnswers) {
    SimulatedInstrument instrument;
    // after(1) lets the first answer through, and times(2) then spoils the next two. With no on(),
    // every line matches.
    instrument.injectFault(Fault::NoAnswer().after(1).times(2));
    std::vector<bool> answered;
    for (int i = 0; i < 5; ++i)
        answered.push_back(!instrument.receiveLine("*IDN?", i * 1s).empty());
    EXPECT_EQ(answered, (std::vector<bool>{true, false, false, true, true}));

    // kEveryAnswer keeps spoiling without limit, whatever the line, until clearFaults removes the
    // fault.
    instrument.injectFault(Fault::NoAnswer().times(kEveryAnswer));
    EXPECT_TRUE(instrument.receiveLine("*IDN?", 10s).empty());
    EXPECT_TRUE(instrument.receiveLine("FUNC?", 11s).empty());
    instrument.clearFaults();
    EXPECT_FALSE(instrument.receiveLine("*IDN?", 12s).empty());
}

TEST(Vocabulary, UnderstandsTheWholeConsoleCatalogue) {
    InstrumentConversation talk;
    for (std::string_view entry : link::CommandCatalogue()) {
        const std::string answer = talk.ask(entry);
        // received() records each line as it arrived, so back() is the line just sent.
        const ReceivedLine& line = talk.instrument.received().back();
        // The catalogue's one malformed entry ends a reading query with ";".
        if (entry == "FETCH;MON2?") {
            EXPECT_FALSE(line.understood);
            continue;
        }
        EXPECT_TRUE(line.understood) << entry;
        // Each query, recognised by its '?', must get an answer, and each setting must get none.
        EXPECT_EQ(!answer.empty(), entry.find('?') != std::string_view::npos) << entry;
    }
}

TEST(Vocabulary, AnswersNothingToWhatItDoesNotUnderstand) {
    InstrumentConversation talk;
    for (const char* line : {"FUNC Xs-Q", "FREQ fast", "FREQ", "COMP:BINS 10", "BOGUS?", "",
                             "LEV:SRES 75", "FUNC:MON1 WATT", "TRIG NOW", "FUNC DCR\r"}) {
        // Each line is refused: an unknown function or monitor, a missing or non-numeric argument,
        // a bin count or source resistance the instrument does not take, a stray argument to TRIG,
        // or a trailing carriage return.
        EXPECT_EQ(talk.ask(line), "") << line;
        EXPECT_FALSE(talk.instrument.received().back().understood) << line;
    }
    // Nothing of it changed a setting.
    EXPECT_EQ(talk.value("FUNC?;:COMP:BINS?;:LEV:SRES?"), "Cs-Rs;1;100");
    // Long forms, small letters and a leading colon are fine; ";" continues the header path.
    EXPECT_EQ(talk.value(":function:mon1 vac;:FETCH:MON1?").size(), 12u);
    // "CURR?" after a plain ";" stays under LEVEL, so it reads the current level, still at its 10
    // mA default.
    EXPECT_EQ(talk.value("LEVEL:VOLTAGE 500.0m;CURR?"), "+1.00e-02");
}

}  // namespace
}  // namespace kvx::sim
