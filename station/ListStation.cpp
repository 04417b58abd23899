#include "station/ListStation.h"

#include "link/Connection.h"
#include "link/LinkRules.h"
#include "list/ListJudgement.h"
#include "list/ListResultFile.h"
#include "list/ListSetupFile.h"
#include "results/RunRecord.h"
#include "run/Program.h"
#include "seams/Dialogs.h"
#include "seams/ScreenModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>
#include <set>

namespace kvx::station {

namespace {

constexpr const char* kProgram = "kvx4000: ";
// How long the run goes on between two looks for Ctrl-C.
constexpr int kEventSliceMs = 50;

// Nobody answers a box here: a warning is said on standard error, a
// question is declined and no file is chosen.
class StationDialogs final : public seams::Dialogs {
  public:
    explicit StationDialogs(std::ostream& err) : err_(err) {}

    void warning(const std::string& text) override { say(text); }
    void message(const std::string&, const std::string& text) override { say(text); }
    bool askOkCancel(const std::string& text, const std::string&) override {
        say(text);
        return false;
    }
    bool askYesNo(const std::string& text, const std::string&) override {
        say(text);
        return false;
    }
    std::optional<std::filesystem::path> openFile(const std::string&, const std::string&,
                                                  const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> saveFile(const std::string&, const std::string&,
                                                  const std::string&, const std::string&,
                                                  const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> inputText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }

    const std::string& lastWarning() const { return last_; }

  private:
    void say(const std::string& text) {
        last_ = text;
        err_ << kProgram << text << '\n';
    }

    std::ostream& err_;
    std::string last_;
};

// The connection's window controls, which a station does not have.
struct NoWindow final : link::ConnectionView {
    void setSettingsPanelVisible(bool) override {}
    void setWorkingPanelsEnabled(bool) override {}
    void setMainViewEnabled(bool) override {}
    void setCaption(const std::string&) override {}
};

std::string UtcNow() {
    return results::IsoUtcText(QDateTime::currentMSecsSinceEpoch()).toStdString();
}

std::optional<double> SiValueOf(const std::string& shown) {
    const std::optional<results::SiValue> si = results::ShownToSi(shown);
    if (!si) return std::nullopt;
    return si->value;
}

bool Fails(list::Verdict verdict) {
    return verdict == list::Verdict::Low || verdict == list::Verdict::High;
}

QJsonValue Number(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject Reading(const std::string& text, const std::optional<double>& value) {
    return {{"text", QString::fromStdString(text)}, {"value", Number(value)}};
}

QByteArray RunJson(const StationRunOutcome& run, const ListStationOptions& options) {
    QJsonArray rows;
    for (const StationRow& row : run.rows) {
        rows.append(QJsonObject{{"loop", row.loop},
                                {"step", row.step},
                                {"function", QString::fromStdString(row.function)},
                                {"frequency_Hz", Number(row.frequencyHz)},
                                {"primary", Reading(row.primary, row.primaryValue)},
                                {"secondary", Reading(row.secondary, row.secondaryValue)},
                                {"verdict", QString::fromStdString(row.verdict)}});
    }
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    const QJsonObject object{{"uuid", text(run.uuid)},
                             {"kind", "list"},
                             {"status", text(run.status)},
                             {"dut_serial", text(run.serial)},
                             {"lot", text(options.identity.lot)},
                             {"list_file", text(options.listFile)},
                             {"loops", options.loops},
                             {"started_at", text(run.startedAt)},
                             {"ended_at", text(run.endedAt)},
                             {"passed", run.passed},
                             {"failed", run.failed},
                             {"rows", rows}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A serial as part of a file name: letters, digits, '.', '-' and '_' only,
// so a scanned text cannot lead the file elsewhere.
std::string FileNamePart(const std::string& serial) {
    std::string part = serial;
    for (char& c : part) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) c = '_';
    }
    return part;
}

// With several parts, each part's result file carries its serial before the suffix.
std::filesystem::path ResultPathFor(const std::string& resultFile, const std::string& serial,
                                    bool severalParts) {
    std::filesystem::path path = seams::PathFromText(resultFile);
    if (!severalParts) return path;
    const std::filesystem::path suffix = path.extension();
    path.replace_extension();
    path += "_" + FileNamePart(serial);
    path += suffix;
    return path;
}

class ListSession {
  public:
    ListSession(const ListStationOptions& options, seams::Clock& clock, seams::Port& port,
                StationHost& host)
        : options_(options),
          host_(host),
          dialogs_(host.err),
          program_({clock, port, dialogs_, screen_, noWindow_, {}, {}}) {
        link::LinkEvents& events = program_.link().events();
        subscriptions_.push_back(
            events.portError.subscribe([this](const std::string& text) { reason_ = text; }));
        subscriptions_.push_back(events.identificationFailed.subscribe([this] {
            reason_ = "no instrument of the series answered on COM " +
                      std::to_string(options_.device.comNumber);
        }));
        subscriptions_.push_back(program_.connection().wentOffLine.subscribe([this] {
            offLine_ = true;
            if (reason_.empty()) reason_ = "the instrument went off line";
        }));
        if (host_.recording) {
            run::RecordingSettings settings = *host_.recording;
            if (!options_.identity.station.empty()) {
                settings.store.station = QString::fromStdString(options_.identity.station);
            }
            if (!options_.identity.operatorName.empty()) {
                settings.operatorName = QString::fromStdString(options_.identity.operatorName);
            }
            program_.recording().open(std::move(settings));
            subscriptions_.push_back(
                program_.recording().notice.subscribe([this](const QString& text) {
                    host_.err << kProgram << text.toStdString() << '\n';
                }));
        }
        QObject::connect(&program_.listResults(), &QAbstractItemModel::dataChanged,
                         &program_.listResults(),
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             for (int row = from.row(); row <= to.row(); ++row) reportRow(row);
                         });
    }

    int run(const std::vector<list::ListStep>& steps) {
        if (!reach()) return lost();
        program_.listSetupEditor().model().replaceSteps(steps);
        program_.listSetupEditor().model().setFileName(options_.listFile);
        stepCount_ = static_cast<int>(steps.size());
        list::ListRun& listRun = program_.listRun();
        listRun.setLoopText(std::to_string(options_.loops));
        listRun.loopEditDone(false);

        int exitCode = kAllPassed;
        if (options_.serialsFile.empty()) {
            exitCode = part(options_.identity.serial, false);
        } else {
            exitCode = parts();
        }
        program_.quit();
        if (program_.recording().isOpen()) program_.recording().flush();
        return exitCode;
    }

  private:
    // Identification, the power-on settings and the List Meas soft key.
    bool reach() {
        const int baudIndex = static_cast<int>(
            std::find(link::kBaudRates.begin(), link::kBaudRates.end(), options_.device.baud) -
            link::kBaudRates.begin());
        program_.connection().ok(options_.device.comNumber - 1, baudIndex);
        if (!program_.link().state().LinkConnected) return false;
        press(panel::Key::Power);
        if (offLine_ || !program_.link().state().PowerOn) return false;
        press(panel::Key::Soft3);
        return !offLine_ && program_.frontPanel().state().page == panel::Page::ListMeas;
    }

    void press(panel::Key key) {
        program_.handlers().run([this, key] { program_.frontPanel().pressKey(key); });
    }

    int lost() {
        if (reason_.empty()) reason_ = "the instrument could not be reached";
        host_.err << kProgram << reason_ << '\n';
        program_.quit();
        return kInstrumentLost;
    }

    int parts() {
        std::ifstream file;
        std::istream* serials = &host_.in;
        if (options_.serialsFile != "-") {
            file.open(seams::PathFromText(options_.serialsFile));
            if (!file) {
                host_.err << kProgram << "cannot read " << options_.serialsFile << '\n';
                return kBadArguments;
            }
            serials = &file;
        }
        int partsRun = 0;
        int partsPassed = 0;
        std::string line;
        int exitCode = kAllPassed;
        while (prompt(), std::getline(*serials, line)) {
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
            if (line.empty()) continue;
            const int outcome = part(line, true);
            ++partsRun;
            if (outcome == kAllPassed) ++partsPassed;
            if (outcome == kStepFailed) exitCode = kStepFailed;
            if (outcome == kInstrumentLost || outcome == kInterrupted) {
                exitCode = outcome;
                break;
            }
        }
        host_.err << "parts " << partsRun << ", passed " << partsPassed << ", failed "
                  << partsRun - partsPassed << '\n';
        return exitCode;
    }

    void prompt() {
        if (host_.errIsTerminal && options_.serialsFile == "-") {
            host_.err << "serial? " << std::flush;
        }
    }

    // One run of the list on one part.
    int part(const std::string& serial, bool severalParts) {
        StationRunOutcome outcome;
        outcome.serial = serial;
        program_.recording().setDut(
            {QString::fromStdString(serial), QString::fromStdString(options_.identity.lot)});
        outcome.startedAt = UtcNow();
        reported_.clear();
        measuring_ = true;
        program_.handlers().run([this] { program_.listRun().Start(); });
        bool terminated = false;
        while (!program_.runState().runIdle()) {
            host_.runEventsFor(kEventSliceMs);
            if (!terminated && host_.interrupted()) {
                terminated = true;
                program_.handlers().run([this] { program_.listRun().Terminate(); });
            }
        }
        measuring_ = false;
        outcome.endedAt = UtcNow();
        // The record's UUID where the run is recorded, so both name the same run.
        outcome.uuid =
            program_.recording().isOpen() && !program_.recording().lastRunUuid().isEmpty()
                ? program_.recording().lastRunUuid().toStdString()
                : QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        if (host_.errIsTerminal && !options_.quiet) host_.err << '\n';

        const std::vector<list::ListResultRow>& rows = program_.listResults().rows();
        for (const list::ListResultRow& row : rows) {
            if (row.loop == 0 || row.readings[0].view().empty()) continue;
            outcome.rows.push_back(rowOf(row));
            (outcome.rows.back().failed ? outcome.failed : outcome.passed)++;
        }
        outcome.status = offLine_ ? "off-line" : terminated ? "terminated" : "complete";
        write(outcome, severalParts);

        host_.err << (serial.empty() ? options_.listFile : serial) << ": " << outcome.status << ", "
                  << outcome.rows.size() << " steps measured, " << outcome.passed << " passed, "
                  << outcome.failed << " failed\n";
        if (offLine_) {
            host_.err << kProgram << reason_ << '\n';
            return kInstrumentLost;
        }
        if (terminated) return kInterrupted;
        return outcome.failed > 0 ? kStepFailed : kAllPassed;
    }

    StationRow rowOf(const list::ListResultRow& row) const {
        StationRow out;
        out.loop = row.loop;
        out.step = row.step;
        out.function = row.cellText(static_cast<int>(list::ResultColumn::Function));
        if (const std::optional<double> frequency = SiValueOf(std::string(row.frequency.view()))) {
            out.frequencyHz = *frequency * (row.frequencyInHertz ? 1.0 : 1000.0);
        }
        out.primary = std::string(row.readings[0].view());
        out.primaryValue = SiValueOf(out.primary);
        out.secondary = std::string(row.readings[1].view());
        out.secondaryValue = SiValueOf(out.secondary);
        out.verdict = list::VerdictText(row.verdict);
        out.failed = Fails(row.verdict.primary) || Fails(row.verdict.secondary);
        return out;
    }

    // A step line, or the progress bar on a terminal, once a row has its reading.
    void reportRow(int index) {
        const std::vector<list::ListResultRow>& rows = program_.listResults().rows();
        if (!measuring_ || options_.quiet || index < 0 || index >= static_cast<int>(rows.size()) ||
            reported_.contains(index)) {
            return;
        }
        const list::ListResultRow& row = rows[static_cast<std::size_t>(index)];
        if (row.loop == 0 || row.readings[0].view().empty()) return;
        reported_.insert(index);
        const auto trimmed = [](std::string text) {
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            return text;
        };
        const std::string step =
            "step " + std::to_string(row.step) + "/" + std::to_string(stepCount_);
        const std::string loop =
            options_.loops > 1 ? "loop " + std::to_string(row.loop) + " " : std::string();
        if (host_.errIsTerminal) {
            const int done = (row.loop - 1) * stepCount_ + row.step;
            const int total = stepCount_ * options_.loops;
            const int filled = total > 0 ? done * 30 / total : 30;
            host_.err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                      << std::string(static_cast<std::size_t>(30 - filled), '.') << "] " << loop
                      << step << std::flush;
            return;
        }
        host_.err << loop << step << "  "
                  << row.cellText(static_cast<int>(list::ResultColumn::Function)) << "  "
                  << row.cellText(static_cast<int>(list::ResultColumn::FreqValue)) << "  "
                  << trimmed(std::string(row.readings[0].view())) << "  "
                  << list::VerdictText(row.verdict) << '\n';
    }

    void write(const StationRunOutcome& outcome, bool severalParts) {
        if (!options_.resultFile.empty()) {
            const std::filesystem::path path =
                ResultPathFor(options_.resultFile, outcome.serial, severalParts);
            const std::string error = list::WriteListResult(
                path, program_.listTable(), program_.listResults(), program_.fileTimes());
            if (!error.empty()) {
                host_.err << kProgram << "cannot write " << seams::PathText(path) << ": " << error
                          << '\n';
            }
        }
        if (options_.jsonFile.empty()) return;
        const QByteArray json = RunJson(outcome, options_);
        if (options_.jsonFile == "-") {
            host_.out << json.toStdString() << '\n' << std::flush;
            return;
        }
        if (!json_.is_open()) json_.open(seams::PathFromText(options_.jsonFile), std::ios::trunc);
        json_ << json.toStdString() << '\n' << std::flush;
        if (!json_) host_.err << kProgram << "cannot write " << options_.jsonFile << '\n';
    }

    const ListStationOptions& options_;
    StationHost& host_;
    StationDialogs dialogs_;
    seams::ScreenModel screen_;
    NoWindow noWindow_;
    run::Program program_;
    std::vector<seams::Subscription> subscriptions_;
    std::string reason_;
    bool offLine_ = false;
    bool measuring_ = false;
    int stepCount_ = 0;
    std::set<int> reported_;
    std::ofstream json_;
};

}  // namespace

int RunListStation(const ListStationOptions& options, seams::Clock& clock, seams::Port& port,
                   StationHost host) {
    // The tab would load what it could read and warn; a station measures
    // parts by the list as written, or not at all.
    const list::ListReadResult read = list::ReadListSetup(seams::PathFromText(options.listFile));
    if (read.steps.empty() || !read.warning.empty()) {
        host.err << kProgram
                 << (read.warning.empty() ? "the list file holds no step" : read.warning) << '\n';
        return kListUnreadable;
    }
    ListSession session(options, clock, port, host);
    return session.run(read.steps);
}

}  // namespace kvx::station
