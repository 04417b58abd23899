// The answer forms the program relies on: poll answer lengths and field
// positions in every comparator, aux and DCR state, and every setting read
// back through its query in the form a confirmation compares.
#include "InstrumentFixture.h"

#include "link/LinkRules.h"
#include "measure/NumberText.h"
#include "measure/Vocabulary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>
#include <vector>

namespace kvx {
namespace {

struct CompState {
    const char* name;
    const char* commands;
    std::size_t column;  // of the length table below
};

// Complete answer lengths, line feed included: DCR, comparator off,
// comparator on with aux off, comparator on with aux on.
struct PollLengths {
    const char* query;
    std::array<std::size_t, 4> lengths;
};
constexpr std::array<PollLengths, 5> kPollLengths = {{
    {"FETC?", {22, 28, 36, 43}},
    {"FETC:IMP?", {21, 52, 60, 67}},
    {"FETC:MAIN?", {28, 28, 28, 28}},
    {"FETC:MON1?", {13, 13, 13, 13}},
    {"FETC:MON2?", {13, 13, 13, 13}},
}};

// Value fields and the comparator field by character position, from 1.
struct Field {
    std::size_t first;
    std::size_t last;
};
struct Layout {
    std::vector<Field> values;
    std::optional<Field> comparator;
};

Layout LayoutOf(std::string_view query, bool dcr, bool comp, bool aux) {
    const bool fetch = query == "FETC?";
    if (query == "FETC:MAIN?") return {{{1, 13}, {15, 27}}, {}};
    if (query == "FETC:MON1?" || query == "FETC:MON2?") return {{{1, 12}}, {}};
    if (dcr) return fetch ? Layout{{{1, 13}}, Field{15, 21}} : Layout{{{1, 12}}, Field{14, 20}};
    Layout layout = fetch ? Layout{{{1, 13}, {15, 27}}, {}}
                          : Layout{{{1, 12}, {14, 25}, {27, 38}, {40, 51}}, {}};
    const std::size_t start = fetch ? 29 : 53;
    if (comp) layout.comparator = Field{start, start + (aux ? 13 : 6)};
    return layout;
}

std::string_view Cut(std::string_view text, Field field) {
    if (field.last > text.size()) return {};
    return text.substr(field.first - 1, field.last - field.first + 1);
}

bool IsValueField(std::string_view text) {
    return !text.empty() && IsNumberText(text) && text.find('e') != std::string_view::npos &&
           (text[0] == '+' || text[0] == '-');
}

bool IsVerdict(std::string_view text) {
    if (text == "OUT    " || text == "AUX    " || text == "OFF    ") return true;
    return text.size() == 7 && text.substr(0, 4) == "BIN " && text[4] >= '1' && text[4] <= '9' &&
           text.substr(5) == "  ";
}

TEST(PollAnswers, HaveTheFixedLengthAndFieldsInEveryStateForEveryDeviceAndFunction) {
    const std::vector<DeviceUnderTest> devices = {
        DeviceUnderTest::Capacitor(100e-9), DeviceUnderTest::Inductor(1e-3),
        DeviceUnderTest::Resistor(4.7e3), DeviceUnderTest::Open(), DeviceUnderTest::Short()};
    const std::vector<CompState> states = {
        {"comparator off", "COMP:STAT OFF;:COMP:AUX OFF", 1},
        {"comparator on, aux off", "COMP:STAT ON;:COMP:AUX OFF", 2},
        {"comparator on, aux on", "COMP:STAT ON;:COMP:AUX ON", 3},
    };
    for (const DeviceUnderTest& device : devices) {
        InstrumentConversation talk(DefaultSimulatedModel(), device);
        // Monitors that can be negative, huge or undefined.
        talk.ask("FUNC:MON1 PER;:FUNC:MON2 ABS;:COMP:TOL:BIN 1,-1G,1G");
        for (int function = 1; function <= kFunctionCount; ++function) {
            talk.ask("FUNC " + std::string(FunctionCommandWord(function)));
            const bool dcr = function == kFunctionDcr;
            for (const CompState& state : states) {
                talk.ask(state.commands);
                for (const PollLengths& poll : kPollLengths) {
                    SCOPED_TRACE(device.description() + ", " + std::string(FunctionName(function)) +
                                 ", " + state.name + ", " + poll.query);
                    const std::string answer = talk.ask(poll.query);
                    ASSERT_EQ(answer.size(), poll.lengths[dcr ? 0 : state.column]) << answer;
                    ASSERT_EQ(answer.back(), '\n');
                    const bool comp = state.column >= 2;
                    const Layout layout = LayoutOf(poll.query, dcr, comp, state.column == 3);
                    for (const Field& field : layout.values) {
                        EXPECT_TRUE(IsValueField(Cut(answer, field))) << answer;
                        if (field.last < answer.size() - 1) {
                            EXPECT_EQ(answer[field.last], ',') << answer;
                        }
                    }
                    if (layout.comparator) {
                        const std::string_view verdict = Cut(answer, *layout.comparator);
                        EXPECT_TRUE(IsVerdict(verdict.substr(0, 7))) << answer;
                        if (verdict.size() == 14) {
                            EXPECT_TRUE(verdict.substr(7) == "2ND IN " ||
                                        verdict.substr(7) == "2ND OUT")
                                << answer;
                        }
                    }
                }
            }
        }
    }
}

TEST(PollAnswers, DcrCarriesItsVerdictFieldEvenWithTheComparatorOff) {
    InstrumentConversation talk(DefaultSimulatedModel(), DeviceUnderTest::Resistor(47.0));
    talk.ask("FUNC DCR;:COMP:TOL:BIN 1,40,50");
    EXPECT_EQ(talk.fetch("FETC?").substr(14), "OFF    ");
    talk.ask("COMP:STAT ON");
    EXPECT_EQ(talk.fetch("FETC?").substr(14), "BIN 1  ");
    EXPECT_EQ(talk.fetch("FETC:IMP?").substr(13), "BIN 1  ");
}

TEST(Identification, AnswersTheModelWithoutHyphenAndACommaInTheFirstEightCharacters) {
    for (const SimulatedModel& model : SimulatedModels()) {
        InstrumentConversation talk(model);
        const std::string answer = talk.value("*IDN?");
        ASSERT_GE(answer.size(), 8u);
        EXPECT_EQ(answer.substr(0, 8), std::string(model.reportedName) + ",");
    }
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The answer as a confirmation compares it: the line feed gone, frequency,
// level and nominal answers of the right length turned into display texts,
// everything but "FUNC?" and "COMP:TOL:NOM?" in upper case.
std::string AsConfirmed(std::string_view query, std::string answer, int function) {
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    if (query == "FREQ?" && answer.size() == 12) {
        answer = AnswerToDisplay(answer, "Freq");
    } else if ((query == "VOLT?" || query == "LEV:CURR?") &&
               (answer.size() == 9 || answer.size() == 10)) {
        answer = AnswerToDisplay(answer, query == "VOLT?" ? "Level(V)" : "Level(mA)");
    } else if (query == "COMP:TOL:NOM?" && answer.size() == 11) {
        answer = AnswerToDisplay(answer, "Nominal", {function, 1, 0});
    }
    if (query != "FUNC?" && query != "COMP:TOL:NOM?") answer = Upper(answer);
    return answer;
}

struct Confirmation {
    std::string command;
    std::string query;
    std::string expected;
    int function = 2;  // the function in force: the nominal's unit depends on it
};

std::vector<Confirmation> Confirmations() {
    std::vector<Confirmation> cases;
    for (int function = 1; function <= kFunctionCount; ++function) {
        const std::string word(FunctionCommandWord(function));
        cases.push_back({"FUNC " + word, "FUNC?", word, function});
    }
    for (int monitor = 0; monitor < kMonitorCount; ++monitor) {
        const std::string word(MonitorCommandWord(monitor));
        cases.push_back({"FUNC:MON1 " + word, "FUNC:MON1?", word});
        cases.push_back({"FUNC:MON2 " + word, "FUNC:MON2?", word});
    }
    const std::vector<Confirmation> settings = {
        {"FREQ 10.00", "FREQ?", "10.00"},
        {"FREQ 60.00", "FREQ?", "60.00"},
        {"FREQ 100.0", "FREQ?", "100.0"},
        {"FREQ 120.0", "FREQ?", "120.0"},
        {"FREQ 0.500K", "FREQ?", "500.0"},
        {"FREQ 1.000K", "FREQ?", "1.000"},
        {"FREQ 1.500K", "FREQ?", "1.500"},
        {"FREQ 20.00K", "FREQ?", "20.00"},
        {"FREQ 100.0K", "FREQ?", "100.0"},
        {"LEV:VOLT 10.00m", "VOLT?", "10.00"},
        {"LEV:VOLT 12.34m", "VOLT?", "12.34"},
        {"LEV:VOLT 100.0m", "VOLT?", "100.0"},
        {"LEV:VOLT 123.4m", "VOLT?", "123.4"},
        {"LEV:VOLT 500.0m", "VOLT?", "500.0"},
        {"LEV:VOLT 0.50", "VOLT?", "500.0"},
        {"LEV:VOLT 1.00", "VOLT?", "1.00"},
        {"LEV:ALC 1", "LEV:ALC?", "ON"},
        {"LEV:ALC 0", "LEV:ALC?", "OFF"},
        {"LEV:ALC ON", "LEV:ALC?", "ON"},
        {"LEV:VOLT 1.50", "VOLT?", "1.50"},
        {"LEV:VOLT 2.00", "VOLT?", "2.00"},
        {"LEV:CURR 0.10m", "LEV:CURR?", "0.10"},
        {"LEV:CURR 0.50m", "LEV:CURR?", "0.50"},
        {"LEV:CURR 1.00m", "LEV:CURR?", "1.00"},
        {"LEV:CURR 5.00m", "LEV:CURR?", "5.00"},
        {"LEV:CURR 10.00m", "LEV:CURR?", "10.00"},
        {"LEV:CURR 20.00m", "LEV:CURR?", "20.00"},
        {"FUNC:IMP:RANG 3", "FUNC:IMP:RANG?", "3"},
        {"FUNC:DCR:RANG 7", "FUNC:DCR:RANG?", "7"},
        {"FUNC:IMP:RANG:AUTO AUTO", "FUNC:RANG:AUTO?", "AUTO"},
        {"FUNC:IMP:RANG:AUTO NOM", "FUNC:RANG:AUTO?", "NOM"},
        {"FUNC:IMP:RANG:AUTO HOLD", "FUNC:RANG:AUTO?", "HOLD"},
        {"TRIG:SOUR INT", "TRIG:SOUR?", "INT"},
        {"TRIG:SOUR MAN", "TRIG:SOUR?", "MAN"},
        {"TRIG:SOUR EXT", "TRIG:SOUR?", "EXT"},
        {"TRIG:SOUR BUS", "TRIG:SOUR?", "BUS"},
        {"APER SLOW", "APER:RATE?", "SLOW"},
        {"APER MED", "APER:RATE?", "MED"},
        {"APER FAST", "APER:RATE?", "FAST"},
        {"VOLT:SRES 30", "LEV:SRES?", "30"},
        {"VOLT:SRES 50", "LEV:SRES?", "50"},
        {"LEV:SRES 100", "LEV:SRES?", "100"},
        {"BIAS 2.00V", "BIAS?", "+2.00"},
        {"BIAS -1.50V", "BIAS?", "-1.50"},
        {"BIAS 0.02V", "BIAS?", "+0.02"},
        {"BIAS OFF", "BIAS?", "OFF"},
        {"FUNC:IMP:AUTO ON", "FUNC:IMP:AUTO?", "ON"},
        {"FUNC:IMP:AUTO OFF", "FUNC:IMP:AUTO?", "OFF"},
        {"TRIG:DLY 0.500", "TRIG:DLY?", "0.500S"},
        {"TRIG:DLY 2.000", "TRIG:DLY?", "2.000S"},
        {"TRIG:DLY 60.000", "TRIG:DLY?", "60.000S"},
        {"APER 2", "APER:AVG?", "2"},
        {"APER 256", "APER:AVG?", "256"},
        {"COMP:STAT ON", "COMP:STAT?", "ON"},
        {"COMP:STAT OFF", "COMP:STAT?", "OFF"},
        {"COMP:AUX ON", "COMP:AUX?", "ON"},
        {"COMP:AUX OFF", "COMP:AUX?", "OFF"},
        {"COMP:MODE ABS", "COMP:MODE?", "ABS"},
        {"COMP:MODE PER", "COMP:MODE?", "PER"},
        {"COMP:MODE SEQ", "COMP:MODE?", "SEQ"},
        {"COMP:BINS 1", "COMP:BINS?", "1"},
        {"COMP:BINS 9", "COMP:BINS?", "9"},
        {"COMP:BEEP OFF", "COMP:BEEP?", "OFF"},
        {"COMP:BEEP PASS", "COMP:BEEP?", "PASS"},
        {"COMP:BEEP FAIL", "COMP:BEEP?", "FAIL"},
        {"COMP:OPEN OFF", "COMP:OPEN?", "OFF"},
        {"COMP:OPEN 10", "COMP:OPEN?", "10"},
        {"COMP:OPEN 50", "COMP:OPEN?", "50"},
        {"COMP:TOL:NOM 10.0000p", "COMP:TOL:NOM?", "10.0000p", 2},
        {"COMP:TOL:NOM 100.000n", "COMP:TOL:NOM?", "100.000n", 1},
        {"COMP:TOL:NOM 4.70000n", "COMP:TOL:NOM?", "4.70000n", 4},
        {"COMP:TOL:NOM 2000.00", "COMP:TOL:NOM?", "2000.00", 7},
        {"COMP:TOL:NOM 10000.0K", "COMP:TOL:NOM?", "10.0000M", 11},
        {"COMP:TOL:NOM 100.000m", "COMP:TOL:NOM?", "100.000m", kFunctionDcr},
        {"DISP:PAGE MEAS", "DISP:PAGE?", "MEAS"},
        {"DISP:PAGE MSET", "DISP:PAGE?", "MSET"},
        {"DISP:PAGE ENLA", "DISP:PAGE?", "ENLA"},
        {"DISP:PAGE BINM", "DISP:PAGE?", "BINM"},
        {"DISP:PAGE BSET", "DISP:PAGE?", "BSET"},
        {"DISP:PAGE BCO", "DISP:PAGE?", "BCO"},
        {"SYST:SHAK OFF", "SYST:SHAK?", "OFF"},
        {"SYST:CODE OFF", "SYST:CODE?", "OFF"},
        {"SYST:RES fetch", "SYST:RES?", "FETCH"},
    };
    cases.insert(cases.end(), settings.begin(), settings.end());
    return cases;
}

TEST(Confirmation, EverySettingReadsBackAsTheProgramExpectsIt) {
    InstrumentConversation talk;
    for (const Confirmation& c : Confirmations()) {
        SCOPED_TRACE(c.command);
        talk.ask("FUNC " + std::string(FunctionCommandWord(c.function)));
        // Combined as the program sends it, and in two lines as it sends the others.
        EXPECT_EQ(AsConfirmed(c.query, talk.ask(c.command + ";:" + c.query), c.function),
                  c.expected);
        talk.ask(c.command);
        EXPECT_EQ(AsConfirmed(c.query, talk.ask(c.query), c.function), c.expected);
    }
}

TEST(Confirmation, FrequencyBoundsFollowTheModel) {
    InstrumentConversation small(*FindSimulatedModel("KVX-4002"));
    EXPECT_EQ(AsConfirmed("FREQ?", small.ask("FREQ 2.000K;:FREQ?"), 0), "2.000");
    EXPECT_EQ(AsConfirmed("FREQ?", small.ask("FREQ 20.00K;:FREQ?"), 0), "2.000");
    EXPECT_EQ(AsConfirmed("FREQ?", small.ask("FREQ 5.00;:FREQ?"), 0), "10.00");
    InstrumentConversation large(*FindSimulatedModel("KVX-4300"));
    EXPECT_EQ(AsConfirmed("FREQ?", large.ask("FREQ 300.0K;:FREQ?"), 0), "300.0");
}

TEST(Confirmation, LevelsOfTheStepTablesAnswerInNineCharactersAndInTenWithAlc) {
    // A repeated confirmation converts a level answer only in these lengths.
    InstrumentConversation talk;
    for (const char* level : {"10.00m", "100.0m", "300.0m", "500.0m", "1.00", "1.50", "2.00"}) {
        EXPECT_EQ(talk.ask("LEV:VOLT " + std::string(level) + ";:VOLT?").size(), 9u + 1) << level;
    }
    for (const char* level : {"0.10m", "0.50m", "1.00m", "5.00m", "10.00m", "20.00m"}) {
        EXPECT_EQ(talk.ask("LEV:CURR " + std::string(level) + ";:LEV:CURR?").size(), 9u + 1)
            << level;
    }
    talk.ask("LEV:VOLT 500.0m;:LEV:ALC 1");
    const std::string answer = talk.ask("VOLT?");
    EXPECT_EQ(answer.size(), 10u + 1);
    EXPECT_EQ(AsConfirmed("VOLT?", answer, 0), "500.0");
}

}  // namespace
}  // namespace kvx
