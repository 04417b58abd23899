#pragma once

#include "link/Instrument.h"
#include "link/Link.h"
#include "seams/Notifier.h"

#include <string>

namespace kvx::link {

// The widgets the connection switches: the "Setting" panel, the four
// working panels (Main View, List Meas, List Setup, Sweep Graph) and the
// window caption.
class ConnectionView {
  public:
    virtual ~ConnectionView() = default;
    virtual void setSettingsPanelVisible(bool visible) = 0;
    virtual void setWorkingPanelsEnabled(bool enabled) = 0;
    // The Main View panel alone; the other three keep their state.
    virtual void setMainViewEnabled(bool enabled) = 0;
    virtual void setCaption(const std::string& caption) = 0;
};

// Window caption while no instrument is connected.
inline const std::string kPlainCaption = "KVX-4000 Series";
// "KVX-4000 Series   Com Port: 3  / Baud Rate: 9600".
std::string ConnectionCaption(int portNumber, int baudRate);

// Opening the port from the "Setting" panel, identification, and the
// reaction to an instrument that drops off the line. Subscribes to the
// port's line changes for as long as it lives.
class Connection {
  public:
    Connection(Link& link, seams::Port& port, Instrument& instrument, PowerSequence& power,
               ConnectionView& view);

    // Menu item "Setting".
    void openSettings();
    // "Ok" (or Enter in the port list) with the item indexes of the port
    // list (0 for "1") and of the baud rate group (0 for "1200").
    void ok(int portIndex, int baudIndex);
    // "Cancel".
    void cancel();
    bool settingsOpen() const { return settingsOpen_; }

    // DSR changed or the device went away.
    void onLineChanged();
    // The instrument dropped off the line: LinkConnected and PowerOn are
    // cleared, polling has stopped and the panel is off. A run ends here, and
    // the window shows its off-line warning.
    seams::Notifier<> wentOffLine;

  private:
    bool openPort(int number);
    void showSettings(bool visible);

    Link& link_;
    seams::Port& port_;
    Instrument& instrument_;
    PowerSequence& power_;
    ConnectionView& view_;
    bool settingsOpen_ = false;
    seams::Subscription lineChanged_;
};

}  // namespace kvx::link
