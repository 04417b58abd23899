// The link against the simulated instrument, in virtual time.
#include "link/Connection.h"
#include "link/Reception.h"
#include "sim/SimulatedPort.h"
#include "tests/link/LinkFixture.h"

#include <gmock/gmock.h>

namespace kvx::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::SizeIs;

// Records what the connection enables and which caption it shows, so the test can check the
// window's state.
struct PanelsView final : link::ConnectionView {
    bool workingPanelsEnabled = false;
    bool mainViewEnabled = false;
    std::string caption;
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool enabled) override {
        // Enabling the working panels enables the main view too.
        workingPanelsEnabled = mainViewEnabled = enabled;
    }
    void setMainViewEnabled(bool enabled) override { mainViewEnabled = enabled; }
    void setCaption(const std::string& text) override { caption = text; }
};

TEST(SimulatedInstrument, ConnectPowerOnPollUnplugAndReconnect) {
    seams::VirtualClock clock;
    sim::SimulatedPort port(
        clock, std::make_unique<sim::SimulatedInstrument>(*sim::FindSimulatedModel("KVX-4200")));
    // Fires every 200 ms of virtual time to drive the measuring poll.
    auto lcrTimer = clock.createTimer();
    lcrTimer->setInterval(200);
    RecordingOwner owner;
    SingleOwnerRouter router(owner);
    link::Link link(port, clock, *lcrTimer, router);
    RecordedReports recorded(link.events());
    link::Reception reception(link, port, router);
    RecordingModelInfo modelInfo;
    link::Instrument instrument(link, modelInfo);
    // Switched on, the panel measures.
    struct MeasuringPanel final : link::PowerSequence {
        link::Link& link;
        explicit MeasuringPanel(link::Link& measuringLink) : link(measuringLink) {}
        // Switching the panel on starts the link's polling, so measuring begins once the simulated
        // power comes on.
        void panelSwitchedOn() override { link.startPolling(); }
        void panelSwitchedOff() override {}
    } panel(link);
    PanelsView view;
    link::Connection connection(link, port, instrument, panel, view);
    int wentOffLine = 0;
    const seams::Subscription countOffLine =
        connection.wentOffLine.subscribe([&] { ++wentOffLine; });
    // The poll of the measuring page: one "FETC:IMP?" whenever the last is answered.
    lcrTimer->onTimeout = [&] {
        // A tick is skipped while the last query is unanswered, so at most one FETC:IMP? is
        // outstanding.
        if (!link.state().LinkIdle) return;
        // Marks the link busy before sending, as a measuring poll does, so Reception can set it
        // idle once the answer is handled.
        link::LinkStateAccess::of(link).LinkIdle = false;
        link.SendCommand("FETC:IMP?");
    };

    connection.openSettings();
    connection.ok(2, 4);
    ASSERT_TRUE(link.state().LinkConnected) << ::testing::PrintToString(recorded.reports);
    EXPECT_EQ(link.state().ModelName, "KVX-4200");
    EXPECT_EQ(modelInfo.topKHz, "200");
    // The caption reflects the port and baud rate that the connection used.
    EXPECT_EQ(view.caption, "KVX-4000 Series   Com Port: 3  / Baud Rate: 115200");
    const sim::InstrumentSettings& settings = port.instrument().settings();
    EXPECT_FALSE(settings.handshake);
    EXPECT_FALSE(settings.errorCodes);
    EXPECT_EQ(settings.resultMode, "FETCH");

    instrument.pressPower(panel);
    EXPECT_EQ(settings.page, "MEAS");
    clock.runFor(2000);
    // 2000 ms of ticks every 200 ms must yield at least three readings, each 52 characters long.
    EXPECT_THAT(owner.parsed, SizeIs(::testing::Ge(3u)));
    EXPECT_THAT(owner.parsed, Each(SizeIs(52u)));

    port.unplug();
    clock.runFor(2000);
    // Unplugging goes off-line exactly once, disconnects the link, stops the poll timer and
    // disables the main view.
    EXPECT_EQ(wentOffLine, 1);
    EXPECT_FALSE(link.state().LinkConnected);
    EXPECT_FALSE(lcrTimer->isActive());
    EXPECT_FALSE(view.mainViewEnabled);

    port.plugIn();
    clock.runFor(10);
    connection.openSettings();
    // Reconnecting after plugging back in re-enables the view without another off-line event.
    connection.ok(2, 4);
    EXPECT_TRUE(link.state().LinkConnected);
    EXPECT_TRUE(view.mainViewEnabled);
    EXPECT_EQ(wentOffLine, 1);
    // Recognition and identification are reported once per connection, hence twice.
    EXPECT_THAT(recorded.reports, ElementsAre("modelRecognised KVX-4200", "identified KVX-4200",
                                              "modelRecognised KVX-4200", "identified KVX-4200"));
}

}  // namespace
}  // namespace kvx::test
