#pragma once

#include "link/InstrumentModel.h"
#include "seams/Notifier.h"

#include <string>

namespace kvx::link {

// What happened on the link, for whoever listens. The link shows no box and
// writes no screen control: the window turns these into its warnings and
// labels, a program without a window decides for itself.
struct LinkEvents {
    // A line could not go out because the port is closed, or a run was
    // asked for with no instrument connected.
    seams::Notifier<> offLine;
    // "*IDN?" named a model of the series; its remote options follow.
    seams::Notifier<const InstrumentModel&> modelRecognised;
    // Identification is complete: the model is known and set up.
    seams::Notifier<const InstrumentModel&> identified;
    // No model answered "*IDN?" in five attempts.
    seams::Notifier<> identificationFailed;
    // A setting still read otherwise after its repetitions: the command, its
    // query and the last answer as compared.
    seams::Notifier<const std::string&, const std::string&, const std::string&> confirmationFailed;
    // "Ok" of the "Setting" panel found the port open already.
    seams::Notifier<> portAlreadyOpen;
    // The port could not be opened; the text says why, fit for the user.
    seams::Notifier<const std::string&> portError;
};

}  // namespace kvx::link
