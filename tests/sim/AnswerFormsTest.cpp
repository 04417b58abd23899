// The answer forms the program relies on: poll answer lengths and field
// positions in every comparator, aux and DCR state, and every setting the
// program sends, confirmed through the link's own comparison at the first
// answer.
#include "InstrumentFixture.h"

#include "link/Link.h"
#include "link/Roles.h"
#include "measure/NumberText.h"
#include "measure/Vocabulary.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx::sim {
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
    return !text.empty() && measure::IsNumberText(text) &&
           text.find('e') != std::string_view::npos && (text[0] == '+' || text[0] == '-');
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
        for (int function = 1; function <= measure::kFunctionCount; ++function) {
            talk.ask("FUNC " + std::string(measure::FunctionCommandWord(function)));
            const bool dcr = function == measure::kFunctionDcr;
            for (const CompState& state : states) {
                talk.ask(state.commands);
                for (const PollLengths& poll : kPollLengths) {
                    SCOPED_TRACE(device.description() + ", " +
                                 std::string(measure::FunctionName(function)) + ", " + state.name +
                                 ", " + poll.query);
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

// The real link, over a simulated port in virtual time, so every answer goes
// through the program's own comparison: the conversion of frequency, level
// and nominal answers and the upper-casing of word answers.
struct ConfirmingOwner final : link::ReadingSink {
    // Whose function the unit of a nominal answer follows.
    enum class Context { Panel, ListRun, SweepRun };

    void use(int functionNumber, Context context, int panelPage, int panelCursorField) {
        measuring.function = functionNumber;
        // Only the front panel has a DCR nominal field under its cursor.
        measuring.dcrNominalFieldLive =
            context == Context::Panel && ((panelPage == 2 && panelCursorField == 15) ||
                                          (panelPage == 5 && panelCursorField == 14));
    }

    measure::MeasurementContext measurementContext() const override { return measuring; }
    bool takeReading(const std::string&, measure::PollQuery) override { return true; }
    void cycleComplete() override {}

    measure::MeasurementContext measuring{.function = 2,
                                          .frequencyCentiHz = 100000,
                                          .speed = measure::Speed::Medium,
                                          .comparatorOn = true,
                                          .auxOn = true};
};
using Context = ConfirmingOwner::Context;

struct OwnerRouter final : link::ReadingRouter {
    explicit OwnerRouter(link::ReadingSink& measuringOwner) : owner(measuringOwner) {}
    link::ReadingSink& measuringSink() const override { return owner; }
    link::ReadingSink& owner;
};

class LinkOverSimulator {
  public:
    explicit LinkOverSimulator(const SimulatedModel& model)
        : port(clock, std::make_unique<SimulatedInstrument>(model)),
          lcrTimer(clock.createTimer()),
          link(port, clock, *lcrTimer, router) {
        std::string error;
        port.open(1, error);
        link.setBaudCode(5);
    }

    // Confirmed by the first answer: SendAndConfirm succeeds and the setting
    // went out once, never repeated.
    ::testing::AssertionResult confirmsAtOnce(const std::string& command, const std::string& query,
                                              const std::string& expected) {
        const std::size_t before = port.instrument().received().size();
        const bool confirmed = link.SendAndConfirm(command, query, expected);
        const auto& received = port.instrument().received();
        const auto sent =
            std::count_if(received.begin() + static_cast<std::ptrdiff_t>(before), received.end(),
                          [&](const ReceivedLine& line) { return line.text.starts_with(command); });
        if (confirmed && sent == 1) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "\"" << command << "\" sent " << sent << " times; \"" << query << "\" answers \""
               << answerTo(query) << "\", expected \"" << expected << "\"";
    }
    // A line the program sends without confirming it; true when the
    // instrument took it.
    bool takes(const std::string& line) {
        link.SendCommand(line);
        const ReceivedLine& last = port.instrument().received().back();
        return last.text == line && last.understood;
    }
    std::string answerTo(const std::string& query) {
        link.SendCommand(query);
        return link.ReadAnswer();
    }

    seams::VirtualClock clock;
    SimulatedPort port;
    std::unique_ptr<seams::Timer> lcrTimer;
    ConfirmingOwner owner;
    OwnerRouter router{owner};
    link::Link link;
};

struct Confirmation {
    std::string command;
    std::string query;
    std::string expected;
    int function = 2;  // in force: it picks the instrument's function and the nominal's unit
    Context context = Context::Panel;
    int page = 1;
    int cursorField = 0;
};

// Every setting the program confirms, in the forms the front panel, the
// list run and the sweep run send.
std::vector<Confirmation> Confirmations() {
    std::vector<Confirmation> cases = {
        // Remote options set by identification.
        {"SYST:SHAK OFF", "SYST:SHAK?", "OFF"},
        {"SYST:CODE OFF", "SYST:CODE?", "OFF"},
        {"SYST:RES fetch", "SYST:RES?", "FETCH"},
        // Pages.
        {"DISP:PAGE MEAS", "DISP:PAGE?", "MEAS"},
        {"DISP:PAGE MSET", "DISP:PAGE?", "MSET"},
        {"DISP:PAGE ENLA", "DISP:PAGE?", "ENLA"},
        {"DISP:PAGE BINM", "DISP:PAGE?", "BINM"},
        {"DISP:PAGE BSET", "DISP:PAGE?", "BSET"},
        {"DISP:PAGE BCO", "DISP:PAGE?", "BCO"},
        // Frequency steps, typed frequencies, list cells in Hz and kHz, sweep points.
        {"FREQ 10.00", "FREQ?", "10.00"},
        {"FREQ 50.00", "FREQ?", "50.00"},
        {"FREQ 60.00", "FREQ?", "60.00"},
        {"FREQ 100.0", "FREQ?", "100.0"},
        {"FREQ 120.0", "FREQ?", "120.0"},
        {"FREQ 1.000K", "FREQ?", "1.000"},
        {"FREQ 2.000K", "FREQ?", "2.000"},
        {"FREQ 10.00K", "FREQ?", "10.00"},
        {"FREQ 20.00K", "FREQ?", "20.00"},
        {"FREQ 40.00K", "FREQ?", "40.00"},
        {"FREQ 50.00K", "FREQ?", "50.00"},
        {"FREQ 100.0K", "FREQ?", "100.0"},
        {"FREQ 200.0K", "FREQ?", "200.0"},
        {"FREQ 300.0K", "FREQ?", "300.0"},
        {"FREQ 12.34", "FREQ?", "12.34"},
        {"FREQ 999.9", "FREQ?", "999.9"},
        {"FREQ 1.500K", "FREQ?", "1.500"},
        {"FREQ 2.500K", "FREQ?", "2.500"},
        {"FREQ 123.4K", "FREQ?", "123.4"},
        {"FREQ 0.010K", "FREQ?", "10.00"},
        {"FREQ 0.500K", "FREQ?", "500.0"},
        {"FREQ 0.999K", "FREQ?", "999.0"},
        {"FREQ 0.50K", "FREQ?", "500.0"},
        {"FREQ 23.11K", "FREQ?", "23.11"},
        {"FREQ 111.6K", "FREQ?", "111.6"},
        // Voltage steps, typed voltages, list and sweep cells.
        {"LEV:VOLT 10.00m", "VOLT?", "10.00"},
        {"LEV:VOLT 100.0m", "VOLT?", "100.0"},
        {"LEV:VOLT 300.0m", "VOLT?", "300.0"},
        {"LEV:VOLT 500.0m", "VOLT?", "500.0"},
        {"LEV:VOLT 1.00", "VOLT?", "1.00"},
        {"LEV:VOLT 1.50", "VOLT?", "1.50"},
        {"LEV:VOLT 2.00", "VOLT?", "2.00"},
        {"LEV:VOLT 12.34m", "VOLT?", "12.34"},
        {"LEV:VOLT 123.4m", "VOLT?", "123.4"},
        {"LEV:VOLT 1.23", "VOLT?", "1.23"},
        {"LEV:VOLT 0.02", "VOLT?", "20.00"},
        {"LEV:VOLT 0.50", "VOLT?", "500.0"},
        {"LEV:VOLT 1.99", "VOLT?", "1.99"},
        // Current steps, typed currents, list and sweep cells (all in mA).
        {"LEV:CURR 0.10m", "LEV:CURR?", "0.10"},
        {"LEV:CURR 0.50m", "LEV:CURR?", "0.50"},
        {"LEV:CURR 1.00m", "LEV:CURR?", "1.00"},
        {"LEV:CURR 5.00m", "LEV:CURR?", "5.00"},
        {"LEV:CURR 10.00m", "LEV:CURR?", "10.00"},
        {"LEV:CURR 20.00m", "LEV:CURR?", "20.00"},
        {"LEV:CURR 0.15m", "LEV:CURR?", "0.15"},
        {"LEV:CURR 2.31m", "LEV:CURR?", "2.31"},
        {"LEV:CURR 12.34m", "LEV:CURR?", "12.34"},
        // Ranges held by the instrument.
        {"FUNC:IMP:RANG:AUTO AUTO", "FUNC:RANG:AUTO?", "AUTO"},
        {"FUNC:IMP:RANG:AUTO NOM", "FUNC:RANG:AUTO?", "NOM"},
        {"FUNC:IMP:RANG:AUTO HOLD", "FUNC:RANG:AUTO?", "HOLD"},
        // Trigger, speed and the other setup settings.
        {"TRIG:SOUR INT", "TRIG:SOUR?", "INT"},
        {"TRIG:SOUR MAN", "TRIG:SOUR?", "MAN"},
        {"TRIG:SOUR EXT", "TRIG:SOUR?", "EXT"},
        {"TRIG:SOUR BUS", "TRIG:SOUR?", "BUS"},
        {"APER SLOW", "APER:RATE?", "SLOW"},
        {"APER MED", "APER:RATE?", "MED"},
        {"APER FAST", "APER:RATE?", "FAST"},
        {"VOLT:SRES 30", "LEV:SRES?", "30"},
        {"VOLT:SRES 50", "LEV:SRES?", "50"},
        {"VOLT:SRES 100", "LEV:SRES?", "100"},
        {"BIAS OFF", "BIAS?", "OFF"},
        {"BIAS 2.00V", "BIAS?", "+2.00"},
        {"BIAS 1.50V", "BIAS?", "+1.50"},
        {"BIAS -1.50V", "BIAS?", "-1.50"},
        {"BIAS -2.00V", "BIAS?", "-2.00"},
        {"BIAS 0.02V", "BIAS?", "+0.02"},
        {"BIAS -0.01V", "BIAS?", "-0.01"},
        {"BIAS 2.50V", "BIAS?", "+2.50"},
        {"BIAS -2.50V", "BIAS?", "-2.50"},
        {"FUNC:IMP:AUTO ON", "FUNC:IMP:AUTO?", "ON"},
        {"FUNC:IMP:AUTO OFF", "FUNC:IMP:AUTO?", "OFF"},
        {"LEV:ALC 0", "LEV:ALC?", "OFF"},
        {"TRIG:DLY 0.000", "TRIG:DLY?", "0.000S"},
        {"TRIG:DLY 0.001", "TRIG:DLY?", "0.001S"},
        {"TRIG:DLY 0.500", "TRIG:DLY?", "0.500S"},
        {"TRIG:DLY 2.000", "TRIG:DLY?", "2.000S"},
        {"TRIG:DLY 12.345", "TRIG:DLY?", "12.345S"},
        {"TRIG:DLY 60.000", "TRIG:DLY?", "60.000S"},
        {"APER 1", "APER:AVG?", "1"},
        {"APER 2", "APER:AVG?", "2"},
        {"APER 3", "APER:AVG?", "3"},
        {"APER 128", "APER:AVG?", "128"},
        {"APER 256", "APER:AVG?", "256"},
        // Comparator.
        {"COMP:STAT ON", "COMP:STAT?", "ON"},
        {"COMP:STAT OFF", "COMP:STAT?", "OFF"},
        {"COMP:AUX ON", "COMP:AUX?", "ON"},
        {"COMP:AUX OFF", "COMP:AUX?", "OFF"},
        {"COMP:MODE ABS", "COMP:MODE?", "ABS"},
        {"COMP:MODE PER", "COMP:MODE?", "PER"},
        {"COMP:MODE SEQ", "COMP:MODE?", "SEQ"},
        {"COMP:BEEP OFF", "COMP:BEEP?", "OFF"},
        {"COMP:BEEP PASS", "COMP:BEEP?", "PASS"},
        {"COMP:BEEP FAIL", "COMP:BEEP?", "FAIL"},
        // Nominal values: front panel (an M ohm nominal goes in K ohm).
        {"COMP:TOL:NOM 10.0000p", "COMP:TOL:NOM?", "10.0000p", 2},
        {"COMP:TOL:NOM 0.50000p", "COMP:TOL:NOM?", "0.50000p", 2},
        {"COMP:TOL:NOM 100.000n", "COMP:TOL:NOM?", "100.000n", 1},
        {"COMP:TOL:NOM 1.50000n", "COMP:TOL:NOM?", "1.50000n", 3},
        {"COMP:TOL:NOM -2.50000n", "COMP:TOL:NOM?", "-2.50000n", 4},
        {"COMP:TOL:NOM 22.0000u", "COMP:TOL:NOM?", "22.0000u", 1},
        {"COMP:TOL:NOM 100.000m", "COMP:TOL:NOM?", "100.000m", 2},
        {"COMP:TOL:NOM 100.000u", "COMP:TOL:NOM?", "100.000u", 6},
        {"COMP:TOL:NOM 10.0000m", "COMP:TOL:NOM?", "10.0000m", 8},
        {"COMP:TOL:NOM 5.00000", "COMP:TOL:NOM?", "5.00000", 5},
        {"COMP:TOL:NOM 0.50000", "COMP:TOL:NOM?", "0.50000", 11},
        {"COMP:TOL:NOM 100.000", "COMP:TOL:NOM?", "100.000", 9},
        {"COMP:TOL:NOM 4.70000K", "COMP:TOL:NOM?", "4.70000K", 15},
        {"COMP:TOL:NOM 10000.0K", "COMP:TOL:NOM?", "10.0000M", 11},
        {"COMP:TOL:NOM 100.000m", "COMP:TOL:NOM?", "100.000m", measure::kFunctionDcr},
        {"COMP:TOL:NOM 4.70000", "COMP:TOL:NOM?", "4.70000", measure::kFunctionDcr},
        {"COMP:TOL:NOM 4.70000K", "COMP:TOL:NOM?", "4.70000K", measure::kFunctionDcr},
        // A DC resistance nominal stays in K ohm on the nominal fields of
        // MEAS SETUP (page 2, field 15) and BIN SETUP (page 5, field 14).
        {"COMP:TOL:NOM 5000.00K", "COMP:TOL:NOM?", "5000.00K", measure::kFunctionDcr,
         Context::Panel, 2, 15},
        {"COMP:TOL:NOM 5000.00K", "COMP:TOL:NOM?", "5000.00K", measure::kFunctionDcr,
         Context::Panel, 5, 14},
        // List steps (K H in H, M ohm in K ohm) and sweep points.
        {"COMP:TOL:NOM 2000.00", "COMP:TOL:NOM?", "2000.00", 7, Context::ListRun},
        {"COMP:TOL:NOM 4.70000n", "COMP:TOL:NOM?", "4.70000n", 4, Context::ListRun},
        {"COMP:TOL:NOM 500.000K", "COMP:TOL:NOM?", "500.000K", 11, Context::ListRun},
        {"COMP:TOL:NOM 10.0000p", "COMP:TOL:NOM?", "10.0000p", 1, Context::SweepRun},
        {"COMP:TOL:NOM 47.0000u", "COMP:TOL:NOM?", "47.0000u", 5, Context::SweepRun},
        {"COMP:TOL:NOM 10.0000K", "COMP:TOL:NOM?", "10.0000K", 16, Context::SweepRun},
    };
    for (int function = 1; function <= measure::kFunctionCount; ++function) {
        const std::string word(measure::FunctionCommandWord(function));
        cases.push_back({"FUNC " + word, "FUNC?", word, function});
    }
    for (int monitor = 0; monitor < measure::kMonitorCount; ++monitor) {
        const std::string word(measure::MonitorCommandWord(monitor));
        cases.push_back({"FUNC:MON1 " + word, "FUNC:MON1?", word});
        cases.push_back({"FUNC:MON2 " + word, "FUNC:MON2?", word});
    }
    for (int range = 0; range <= 8; ++range) {
        const std::string n = std::to_string(range);
        cases.push_back({"FUNC:IMP:RANG " + n, "FUNC:IMP:RANG?", n, 1});
        cases.push_back({"FUNC:DCR:RANG " + n, "FUNC:DCR:RANG?", n, measure::kFunctionDcr});
    }
    for (int bins = 1; bins <= 9; ++bins) {
        const std::string n = std::to_string(bins);
        cases.push_back({"COMP:BINS " + n, "COMP:BINS?", n});
    }
    for (const char* open : {"OFF", "2", "5", "10", "20", "50"}) {
        cases.push_back({std::string("COMP:OPEN ") + open, "COMP:OPEN?", open});
    }
    return cases;
}

TEST(Confirmation, EverySettingTheProgramConfirmsMatchesTheFirstAnswer) {
    LinkOverSimulator sim(*FindSimulatedModel("KVX-4300"));
    for (const Confirmation& c : Confirmations()) {
        sim.owner.use(c.function, c.context, c.page, c.cursorField);
        ASSERT_TRUE(sim.takes("FUNC " + std::string(measure::FunctionCommandWord(c.function))));
        EXPECT_TRUE(sim.confirmsAtOnce(c.command, c.query, c.expected));
    }
}

TEST(Confirmation, LinesSentWithoutConfirmationAreTakenAsMeant) {
    struct Line {
        std::string line;
        std::string query;  // reads back what it set
        std::string answer;
    };
    const std::vector<Line> lines = {
        // Quitting and switching off.
        {"DISP:PAGE MEAS", "DISP:PAGE?", "MEAS"},
        {"SYST:KEYLOCK OFF", "SYST:KEYLOCK?", "OFF"},
        // Leaving the Main View for a list or sweep tab.
        {"TRIG:SOUR BUS", "TRIG:SOUR?", "BUS"},
        {"FUNC Cs-Rs", "FUNC?", "Cs-Rs"},
        {"FUNC:MON1 OFF", "FUNC:MON1?", "OFF"},
        {"FUNC:MON2 OFF", "FUNC:MON2?", "OFF"},
        {"FUNC:IMP:RANG:AUTO AUTO", "FUNC:RANG:AUTO?", "AUTO"},
        {"APER MED", "APER:RATE?", "MED"},
        {"LEV:ALC 0", "LEV:ALC?", "OFF"},
        // Single triggers.
        {"TRIG", "", ""},
        {"TRIG:SOUR MAN", "TRIG:SOUR?", "MAN"},
        {"TRIG", "", ""},
        {"TRIG:SOUR EXT", "TRIG:SOUR?", "EXT"},
        // Switching ALC on, and its retry.
        {"LEV:ALC 1", "LEV:ALC?", "ON"},
        {"LEV:ALC 0", "LEV:ALC?", "OFF"},
        {"LEV:ALC ON", "LEV:ALC?", "ON"},
        // Limit lines: C, PER, M ohm sent in K ohm, K H sent in H, DC
        // resistance, and the secondary limits.
        {"COMP:TOL:BIN 1,100.000p,200.000p", "COMP:TOL:BIN? 1", "+1.0000e-10,+2.0000e-10"},
        {"COMP:TOL:BIN 9,-5.00000,5.00000", "COMP:TOL:BIN? 9", "-5.0000e+00,+5.0000e+00"},
        {"COMP:TOL:BIN 2,100000K,100000K", "COMP:TOL:BIN? 2", "+1.0000e+08,+1.0000e+08"},
        {"COMP:TOL:BIN 3,2000.00,10000.0", "COMP:TOL:BIN? 3", "+2.0000e+03,+1.0000e+04"},
        {"COMP:TOL:BIN 4,-999.994m,999.994m", "COMP:TOL:BIN? 4", "-9.9999e-01,+9.9999e-01"},
        {"COMP:TOL:BIN 5,0.00000m,10.0000K", "COMP:TOL:BIN? 5", "+0.0000e+00,+1.0000e+04"},
        {"COMP:SLIM 0.00000,10.0000K", "COMP:SLIM?", "+0.0000e+00,+1.0000e+04"},
        {"COMP:SLIM -3.14159,3.14159", "COMP:SLIM?", "-3.1416e+00,+3.1416e+00"},
        {"COMP:SLIM -180.000,180.000", "COMP:SLIM?", "-1.8000e+02,+1.8000e+02"},
        {"COMP:SLIM -100000,100000", "COMP:SLIM?", "-1.0000e+05,+1.0000e+05"},
        // A sweep nominal in ohm or H ends in the blank that stands for no prefix.
        {"COMP:TOL:NOM 10.0000 ", "COMP:TOL:NOM?", "+1.0000e+01"},
        // A DCR list step selects Cs-Rs first, then DCR once frequency and level are set.
        {"FUNC DCR", "FUNC?", "DCR"},
    };
    LinkOverSimulator sim(DefaultSimulatedModel());
    for (const Line& l : lines) {
        EXPECT_TRUE(sim.takes(l.line)) << l.line;
        if (!l.query.empty()) {
            EXPECT_EQ(sim.answerTo(l.query), l.answer) << l.line;
        }
    }
}

TEST(Confirmation, FrequencyIsHeldWithinTheModelsRange) {
    LinkOverSimulator small(*FindSimulatedModel("KVX-4002"));
    EXPECT_TRUE(small.confirmsAtOnce("FREQ 2.000K", "FREQ?", "2.000"));
    EXPECT_FALSE(small.confirmsAtOnce("FREQ 20.00K", "FREQ?", "20.00"));
    EXPECT_EQ(small.answerTo("FREQ?"), "+2.00000e+03");
    EXPECT_TRUE(small.confirmsAtOnce("FREQ 5.00", "FREQ?", "10.00"));
    LinkOverSimulator large(*FindSimulatedModel("KVX-4300"));
    EXPECT_TRUE(large.confirmsAtOnce("FREQ 300.0K", "FREQ?", "300.0"));
    EXPECT_FALSE(large.confirmsAtOnce("FREQ 400.0K", "FREQ?", "400.0"));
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
    EXPECT_EQ(talk.ask("VOLT?").size(), 10u + 1);
    // With ALC on every level answer has ten characters, and the link takes them.
    LinkOverSimulator sim(DefaultSimulatedModel());
    ASSERT_TRUE(sim.takes("LEV:VOLT 500.0m"));
    ASSERT_TRUE(sim.takes("LEV:ALC 1"));
    sim.owner.measuring.alc = true;
    EXPECT_TRUE(sim.confirmsAtOnce("LEV:VOLT 100.0m", "VOLT?", "100.0"));
    EXPECT_TRUE(sim.confirmsAtOnce("LEV:VOLT 1.00", "VOLT?", "1.00"));
    EXPECT_TRUE(sim.confirmsAtOnce("LEV:CURR 0.10m", "LEV:CURR?", "0.10"));
    EXPECT_TRUE(sim.confirmsAtOnce("LEV:CURR 5.00m", "LEV:CURR?", "5.00"));
    EXPECT_EQ(sim.answerTo("LEV:ALC?"), "ON");
}

}  // namespace
}  // namespace kvx::sim
