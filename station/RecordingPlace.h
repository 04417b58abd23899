#pragma once

#include "run/RunRecording.h"

#include <QString>
#include <optional>
#include <string>

namespace kvx::station {

// Where the program records its runs, window or station alike: Results.sqlite
// in the program's folder `root`, the station and operator of its settings
// file, and the server `url` names (the settings file's when none is given).
// A server that cannot be used leaves the recording local and says why in
// `serverError`.
run::RecordingSettings RecordingPlace(const std::string& root,
                                      const std::optional<std::string>& url, QString& serverError);

}  // namespace kvx::station
