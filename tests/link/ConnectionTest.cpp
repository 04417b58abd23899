/*
 * Drives link::Connection through the settings dialog as a user would: openSettings, then ok with
 * a port and baud index or cancel, and later notifications that the port's line changed. A
 * RecordingView keeps whatever the connection last told the window, and a Link over a scripted
 * port answers identification. The tests check which panels are enabled, the caption, the baud
 * rate, link state and the reports raised along the way. openSettings is called before each ok or
 * cancel, as the dialog would.
 */
#include "link/Connection.h"
#include "tests/link/LinkFixture.h"

#include <gmock/gmock.h>

namespace kvx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each setter stores its latest argument. setWorkingPanelsEnabled also sets mainViewEnabled, so a
// later setMainViewEnabled(false) can leave the main view off while the working panels stay on.
struct RecordingView final : link::ConnectionView {
    bool settingsVisible = false;
    bool workingPanelsEnabled = false;
    bool mainViewEnabled = false;
    std::string caption = link::kPlainCaption;

    void setSettingsPanelVisible(bool visible) override { settingsVisible = visible; }
    void setWorkingPanelsEnabled(bool enabled) override {
        workingPanelsEnabled = enabled;
        mainViewEnabled = enabled;
    }
    void setMainViewEnabled(bool enabled) override { mainViewEnabled = enabled; }
    void setCaption(const std::string& text) override { caption = text; }
};

class ConnectionTest : public LinkTest {
  protected:
    // Closes the port the base fixture opened and zeroes openCount so each test counts only the
    // opens made by Connection. The fixture also scripts the identification answer and the three
    // remote option read-backs.
    ConnectionTest() {
        port.close();
        port.openCount = 0;
        port.reply("*IDN?", "KVX4100,V1.02\n");
        port.reply("SYST:SHAK?", "OFF\n");
        port.reply("SYST:CODE?", "OFF\n");
        port.reply("SYST:RES?", "FETCH\n");
    }

    // With the defaults, port index 2 shows as "Com Port: 3" and baud index 1 gives 9600 baud with
    // BaudCode 2, as the first test checks.
    void connect(int portIndex = 2, int baudIndex = 1) {
        connection.openSettings();
        connection.ok(portIndex, baudIndex);
    }

    RecordingModelInfo modelInfo;
    RecordingPanel panel;
    link::Instrument instrument{link, modelInfo};
    RecordingView view;
    link::Connection connection{link, port, instrument, panel, view};
    int wentOffLine = 0;
    // Kept as a member so the off-line count lasts as long as the fixture.
    seams::Subscription countOffLine = connection.wentOffLine.subscribe([this] { ++wentOffLine; });
};

// The spacing is compared exactly: three blanks after the series name, and two blanks before the
// slash.
TEST(ConnectionCaption, JoinsItsPiecesExactly) {
    EXPECT_EQ(link::ConnectionCaption(3, 9600), "KVX-4000 Series   Com Port: 3  / Baud Rate: 9600");
}

TEST_F(ConnectionTest, OkOpensIdentifiesAndShowsTheConnection) {
    connection.openSettings();
    EXPECT_TRUE(view.settingsVisible);
    EXPECT_TRUE(connection.settingsOpen());
    EXPECT_FALSE(view.workingPanelsEnabled);

    connection.ok(2, 1);
    EXPECT_FALSE(view.settingsVisible);
    EXPECT_TRUE(link.state().LinkConnected);
    EXPECT_TRUE(view.workingPanelsEnabled);
    EXPECT_EQ(view.caption, "KVX-4000 Series   Com Port: 3  / Baud Rate: 9600");
    EXPECT_EQ(port.baudRate(), 9600);
    EXPECT_EQ(link.state().BaudCode, 2);
    EXPECT_EQ(port.lines().front(), "*IDN?");
    // The answer that named the model is kept with it, for the records of runs.
    EXPECT_EQ(link.state().IdnAnswer, "KVX4100,V1.02");
}

// Baud index 4 sets 115200 on the open port without opening it again or sending anything. The
// caption still shows the 9600 it was built with, and the only new report is portAlreadyOpen after
// the two from the first connect.
TEST_F(ConnectionTest, OkWhileConnectedOnlyAppliesTheBaudRate) {
    connect();
    port.clearWritten();
    connection.openSettings();
    connection.ok(2, 4);
    EXPECT_THAT(reports(),
                ElementsAre("modelRecognised KVX-4100", "identified KVX-4100", "portAlreadyOpen"));
    EXPECT_THAT(port.lines(), IsEmpty());  // not identified again
    EXPECT_EQ(port.baudRate(), 115200);
    EXPECT_EQ(port.openCount, 1);
    EXPECT_TRUE(view.workingPanelsEnabled);
    EXPECT_FALSE(view.settingsVisible);
    EXPECT_EQ(view.caption, "KVX-4000 Series   Com Port: 3  / Baud Rate: 9600");
}

// The port's own error text reaches portError unchanged, and the dialog closes without enabling
// anything.
TEST_F(ConnectionTest, OpenFailureShowsTheSystemsWordsAndStaysDisconnected) {
    port.failOpenWith = "/dev/ttyUSB0: Permission denied";
    connect();
    EXPECT_THAT(reports(), ElementsAre("portError /dev/ttyUSB0: Permission denied"));
    EXPECT_FALSE(view.settingsVisible);
    EXPECT_FALSE(view.workingPanelsEnabled);
    EXPECT_FALSE(link.state().LinkConnected);
}

// An empty answer to "*IDN?" counts as a failed identification, yet the port stays open.
TEST_F(ConnectionTest, SilentInstrumentLeavesThePortOpenButUnconnected) {
    port.reply("*IDN?", "");
    connect();
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(link.state().LinkConnected);
    EXPECT_FALSE(view.workingPanelsEnabled);
    EXPECT_EQ(view.caption, link::kPlainCaption);

    // The next Ok releases the port and opens it afresh.
    port.reply("*IDN?", "KVX4100,V1.02\n");
    connect();
    EXPECT_EQ(port.openCount, 2);
    EXPECT_TRUE(link.state().LinkConnected);
}

TEST_F(ConnectionTest, CancelEnablesThePanelsOnlyWhenConnected) {
    connection.openSettings();
    connection.cancel();
    EXPECT_FALSE(view.settingsVisible);
    EXPECT_FALSE(view.workingPanelsEnabled);

    connect();
    connection.openSettings();
    connection.cancel();
    EXPECT_TRUE(view.workingPanelsEnabled);
}

// Power is switched on and polling started first, so the off-line path has a running timer and a
// powered panel to undo.
TEST_F(ConnectionTest, LineChangeWhileConnectedSwitchesThePanelOffOnce) {
    connect();
    port.reply("DISP:PAGE?", "MEAS\n");
    instrument.pressPower(panel);
    link.startPolling();

    // Both notifications arrive while the port is still open, but only the first one counts,
    // because the link is already off line when the second arrives.
    port.lineChanged.notify();
    port.lineChanged.notify();  // the line keeps changing: already off line
    EXPECT_EQ(wentOffLine, 1);
    EXPECT_FALSE(link.state().LinkConnected);
    EXPECT_FALSE(link.state().PowerOn);
    EXPECT_FALSE(lcrTimer->isActive());
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(view.mainViewEnabled);
    EXPECT_TRUE(view.workingPanelsEnabled);  // the list and sweep tabs stay usable
    EXPECT_EQ(view.caption, "KVX-4000 Series");
    EXPECT_THAT(panel.calls, ElementsAre("on", "off"));

    connect();  // reconnecting through "Setting"
    EXPECT_TRUE(link.state().LinkConnected);
    EXPECT_EQ(port.openCount, 2);
}

// A line change before any connection and after a failed identification both raise nothing, so
// identificationFailed is the only report.
TEST_F(ConnectionTest, LineChangeWhileDisconnectedShowsNothing) {
    port.lineChanged.notify();
    port.reply("*IDN?", "");
    connect();
    port.lineChanged.notify();
    EXPECT_THAT(reports(), ElementsAre("identificationFailed"));
    EXPECT_EQ(wentOffLine, 0);
}

}  // namespace
}  // namespace kvx::test
