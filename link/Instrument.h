#pragma once

#include "link/Link.h"

namespace kvx::link {

// Identification of the attached model with its remote options, and the
// POWER key of the virtual panel.
class Instrument {
  public:
    explicit Instrument(Link& link) : link_(link) {}

    // Asks "*IDN?" up to five times until the answer names a model of the
    // series; then sets ModelName, the remote options and the model's
    // frequency texts. False, after the off-line warning, when no model answers.
    bool Identify();

    // Switches the panel off when it is on or the link is down, else on.
    void pressPower();

  private:
    void switchOff();
    void switchOn();

    Link& link_;
};

}  // namespace kvx::link
