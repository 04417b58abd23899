#pragma once

#include "link/Link.h"

namespace kvx::link {

// Identification of the attached model with its remote options, and the
// POWER key of the virtual panel.
class Instrument {
  public:
    Instrument(Link& link, ModelInfoSink& modelInfo) : link_(link), modelInfo_(modelInfo) {}

    // Asks "*IDN?" up to five times until the answer names a model of the
    // series; then sets ModelName and the remote options and passes the
    // model on. False, reported as identificationFailed, when no model answers.
    bool Identify();

    // POWER on `panel`: switches it off when it is on or the link is down,
    // else on.
    void pressPower(PowerSequence& panel);

  private:
    void switchOff(PowerSequence& panel);
    void switchOn(PowerSequence& panel);

    Link& link_;
    ModelInfoSink& modelInfo_;
};

}  // namespace kvx::link
