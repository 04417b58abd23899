/*
 * Tests the link's pure rules. It covers settle delays by frequency band and speed, parsing of
 * frequency cell text, conversion of instrument answers into grid display text, model recognition
 * from "*IDN?" answers, poll query matching, and the answer a correct instrument is expected to
 * give back for a value or line sent. A locale guard runs the number rules again under a
 * decimal-comma C locale to show they do not depend on it.
 */
#include "link/InstrumentModel.h"
#include "link/LinkRules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kvx::link {
namespace {

using F = measure::Function;

// Switches the C library's number format to one with a decimal comma for the
// life of the object, as a user's regional settings would.
class CommaLocale {
  public:
    // Saves the current LC_NUMERIC name (setlocale with nullptr only queries it), then tries each
    // candidate and keeps the first whose decimal point really is a comma. If none qualifies it
    // restores the saved locale and active stays false.
    CommaLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "nl_NL.UTF-8", "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr &&
                std::string(std::localeconv()->decimal_point) == ",") {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, previous_.c_str());
    }
    // Restores the saved locale. Copying is deleted so the restore happens only once.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }

  private:
    std::string previous_;
    bool active_ = false;
};

TEST(SettleDelay, BaseByFrequencyBandAndSpeed) {
    struct Case {
        long long centiHz;
        measure::Speed speed;
        int base;
    };
    using enum measure::Speed;
    // Both band edges are inclusive, 20,000,000 centiHz (200 kHz) and 1,000,000 (10 kHz). Outside
    // 10 Hz to 200 kHz, as with 999 and 20,000,001, the base is 0.
    const Case cases[] = {
        {20'000'000, Fast, 67}, {1'000'000, Slow, 500},  // 200 kHz and 10 kHz both included
        {999'999, Slow, 580},   {100'000, Medium, 225}, {12'000, Fast, 160},
        {11'999, Fast, 180},    {10'000, Medium, 260},  {9'999, Medium, 440},
        {1'000, Slow, 820},     {999, Slow, 0},         {20'000'001, Slow, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettleBaseMs(c.centiHz, c.speed), c.base) << c.centiHz;
    }
}

TEST(SettleDelay, AveragingTimesBasePlusTriggerDelay) {
    // Averaging times the base plus the trigger delay: 2 × 225 + 0 = 450 and 2 × 225 + 30 = 480.
    // At 500 kHz the base is 0, leaving only the 30.
    EXPECT_EQ(SettleDelayMs(100'000, measure::Speed::Medium, 2, 0), 450);  // 1 kHz, MED, average 2
    EXPECT_EQ(SettleDelayMs(100'000, measure::Speed::Medium, 2, 30), 480);
    EXPECT_EQ(SettleDelayMs(50'000'000, measure::Speed::Medium, 4, 30), 30);
}

TEST(FrequencyText, KiloHertzAndHertzCellsToCentiHertz) {
    // Text is in kHz unless the second argument is true. "0.12" kHz is 120 Hz, or 12,000 centiHz,
    // and "500" Hz is 50,000. A sign and an exponent are accepted, while empty text, trailing
    // letters or a comma give 0.
    EXPECT_EQ(FrequencyTextToCentiHz("1.000"), 100'000);
    EXPECT_EQ(FrequencyTextToCentiHz("0.12"), 12'000);
    EXPECT_EQ(FrequencyTextToCentiHz("500", true), 50'000);
    EXPECT_EQ(FrequencyTextToCentiHz(""), 0);
    EXPECT_EQ(FrequencyTextToCentiHz("1.0x"), 0);
    EXPECT_EQ(FrequencyTextToCentiHz("+1.5"), 150'000);
    EXPECT_EQ(FrequencyTextToCentiHz("1e-1"), 10'000);
    EXPECT_EQ(FrequencyTextToCentiHz("1,000"), 0);
}

// The link's number texts are the instrument's and the grids': a decimal
// point whatever the user's regional settings say.
TEST(LinkRules, NumberTextsIgnoreTheLocale) {
    const CommaLocale comma;
    // Skips rather than fails where no comma locale is installed.
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(FrequencyTextToCentiHz("1.000"), 100'000);
    EXPECT_EQ(FrequencyTextToCentiHz("120", true), 12'000);
    EXPECT_EQ(FrequencyTextToCentiHz("1,000"), 0);
    EXPECT_EQ(AnswerToDisplay("+1.23456e+04", AnswerKind::Frequency), "12.35");
    EXPECT_EQ(AnswerToDisplay("+5.00e-01", AnswerKind::VoltageLevel), "500.0");
    EXPECT_EQ(AnswerToDisplay("+1.00000e-07", AnswerKind::Nominal, {F::CsRs, false}), "100.000n");
}

TEST(AnswerToDisplay, FrequencyAndLevelAnswers) {
    struct Case {
        const char* answer;
        AnswerKind kind;
        const char* shown;
    };
    // From 1 kHz up, frequency is shown in kHz, otherwise in Hz, for example 12,345.6 Hz becomes
    // "12.35". Voltage below 1 V is shown in mV. Current is shown in mA. Text that is not a number
    // passes through unchanged.
    const Case cases[] = {
        {"+1.00000e+03", AnswerKind::Frequency, "1.000"},  // 1 kHz reads in kHz
        {"+5.00000e+01", AnswerKind::Frequency, "50.00"},  // 50 Hz in Hz
        {"+1.20000e+02", AnswerKind::Frequency, "120.0"},
        {"+2.00000e+05", AnswerKind::Frequency, "200.0"},
        {"+1.23456e+04", AnswerKind::Frequency, "12.35"},
        {"+1.00e+00", AnswerKind::VoltageLevel, "1.00"},
        {"+5.00e-01", AnswerKind::VoltageLevel, "500.0"},  // below one volt in mV
        {"+2.00e+01", AnswerKind::VoltageLevel, "20.00"},
        {"+1.00e-03", AnswerKind::CurrentLevel, "1.00"},
        {"+2.00e-02", AnswerKind::CurrentLevel, "20.00"},
        {"+5.00e-04", AnswerKind::CurrentLevel, "0.50"},  // 500 µA is above 20: back to mA
        {"garbage", AnswerKind::Frequency, "garbage"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnswerToDisplay(c.answer, c.kind), c.shown)
            << c.answer << " " << static_cast<int>(c.kind);
    }
}

TEST(AnswerToDisplay, NominalPrefixFollowsTheFunctionInUse) {
    struct Case {
        const char* answer;
        NominalContext context;
        const char* shown;
    };
    // The prefix is clamped per function: femto becomes pico, kilohenry stays henry, and giga-ohm
    // becomes mega. A milliohm value drops its prefix except for DCR, and the flag in the context
    // changes how the DCR nominal is scaled.
    const Case cases[] = {
        {"+1.00000e-07", {F::CsRs, false}, "100.000n"},  // 100 nF
        {"+1.00000e-13", {F::CsD, false}, "0.10000p"},   // femto shown as pico
        {"+1.00000e+03", {F::LpRp, false}, "1000.00"},   // kilohenry shown as henry
        {"+1.00000e+09", {F::RX, false}, "1000.00M"},    // giga-ohm shown as mega
        {"+1.00000e+06", {F::Dcr, true}, "1000.00K"},    // DCR nominal field live
        {"+1.00000e+06", {F::Dcr, false}, "1.00000M"},
        {"+1.00000e-01", {F::RX, false}, "0.10000"},    // milliohm shown without prefix
        {"+1.00000e-01", {F::Dcr, false}, "100.000m"},  // except for DCR
        {"+4.70000e+03", {F::RsQ, false}, "4.70000K"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnswerToDisplay(c.answer, AnswerKind::Nominal, c.context), c.shown)
            << c.answer << " function " << measure::FunctionNumberOf(c.context.function);
    }
}

TEST(InstrumentModel, RecognisedFromTheFirstEightCharacters) {
    struct Case {
        const char* answer;
        const char* model;  // empty: not recognised
    };
    // Only the first eight characters count. Lower case, a blank in place of the comma, an unknown
    // number and text that is too short all give no model.
    const Case cases[] = {
        {"KVX4100,V1.2,SN123", "KVX-4100"},
        {"KVX4002,", "KVX-4002"},
        {"KVX-4300,V1.0", "KVX-4300"},
        {"KVX-4020", "KVX-4020"},
        {"kvx4100,V1.2", ""},
        {"KVX4100 V1.2", ""},
        {"KVX9999,V1.2", ""},
        {"KVX-43", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto model = RecogniseModel(c.answer);
        EXPECT_EQ(model ? std::string(model->name) : "", c.model) << c.answer;
    }
}

TEST(InstrumentModel, FrequencyRangeCaption) {
    EXPECT_EQ(FrequencyRangeCaption(*FindModel("KVX-4300")), "  10 Hz - 300 KHz");
    EXPECT_EQ(FrequencyRangeCaption(*FindModel("KVX-4002")), "  10 Hz - 2 KHz");
}

TEST(LinkRules, PollQueriesAndOffLineText) {
    // Matching is exact: case, the "FETCH" spelling and a trailing blank all fail.
    for (const char* poll : {"FETC?", "FETC:IMP?", "FETC:MAIN?", "FETC:MON1?", "FETC:MON2?"}) {
        EXPECT_TRUE(IsPollQuery(poll)) << poll;
    }
    for (const char* other : {"FETCH?", "FUNC?", "fetc?", "FETC:IMP? "}) {
        EXPECT_FALSE(IsPollQuery(other)) << other;
    }
    EXPECT_EQ(OffLineWarning("KVX-4100"), "''KVX-4100'' ComPort Off_Line !");
}

TEST(ExpectedAnswerForValue, IsWhatTheLinkMakesOfACorrectAnswer) {
    const struct {
        double value;
        AnswerKind kind;
        measure::Function function;
        const char* expected;
    } cases[] = {
        {1000.0, AnswerKind::Frequency, F::None, "1.000"},
        {23110.0, AnswerKind::Frequency, F::None, "23.11"},
        {500.0, AnswerKind::Frequency, F::None, "500.0"},
        {1.0, AnswerKind::VoltageLevel, F::None, "1.00"},
        {0.01, AnswerKind::VoltageLevel, F::None, "10.00"},
        {0.5, AnswerKind::VoltageLevel, F::None, "500.0"},
        {1.234, AnswerKind::VoltageLevel, F::None, "1.23"},
        {0.0001, AnswerKind::CurrentLevel, F::None, "0.10"},
        {0.01234, AnswerKind::CurrentLevel, F::None, "12.34"},
        {10e-12, AnswerKind::Nominal, F::CsRs, "10.0000p"},
        {123.456e-9, AnswerKind::Nominal, F::CsRs, "123.460n"},
        {10.0, AnswerKind::Nominal, F::RX, "10.0000"},
        {1.5e6, AnswerKind::Nominal, F::RX, "1.50000M"},
        {2000.0, AnswerKind::Nominal, F::LsRs, "2000.00"},
        {0.5e-6, AnswerKind::Nominal, F::LsRs, "500.000n"},
        {0.0, AnswerKind::Nominal, F::CsRs, "0.00000"},
        {-2.5e-9, AnswerKind::Nominal, F::CsRs, "-2.50000n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpectedAnswerForValue(c.value, c.kind, {c.function}), c.expected)
            << c.value << " " << static_cast<int>(c.kind);
    }
}

}  // namespace
}  // namespace kvx::link

namespace kvx::link {
namespace {

using F = measure::Function;

// What a correct instrument's answer to the value sent reads after the
// link's own conversion; the lines sent stay as they are.
TEST(ExpectedAnswer, IsTheConversionOfACorrectAnswer) {
    struct Case {
        const char* query;
        const char* sent;
        measure::Function function;
        const char* expected;
    };
    // The sent text is parsed with its prefix and re-expressed as the instrument would answer. For
    // example, "10000.0K" becomes "10.0000M", and rounding to the answer's digits can move a value
    // into the next unit, as "1000.0" Hz does when it becomes "1.000" kHz. Text with no value is
    // expected back as sent.
    const Case cases[] = {
        {"FUNC?", "Z-thr", F::ZThetaR, "Z-thr"},  // "FUNC?" answers are not upper-cased
        {"FUNC:MON1?", "THR", F::CsRs, "THR"},    // never "Theta_r"
        {"FUNC:MON2?", "THD", F::CsRs, "THD"},
        {"FUNC:MON1?", "PER", F::CsRs, "PER"},
        {"COMP:TOL:NOM?", "4.70000n", F::CsRs, "4.70000n"},
        {"COMP:TOL:NOM?", "10000.0K", F::RX, "10.0000M"},    // 10 Mohm, sent in Kohm
        {"COMP:TOL:NOM?", "0.50000n", F::CsRs, "500.000p"},  // below 1 in nF
        {"COMP:TOL:NOM?", "0.50000u", F::LpRp, "500.000n"},  // 0.5 uH
        {"COMP:TOL:NOM?", "2000.00", F::LpRp, "2000.00"},    // 2 KH, sent in H
        {"COMP:TOL:NOM?", "0.00000p", F::CsRs, "0.00000"},
        {"COMP:TOL:NOM?", "1.23456n", F::CsRs, "1.23460n"},  // the answer has five digits
        {"COMP:TOL:NOM?", "100.000", F::RX, "100.000"},
        {"FREQ?", "1.500K", F::None, "1.500"},
        {"FREQ?", "50.00", F::None, "50.00"},
        {"FREQ?", "1000.0", F::None, "1.000"},   // 999.95 Hz rounded up, answered in kHz
        {"FREQ?", "10.000K", F::None, "10.00"},  // 9.9995 kHz rounded up
        {"VOLT?", "500.0m", F::None, "500.0"},
        {"VOLT?", "1000.0m", F::None, "1.00"},  // 999.95 mV rounded up, answered in V
        {"VOLT?", "1.50", F::None, "1.50"},
        {"LEV:CURR?", "0.10m", F::None, "0.10"},
        {"LEV:CURR?", "20.00m", F::None, "20.00"},
        {"FREQ?", "ABC", F::None, "ABC"},  // no value: compared as sent
    };
    // The nominal context's flag is false in every case.
    for (const Case& c : cases) {
        EXPECT_EQ(ExpectedAnswer(c.query, c.sent, {c.function, false}), c.expected)
            << c.query << " " << c.sent;
    }
}

}  // namespace
}  // namespace kvx::link
