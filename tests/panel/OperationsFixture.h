#pragma once

#include "link/Connection.h"
#include "link/Instrument.h"
#include "link/Link.h"
#include "link/Reception.h"
#include "panel/FrontPanelController.h"
#include "panel/PanelOperations.h"
#include "seams/FileTimes.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"
#include "tests/panel/PanelDoubles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace kvx::panel::test {

// The front panel with its real operations (soft keys, settings, entry,
// comparator, bin count, live log) over the real link and the simulated
// instrument, in virtual time at 115200 baud, connected and switched on:
// MEAS DISPLAY with the cursor on its title and the power-on settings sent.
// Nothing polls: the poll timer's ticks go nowhere. A live log writes into
// a folder of its own that goes with the fixture.
class OperationsFixture : public ::testing::Test, protected SimulatedLink {
  protected:
    OperationsFixture() {
        lcrTimer->setInterval(200);
        operations.attach(panel.state(), panel.pages(), panel.cursor(), panel.lastReading());
        connection.ok(2, 4);
        panel.pressKey(Key::Power);
        clearRecords();
    }

    PanelState& state() { return panel.state(); }
    const seams::ControlState& control(const std::string& name) const {
        return screen.control(name);
    }
    void press(Key key) { panel.pressKey(key); }
    void clearRecords() { port.instrument().clearReceived(); }
    // The lines the instrument received since the last clearRecords().
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (const sim::ReceivedLine& line : port.instrument().received()) {
            texts.push_back(line.text);
        }
        return texts;
    }
    // The five soft-key labels View1Ima..View5Ima.
    std::vector<std::string> labels() const {
        std::vector<std::string> names;
        for (int key = 1; key <= 5; ++key) {
            names.push_back(screen.control("View" + std::to_string(key) + "Ima").picture);
        }
        return names;
    }
    bool polling() const { return lcrTimer->isActive(); }

    QTemporaryDir logFolder;
    seams::FixedProgramFile programFile{std::nullopt};
    PanelOperations operations{
        {screen, link, dialogs, *lcrTimer, {logFolder.path().toStdString()}, {clock, programFile}}};
    FrontPanelController panel{link, instrument, screen, *lcrTimer, operations};
    bool routed = [this] { return router.sink = &panel; }();
    link::Connection connection{link, port, instrument, panel, view};
};

}  // namespace kvx::panel::test
