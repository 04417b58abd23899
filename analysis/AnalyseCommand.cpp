/*
 * Runs the analyse command: it parses the arguments into options, reads a saved sweep result file,
 * analyses its first run with readings, finds resonances and, when asked, fits an equivalent
 * circuit. The results go out as CSV and/or a JSON summary, each to a file or to `out`. Every
 * failure is written to `err` and mapped to one exit code. JsonString and JsonNumber are the only
 * escaping and number formatting used for the JSON.
 */
#include "analysis/AnalyseCommand.h"

#include "analysis/AnalysisCsv.h"
#include "analysis/NumberFormat.h"
#include "analysis/SweepResultReader.h"
#include "measure/Vocabulary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace kvx::analysis {

namespace {

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    json += "\\u00";
                    json += kHex[(c >> 4) & 0xf];
                    json += kHex[c & 0xf];
                } else {
                    json += c;
                }
        }
    }
    return json + "\"";
}

// An empty text from ExactNumberText becomes JSON null, because an empty value would leave the
// object unparsable.
std::string JsonNumber(double value) {
    const std::string text = ExactNumberText(value);
    return text.empty() ? "null" : text;
}

// The parsed command line. Unset csv and json mean the option was not given, and "-" stands for
// standard output.
struct Options {
    std::string file;
    std::optional<std::string> fit;  // "A" ... "E" or "auto"
    // Open means no --reactance was given. AnalyseSweep receives it as is.
    ReactanceSign sign = ReactanceSign::Open;
    std::optional<std::string> csv;
    std::optional<std::string> json;
    bool help = false;
};

// Returns the options, or nullopt with `error` set. --help or -h returns at once, so any later
// arguments are neither parsed nor checked.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        // An option takes its value either as "--name=value" or from the next argument. The next
        // argument is taken whatever it is: "--csv --json" makes "--json" the CSV path.
        if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            std::string value;
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                error = name + " needs a value";
                return std::nullopt;
            }
            if (name == "--fit") {
                // The letter is checked here with ModelFromLetter, so RunAnalyseCommand can later
                // treat any value that is not a model letter as "auto".
                if (value != "auto" && !ModelFromLetter(value)) {
                    error = "--fit takes A, B, C, D, E or auto, not \"" + value + "\"";
                    return std::nullopt;
                }
                // A repeated option overwrites the earlier value, and the last one wins.
                options.fit = value;
            } else if (name == "--reactance") {
                if (value == "capacitive") {
                    options.sign = ReactanceSign::Capacitive;
                } else if (value == "inductive") {
                    options.sign = ReactanceSign::Inductive;
                } else {
                    error = "--reactance takes capacitive or inductive, not \"" + value + "\"";
                    return std::nullopt;
                }
            } else if (name == "--csv") {
                options.csv = value;
            } else if (name == "--json") {
                options.json = value;
            } else {
                error = "unknown option " + name;
                return std::nullopt;
            }
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            error = "only one sweep file, not also \"" + argument + "\"";
            return std::nullopt;
        }
    }
    // These checks run after the loop. A later check can overwrite the message of an earlier one,
    // but any message still makes the result nullopt.
    if (options.file.empty()) {
        error = "no sweep file given";
    } else if (options.csv == "-" && options.json == "-") {
        error = "--csv - and --json - cannot both write to standard output";
    }
    // The error_code overload of std::filesystem::equivalent does not throw; it returns false when
    // a path does not exist yet. A new output file therefore passes, and only a path naming the
    // sweep file itself is refused.
    for (const std::optional<std::string>& output : {options.csv, options.json}) {
        std::error_code failed;
        if (output && *output != "-" && std::filesystem::equivalent(*output, options.file, failed))
            error = "the output " + *output + " would overwrite the sweep file";
    }
    if (!error.empty()) return std::nullopt;
    return options;
}

// Writes `text` to the file `path`, or to `out` for "-"; the error when it fails.
std::optional<std::string> WriteOutput(const std::string& path, const std::string& text,
                                       std::ostream& out) {
    if (path == "-") {
        out << text;
        return std::nullopt;
    }
    // Binary mode keeps the CSV's CR LF line ends from being translated, and trunc replaces any
    // earlier contents.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // The stream is closed before its state is tested, so an open failure, a write failure or a
    // failed final flush all count as "Cannot write".
    file.close();
    if (!file) return "Cannot write " + path;
    return std::nullopt;
}

}  // namespace

// Builds the JSON text by hand in a fixed key order: function, points, reactance (optional),
// resonance, fit, and fit_error (optional). It ends with a newline so that it can go straight to a
// terminal.
std::string AnalysisJson(const AnalysisReport& report) {
    const SweepAnalysis& analysis = report.analysis;
    // "points" counts only the points with a primary reading, not every scheduled point.
    const std::size_t points = std::count_if(
        analysis.points.begin(), analysis.points.end(),
        [](const AnalysedPoint& point) { return point.measured.primary.has_value(); });
    std::string json = "{\"function\": ";
    json += analysis.function == measure::Function::None
                ? "null"
                : JsonString(measure::FunctionName(analysis.function));
    json += ", \"points\": " + std::to_string(points);
    // The reactance key is present only when the sign was chosen by hand. A sweep whose function
    // states the sign has no such key.
    if (analysis.signChosenByHand) {
        json += ", \"reactance\": ";
        json += analysis.sign == ReactanceSign::Capacitive ? "\"capacitive\"" : "\"inductive\"";
    }
    json += ", \"resonance\": ";
    if (report.resonance) {
        const Resonance& r = *report.resonance;
        json += "{\"frequency_Hz\": " + JsonNumber(r.frequencyHz) +
                ", \"kind\": " + (r.kind == ResonanceKind::Series ? "\"series\"" : "\"parallel\"") +
                ", \"Q\": " + JsonNumber(r.q) + ", \"Q_method\": " +
                (r.qMethod == QMethod::Bandwidth ? "\"bandwidth\"" : "\"X/R\"") + "}";
    } else {
        json += "null";
    }
    json += ", \"fit\": ";
    if (report.fit.fit) {
        const CircuitFit& fit = *report.fit.fit;
        // The elements form one object keyed by element name, in the fit's own order. For example,
        // {"Rs": 0.1, "L": 1e-6}.
        json += "{\"model\": \"" + std::string(1, ModelLetter(fit.model)) + "\", \"elements\": {";
        for (std::size_t e = 0; e < fit.elements.size(); ++e) {
            json += (e ? ", " : "") + JsonString(fit.elements[e].name) + ": " +
                    JsonNumber(fit.elements[e].value);
        }
        json += "}, \"rms_relative_residual\": " + JsonNumber(fit.rmsRelativeResidual) + "}";
    } else {
        json += "null";
        // fit_error appears only when a fit was asked for. Without --fit, a null fit carries no
        // error key.
        if (report.fitAsked) json += ", \"fit_error\": " + JsonString(report.fit.error);
    }
    return json + "}\n";
}

// The usage text printed on bad arguments (to `err`) and for --help (to `out`).
std::string AnalyseUsage() {
    return "Usage: kvx4000 analyse FILE [--fit A|B|C|D|E|auto] [--reactance capacitive|inductive]\n"
           "                        [--csv OUT|-] [--json OUT|-]\n"
           "\n"
           "Analyses a saved sweep result file (..._SweepGraphResult.txt) without a window:\n"
           "every impedance quantity per point, the self-resonance with its Q and, with\n"
           "--fit, an equivalent circuit:\n"
           "  A  Rs in series with (L parallel Rp)       inductor with core loss\n"
           "  B  (Rs in series with L) parallel Cp       inductor with winding capacitance\n"
           "  C  Ls in series with (R parallel Cp)       resistor with parasitics\n"
           "  D  Rs, Ls and C in series                  capacitor\n"
           "  E  (Rs, Ls, Cs in series) parallel C0      resonator\n"
           "  auto  the lowest residual, ties to fewer elements\n"
           "\n"
           "  --reactance  the sign of the reactance for Rs-Q, Rp-Q, Z-D and Z-Q, which\n"
           "               leave it open; without it their fit is refused\n"
           "  --csv OUT    every point's quantities as CSV (\"-\": standard output)\n"
           "  --json OUT   the summary as JSON (\"-\": standard output); without --csv\n"
           "               and --json the JSON goes to standard output\n"
           "\n"
           "A file holding two runs (a comparison) is analysed by its first run with readings.\n"
           "Exit status: 0 done, 2 bad arguments, 3 the file cannot be read, 4 the fit\n"
           "asked for failed, 1 an output cannot be written.\n";
}

// Runs in this order: parse, help, read, analyse, resonance, optional fit, write. An earlier
// failure returns before any output is written.
int RunAnalyseCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err) {
    std::string error;
    const std::optional<Options> options = ParseOptions(arguments, error);
    if (!options) {
        err << "kvx4000 analyse: " << error << "\n\n" << AnalyseUsage();
        // A bad argument prints the message and then the usage text, both to `err`.
        return kAnalyseUsage;
    }
    if (options->help) {
        out << AnalyseUsage();
        return kAnalyseDone;
    }
    const SweepResultRead read = ReadSweepResultFile(options->file);
    if (!read.contents) {
        err << read.error << '\n';
        return kAnalyseUnreadableFile;
    }

    AnalysisReport report;
    // FirstMeasuredRun picks the run; for a comparison file holding two runs, only that one is
    // analysed. The reactance sign from --reactance is applied here.
    report.analysis =
        AnalyseSweep(read.contents->runs[FirstMeasuredRun(*read.contents)], options->sign);
    const std::vector<Resonance> resonances = FindResonances(report.analysis);
    // Only the first resonance in FindResonances' order goes into the report.
    if (!resonances.empty()) report.resonance = resonances.front();
    if (options->fit) {
        report.fitAsked = true;
        const std::optional<CircuitModel> model = ModelFromLetter(*options->fit);
        // A value that is not a model letter can only be "auto" after ParseOptions, so it selects
        // FitBestCircuit.
        report.fit = model ? FitCircuit(report.analysis, *model) : FitBestCircuit(report.analysis);
        // A failed fit is reported on `err`, but the outputs are still written. The exit code
        // reports the failure afterwards.
        if (!report.fit.fit) err << "Fit: " << report.fit.error << '\n';
    }

    bool written = true;
    // A write failure is recorded without stopping, so the second output is still attempted after
    // the first fails.
    const auto write = [&](const std::string& path, const std::string& text) {
        if (std::optional<std::string> failed = WriteOutput(path, text, out)) {
            err << *failed << '\n';
            written = false;
        }
    };
    if (options->csv) write(*options->csv, AnalysisCsv(report.analysis));
    // JSON is written when --json is given or when --csv is not. With neither option it goes to
    // standard output ("-").
    if (options->json || !options->csv) write(options->json.value_or("-"), AnalysisJson(report));
    // An output failure (1) takes precedence over a failed fit (4).
    if (!written) return kAnalyseOutputFailed;
    return report.fitAsked && !report.fit.fit ? kAnalyseFitFailed : kAnalyseDone;
}

}  // namespace kvx::analysis
