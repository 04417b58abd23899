#pragma once

#include "measure/LastReading.h"
#include "panel/PanelContext.h"
#include "seams/FileTimes.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <string>

class QFile;

namespace kvx::panel {

// Where the live log writes.
struct LiveLogSettings {
    std::string folder;
};

// The live measurement log of MEAS DISPLAY and BIN MEAS: a text file per
// start, a header of the setup on screen, one record per poll cycle and an
// end line. The file is opened, appended and closed for every line, so other
// programs can read it while the log runs. The header's layout and the
// records' columns are those of the screen the log was started on, whatever
// page shows later (ENLARGE DISPLAY records too).
class LiveLog {
  public:
    // The file names and headers take their times from `times`, as the list
    // and sweep files do.
    LiveLog(const PanelContext& context, const measure::LastReading& lastReading,
            LiveLogSettings settings, seams::FileTimes times)
        : context_(context),
          lastReading_(lastReading),
          settings_(std::move(settings)),
          times_(times) {}

    // The LOG soft key started the log (logRunning is set): counter 0, a new file.
    void StartLog();
    // The LOG soft key stopped it (logRunning is clear): the end line.
    void StopLog();
    // A poll cycle completed while the log runs: one record.
    void AppendRecord();
    // The panel goes dark or the program ends: a running log stops with its end line.
    void EndLog();

  private:
    // The screen the log was started on: its field names and its file layout.
    bool onBinMeas() const { return logPage_ == Page::BinMeas; }
    std::string field(const std::string& name) const;
    QDateTime now() const;

    // A new file named after the clock, with lines 1 to 18; false when there is none.
    bool writeHeader();
    std::string headerText(const QString& path, const QDateTime& time) const;
    std::string recordLine() const;
    // The current file opened for appending, after a new header when it has
    // none or it vanished; null when no file could be opened.
    std::unique_ptr<QFile> openForAppend();
    void writeLine(QFile& file, const std::string& line);
    void writeEndLine();

    // A write that failed after its tries is reported once until one succeeds again.
    void writeFailed(const QString& path, const QString& reason);
    // The poll cycles go on while a question or warning is open; they must
    // not open another on top of it.
    bool askOverwrite();
    void colourFields(bool logging);

    PanelContext context_;
    const measure::LastReading& lastReading_;
    LiveLogSettings settings_;
    seams::FileTimes times_;
    Page logPage_ = Page::MeasDisplay;
    bool dialogOpen_ = false;
    bool failureReported_ = false;
};

}  // namespace kvx::panel
