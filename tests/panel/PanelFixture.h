#pragma once

#include "link/Connection.h"
#include "link/Instrument.h"
#include "link/Link.h"
#include "link/Reception.h"
#include "panel/FrontPanelController.h"
#include "panel/PanelActions.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/panel/PanelDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kvx::panel::test {

// The soft-key menus and setting operations as a record of their calls,
// each with the soft key pressed while it ran.
class RecordingActions final : public PanelActions {
  public:
    // The panel whose pressed soft key is noted; set once the panel exists.
    const PanelState* state = nullptr;
    std::vector<std::string> calls;

    void SoftKeyDispatch(int key) override { note("SoftKeyDispatch " + std::to_string(key)); }
    void SetFunction(measure::Function function) override {
        note("SetFunction " + std::to_string(measure::FunctionNumberOf(function)));
    }
    void SetMonitor(MonitorSlot slot, int value) override {
        note(std::string("SetMonitor ") + (slot == MonitorSlot::Mon1 ? "Mon1" : "Mon2") + " " +
             std::to_string(value));
    }
    void SetRange(RangeSetting range, Transmit transmit) override {
        constexpr std::array<const char*, 4> kModes = {"FIXED", "AUTO", "NOM", "HOLD"};
        note(std::string("SetRange ") + kModes[static_cast<std::size_t>(range.mode)] + " " +
             std::to_string(range.number) + " " + Word(transmit));
    }
    void SetSourceResistance(int value, Transmit transmit) override {
        note("SetSourceResistance " + std::to_string(value) + " " + Word(transmit));
    }
    void ShowCompValue(std::int64_t value, int unit, Field field, Highlight look,
                       Transmit transmit) override {
        note("ShowCompValue " + std::to_string(value) + " " + std::to_string(unit) + " " +
             std::to_string(FieldNumber(field)) + " " + Word(look) + " " + Word(transmit));
    }
    void ShowBinCount(int code) override { note("ShowBinCount " + std::to_string(code)); }
    void KeypadKey(int code) override { note("KeypadKey " + std::to_string(code)); }
    void LoadPowerOnSettings() override { note("LoadPowerOnSettings"); }
    void LogCycleComplete() override { note("LogCycleComplete"); }
    void EndLog() override { note("EndLog"); }

    // The soft key that was pressed during each call, 0 for none.
    std::vector<int> pressedKeys;

  private:
    static std::string Word(Transmit transmit) {
        return transmit == Transmit::Send ? "Send" : "No_Send";
    }
    static std::string Word(Highlight look) { return look == Highlight::Now ? "Now" : "Before"; }
    void note(std::string call) {
        calls.push_back(std::move(call));
        pressedKeys.push_back(state->navigation.pressedSoftKey);
    }
};

// The front panel over the real link and the simulated instrument, in
// virtual time at 115200 baud, connected and switched on: MEAS DISPLAY with
// the cursor on its title. Nothing polls: the poll timer's ticks go nowhere.
class PanelFixture : public ::testing::Test, protected SimulatedLink {
  protected:
    PanelFixture() {
        lcrTimer->setInterval(200);
        actions.state = &panel.state();
        connection.ok(2, 4);
        panel.pressKey(Key::Power);
        clearRecords();
    }

    PanelState& state() { return panel.state(); }
    void clearRecords() {
        port.instrument().clearReceived();
        actions.calls.clear();
        actions.pressedKeys.clear();
    }
    // The lines the instrument received since the last clearRecords().
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (const sim::ReceivedLine& line : port.instrument().received()) {
            texts.push_back(line.text);
        }
        return texts;
    }
    // Every "DISP:PAGE …" is asked back with "DISP:PAGE?" no sooner than
    // 400 ms later, and nothing comes between the two.
    void expectPageQueriesLate() const {
        const auto& received = port.instrument().received();
        for (std::size_t i = 0; i < received.size(); ++i) {
            if (received[i].text.rfind("DISP:PAGE ", 0) != 0) continue;
            ASSERT_LT(i + 1, received.size()) << received[i].text;
            EXPECT_EQ(received[i + 1].text, "DISP:PAGE?") << received[i].text;
            EXPECT_GE(received[i + 1].at - received[i].at, std::chrono::milliseconds(400))
                << received[i].text;
        }
    }
    bool polling() const { return lcrTimer->isActive(); }

    RecordingActions actions;
    FrontPanelController panel{link, instrument, screen, *lcrTimer, actions};
    bool routed = [this] { return router.sink = &panel; }();
    link::Connection connection{link, port, instrument, panel, view};
};

}  // namespace kvx::panel::test
