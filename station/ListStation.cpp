/*
 * Measures a list file's steps on one part or on a sequence of parts with no window, driving the
 * program objects the List Meas tab uses, and reports measured rows, a summary line per part, an
 * optional result file and an optional JSON line. RunListStation reads and checks the list; a
 * ListSession then identifies the instrument, switches to List Meas, loads the steps and loop
 * count, and calls part() once per serial. Readings reach the session through the results model's
 * dataChanged signal, which reportRow turns into progress while measuring_ is set; after each run
 * part() reads the finished rows back to build the outcome.
 */
#include "station/ListStation.h"

#include "list/ListJudgement.h"
#include "list/ListResultFile.h"
#include "list/ListSetupFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>
#include <set>

namespace kvx::station {

namespace {

// Only Low and High count as failing; any other verdict of a side passes.
bool Fails(list::Verdict verdict) {
    return verdict == list::Verdict::Low || verdict == list::Verdict::High;
}

// Only spaces are trimmed. An all-blank text becomes empty: npos from the first search erases
// everything, and npos + 1 wraps to 0 for the second.
std::string Trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

QJsonValue Number(const std::optional<double>& value) {
    // A missing frequency becomes JSON null rather than 0.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject RunJson(const StationRunOutcome& run, const ListStationOptions& options) {
    QJsonArray rows;
    for (const StationRow& row : run.rows) {
        rows.append(QJsonObject{{"loop", row.loop},
                                {"step", row.step},
                                {"function", QString::fromStdString(row.function)},
                                {"frequency_Hz", Number(row.frequencyHz)},
                                {"primary", ReadingJson(row.primary)},
                                {"secondary", ReadingJson(row.secondary)},
                                {"verdict", QString::fromStdString(row.verdict)}});
    }
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    // Lot, list file and loops come from the options, so they are the same in every part's record.
    return QJsonObject{{"uuid", text(run.uuid)},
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
}

// A serial as part of a file name: letters, digits, '.', '-' and '_' only,
// so a scanned text cannot lead the file elsewhere.
std::string FileNamePart(const std::string& serial) {
    // Every other byte, non-ASCII ones included, becomes one underscore each: "A/12 x" becomes
    // "A_12_x".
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
    // "out/res.csv" with serial "S1" gives "out/res_S1.csv"; with no extension the serial is
    // simply appended to the name.
    const std::filesystem::path suffix = path.extension();
    path.replace_extension();
    path += "_" + FileNamePart(serial);
    path += suffix;
    return path;
}

// One session and one StationProgram serve all parts, so every part runs on the same program and
// instrument connection. program_ is initialised from station_, so station_ must stay declared
// before it.
class ListSession {
  public:
    ListSession(const ListStationOptions& options, seams::Clock& clock, seams::Port& port,
                StationHost& host)
        : options_(options),
          host_(host),
          station_(clock, port, host, options.identity, options.device.comNumber),
          program_(station_.program()) {
        QObject::connect(&program_.listResults(), &QAbstractItemModel::dataChanged,
                         &program_.listResults(),
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             // A signal may span several rows or repeat a row; reportRow filters
                             // rows that are unread or already reported, so each row prints at
                             // most once.
                             for (int row = from.row(); row <= to.row(); ++row) reportRow(row);
                         });
    }

    int run(const std::vector<list::ListStep>& steps) {
        // Identification, the power-on settings and the List Meas soft key.
        if (!station_.identify(options_.device.baud) ||
            !station_.switchOn(panel::Key::Soft3, session::Page::ListMeas)) {
            // Nothing is measured then, and finish() is not called.
            return station_.lost();
        }
        program_.listSetupEditor().model().replaceSteps(steps);
        program_.listSetupEditor().model().setFileName(options_.listFile);
        // stepCount_ sizes the "step n/N" text and the progress total in reportRow.
        stepCount_ = static_cast<int>(steps.size());
        list::ListRun& listRun = program_.listRun();
        listRun.setLoopText(std::to_string(options_.loops));
        // The loop count is set as text and then committed by loopEditDone.
        listRun.loopEditDone(false);

        int exitCode = kAllPassed;
        if (options_.serialsFile.empty()) {
            // A single part runs under the identity's serial and writes its result file without a
            // serial suffix.
            exitCode = part(options_.identity.serial, false);
        } else {
            exitCode = parts();
        }
        // Reached after a lost instrument or an interruption too, once the last part has ended.
        station_.finish();
        return exitCode;
    }

  private:
    int parts() {
        std::ifstream file;
        std::istream* serials = &host_.in;
        // "-" reads the serials from the host's input instead of a file.
        if (options_.serialsFile != "-") {
            file.open(seams::PathFromText(options_.serialsFile));
            if (!file) {
                host_.err << kProgramPrefix << "cannot read " << options_.serialsFile << '\n';
                return kBadArguments;
            }
            serials = &file;
        }
        int partsRun = 0;
        int partsPassed = 0;
        std::string line;
        int exitCode = kAllPassed;
        // The comma operator prompts before every read, including the last one that meets end of
        // input.
        while (prompt(), std::getline(*serials, line)) {
            // Every carriage return is removed, so CRLF line ends give the plain serial; blank
            // lines are skipped without counting as a part.
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
            if (line.empty()) continue;
            const int outcome = part(line, true);
            ++partsRun;
            if (outcome == kAllPassed) ++partsPassed;
            // A failed step sets the exit code but the sequence goes on; a lost instrument or an
            // interruption ends it, and its code replaces an earlier kStepFailed.
            if (outcome == kStepFailed) exitCode = kStepFailed;
            if (outcome == kInstrumentLost || outcome == kInterrupted) {
                exitCode = outcome;
                break;
            }
        }
        // The part that stopped the sequence counts as failed here, since only kAllPassed counts
        // as passed.
        host_.err << "parts " << partsRun << ", passed " << partsPassed << ", failed "
                  << partsRun - partsPassed << '\n';
        return exitCode;
    }

    void prompt() {
        // Prompts appear only when serials are typed at a terminal, not for piped input or a file.
        if (host_.errIsTerminal && options_.serialsFile == "-") {
            host_.err << "serial? " << std::flush;
        }
    }

    // One run of the list on one part.
    int part(const std::string& serial, bool severalParts) {
        StationRunOutcome outcome;
        outcome.serial = serial;
        // The DUT is set before the run starts so the recorded run carries this serial and lot.
        program_.recording().setDut(
            {QString::fromStdString(serial), QString::fromStdString(options_.identity.lot)});
        outcome.startedAt = UtcNow(program_.recording());
        // Cleared per part because the results model reuses row indices from one run to the next.
        reported_.clear();
        measuring_ = true;
        // Start begins the list, Terminate is the way to stop it, and the run lasts while the run
        // state is not idle; the returned flag selects the terminated status below.
        const bool terminated = station_.runWhile(
            [this] { program_.listRun().Start(); }, [this] { program_.listRun().Terminate(); },
            [this] { return !program_.runState().runIdle(); });
        // Outside a run the flag is false, so model changes from loading or resetting print
        // nothing.
        measuring_ = false;
        outcome.endedAt = UtcNow(program_.recording());
        outcome.uuid = station_.runUuid();
        if (!options_.quiet) station_.endReport();

        const std::vector<list::ListResultRow>& rows = program_.listResults().rows();
        for (const list::ListResultRow& row : rows) {
            // Rows without a loop or without a primary reading were not measured and enter neither
            // the record nor the counts.
            if (row.loop == 0 || row.readings[0].view().empty()) continue;
            outcome.rows.push_back(rowOf(row));
            (outcome.rows.back().failed ? outcome.failed : outcome.passed)++;
        }
        const bool offLine = station_.offLine();
        // Off-line takes precedence over terminated, in the status as in the exit code below.
        outcome.status = offLine ? "off-line" : terminated ? "terminated" : "complete";
        write(outcome, severalParts);

        // A part with an empty serial is named by its list file.
        host_.err << (serial.empty() ? options_.listFile : serial) << ": " << outcome.status << ", "
                  << outcome.rows.size() << " steps measured, " << outcome.passed << " passed, "
                  << outcome.failed << " failed\n";
        if (offLine) {
            host_.err << kProgramPrefix << station_.reason() << '\n';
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
            // When frequencyInHertz is false the text is in kilohertz: "1.5" gives 1500 Hz. Text
            // SiValueOf cannot read leaves frequencyHz empty.
            out.frequencyHz = *frequency * (row.frequencyInHertz ? 1.0 : 1000.0);
        }
        out.primary = std::string(row.readings[0].view());
        out.secondary = std::string(row.readings[1].view());
        out.verdict = list::VerdictText(row.verdict);
        out.failed = Fails(row.verdict.primary) || Fails(row.verdict.secondary);
        return out;
    }

    // A step line, or the progress bar on a terminal, once a row has its reading.
    void reportRow(int index) {
        const std::vector<list::ListResultRow>& rows = program_.listResults().rows();
        // Bounds are checked because the signal's range may reach past the rows the model holds.
        if (!measuring_ || options_.quiet || index < 0 || index >= static_cast<int>(rows.size()) ||
            reported_.contains(index)) {
            return;
        }
        const list::ListResultRow& row = rows[static_cast<std::size_t>(index)];
        // The same filter as in part(), so progress lines and the counts cover the same rows.
        if (row.loop == 0 || row.readings[0].view().empty()) return;
        reported_.insert(index);
        const std::string loop =
            options_.loops > 1 ? "loop " + std::to_string(row.loop) + " " : std::string();
        const std::string line =
            loop + "step " + std::to_string(row.step) + "/" + std::to_string(stepCount_) + "  " +
            row.cellText(static_cast<int>(list::ResultColumn::Function)) + "  " +
            row.cellText(static_cast<int>(list::ResultColumn::FreqValue)) + "  " +
            Trimmed(std::string(row.readings[0].view())) + "  " + list::VerdictText(row.verdict);
        // Position and total over all loops: with 2 loops of 5 steps, loop 2 step 3 is 8 of 10.
        station_.report(line, (row.loop - 1) * stepCount_ + row.step, stepCount_ * options_.loops);
    }

    void write(const StationRunOutcome& outcome, bool severalParts) {
        if (!options_.resultFile.empty()) {
            const std::filesystem::path path =
                ResultPathFor(options_.resultFile, outcome.serial, severalParts);
            const std::string error = list::WriteListResult(
                path, program_.listTable(), program_.listResults(), program_.fileTimes());
            // A write error is reported but does not change the exit code; the JSON line is still
            // attempted.
            if (!error.empty()) {
                host_.err << kProgramPrefix << "cannot write " << seams::PathText(path) << ": "
                          << error << '\n';
            }
        }
        if (options_.jsonFile.empty()) return;
        // json_ lives as long as the session and is handed to WriteJsonLine with each part's
        // record; a failure only prints a message.
        if (!WriteJsonLine(RunJson(outcome, options_), options_.jsonFile, host_.out, json_)) {
            host_.err << kProgramPrefix << "cannot write " << options_.jsonFile << '\n';
        }
    }

    const ListStationOptions& options_;
    StationHost& host_;
    StationProgram station_;
    run::Program& program_;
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
    // An empty list and a list read with any warning both stop here, before the session sends
    // anything to the instrument.
    if (read.steps.empty() || !read.warning.empty()) {
        host.err << kProgramPrefix
                 << (read.warning.empty() ? "the list file holds no step" : read.warning) << '\n';
        return kListUnreadable;
    }
    ListSession session(options, clock, port, host);
    return session.run(read.steps);
}

}  // namespace kvx::station
