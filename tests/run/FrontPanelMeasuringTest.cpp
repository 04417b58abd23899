// The front panel measuring with the simulated instrument, in virtual time:
// single triggers, and answers that come late, cut, glued, spoilt or never.
#include "run/LinkWarnings.h"
#include "run/Program.h"

#include "panel/MeasurementSetup.h"
#include "panel/ReadingDisplay.h"
#include "panel/Screens.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/run/NoView.h"

#include <gmock/gmock.h>

namespace kvx::run {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A line the instrument received and when the program wrote it.
struct Line {
    double ms;
    std::string text;
};

// Connected at 115200 baud and switched on, panel and instrument in their
// power-on settings (Cs-D at 1 kHz, SLOW, averaging 1, automatic range,
// comparator and aux on), polling on MEAS DISPLAY every 200 ms.
class MeasuringTest : public testing::Test {
  protected:
    static constexpr int kSettleMs = 580;  // 1 kHz, SLOW, averaging 1
    static constexpr int kInterval = 200;

    MeasuringTest() {
        program.connection().ok(0, 4);
        program.frontPanel().pressKey(panel::Key::Power);
        EXPECT_EQ(program.lcrTimer().interval(), kInterval);
        EXPECT_TRUE(program.lcrTimer().isActive());
        instrument().clearReceived();
    }

    panel::PanelState& panel() { return program.frontPanel().state(); }
    sim::SimulatedInstrument& instrument() { return port.instrument(); }
    const std::string& shown(const std::string& control) { return screen.control(control).text; }

    // The lines the instrument received while the clock ran `ms`, with
    // their times; "FETC" polls only when asked.
    std::vector<Line> linesWithin(int ms, bool pollsOnly = false) {
        return linesAfter([] {}, ms, pollsOnly);
    }
    // The same, counted from just before `action`.
    std::vector<Line> linesAfter(const std::function<void()>& action, int ms,
                                 bool pollsOnly = false) {
        instrument().clearReceived();
        action();
        clock.runFor(ms);
        std::vector<Line> lines;
        for (const sim::ReceivedLine& line : instrument().received()) {
            if (pollsOnly && line.text.rfind("FETC", 0) != 0) continue;
            // Ten bits a character at 115200 baud, line feed included.
            const double onTheLineMs = (line.text.size() + 1) * 10 * 1000.0 / 115200;
            lines.push_back(
                {std::chrono::duration<double, std::milli>(line.at).count() - onTheLineMs,
                 line.text});
        }
        return lines;
    }
    static std::vector<std::string> texts(const std::vector<Line>& lines) {
        std::vector<std::string> result;
        for (const Line& line : lines) result.push_back(line.text);
        return result;
    }

    seams::VirtualClock clock;
    sim::SimulatedPort port{clock};
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    NoView view;
    Program program{{clock, port, dialogs, screen, view, {}, {}}};
    // The window's boxes for the link's reports.
    LinkWarnings linkWarnings{program.link(), program.connection(), dialogs};
};

TEST_F(MeasuringTest, ReadingsReachTheScreensAndALateTickIsNotCaughtUp) {
    clock.runFor(2 * kInterval);
    EXPECT_EQ(screen.control("MeasDispFunc1UnitIma").picture, "FuncUnitC_nF.bmp");
    EXPECT_EQ(shown("PrimaryEdit"), program.frontPanel().lastReading().primary);
    EXPECT_THAT(shown("PrimaryEdit"), ::testing::EndsWith("nF"));
    // The instrument's verdict: its limits are all zero.
    EXPECT_EQ(shown("BinMeasMessage1"), "OUT");
    EXPECT_EQ(shown("EnlaPassFailLab"), "OUT");

    // An answer that comes just before the next tick: its range read-back
    // holds the tick up, and the tick after it keeps a full interval.
    instrument().injectFault(sim::Fault::Late(kInterval - 20).on("FETC:IMP?"));
    const std::vector<Line> polls = linesWithin(4 * kInterval, true);
    ASSERT_GE(polls.size(), 3u);
    EXPECT_GT(polls[1].ms - polls[0].ms, kInterval);
    EXPECT_NEAR(polls[2].ms - polls[1].ms, kInterval, 0.01);
}

TEST_F(MeasuringTest, TrigTakesOneReadingForEverySourceButTheInternalOne) {
    struct Case {
        const char* label;
        measure::TriggerSource source;
        const char* sourceCommand;
        std::vector<std::string> triggerLines;
    };
    const Case cases[] = {
        {"MAN",
         measure::TriggerSource::Manual,
         "TRIG:SOUR MAN",
         {"TRIG:SOUR BUS", "TRIG", "TRIG:SOUR MAN"}},
        {"EXT",
         measure::TriggerSource::External,
         "TRIG:SOUR EXT",
         {"TRIG:SOUR BUS", "TRIG", "TRIG:SOUR EXT"}},
        {"BUS", measure::TriggerSource::Bus, "TRIG:SOUR BUS", {"TRIG"}},
    };
    for (const Case& c : cases) {
        // What the trigger setting does: the source set, polling stopped, no reading in view.
        program.link().SendCommand(c.sourceCommand);
        panel().settings.triggerSource = c.source;
        program.lcrTimer().stop();
        program.frontPanel().clearReadings();
        EXPECT_TRUE(linesWithin(1000).empty()) << c.label;

        const std::vector<Line> lines =
            linesAfter([this] { program.frontPanel().pressKey(panel::Key::Trig); }, 3000);
        std::vector<std::string> expected = c.triggerLines;
        expected.insert(expected.end(), {"FETC:IMP?", "FUNC:IMP:RANG?"});
        EXPECT_THAT(texts(lines), ElementsAreArray(expected)) << c.label;
        for (std::size_t i = 1; i < c.triggerLines.size(); ++i) {
            EXPECT_GE(lines[i].ms - lines[i - 1].ms, 100 - 0.01)
                << c.label;  // the line times are rounded
        }
        const std::size_t poll = c.triggerLines.size();
        ASSERT_GT(lines.size(), poll);
        EXPECT_GE(lines[poll].ms - lines[poll - 1].ms, kSettleMs) << c.label;
        EXPECT_FALSE(program.lcrTimer().isActive()) << c.label;
        EXPECT_FALSE(panel().readings.singleTriggerPending) << c.label;
        EXPECT_THAT(shown("PrimaryEdit"), ::testing::EndsWith("nF")) << c.label;
    }
}

TEST_F(MeasuringTest, TrigDoesNothingOnInternalWithTheEntryOpenOrThePanelOff) {
    program.lcrTimer().stop();
    clock.runFor(1000);
    const auto trig = [this] { program.frontPanel().pressKey(panel::Key::Trig); };
    panel().settings.triggerSource = measure::TriggerSource::Internal;
    EXPECT_TRUE(linesAfter(trig, 2000).empty());
    EXPECT_FALSE(panel().readings.singleTriggerPending);

    panel().settings.triggerSource = measure::TriggerSource::Bus;
    // An entry in progress, as the keypad leaves it.
    panel().entry.inProgress = true;
    screen.setVisible(panel::kEntryStrip, true);
    EXPECT_TRUE(linesAfter(trig, 2000).empty());

    program.frontPanel().pressKey(panel::Key::Power);  // off, and the entry with it
    EXPECT_FALSE(screen.control(panel::kEntryStrip).visible);
    EXPECT_TRUE(linesAfter(trig, 2000).empty());
    EXPECT_FALSE(program.lcrTimer().isActive());

    program.frontPanel().pressKey(panel::Key::Power);  // on again, on the internal trigger
    program.panelOperations().setup().SetTrigger(measure::TriggerSource::Bus);  // TRIG works
    EXPECT_THAT(texts(linesAfter(trig, 2000, true)), ElementsAre("FETC:IMP?"));
}

TEST_F(MeasuringTest, SpoiltAnswersKeepTheReadingAndArePolledAgain) {
    struct Case {
        const char* label;
        sim::Fault fault;
    };
    const Case cases[] = {
        {"garbage before the answer", sim::Fault::Garbage()},
        {"upper-case E", sim::Fault::UpperCaseE()},
    };
    for (const Case& c : cases) {
        clock.runFor(2 * kInterval);
        const auto before = screen.all();
        instrument().injectFault(sim::Fault(c.fault).on("FETC:IMP?"));
        // The spoilt answer changes nothing; the very next tick asks again.
        const std::vector<Line> polls = linesWithin(kInterval + 10, true);
        ASSERT_EQ(polls.size(), 1u) << c.label;
        EXPECT_EQ(screen.all(), before) << c.label;
        EXPECT_THAT(texts(linesWithin(kInterval, true)), ElementsAre("FETC:IMP?")) << c.label;
    }
    EXPECT_TRUE(program.link().state().ReceiveBuffer.empty());
    EXPECT_TRUE(dialogs.warnings().empty());
}

TEST_F(MeasuringTest, AGluedPairShowsTheFirstAndPollingGoesOn) {
    clock.runFor(2 * kInterval);
    program.frontPanel().clearReadings();
    instrument().injectFault(sim::Fault::Glued().on("FETC:IMP?"));
    EXPECT_EQ(texts(linesWithin(3 * kInterval, true)).size(), 3u);
    EXPECT_THAT(shown("PrimaryEdit"), ::testing::EndsWith("nF"));
}

TEST_F(MeasuringTest, AnAnswerCutForGoodIsGivenUpAndAskedAgain) {
    clock.runFor(2 * kInterval);
    instrument().injectFault(sim::Fault::CutShort(30).on("FETC:IMP?"));
    const std::vector<Line> polls = linesWithin(2500, true);
    ASSERT_GE(polls.size(), 2u);
    // Nothing while the rest may still come; then the cycle starts afresh.
    const double waited = polls[1].ms - polls[0].ms;
    EXPECT_GT(waited, kSettleMs + 1000);
    EXPECT_LE(waited, kSettleMs + 1000 + kInterval);
    EXPECT_EQ(polls[1].text, "FETC:IMP?");
    EXPECT_TRUE(program.link().state().ReceiveBuffer.empty());
    // One answer lost is no silence: the reading stayed in view.
    EXPECT_THAT(shown("PrimaryEdit"), ::testing::EndsWith("nF"));
    EXPECT_TRUE(dialogs.warnings().empty());
}

TEST_F(MeasuringTest, ASilentInstrumentLeavesNoReadingInView) {
    clock.runFor(2 * kInterval);
    program.lcrTimer().stop();
    clock.runFor(kInterval);
    ASSERT_THAT(shown("MeasDispFunc1ValueSta"), ::testing::Not(::testing::IsEmpty()));
    instrument().injectFault(sim::Fault::NoAnswer().times(sim::kEveryAnswer));
    program.link().setNextPoll(2);  // in the middle of a cycle
    program.link().startPolling();

    // The first poll given up is asked again, from the main reading, with
    // the reading still shown...
    const std::vector<Line> first = linesWithin(kSettleMs + 1000 + 2 * kInterval, true);
    EXPECT_THAT(texts(first), ElementsAre("FETC:MON1?", "FETC:IMP?"));
    EXPECT_THAT(shown("MeasDispFunc1ValueSta"), ::testing::Not(::testing::IsEmpty()));
    // ...the second empties the value fields of the three screens.
    EXPECT_THAT(texts(linesWithin(kSettleMs + 1000, true)), ElementsAre("FETC:IMP?"));
    for (const auto& fields : {panel::kPrimaryValueFields, panel::kSecondaryValueFields}) {
        for (const std::string& field : fields) EXPECT_EQ(shown(field), "") << field;
    }
    EXPECT_EQ(shown("PrimaryEdit"), "");
    EXPECT_EQ(shown("BinMeasMessage1"), "");

    // Until the instrument answers again.
    instrument().clearFaults();
    clock.runFor(kSettleMs + 1000 + 2 * kInterval);
    EXPECT_THAT(shown("MeasDispFunc1ValueSta"), ::testing::Not(::testing::IsEmpty()));
    EXPECT_THAT(shown("PrimaryEdit"), ::testing::EndsWith("nF"));
    EXPECT_TRUE(dialogs.warnings().empty());
}

}  // namespace
}  // namespace kvx::run
