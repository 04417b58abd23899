/*
 * Runs one sweep without a window. SweepSession builds a StationProgram, identifies the
 * instrument, sets the Sweep Parameter page from the options and presses its Ok, then switches on
 * to the Sweep Graph page. It starts the sweep and waits with Ctrl-C turned into Terminate, and
 * each measured point is reported through a pointMeasured subscription. Afterwards it analyses the
 * sweep table, makes an optional circuit fit, and writes the result file, CSV and JSON record from
 * that same table. RunSweepStation is the entry point and returns the exit code.
 */
#include "station/SweepStation.h"

#include "analysis/AnalysisCsv.h"
#include "analysis/AnalysisPageModel.h"
#include "analysis/CircuitFit.h"
#include "analysis/SweepAnalysis.h"
#include "sweep/MeasuredSweep.h"
#include "sweep/NumberField.h"
#include "sweep/SweepResultFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <fstream>
#include <ostream>

namespace kvx::station {

namespace {

// How long a point under way at Ctrl-C may take to come in before the
// program ends without it.
constexpr int kPointGraceSlices = 200;

QString Text(const std::string& text) { return QString::fromStdString(text); }

QJsonValue Number(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A value outside the three enumerators gives an empty word.
std::string_view SweepTypeWord(sweep::SweepType type) {
    switch (type) {
        case sweep::SweepType::Frequency:
            return "frequency";
        case sweep::SweepType::VoltageLevel:
            return "voltage";
        case sweep::SweepType::CurrentLevel:
            return "current";
    }
    return {};
}

// The fit for people: the model, each element with its unit, the residual.
std::string FitLine(const analysis::FitOutcome& outcome) {
    if (!outcome.fit) return "no fit: " + outcome.error;
    const analysis::CircuitFit& fit = *outcome.fit;
    std::string line = "fit: model ";
    line += analysis::ModelLetter(fit.model);
    for (const analysis::FittedElement& element : fit.elements) {
        line +=
            ", " + std::string(element.name) + " = " +
            analysis::EngineeringText(element.value, element.unit == "ohm" ? "Ω" : element.unit);
    }
    return line + ", RMS relative residual " +
           analysis::EngineeringText(fit.rmsRelativeResidual * 100.0, "") + " %";
}

// Unlike FitLine, the element values have no units, and the residual stays a fraction rather than
// a percentage.
QJsonObject FitJson(const analysis::CircuitFit& fit) {
    QJsonObject elements;
    for (const analysis::FittedElement& element : fit.elements) {
        elements[QString::fromUtf8(element.name.data(), static_cast<int>(element.name.size()))] =
            element.value;
    }
    return {{"model", QString(QChar(analysis::ModelLetter(fit.model)))},
            {"elements", elements},
            {"rms_relative_residual", fit.rmsRelativeResidual}};
}

// Holds options by reference, so the options must outlive the session. station_ is declared before
// program_, which binds to station_'s program, so this member order must stay.
class SweepSession {
  public:
    SweepSession(const SweepStationOptions& options, seams::Clock& clock, seams::Port& port,
                 StationHost& host)
        : options_(options),
          host_(host),
          station_(clock, port, host, options.identity, options.device.comNumber),
          program_(station_.program()) {
        // The subscription is kept in subscriptions_ so that it lasts as long as the session.
        subscriptions_.push_back(
            program_.sweepRun().pointMeasured.subscribe([this](int point) { reportPoint(point); }));
    }

    // Exit codes: 2 when identification or switch-on fails, 4 when the page refuses a field, and
    // otherwise the outcome of the sweep.
    int run() {
        if (!station_.identify(options_.device.baud)) return station_.lost();
        // Checked before the instrument is switched on: a refused field
        // costs no power-on; the checks send nothing.
        if (!applyFields()) {
            program_.quit();
            return kBadArguments;
        }
        // The power-on settings and the Sweep Graph soft key.
        if (!station_.switchOn(panel::Key::Soft4, session::Page::SweepGraph))
            return station_.lost();

        // The DUT is set before the sweep starts, so the recorded run carries the serial and lot.
        program_.recording().setDut({Text(options_.identity.serial), Text(options_.identity.lot)});
        const std::string startedAt = UtcNow(program_.recording());
        sweep::SweepRun& sweepRun = program_.sweepRun();
        // Counts the extra slices spent waiting for the point that was under way at Terminate.
        // With 200 slices of 50 ms, that wait is about 10 s at most.
        int slicesAfterTerminate = 0;
        bool terminateAsked = false;
        const bool terminated =
            station_.runWhile([&sweepRun] { sweepRun.StartSweep(); },
                              [&sweepRun, &terminateAsked] {
                                  terminateAsked = true;
                                  sweepRun.TerminateSweep();
                              },
                              [&] {
                                  // The run goes on while the run state is not idle. Once idle, it
                                  // goes on only if Terminate was asked and a point is still under
                                  // way, for up to kPointGraceSlices checks.
                                  if (!program_.runState().runIdle()) return true;
                                  // The point under way at "Terminate" is still completed.
                                  return terminateAsked && sweepRun.pointUnderWay() &&
                                         ++slicesAfterTerminate <= kPointGraceSlices;
                              });
        const std::string endedAt = UtcNow(program_.recording());
        if (!options_.quiet) station_.endReport();

        // "off-line" outranks "terminated", which outranks "complete".
        const bool offLine = station_.offLine();
        const std::string status = offLine ? "off-line" : terminated ? "terminated" : "complete";
        const int measured = measuredPoints();
        const analysis::SweepAnalysis analysis = analysis::AnalyseSweep(
            sweep::MeasuredSweep(program_.sweepTable(), 1), analysis::ReactanceSign::Open);
        std::optional<analysis::FitOutcome> fit;
        // A known letter fits that model. Any other text, which the parser only lets through as
        // "auto", picks the best fitting circuit.
        if (options_.fit) {
            const std::optional<analysis::CircuitModel> model =
                analysis::ModelFromLetter(*options_.fit);
            fit =
                model ? analysis::FitCircuit(analysis, *model) : analysis::FitBestCircuit(analysis);
        }
        // The outputs are written even after a terminated or off-line sweep, and they hold the
        // points measured so far.
        writeResultFile();
        writeCsv(analysis);
        writeJson(status, startedAt, endedAt, measured, fit);

        // e.g. "DUT12: terminated, 17 of 50 points measured", with "sweep" in place of the serial
        // when none was given.
        host_.err << (options_.identity.serial.empty() ? "sweep" : options_.identity.serial) << ": "
                  << status << ", " << measured << " of " << program_.sweepTable().pointCount()
                  << " points measured\n";
        if (fit) host_.err << FitLine(*fit) << '\n';
        station_.finish();
        // Off line gives 2, then an interrupt gives 130, and otherwise 0, even when the fit could
        // not be made or a file could not be written.
        if (offLine) {
            host_.err << kProgramPrefix << station_.reason() << '\n';
            return kInstrumentLost;
        }
        return terminated ? kInterrupted : kAllPassed;
    }

  private:
    // The fields as a person sets them on the "Sweep Parameter" page, then
    // its "Ok": the checks in their order, the first refusal said; all
    // passed applies the setup to the table.
    bool applyFields() {
        // The function and the type are changed only when they differ, and the type is changed
        // before any text is set. A level unit is set only for a frequency sweep, because for a
        // level sweep the parser has already folded the unit into the type. Spacing is always set,
        // and only the texts that were given are entered.
        sweep::SweepParameterPanel& panel = program_.sweepPanel();
        sweep::SweepFields& fields = panel.fields();
        if (fields.function != options_.function) panel.functionChanged(options_.function);
        if (fields.type != options_.type) panel.typeChanged(options_.type);
        if (options_.type == sweep::SweepType::Frequency &&
            fields.levelType != options_.levelUnit) {
            panel.levelTypeChanged(options_.levelUnit);
        }
        panel.spacingChanged(options_.spacing);
        const std::pair<sweep::SweepEdit, const std::optional<std::string>*> texts[] = {
            {sweep::SweepEdit::Start, &options_.start},
            {sweep::SweepEdit::End, &options_.end},
            {sweep::SweepEdit::Points, &options_.points},
            {sweep::SweepEdit::FixedLevel, &options_.fixedLevel},
            {sweep::SweepEdit::FixedFrequency, &options_.fixedFrequency}};
        for (const auto& [edit, text] : texts) {
            if (*text) panel.setText(edit, **text);
        }
        panel.open(sweep::PanelPage::SweepParameter);
        // A page that stays open after ok means a refusal. If no warning was said during ok, a
        // general line is written so that a refusal is never silent.
        const int said = station_.dialogs().said();
        panel.ok(program_.sweepTable(), program_.sweepGraph());
        if (!panel.isOpen()) return true;
        if (station_.dialogs().said() == said) {
            host_.err << kProgramPrefix << "the sweep parameters cannot be read\n";
        }
        return false;
    }

    const std::string& cell(int point, int column) const {
        const sweep::SweepResultTable& table = program_.sweepTable();
        return table.cell(table.rowOf(point, 1), column);
    }

    // A point counts as measured when its primary cell is not empty.
    int measuredPoints() const {
        int measured = 0;
        for (int point = 1; point <= program_.sweepTable().pointCount(); ++point) {
            if (!cell(point, sweep::kPrimaryColumn).empty()) ++measured;
        }
        return measured;
    }

    // "V" or "mA", as the level column's header says.
    std::string levelUnit() const {
        // Any header other than "Level(mA)" is taken to mean volts.
        return program_.sweepTable().header(sweep::kLevelColumn) == "Level(mA)" ? "mA" : "V";
    }

    // Leading spaces of the primary reading are stripped. The fields are joined by double spaces,
    // which report uses to cut the line to "point N/M" on a terminal.
    void reportPoint(int point) {
        if (options_.quiet) return;
        const int count = program_.sweepTable().pointCount();
        std::string primary = cell(point, sweep::kPrimaryColumn);
        primary.erase(0, primary.find_first_not_of(' '));
        station_.report("point " + std::to_string(point) + "/" + std::to_string(count) + "  " +
                            cell(point, sweep::kFunctionColumn) + "  " +
                            cell(point, sweep::kFrequencyColumn) + " kHz  " +
                            cell(point, sweep::kLevelColumn) + " " + levelUnit() + "  " + primary,
                        point, count);
    }

    // A failed save is reported on standard error; it does not change the exit code.
    void writeResultFile() {
        if (options_.resultFile.empty()) return;
        const std::filesystem::path path = seams::PathFromText(options_.resultFile);
        const std::string bytes = sweep::SweepResultFileBytes(
            program_.sweepTable(), sweep::FileHeaderFactsNow(path, program_.fileTimes()));
        if (const std::optional<std::string> failed = sweep::SaveFileBytes(path, bytes)) {
            host_.err << kProgramPrefix << *failed << '\n';
        }
    }

    // The file is closed before its state is checked, so a failure while writing at close is also
    // caught.
    void writeCsv(const analysis::SweepAnalysis& analysis) {
        if (options_.csvFile.empty()) return;
        const std::string csv = analysis::AnalysisCsv(analysis);
        if (options_.csvFile == "-") {
            host_.out << csv << std::flush;
            return;
        }
        std::ofstream file(seams::PathFromText(options_.csvFile),
                           std::ios::binary | std::ios::trunc);
        file << csv;
        file.close();
        if (!file) host_.err << kProgramPrefix << "cannot write " << options_.csvFile << '\n';
    }

    // Unmeasured points are skipped. The frequency in kHz becomes Hz ("1.000" gives 1000). A level
    // in mA becomes amperes ("10.00" gives 0.01), and a level in V is kept as it is. Every row has
    // loop 1 and an empty verdict.
    QJsonArray rowsJson() const {
        QJsonArray rows;
        const double levelFactor = levelUnit() == "mA" ? 1e-3 : 1.0;
        for (int point = 1; point <= program_.sweepTable().pointCount(); ++point) {
            if (cell(point, sweep::kPrimaryColumn).empty()) continue;
            const std::optional<double> kHz =
                sweep::ReadNumberText(cell(point, sweep::kFrequencyColumn));
            const std::string& levelText = cell(point, sweep::kLevelColumn);
            const std::optional<double> level = sweep::ReadNumberText(levelText);
            rows.append(QJsonObject{
                {"loop", 1},
                {"step", point},
                {"function", Text(cell(point, sweep::kFunctionColumn))},
                {"frequency_Hz", Number(kHz ? std::optional(*kHz * 1000.0) : std::nullopt)},
                {"level", QJsonObject{{"text", Text(levelText)},
                                      {"value", Number(level ? std::optional(*level * levelFactor)
                                                             : std::nullopt)}}},
                {"primary", ReadingJson(cell(point, sweep::kPrimaryColumn))},
                {"secondary", ReadingJson(cell(point, sweep::kSecondColumn))},
                {"verdict", ""}});
        }
        return rows;
    }

    // Writes nothing without --json. The sweep block describes the setup applied to the table.
    void writeJson(const std::string& status, const std::string& startedAt,
                   const std::string& endedAt, int measured,
                   const std::optional<analysis::FitOutcome>& fit) {
        if (options_.jsonFile.empty()) return;
        const std::optional<sweep::SweepSetup>& setup = program_.sweepTable().applied();
        QJsonObject record{
            {"uuid", Text(station_.runUuid())},
            {"kind", "sweep"},
            {"status", Text(status)},
            {"dut_serial", Text(options_.identity.serial)},
            {"lot", Text(options_.identity.lot)},
            {"started_at", Text(startedAt)},
            {"ended_at", Text(endedAt)},
            // A sweep judges nothing: every point measured counts as passed.
            {"passed", measured},
            {"failed", 0},
            {"sweep",
             QJsonObject{{"type", Text(std::string(SweepTypeWord(setup->type)))},
                         {"spacing", setup->spacing == sweep::Spacing::Linear ? "linear" : "log"},
                         {"points", setup->pointCount}}},
            {"rows", rowsJson()}};
        // The record holds "fit" or "fit_error", or neither when --fit was not given.
        if (fit && fit->fit) record["fit"] = FitJson(*fit->fit);
        if (fit && !fit->fit) record["fit_error"] = Text(fit->error);
        // A write failure is reported on standard error; it does not change the exit code.
        if (!WriteJsonLine(record, options_.jsonFile, host_.out, json_)) {
            host_.err << kProgramPrefix << "cannot write " << options_.jsonFile << '\n';
        }
    }

    const SweepStationOptions& options_;
    StationHost& host_;
    StationProgram station_;
    run::Program& program_;
    std::vector<seams::Subscription> subscriptions_;
    // Keeps the output file open between WriteJsonLine calls; a sweep session writes one record.
    std::ofstream json_;
};

}  // namespace

// host is taken by value, and the session refers to this copy, which lives as long as the call
// does.
int RunSweepStation(const SweepStationOptions& options, seams::Clock& clock, seams::Port& port,
                    StationHost host) {
    SweepSession session(options, clock, port, host);
    return session.run();
}

}  // namespace kvx::station
