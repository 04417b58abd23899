/*
 * Identifies the attached model over the link and switches the virtual panel. Identify repeats
 * "*IDN?" with growing waits, stores the model name and the trimmed answer in the link state, sets
 * the remote options, and only then informs modelInfo and the listeners. pressPower picks
 * switchOff or switchOn from PowerOn and LinkConnected; both keep PowerOn and the panel in step
 * and send the measuring page.
 */
#include "link/Instrument.h"

#include "link/Commands.h"
#include "link/InstrumentModel.h"

namespace kvx::link {

bool Instrument::Identify() {
    std::optional<InstrumentModel> model;
    std::string answer;
    for (int attempt = 0; attempt < 5 && !model; ++attempt) {
        link_.SendCommand("*IDN?");
        // The first try waits 300 ms at 1200 baud (100 ms otherwise); each retry waits 400 ms (200
        // ms).
        link_.sleep(attempt == 0 ? link_.waitMs(300, 100) : link_.waitMs(400, 200));
        answer = link_.ReadAnswer();
        model = RecogniseModel(answer);
    }
    if (!model) {
        link_.events_.identificationFailed.notify();
        return false;
    }
    // The name form is stored, "KVX-4100" even when the answer reported "KVX4100".
    link_.state_.ModelName = std::string(model->name);
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
    link_.state_.IdnAnswer = answer;
    link_.events_.modelRecognised.notify(*model);

    // The remote options that the answer handling of the program expects.
    link_.SendAndConfirm(commands::Handshake(false), "OFF");
    link_.SendAndConfirm(commands::ErrorCodes(false), "OFF");
    link_.SendAndConfirm(commands::ResultMode("fetch"), "FETCH");

    modelInfo_.modelIdentified(*model);
    link_.events_.identified.notify(*model);
    return true;
}

void Instrument::pressPower(PowerSequence& panel) {
    const LinkState& state = link_.state();
    if (state.PowerOn || !state.LinkConnected) {
        switchOff(panel);
    } else {
        switchOn(panel);
    }
}

void Instrument::switchOff(PowerSequence& panel) {
    link_.state_.PowerOn = false;
    panel.panelSwitchedOff();
    // Polling stops before the closing lines so that no poll is interleaved with them; the key
    // unlock is sent without confirmation.
    link_.stopPolling();
    // The instrument goes back to its own measuring screen with its keys free.
    link_.SendAndConfirm(commands::Page("MEAS"), "MEAS");
    link_.SendCommand(commands::KeyLock(false).command);
}

void Instrument::switchOn(PowerSequence& panel) {
    link_.state_.PowerOn = true;
    link_.SendAndConfirm(commands::Page("MEAS"), "MEAS");
    panel.panelSwitchedOn();
}

}  // namespace kvx::link
