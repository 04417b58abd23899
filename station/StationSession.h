#pragma once

#include "panel/Keys.h"
#include "panel/PanelState.h"
#include "run/Program.h"
#include "run/RunRecording.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/Port.h"
#include "seams/ScreenModel.h"
#include "station/StationOptions.h"

#include <QJsonObject>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kvx::station {

// Exit codes of the station commands.
enum ExitCode : int {
    kAllPassed = 0,
    kStepFailed = 1,
    kInstrumentLost = 2,
    kListUnreadable = 3,
    kBadArguments = 4,
    kInterrupted = 130,
};

// What the command around the station gives it: standard output (JSON
// asked for with "-"), standard error (step lines, progress, summary,
// reasons), the serials read part after part, and its event loop.
struct StationHost {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    // Standard error is a terminal: a progress bar instead of step lines.
    bool errIsTerminal = false;
    // Asked between waits: Ctrl-C or SIGTERM arrived.
    std::function<bool()> interrupted;
    // Lets the program's timers and port notifications run for `ms`
    // milliseconds: the run goes on by them.
    std::function<void(int ms)> runEventsFor;
    // Where every run is recorded, as the window records its runs; none
    // records nothing.
    std::optional<run::RecordingSettings> recording;
};

// The prefix of the program's own lines on standard error.
inline constexpr const char* kProgramPrefix = "kvx4000: ";

// Nobody answers a box here: a warning is said on standard error, a
// question is declined and no file is chosen.
class StationDialogs final : public seams::Dialogs {
  public:
    explicit StationDialogs(std::ostream& err) : err_(err) {}

    void warning(const std::string& text) override { say(text); }
    void message(const std::string&, const std::string& text) override { say(text); }
    bool askOkCancel(const std::string& text, const std::string&) override;
    bool askYesNo(const std::string& text, const std::string&) override;
    std::optional<std::filesystem::path> openFile(const std::string&, const std::string&,
                                                  const std::string&) override;
    std::optional<std::filesystem::path> saveFile(const std::string&, const std::string&,
                                                  const std::string&, const std::string&,
                                                  const std::string&) override;
    std::optional<std::string> inputText(const std::string&, const std::string&,
                                         const std::string&) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override;

    // How many warnings and messages were said so far.
    int said() const { return said_; }

  private:
    void say(const std::string& text);

    std::ostream& err_;
    int said_ = 0;
};

// The program of a station run with no window: built on the injected clock
// and port, recording where the host says, and what it learns of the
// instrument on the way (why it could not be reached, whether it went off
// line). Shared by `kvx4000 run` and `kvx4000 sweep`.
class StationProgram {
  public:
    StationProgram(seams::Clock& clock, seams::Port& port, StationHost& host,
                   const StationIdentity& identity, int comNumber);
    StationProgram(const StationProgram&) = delete;
    StationProgram& operator=(const StationProgram&) = delete;

    run::Program& program() { return program_; }
    StationDialogs& dialogs() { return dialogs_; }
    StationHost& host() { return host_; }

    // Identification on the device's port at `baud`.
    bool identify(int baud);
    // POWER, then the soft key that opens the tab's page with its settings.
    bool switchOn(panel::Key softKey, session::Page page);
    void press(panel::Key key);

    // Starts a run and lets it go on until `running` says it is over;
    // Ctrl-C or SIGTERM calls `terminate` once. True when it was terminated.
    bool runWhile(const std::function<void()>& start, const std::function<void()>& terminate,
                  const std::function<bool()>& running);

    bool offLine() const { return offLine_; }
    // Why the instrument could not be reached or was lost.
    const std::string& reason() const { return reason_; }
    // Says why the instrument could not be reached and ends; exit 2.
    int lost();
    // The quit lines, and the store holding everything recorded.
    void finish();

    // The record's UUID where the run is recorded, so both name the same run.
    std::string runUuid();

    // A step line, or a progress bar of `done` out of `total` on a terminal.
    void report(const std::string& line, int done, int total);
    // Ends the progress bar's line on a terminal.
    void endReport();

  private:
    StationHost& host_;
    StationDialogs dialogs_;
    seams::ScreenModel screen_;
    struct NoWindow final : link::ConnectionView {
        void setSettingsPanelVisible(bool) override {}
        void setWorkingPanelsEnabled(bool) override {}
        void setMainViewEnabled(bool) override {}
        void setCaption(const std::string&) override {}
    } noWindow_;
    run::Program program_;
    int comNumber_;
    std::vector<seams::Subscription> subscriptions_;
    std::string reason_;
    bool offLine_ = false;
};

// A reading for the JSON record: {"text": as the grid shows it, "value": in
// SI units or null}.
QJsonObject ReadingJson(const std::string& text);
// The number of a shown reading in SI units; none when it holds no number.
std::optional<double> SiValueOf(const std::string& shown);
// Now by the clock the runs are recorded with, in ISO 8601 UTC.
std::string UtcNow(const run::RunRecording& recording);
// One compact JSON object and a line end, to standard output for "-" or
// appended to the file `path` (opened by the first record); false when the
// file cannot be written.
bool WriteJsonLine(const QJsonObject& object, const std::string& path, std::ostream& out,
                   std::ofstream& file);

}  // namespace kvx::station
