#include "link/Connection.h"

#include "link/LinkRules.h"
#include "link/PanelControls.h"

namespace kvx {

std::string ConnectionCaption(int portNumber, int baudRate) {
    return "KVX-4000 Series   " + std::string("Com Port: ") + std::to_string(portNumber) +
           "  / Baud Rate: " + std::to_string(baudRate);
}

Connection::Connection(Link& link, Instrument& instrument, ConnectionView& view)
    : link_(link),
      instrument_(instrument),
      view_(view),
      lineChanged_(link_.port().lineChanged.subscribe([this] { onLineChanged(); })) {}

void Connection::showSettings(bool visible) {
    settingsOpen_ = visible;
    view_.setSettingsPanelVisible(visible);
}

void Connection::openSettings() {
    showSettings(true);
    view_.setWorkingPanelsEnabled(false);
}

void Connection::cancel() {
    showSettings(false);
    if (link_.state().LinkConnected) view_.setWorkingPanelsEnabled(true);
}

bool Connection::openPort(int number) {
    Port& port = link_.port();
    if (port.isOpen()) {
        link_.dialogs().warning("Com port have been opened!");
        view_.setWorkingPanelsEnabled(true);
        return false;
    }
    std::string error;
    if (!port.open(number, error)) {
        link_.dialogs().warning(error);
        return false;
    }
    return true;
}

void Connection::ok(int portIndex, int baudIndex) {
    LinkState& state = link_.state();
    // A port left open by an earlier attempt, or by an instrument that went
    // off line, is released and opened afresh.
    if (!state.LinkConnected) link_.port().close();
    link_.setBaudCode(baudIndex + 1);
    if (!openPort(portIndex + 1)) {
        showSettings(false);
        return;
    }
    showSettings(false);
    if (!instrument_.Identify()) return;
    state.LinkConnected = true;
    view_.setWorkingPanelsEnabled(true);
    view_.setCaption(ConnectionCaption(link_.port().number(), link_.port().baudRate()));
}

void Connection::onLineChanged() {
    LinkState& state = link_.state();
    if (!link_.port().isOpen() || !state.LinkConnected) return;
    link_.dialogs().warning(OffLineWarning(state.ModelName));
    state.LinkConnected = false;
    state.PowerOn = false;
    ScreenModel& screen = link_.screen();
    screen.setVisible(kLockIndicator, false);
    link_.lcrTimer().stop();
    view_.setMainViewEnabled(false);
    ShowOnlyScreen(screen, "");
    link_.host().setPage(0);
    ShowPowerState(screen, false);
    view_.setCaption(kPlainCaption);
    // The port stays open: the list and sweep tabs may still write to it.
}

}  // namespace kvx
