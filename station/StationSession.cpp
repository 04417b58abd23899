/*
 * Provides the windowless pieces shared by the run and sweep commands. StationDialogs answers
 * every box without a choice and writes warnings and messages to standard error. StationProgram
 * builds a run::Program on the injected clock and port, with those dialogs and a view that does
 * nothing. Its constructor subscribes to link and connection events that fill reason_ and
 * offLine_; identify, switchOn, lost and the callers read these afterwards. Callers use identify,
 * then switchOn, then runWhile, then finish, or lost on failure. The free helpers turn readings,
 * times and JSON records into text.
 */
#include "station/StationSession.h"

#include "link/Connection.h"
#include "link/LinkRules.h"
#include "results/RunRecord.h"

#include <QJsonDocument>
#include <QUuid>
#include <algorithm>
#include <ostream>

namespace kvx::station {

namespace {

// How long the run goes on between two looks for Ctrl-C.
constexpr int kEventSliceMs = 50;
// The number of cells in the terminal progress bar.
constexpr int kProgressWidth = 30;

}  // namespace

// The question is written to standard error and then declined; askYesNo does the same.
bool StationDialogs::askOkCancel(const std::string& text, const std::string&) {
    say(text);
    return false;
}

bool StationDialogs::askYesNo(const std::string& text, const std::string&) {
    say(text);
    return false;
}

// No path is ever chosen. saveFile, inputText and chooseColour likewise give nothing.
std::optional<std::filesystem::path> StationDialogs::openFile(const std::string&,
                                                              const std::string&,
                                                              const std::string&) {
    return std::nullopt;
}

std::optional<std::filesystem::path> StationDialogs::saveFile(const std::string&,
                                                              const std::string&,
                                                              const std::string&,
                                                              const std::string&,
                                                              const std::string&) {
    return std::nullopt;
}

std::optional<std::string> StationDialogs::inputText(const std::string&, const std::string&,
                                                     const std::string&) {
    return std::nullopt;
}

std::optional<std::uint32_t> StationDialogs::chooseColour(std::uint32_t) { return std::nullopt; }

// said_ lets a caller compare counts before and after an action, to tell whether a refusal was
// explained.
void StationDialogs::say(const std::string& text) {
    ++said_;
    err_ << kProgramPrefix << text << '\n';
}

// dialogs_, screen_ and noWindow_ are declared before program_, so they exist when program_ is
// built with references to them. The member order in the class must keep this.
StationProgram::StationProgram(seams::Clock& clock, seams::Port& port, StationHost& host,
                               const StationIdentity& identity, int comNumber)
    : host_(host),
      dialogs_(host.err),
      program_({clock, port, dialogs_, screen_, noWindow_, {}, {}}),
      comNumber_(comNumber) {
    link::LinkEvents& events = program_.link().events();
    subscriptions_.push_back(
        events.portError.subscribe([this](const std::string& text) { reason_ = text; }));
    subscriptions_.push_back(events.identificationFailed.subscribe([this] {
        reason_ = "no instrument of the series answered on COM " + std::to_string(comNumber_);
    }));
    // Going off line fills reason_ only when it is empty, so an earlier port error stays the
    // reason shown.
    subscriptions_.push_back(program_.connection().wentOffLine.subscribe([this] {
        offLine_ = true;
        if (reason_.empty()) reason_ = "the instrument went off line";
    }));
    // Works on a copy of the host's settings. Station and operator are replaced only when given,
    // so empty identity fields leave the host's values.
    if (host_.recording) {
        run::RecordingSettings settings = *host_.recording;
        if (!identity.station.empty()) {
            settings.store.station = QString::fromStdString(identity.station);
        }
        if (!identity.operatorName.empty()) {
            settings.operatorName = QString::fromStdString(identity.operatorName);
        }
        program_.recording().open(std::move(settings));
        subscriptions_.push_back(program_.recording().notice.subscribe([this](const QString& text) {
            host_.err << kProgramPrefix << text.toStdString() << '\n';
        }));
    }
}

// Passes the zero-based port number and the position of baud in link::kBaudRates; COM 3 becomes
// port 2. The answer is LinkConnected as the link state stands once ok returns.
bool StationProgram::identify(int baud) {
    const int baudIndex =
        static_cast<int>(std::find(link::kBaudRates.begin(), link::kBaudRates.end(), baud) -
                         link::kBaudRates.begin());
    program_.connection().ok(comNumber_ - 1, baudIndex);
    return program_.link().state().LinkConnected;
}

// Stops after POWER when the link went off line or did not report power on. Success means the
// front panel then shows the expected page.
bool StationProgram::switchOn(panel::Key softKey, session::Page page) {
    press(panel::Key::Power);
    if (offLine_ || !program_.link().state().PowerOn) return false;
    press(softKey);
    return !offLine_ && program_.frontPanel().state().page == page;
}

void StationProgram::press(panel::Key key) {
    program_.handlers().run([this, key] { program_.frontPanel().pressKey(key); });
}

// Calls start, then lets events run in kEventSliceMs slices for as long as running() is true,
// checking for an interrupt between slices. terminate is called at most once however often Ctrl-C
// arrives, and the loop keeps going after it until running() turns false. If running() is already
// false, no slice runs.
bool StationProgram::runWhile(const std::function<void()>& start,
                              const std::function<void()>& terminate,
                              const std::function<bool()>& running) {
    program_.handlers().run(start);
    bool terminated = false;
    while (running()) {
        host_.runEventsFor(kEventSliceMs);
        if (!terminated && host_.interrupted()) {
            terminated = true;
            program_.handlers().run(terminate);
        }
    }
    return terminated;
}

// The default reason covers a failure that no event explained. Every call quits the program and
// returns exit code 2.
int StationProgram::lost() {
    if (reason_.empty()) reason_ = "the instrument could not be reached";
    host_.err << kProgramPrefix << reason_ << '\n';
    program_.quit();
    return kInstrumentLost;
}

// The recording is flushed only when one was opened.
void StationProgram::finish() {
    program_.quit();
    if (program_.recording().isOpen()) program_.recording().flush();
}

// Reuses the recording's UUID so that the JSON record and the stored run match. Without one, every
// call makes a new random UUID.
std::string StationProgram::runUuid() {
    run::RunRecording& recording = program_.recording();
    if (recording.isOpen() && !recording.lastRunUuid().isEmpty()) {
        return recording.lastRunUuid().toStdString();
    }
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Off a terminal, the whole line is written. On a terminal, '\r' redraws one bar in place: done 3
// of total 10 gives 3*30/10 = 9 '#' and 21 '.'. The line is cut at its first double space, so
// "point 3/10  Cs-Rs ..." shows "point 3/10". A total of 0 shows a full bar.
void StationProgram::report(const std::string& line, int done, int total) {
    if (!host_.errIsTerminal) {
        host_.err << line << '\n';
        return;
    }
    const int filled =
        total > 0 ? std::clamp(done * kProgressWidth / total, 0, kProgressWidth) : kProgressWidth;
    host_.err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kProgressWidth - filled), '.') << "] "
              << line.substr(0, line.find("  ")) << std::flush;
}

// Off a terminal every report already ended its line, so nothing is written.
void StationProgram::endReport() {
    if (host_.errIsTerminal) host_.err << '\n';
}

std::optional<double> SiValueOf(const std::string& shown) {
    const std::optional<results::SiValue> si = results::ShownToSi(shown);
    if (!si) return std::nullopt;
    return si->value;
}

QJsonObject ReadingJson(const std::string& text) {
    const std::optional<double> value = SiValueOf(text);
    return {{"text", QString::fromStdString(text)},
            {"value", value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null)}};
}

std::string UtcNow(const run::RunRecording& recording) {
    return results::IsoUtcText(recording.utcNowMs()).toStdString();
}

// For "-" the line goes to out, is flushed, and the call returns true. Otherwise the caller's
// stream is opened with trunc on the first call only, so an old file is replaced once and later
// records in the same stream follow it. A failed open or write leaves the stream failed and
// returns false. Each line is flushed as it is written.
bool WriteJsonLine(const QJsonObject& object, const std::string& path, std::ostream& out,
                   std::ofstream& file) {
    const std::string json = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    if (path == "-") {
        out << json << '\n' << std::flush;
        return true;
    }
    if (!file.is_open()) file.open(seams::PathFromText(path), std::ios::trunc);
    file << json << '\n' << std::flush;
    return static_cast<bool>(file);
}

}  // namespace kvx::station
