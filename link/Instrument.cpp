#include "link/Instrument.h"

#include "link/InstrumentModel.h"
#include "link/PanelControls.h"

namespace kvx::link {

bool Instrument::Identify() {
    std::optional<InstrumentModel> model;
    for (int attempt = 0; attempt < 5 && !model; ++attempt) {
        link_.SendCommand("*IDN?");
        link_.clock().sleep(attempt == 0 ? link_.waitMs(300, 100) : link_.waitMs(400, 200));
        model = RecogniseModel(link_.ReadAnswer());
    }
    if (!model) {
        link_.warnOffLine();
        return false;
    }
    LinkState& state = link_.state();
    state.ModelName = std::string(model->name);
    link_.screen().setText(kModelLabel, state.ModelName);

    // The remote options that the answer handling of the program expects.
    link_.SendAndConfirm("SYST:SHAK OFF", "SYST:SHAK?", "OFF");
    link_.SendAndConfirm("SYST:CODE OFF", "SYST:CODE?", "OFF");
    link_.SendAndConfirm("SYST:RES fetch", "SYST:RES?", "FETCH");

    link_.host().setEndFrequencies(std::string(model->topKHz));
    link_.host().setFrequencyRangeCaption(FrequencyRangeCaption(*model));
    return true;
}

void Instrument::pressPower() {
    const LinkState& state = link_.state();
    if (state.PowerOn || !state.LinkConnected) {
        switchOff();
    } else {
        switchOn();
    }
}

void Instrument::switchOff() {
    seams::ScreenModel& screen = link_.screen();
    link_.state().PowerOn = false;
    screen.setVisible(kLockIndicator, false);
    ShowOnlyScreen(screen, "");
    link_.host().setPage(0);
    link_.lcrTimer().stop();
    // The instrument goes back to its own measuring screen with its keys free.
    link_.SendAndConfirm("DISP:PAGE MEAS", "DISP:PAGE?", "MEAS");
    link_.SendCommand("SYST:KEYLOCK OFF");
    ShowPowerState(screen, false);
}

void Instrument::switchOn() {
    seams::ScreenModel& screen = link_.screen();
    link_.state().PowerOn = true;
    link_.SendAndConfirm("DISP:PAGE MEAS", "DISP:PAGE?", "MEAS");
    screen.setVisible(kLockIndicator, true);
    ShowOnlyScreen(screen, kScreenPanels[0]);
    link_.host().loadPowerOnSettings();
    link_.host().setPage(1);
    ShowPowerState(screen, true);
    link_.host().switchPage("Send");
}

}  // namespace kvx::link
