#include "link/Connection.h"

namespace kvx::link {

std::string ConnectionCaption(int portNumber, int baudRate) {
    return kPlainCaption + "   Com Port: " + std::to_string(portNumber) +
           "  / Baud Rate: " + std::to_string(baudRate);
}

Connection::Connection(Link& link, seams::Port& port, Instrument& instrument, PowerSequence& power,
                       ConnectionView& view)
    : link_(link),
      port_(port),
      instrument_(instrument),
      power_(power),
      view_(view),
      lineChanged_(port_.lineChanged.subscribe([this] { onLineChanged(); })) {}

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
    if (port_.isOpen()) {
        link_.events_.portAlreadyOpen.notify();
        view_.setWorkingPanelsEnabled(true);
        return false;
    }
    std::string error;
    if (!port_.open(number, error)) {
        link_.events_.portError.notify(error);
        return false;
    }
    return true;
}

void Connection::ok(int portIndex, int baudIndex) {
    LinkState& state = link_.state_;
    // A port left open by an earlier attempt, or by an instrument that went
    // off line, is released and opened afresh.
    if (!state.LinkConnected) port_.close();
    link_.setBaudCode(baudIndex + 1);
    if (!openPort(portIndex + 1)) {
        showSettings(false);
        return;
    }
    showSettings(false);
    if (!instrument_.Identify()) return;
    state.LinkConnected = true;
    view_.setWorkingPanelsEnabled(true);
    view_.setCaption(ConnectionCaption(port_.number(), port_.baudRate()));
}

void Connection::onLineChanged() {
    LinkState& state = link_.state_;
    if (!port_.isOpen() || !state.LinkConnected) return;
    // Off line before anyone is told: while the window's warning is open the
    // line may change again and the timers fire, and they find nothing to do.
    state.LinkConnected = false;
    state.PowerOn = false;
    link_.stopPolling();
    view_.setMainViewEnabled(false);
    power_.panelSwitchedOff();
    view_.setCaption(kPlainCaption);
    // The port stays open: the list and sweep tabs may still write to it.
    wentOffLine.notify();
}

}  // namespace kvx::link
