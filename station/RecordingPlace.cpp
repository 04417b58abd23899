/*
 * Gathers the recording settings from the results settings file in the folder `root`: the local
 * results file in that folder, station, operator, program version and, when a usable address can
 * be read, a results server.
 */
#include "station/RecordingPlace.h"

#include "results/ResultsUrl.h"
#include "results/Schema.h"
#include "shell/ProgramSettings.h"

#include <QDir>

namespace kvx::station {

run::RecordingSettings RecordingPlace(const std::string& root,
                                      const std::optional<std::string>& url, QString& serverError) {
    const shell::ResultsSettings settings = shell::ReadResultsSettings(root);
    run::RecordingSettings recording;
    recording.store.localFile =
        QDir(QString::fromStdString(root)).filePath(results::kResultsFileName);
    recording.store.station = QString::fromStdString(settings.station);
    recording.operatorName = QString::fromStdString(settings.operatorName);
    recording.programVersion = QStringLiteral(KVX_VERSION);
    // A given url wins even when empty, which keeps the recording local; only with no url does the
    // settings file's server apply.
    const std::string server = url.value_or(settings.url);
    if (server.empty()) return recording;
    const results::ParsedUrl parsed = results::ParseResultsUrl(QString::fromStdString(server));
    // On a parse error the server stays unset and the recording remains local, with the reason in
    // serverError.
    if (parsed.address) {
        recording.store.server = parsed.address;
    } else {
        serverError = parsed.error;
    }
    return recording;
}

}  // namespace kvx::station
