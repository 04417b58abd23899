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

struct PanelsView final : link::ConnectionView {
    bool workingPanelsEnabled = false;
    bool mainViewEnabled = false;
    std::string caption;
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool enabled) override {
        workingPanelsEnabled = mainViewEnabled = enabled;
    }
    void setMainViewEnabled(bool enabled) override { mainViewEnabled = enabled; }
    void setCaption(const std::string& text) override { caption = text; }
};

TEST(SimulatedInstrument, ConnectPowerOnPollUnplugAndReconnect) {
    seams::VirtualClock clock;
    sim::SimulatedPort port(
        clock, std::make_unique<sim::SimulatedInstrument>(*sim::FindSimulatedModel("KVX-4200")));
    auto lcrTimer = clock.createTimer();
    lcrTimer->setInterval(200);
    seams::ScriptedDialogs dialogs;
    seams::ScreenModel screen;
    FakeLinkHost host;
    link::Link link(port, clock, *lcrTimer, dialogs, screen, host);
    host.startPolling = [&] {
        lcrTimer->start();
        link.state().LinkIdle = true;
    };
    RecordingRouter router;
    link::Reception reception(link, router);
    link::Instrument instrument(link);
    PanelsView view;
    link::Connection connection(link, instrument, view);
    // The poll of the measuring page: one "FETC:IMP?" whenever the last is answered.
    lcrTimer->onTimeout = [&] {
        if (!link.state().LinkIdle) return;
        link.state().LinkIdle = false;
        link.SendCommand("FETC:IMP?");
    };

    connection.openSettings();
    connection.ok(2, 4);
    ASSERT_TRUE(link.state().LinkConnected) << ::testing::PrintToString(dialogs.warnings());
    EXPECT_EQ(link.state().ModelName, "KVX-4200");
    EXPECT_EQ(host.endFrequencies, "200");
    EXPECT_EQ(view.caption, "KVX-4000 Series   Com Port: 3  / Baud Rate: 115200");
    const sim::InstrumentSettings& settings = port.instrument().settings();
    EXPECT_FALSE(settings.handshake);
    EXPECT_FALSE(settings.errorCodes);
    EXPECT_EQ(settings.resultMode, "FETCH");

    instrument.pressPower();
    EXPECT_EQ(settings.page, "MEAS");
    clock.runFor(2000);
    EXPECT_THAT(router.parsed, SizeIs(::testing::Ge(3u)));
    EXPECT_THAT(router.parsed, Each(SizeIs(52u)));

    port.unplug();
    clock.runFor(2000);
    EXPECT_THAT(dialogs.warnings(), ElementsAre("''KVX-4200'' ComPort Off_Line !"));
    EXPECT_FALSE(link.state().LinkConnected);
    EXPECT_FALSE(lcrTimer->isActive());
    EXPECT_FALSE(view.mainViewEnabled);

    port.plugIn();
    clock.runFor(10);
    connection.openSettings();
    connection.ok(2, 4);
    EXPECT_TRUE(link.state().LinkConnected);
    EXPECT_TRUE(view.mainViewEnabled);
    EXPECT_EQ(dialogs.warnings().size(), 1u);
}

}  // namespace
}  // namespace kvx::test
