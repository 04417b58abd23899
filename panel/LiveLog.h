#pragma once

#include "measure/LastReading.h"
#include "panel/PanelContext.h"

#include <QDateTime>

#include <functional>
#include <string>

namespace kvx::panel {

// Where the live log writes and what it stamps its files with.
struct LiveLogSettings {
    std::string folder;              // the live-log folder
    std::function<QDateTime()> now;  // local date and time
    std::string executablePath;      // whose modification time the header shows
};

// The live measurement log of MEAS DISPLAY and BIN MEAS: a text file per
// start, a header of the setup on screen, one record per poll cycle and an
// end line. The file is opened, appended and closed for every line, so other
// programs can read it while the log runs.
class LiveLog {
  public:
    LiveLog(const PanelContext& context, const measure::LastReading& lastReading,
            LiveLogSettings settings)
        : context_(context), lastReading_(lastReading), settings_(std::move(settings)) {}

    // The LOG soft key started the log (logRunning is set): counter 0, a new file.
    void StartLog();
    // The LOG soft key stopped it (logRunning is clear): the end line.
    void StopLog();
    // A poll cycle completed while the log runs: one record.
    void AppendRecord();
    // The panel goes dark or the program ends: a running log stops with its end line.
    void EndLog();

  private:
    PanelContext context_;
    const measure::LastReading& lastReading_;
    LiveLogSettings settings_;
};

}  // namespace kvx::panel
