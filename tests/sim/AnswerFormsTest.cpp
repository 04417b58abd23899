// The answer forms the program relies on: poll answer lengths and field
// positions in every comparator, aux and DCR state, and every setting the
// program sends, confirmed through the link's own comparison at the first
// answer.
#include "InstrumentFixture.h"

#include "link/Commands.h"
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

// One comparator state: the commands that set it, and the column of kPollLengths its answers
// follow.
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
// For DCR, column 0 applies in every state, and columns 1 to 3 follow the comparator and aux
// state. MAIN and both MON queries keep one length in all four columns.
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
// `values` lists each number field, and `comparator` is set only when the answer carries a
// verdict.
struct Layout {
    std::vector<Field> values;
    std::optional<Field> comparator;
};

// Builds the expected positions for one answer. MAIN carries two 13-character values and each
// monitor one of 12. DCR carries one value with a 7-character verdict after it. Otherwise FETC?
// has two values and FETC:IMP? four. With the comparator on, the verdict starts at 29 or 53 and
// spans 7 characters, or 14 with aux on. For example, FETC? with comparator and aux on ends at 42,
// plus the line feed makes 43, as the table says.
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

// Cuts a 1-based inclusive field. An answer too short for it gives an empty view, which then fails
// the checks that follow. For example, Field{15, 21} of a 22-character answer gives the 7
// characters from index 14.
std::string_view Cut(std::string_view text, Field field) {
    if (field.last > text.size()) return {};
    return text.substr(field.first - 1, field.last - field.first + 1);
}

// A value field must be signed and in exponent form, as "+1.0000e-10" is.
bool IsValueField(std::string_view text) {
    return !text.empty() && measure::IsNumberText(text) &&
           text.find('e') != std::string_view::npos && (text[0] == '+' || text[0] == '-');
}

// A verdict is 7 characters: a word padded with blanks, or "BIN " with one digit from 1 to 9 and
// two blanks.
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
    // One conversation per device. Its function, comparator and aux settings carry over from one
    // loop to the next, and each state command is sent again before polling.
    for (const DeviceUnderTest& device : devices) {
        InstrumentConversation talk(DefaultSimulatedModel(), device);
        // Monitors that can be negative, huge or undefined.
        talk.ask("FUNC:MON1 PER;:FUNC:MON2 ABS;:COMP:TOL:BIN 1,-1G,1G");
        for (const measure::MeasFunctionInfo& function : measure::MeasFunctions()) {
            talk.ask("FUNC " + std::string(function.commandWord));
            const bool dcr = function.function == measure::Function::Dcr;
            for (const CompState& state : states) {
                talk.ask(state.commands);
                for (const PollLengths& poll : kPollLengths) {
                    SCOPED_TRACE(device.description() + ", " + std::string(function.name) + ", " +
                                 state.name + ", " + poll.query);
                    const std::string answer = talk.ask(poll.query);
                    // The length includes the line feed, so a DCR FETC? answer of 22 holds 21
                    // characters of fields.
                    ASSERT_EQ(answer.size(), poll.lengths[dcr ? 0 : state.column]) << answer;
                    ASSERT_EQ(answer.back(), '\n');
                    // Columns 2 and 3 have the comparator on, and column 3 also has aux on.
                    const bool comp = state.column >= 2;
                    const Layout layout = LayoutOf(poll.query, dcr, comp, state.column == 3);
                    for (const Field& field : layout.values) {
                        EXPECT_TRUE(IsValueField(Cut(answer, field))) << answer;
                        // Every value field except one ending the answer must be followed by a
                        // comma. field.last, used as a 0-based index, points at the character just
                        // after the field.
                        if (field.last < answer.size() - 1) {
                            EXPECT_EQ(answer[field.last], ',') << answer;
                        }
                    }
                    if (layout.comparator) {
                        const std::string_view verdict = Cut(answer, *layout.comparator);
                        EXPECT_TRUE(IsVerdict(verdict.substr(0, 7))) << answer;
                        // A 14-character field carries the aux's second verdict after the first 7
                        // characters.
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
    // The substr offsets are 0-based: DCR's verdict starts after a 13-character value and a comma
    // on FETC?, and after a 12-character value on FETC:IMP?. It reads OFF with the comparator off,
    // and BIN 1 with it on, because 47 ohm lies within the 40 to 50 limits of bin 1.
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
        // The first eight characters must be the model's reported name followed by a comma, so
        // every reportedName here has seven characters.
        EXPECT_EQ(answer.substr(0, 8), std::string(model.reportedName) + ",");
    }
}

// The real link, over a simulated port in virtual time, so every answer goes
// through the program's own comparison: the conversion of frequency, level
// and nominal answers and the upper-casing of word answers.
struct ConfirmingOwner final : link::ReadingSink {
    // Whose function the unit of a nominal answer follows.
    enum class Context { Panel, ListRun, SweepRun };

    // Sets the function the link compares against. Only the front panel's two DCR nominal fields
    // under the cursor mark the nominal field live, which keeps a DC resistance nominal in K ohm.
    void use(measure::Function function, Context context, int panelPage, int panelCursorField) {
        measuring.function = function;
        // Only the front panel has a DCR nominal field under its cursor.
        measuring.dcrNominalFieldLive =
            context == Context::Panel && ((panelPage == 2 && panelCursorField == 15) ||
                                          (panelPage == 5 && panelCursorField == 14));
    }

    measure::MeasurementContext measurementContext() const override { return measuring; }
    // Readings are accepted and dropped, since only confirmations matter here.
    bool takeReading(const std::string&, measure::PollQuery) override { return true; }
    void cycleComplete() override {}

    // The starting context: CsD at 100000 centihertz (1 kHz), medium speed, comparator and aux on.
    // Cases change only the function and the DCR nominal flag, and one test sets ALC.
    measure::MeasurementContext measuring{.function = measure::Function::CsD,
                                          .frequencyCentiHz = 100000,
                                          .speed = measure::Speed::Medium,
                                          .comparatorOn = true,
                                          .auxOn = true};
};
using Context = ConfirmingOwner::Context;

// Routes every reading to the one owner, so the link sees that owner's measurement context.
struct OwnerRouter final : link::ReadingRouter {
    explicit OwnerRouter(link::ReadingSink& measuringOwner) : owner(measuringOwner) {}
    link::ReadingSink& measuringSink() const override { return owner; }
    link::ReadingSink& owner;
};

class LinkOverSimulator {
  public:
    // The port is opened before any exchange and the link's baud code is set once. The link runs
    // on its own timer made from the virtual clock.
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
    ::testing::AssertionResult confirmsAtOnce(const link::Setting& setting,
                                              const std::string& expected) {
        const std::string& command = setting.command;
        const std::string& query = setting.query;
        // Only lines received from here on are counted, so earlier traffic does not count toward
        // `sent`.
        const std::size_t before = port.instrument().received().size();
        const bool confirmed = link.SendAndConfirm(setting, expected);
        const auto& received = port.instrument().received();
        // A setting sent again after a mismatched first answer counts twice and fails the check,
        // even if the link confirms it in the end.
        const auto sent =
            std::count_if(received.begin() + static_cast<std::ptrdiff_t>(before), received.end(),
                          [&](const ReceivedLine& line) { return line.text.starts_with(command); });
        if (confirmed && sent == 1) return ::testing::AssertionSuccess();
        // On failure the message gives how many times the command went out and what its query now
        // answers, which sends the query once more.
        return ::testing::AssertionFailure()
               << "\"" << command << "\" sent " << sent << " times; \"" << query << "\" answers \""
               << answerTo(query) << "\", expected \"" << expected << "\"";
    }
    // A line the program sends without confirming it; true when the
    // instrument took it.
    bool takes(const std::string& line) {
        link.SendCommand(line);
        // The instrument's last received line must be exactly this line, and marked understood.
        const ReceivedLine& last = port.instrument().received().back();
        return last.text == line && last.understood;
    }
    // Sends the query as a plain command and returns the answer the link reads back.
    std::string answerTo(const std::string& query) {
        link.SendCommand(query);
        return link.ReadAnswer();
    }

    // Members are declared in construction order. The port needs the clock, the router needs the
    // owner, and the link, declared last, needs the port, clock, timer and router.
    seams::VirtualClock clock;
    SimulatedPort port;
    std::unique_ptr<seams::Timer> lcrTimer;
    ConfirmingOwner owner;
    OwnerRouter router{owner};
    link::Link link;
};

// One setting to confirm, the answer expected for it, and the function, context, page and cursor
// field in force when it goes out.
struct Confirmation {
    link::Setting setting;
    std::string expected;
    // In force: it picks the instrument's function and the nominal's unit.
    measure::Function function = measure::Function::CsD;
    Context context = Context::Panel;
    int page = 1;
    int cursorField = 0;
};

using namespace link::commands;
using link::AutoRange;
using link::FrequencyUnit;
using link::VoltageUnit;
using F = measure::Function;

// Every setting the program confirms, in the forms the front panel, the
// list run and the sweep run send.
std::vector<Confirmation> Confirmations() {
    // These three are confirmed in their default state, with CsD in force.
    std::vector<Confirmation> cases = {
        // Remote options set by identification.
        {Handshake(false), "OFF"},
        {ErrorCodes(false), "OFF"},
        {ResultMode("fetch"), "FETCH"},
    };
    // Each page word is expected back unchanged.
    for (const char* page : {"MEAS", "MSET", "ENLA", "BINM", "BSET", "BCO"}) {
        cases.push_back({Page(page), page});
    }
    // Frequency steps, typed frequencies, list cells in Hz and kHz, sweep points.
    const struct {
        const char* number;
        FrequencyUnit unit;
        const char* expected;
    } frequencies[] = {
        {"10.00", FrequencyUnit::Hertz, "10.00"},     {"50.00", FrequencyUnit::Hertz, "50.00"},
        {"60.00", FrequencyUnit::Hertz, "60.00"},     {"100.0", FrequencyUnit::Hertz, "100.0"},
        {"120.0", FrequencyUnit::Hertz, "120.0"},     {"1.000", FrequencyUnit::KiloHertz, "1.000"},
        {"2.000", FrequencyUnit::KiloHertz, "2.000"}, {"10.00", FrequencyUnit::KiloHertz, "10.00"},
        {"20.00", FrequencyUnit::KiloHertz, "20.00"}, {"40.00", FrequencyUnit::KiloHertz, "40.00"},
        {"50.00", FrequencyUnit::KiloHertz, "50.00"}, {"100.0", FrequencyUnit::KiloHertz, "100.0"},
        {"200.0", FrequencyUnit::KiloHertz, "200.0"}, {"300.0", FrequencyUnit::KiloHertz, "300.0"},
        {"12.34", FrequencyUnit::Hertz, "12.34"},     {"999.9", FrequencyUnit::Hertz, "999.9"},
        {"1.500", FrequencyUnit::KiloHertz, "1.500"}, {"2.500", FrequencyUnit::KiloHertz, "2.500"},
        {"123.4", FrequencyUnit::KiloHertz, "123.4"}, {"0.010", FrequencyUnit::KiloHertz, "10.00"},
        {"0.500", FrequencyUnit::KiloHertz, "500.0"}, {"0.999", FrequencyUnit::KiloHertz, "999.0"},
        {"0.50", FrequencyUnit::KiloHertz, "500.0"},  {"23.11", FrequencyUnit::KiloHertz, "23.11"},
        {"111.6", FrequencyUnit::KiloHertz, "111.6"},
    };
    // Frequencies below 1 kHz given in kHz are expected in Hz: "0.010" kHz confirms against
    // "10.00", and "0.50" kHz against "500.0".
    for (const auto& f : frequencies) cases.push_back({Frequency(f.number, f.unit), f.expected});
    const struct {
        const char* number;
        VoltageUnit unit;
        const char* expected;
    } voltages[] = {
        {"10.00", VoltageUnit::MilliVolt, "10.00"}, {"100.0", VoltageUnit::MilliVolt, "100.0"},
        {"300.0", VoltageUnit::MilliVolt, "300.0"}, {"500.0", VoltageUnit::MilliVolt, "500.0"},
        {"1.00", VoltageUnit::Volt, "1.00"},        {"1.50", VoltageUnit::Volt, "1.50"},
        {"2.00", VoltageUnit::Volt, "2.00"},        {"12.34", VoltageUnit::MilliVolt, "12.34"},
        {"123.4", VoltageUnit::MilliVolt, "123.4"}, {"1.23", VoltageUnit::Volt, "1.23"},
        {"0.02", VoltageUnit::Volt, "20.00"},       {"0.50", VoltageUnit::Volt, "500.0"},
        {"1.99", VoltageUnit::Volt, "1.99"},
    };
    // Likewise, volts below one are expected in millivolts, so "0.02" V confirms against "20.00".
    for (const auto& v : voltages) cases.push_back({VoltageLevel(v.number, v.unit), v.expected});
    for (const char* milliAmps :
         {"0.10", "0.50", "1.00", "5.00", "10.00", "20.00", "0.15", "2.31", "12.34"}) {
        // Current levels are given and confirmed in milliamps as the same text.
        cases.push_back({CurrentLevel(milliAmps), milliAmps});
    }
    // Positive biases come back with a plus sign, trigger delays with a trailing S, and ALC 0 as
    // OFF. A 10000.0K front-panel nominal confirms as 10.0000M, yet a DCR nominal on the two live
    // nominal fields stays in K. Nominals carry the function whose unit they follow.
    cases.insert(cases.end(), {
                                  // Ranges held by the instrument.
                                  {Range(AutoRange::Auto), "AUTO"},
                                  {Range(AutoRange::Nominal), "NOM"},
                                  {Range(AutoRange::Hold), "HOLD"},
                                  // Trigger, speed and the other setup settings.
                                  {TriggerSource(measure::TriggerSource::Internal), "INT"},
                                  {TriggerSource(measure::TriggerSource::Manual), "MAN"},
                                  {TriggerSource(measure::TriggerSource::External), "EXT"},
                                  {TriggerSource(measure::TriggerSource::Bus), "BUS"},
                                  {Speed(measure::Speed::Slow), "SLOW"},
                                  {Speed(measure::Speed::Medium), "MED"},
                                  {Speed(measure::Speed::Fast), "FAST"},
                                  {SourceResistance("30"), "30"},
                                  {SourceResistance("50"), "50"},
                                  {SourceResistance("100"), "100"},
                                  {BiasOff(), "OFF"},
                                  {Bias("2.00"), "+2.00"},
                                  {Bias("1.50"), "+1.50"},
                                  {Bias("-1.50"), "-1.50"},
                                  {Bias("-2.00"), "-2.00"},
                                  {Bias("0.02"), "+0.02"},
                                  {Bias("-0.01"), "-0.01"},
                                  {Bias("2.50"), "+2.50"},
                                  {Bias("-2.50"), "-2.50"},
                                  {AutoLcz(true), "ON"},
                                  {AutoLcz(false), "OFF"},
                                  {Alc("0"), "OFF"},
                                  {TriggerDelay("0.000"), "0.000S"},
                                  {TriggerDelay("0.001"), "0.001S"},
                                  {TriggerDelay("0.500"), "0.500S"},
                                  {TriggerDelay("2.000"), "2.000S"},
                                  {TriggerDelay("12.345"), "12.345S"},
                                  {TriggerDelay("60.000"), "60.000S"},
                                  {Averaging(1), "1"},
                                  {Averaging(2), "2"},
                                  {Averaging(3), "3"},
                                  {Averaging(128), "128"},
                                  {Averaging(256), "256"},
                                  // Comparator.
                                  {Comparator(true), "ON"},
                                  {Comparator(false), "OFF"},
                                  {Aux(true), "ON"},
                                  {Aux(false), "OFF"},
                                  {CompareMode(measure::CompMode::Absolute), "ABS"},
                                  {CompareMode(measure::CompMode::Percent), "PER"},
                                  {CompareMode(measure::CompMode::Sequential), "SEQ"},
                                  {Beep("OFF"), "OFF"},
                                  {Beep("PASS"), "PASS"},
                                  {Beep("FAIL"), "FAIL"},
                                  // Nominal values: front panel (an M ohm nominal goes in K ohm).
                                  {Nominal("10.0000p"), "10.0000p", F::CsD},
                                  {Nominal("0.50000p"), "0.50000p", F::CsD},
                                  {Nominal("100.000n"), "100.000n", F::CsRs},
                                  {Nominal("1.50000n"), "1.50000n", F::CpRp},
                                  {Nominal("-2.50000n"), "-2.50000n", F::CpD},
                                  {Nominal("22.0000u"), "22.0000u", F::CsRs},
                                  {Nominal("100.000m"), "100.000m", F::CsD},
                                  {Nominal("100.000u"), "100.000u", F::LpQ},
                                  {Nominal("10.0000m"), "10.0000m", F::LsQ},
                                  {Nominal("5.00000"), "5.00000", F::LpRp},
                                  {Nominal("0.50000"), "0.50000", F::RX},
                                  {Nominal("100.000"), "100.000", F::RsQ},
                                  {Nominal("4.70000K"), "4.70000K", F::ZD},
                                  {Nominal("10000.0K"), "10.0000M", F::RX},
                                  {Nominal("100.000m"), "100.000m", F::Dcr},
                                  {Nominal("4.70000"), "4.70000", F::Dcr},
                                  {Nominal("4.70000K"), "4.70000K", F::Dcr},
                                  // A DC resistance nominal stays in K ohm on the nominal fields of
                                  // MEAS SETUP (page 2, field 15) and BIN SETUP (page 5, field 14).
                                  {Nominal("5000.00K"), "5000.00K", F::Dcr, Context::Panel, 2, 15},
                                  {Nominal("5000.00K"), "5000.00K", F::Dcr, Context::Panel, 5, 14},
                                  // List steps (K H in H, M ohm in K ohm) and sweep points.
                                  {Nominal("2000.00"), "2000.00", F::LsRs, Context::ListRun},
                                  {Nominal("4.70000n"), "4.70000n", F::CpD, Context::ListRun},
                                  {Nominal("500.000K"), "500.000K", F::RX, Context::ListRun},
                                  {Nominal("10.0000p"), "10.0000p", F::CsRs, Context::SweepRun},
                                  {Nominal("47.0000u"), "47.0000u", F::LpRp, Context::SweepRun},
                                  {Nominal("10.0000K"), "10.0000K", F::ZQ, Context::SweepRun},
                              });
    // Every function's command word confirms as itself, with that function in force.
    for (const measure::MeasFunctionInfo& info : measure::MeasFunctions()) {
        const std::string word(info.commandWord);
        cases.push_back({Function(word), word, info.function});
    }
    // Each monitor word is confirmed on both monitors.
    for (int monitor = 0; monitor < measure::kMonitorCount; ++monitor) {
        const std::string word(measure::MonitorCommandWord(monitor));
        cases.push_back({Monitor(1, word), word});
        cases.push_back({Monitor(2, word), word});
    }
    // Fixed ranges 0 to 8 are confirmed under Cs-Rs and again, with the DCR flag, under DCR.
    for (int range = 0; range <= 8; ++range) {
        const std::string n = std::to_string(range);
        cases.push_back({FixedRange(range, false), n, F::CsRs});
        cases.push_back({FixedRange(range, true), n, F::Dcr});
    }
    for (int bins = 1; bins <= 9; ++bins) cases.push_back({Bins(bins), std::to_string(bins)});
    // The open-check values are confirmed as sent, OFF included.
    for (const char* open : {"OFF", "2", "5", "10", "20", "50"}) {
        cases.push_back({OpenCheck(open), open});
    }
    return cases;
}

TEST(Confirmation, EverySettingTheProgramConfirmsMatchesTheFirstAnswer) {
    // One link carries every case in turn, so any state a case leaves behind stays for the next.
    // Each case first sets its own context and function.
    LinkOverSimulator sim(*FindSimulatedModel("KVX-4300"));
    for (const Confirmation& c : Confirmations()) {
        sim.owner.use(c.function, c.context, c.page, c.cursorField);
        // Selecting the case's function first lets the instrument answer the setting under it.
        // Sending it goes through the same takes() check.
        ASSERT_TRUE(sim.takes(Function(measure::FunctionCommandWord(c.function)).command));
        EXPECT_TRUE(sim.confirmsAtOnce(c.setting, c.expected));
    }
}

TEST(Confirmation, LinesSentWithoutConfirmationAreTakenAsMeant) {
    struct Line {
        std::string line;
        std::string query;  // reads back what it set
        std::string answer;
    };
    // The line of a setting and its read-back.
    const auto line = [](const link::Setting& setting, std::string answer) {
        return Line{setting.command, setting.query, std::move(answer)};
    };
    const std::string trigger(kTrigger);
    // Lines the program sends without confirming them. Limit lines read back in exponent form:
    // "100000K" comes back as +1.0000e+08 and "-999.994m" as -9.9999e-01. The trigger lines have
    // no query and are only checked as taken.
    const std::vector<Line> lines = {
        // Quitting and switching off.
        line(Page("MEAS"), "MEAS"),
        line(KeyLock(false), "OFF"),
        // Leaving the Main View for a list or sweep tab.
        line(TriggerSource(measure::TriggerSource::Bus), "BUS"),
        line(Function("Cs-Rs"), "Cs-Rs"),
        line(Monitor(1, "OFF"), "OFF"),
        line(Monitor(2, "OFF"), "OFF"),
        line(Range(AutoRange::Auto), "AUTO"),
        line(Speed(measure::Speed::Medium), "MED"),
        line(Alc("0"), "OFF"),
        // Single triggers.
        {trigger, "", ""},
        line(TriggerSource(measure::TriggerSource::Manual), "MAN"),
        {trigger, "", ""},
        line(TriggerSource(measure::TriggerSource::External), "EXT"),
        // Switching ALC on, and its retry.
        line(Alc("1"), "ON"),
        line(Alc("0"), "OFF"),
        line(Alc("ON"), "ON"),
        // Limit lines: C, PER, M ohm sent in K ohm, K H sent in H, DC
        // resistance, and the secondary limits.
        {BinLimits(1, "100.000p", "200.000p"), "COMP:TOL:BIN? 1", "+1.0000e-10,+2.0000e-10"},
        {BinLimits(9, "-5.00000", "5.00000"), "COMP:TOL:BIN? 9", "-5.0000e+00,+5.0000e+00"},
        {BinLimits(2, "100000K", "100000K"), "COMP:TOL:BIN? 2", "+1.0000e+08,+1.0000e+08"},
        {BinLimits(3, "2000.00", "10000.0"), "COMP:TOL:BIN? 3", "+2.0000e+03,+1.0000e+04"},
        {BinLimits(4, "-999.994m", "999.994m"), "COMP:TOL:BIN? 4", "-9.9999e-01,+9.9999e-01"},
        {BinLimits(5, "0.00000m", "10.0000K"), "COMP:TOL:BIN? 5", "+0.0000e+00,+1.0000e+04"},
        {SecondaryLimits("0.00000", "10.0000K"), "COMP:SLIM?", "+0.0000e+00,+1.0000e+04"},
        {SecondaryLimits("-3.14159", "3.14159"), "COMP:SLIM?", "-3.1416e+00,+3.1416e+00"},
        {SecondaryLimits("-180.000", "180.000"), "COMP:SLIM?", "-1.8000e+02,+1.8000e+02"},
        {SecondaryLimits("-100000", "100000"), "COMP:SLIM?", "-1.0000e+05,+1.0000e+05"},
        // A sweep nominal in ohm or H ends in the blank that stands for no prefix.
        line(Nominal("10.0000 "), "+1.0000e+01"),
        // A DCR list step selects Cs-Rs first, then DCR once frequency and level are set.
        line(Function("DCR"), "DCR"),
    };
    // This test runs on the default model, unlike the confirmation table, and the lines go out in
    // the listed order.
    LinkOverSimulator sim(DefaultSimulatedModel());
    for (const Line& l : lines) {
        EXPECT_TRUE(sim.takes(l.line)) << l.line;
        // A line without a query is only checked as taken.
        if (!l.query.empty()) {
            EXPECT_EQ(sim.answerTo(l.query), l.answer) << l.line;
        }
    }
}

TEST(Confirmation, FrequencyIsHeldWithinTheModelsRange) {
    LinkOverSimulator small(*FindSimulatedModel("KVX-4002"));
    EXPECT_TRUE(small.confirmsAtOnce(Frequency("2.000", FrequencyUnit::KiloHertz), "2.000"));
    // The smaller model refuses 20 kHz and keeps its 2 kHz, as the next query shows, and it raises
    // a 5 Hz request to its 10.00 Hz floor.
    EXPECT_FALSE(small.confirmsAtOnce(Frequency("20.00", FrequencyUnit::KiloHertz), "20.00"));
    EXPECT_EQ(small.answerTo("FREQ?"), "+2.00000e+03");
    EXPECT_TRUE(small.confirmsAtOnce(Frequency("5.00", FrequencyUnit::Hertz), "10.00"));
    LinkOverSimulator large(*FindSimulatedModel("KVX-4300"));
    EXPECT_TRUE(large.confirmsAtOnce(Frequency("300.0", FrequencyUnit::KiloHertz), "300.0"));
    // The larger model takes 300 kHz but refuses 400 kHz.
    EXPECT_FALSE(large.confirmsAtOnce(Frequency("400.0", FrequencyUnit::KiloHertz), "400.0"));
}

TEST(Confirmation, LevelsOfTheStepTablesAnswerInNineCharactersAndInTenWithAlc) {
    // A repeated confirmation converts a level answer only in these lengths.
    InstrumentConversation talk;
    for (const char* level : {"10.00m", "100.0m", "300.0m", "500.0m", "1.00", "1.50", "2.00"}) {
        // Nine characters, plus the line feed.
        EXPECT_EQ(talk.ask("LEV:VOLT " + std::string(level) + ";:VOLT?").size(), 9u + 1) << level;
    }
    for (const char* level : {"0.10m", "0.50m", "1.00m", "5.00m", "10.00m", "20.00m"}) {
        EXPECT_EQ(talk.ask("LEV:CURR " + std::string(level) + ";:LEV:CURR?").size(), 9u + 1)
            << level;
    }
    talk.ask("LEV:VOLT 500.0m;:LEV:ALC 1");
    // Once ALC is on, the same query answers with ten characters.
    EXPECT_EQ(talk.ask("VOLT?").size(), 10u + 1);
    // With ALC on every level answer has ten characters, and the link takes them.
    LinkOverSimulator sim(DefaultSimulatedModel());
    ASSERT_TRUE(sim.takes("LEV:VOLT 500.0m"));
    ASSERT_TRUE(sim.takes("LEV:ALC 1"));
    // The owner's context is told that ALC is on, as the instrument now is, before the level
    // confirmations.
    sim.owner.measuring.alc = true;
    EXPECT_TRUE(sim.confirmsAtOnce(VoltageLevel("100.0", VoltageUnit::MilliVolt), "100.0"));
    EXPECT_TRUE(sim.confirmsAtOnce(VoltageLevel("1.00", VoltageUnit::Volt), "1.00"));
    EXPECT_TRUE(sim.confirmsAtOnce(CurrentLevel("0.10"), "0.10"));
    EXPECT_TRUE(sim.confirmsAtOnce(CurrentLevel("5.00"), "5.00"));
    EXPECT_EQ(sim.answerTo("LEV:ALC?"), "ON");
}

}  // namespace
}  // namespace kvx::sim
