/*
 * Turns the words after the run and sweep command words into option records. Each parser fills an
 * OptionTable with setter lambdas that write straight into the options of its Parsed result, then
 * runs the shared ReadOptions loop over the words. The first error stops reading and becomes
 * Parsed::error. The cross-field rules, such as naming the instrument once and options that
 * exclude each other, are checked afterwards, and only when reading gave no error and no help was
 * asked. The usage texts describe the same options and list the ExitCode values.
 */
#include "station/StationOptions.h"

#include "analysis/CircuitFit.h"
#include "link/LinkRules.h"
#include "measure/Vocabulary.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace kvx::station {

namespace {

// Only text that from_chars reads to its very end counts: "12" gives 12, while "", "12x", " 12" or
// a number past int's range give none. A leading minus is read, so "-3" gives -3, and each caller
// checks the range it needs.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Reads "--name value" and "--name=value" against a table of setters; a
// setter returns an error text, empty when the value serves.
using Setter = std::function<std::string(const std::string& value)>;
// Valued options consume a value and flags take none. simulate is the one option whose value can
// only be inline. positional receives every word that does not start with "--". ReadOptions calls
// simulate and positional without checking them, so every parser sets both.
struct OptionTable {
    std::map<std::string, Setter> valued;
    std::map<std::string, std::function<void()>> flags;
    // The optional value of --simulate[=MODEL].
    std::function<void(const std::optional<std::string>&)> simulate;
    std::function<std::string(const std::string&)> positional;
};

// Walks the words from left to right and returns the first error, or empty when every word was
// taken. --help or -h sets help wherever it stands, and reading goes on past it. A repeated valued
// option calls its setter again, so a text option keeps its last value, while --port, --dut and
// --noise collect every value.
std::string ReadOptions(const std::vector<std::string>& arguments, const OptionTable& table,
                        bool& help) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--help" || word == "-h") {
            help = true;
            continue;
        }
        // Words such as "list.txt", "-" or a single-dash "-q" all go to the positional handler.
        if (word.rfind("--", 0) != 0 || word == "-") {
            if (const std::string error = table.positional(word); !error.empty()) return error;
            continue;
        }
        // Only the first '=' splits the word. "--loops=3" gives the name "--loops" and the value
        // "3". "--port=2=/dev/ttyS1" gives the value "2=/dev/ttyS1". Without '=' the whole word is
        // the name and inlineValue stays empty.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) inlineValue = word.substr(equals + 1);
        // --simulate is matched before the tables, so its value is only ever inline. In
        // "--simulate X", the X is read as a positional word.
        if (name == "--simulate") {
            table.simulate(inlineValue);
            continue;
        }
        if (const auto flag = table.flags.find(name); flag != table.flags.end()) {
            // A flag written as "--quiet=1" is refused rather than ignored.
            if (inlineValue) return name + " takes no value";
            flag->second();
            continue;
        }
        const auto setter = table.valued.find(name);
        if (setter == table.valued.end()) return "Unknown option " + name;
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return name + " needs a value";
        }
        // A setter's error gets the option name in front, e.g. "--loops: a whole number, 1 to
        // 1000".
        if (const std::string error = setter->second(value); !error.empty()) {
            return name + ": " + error;
        }
    }
    return {};
}

// Every setter captures device by reference, so device must outlive the ReadOptions call that uses
// the table.
void AddDeviceOptions(OptionTable& table, StationDevice& device) {
    table.simulate = [&device](const std::optional<std::string>& model) {
        device.choice.simulatedModel = model.value_or("KVX-4100");
    };
    // Each --dut or --noise appends the option word and then its value, in the order given on the
    // command line.
    for (const char* option : {"--dut", "--noise"}) {
        table.valued[option] = [&device, option](const std::string& value) {
            device.choice.simulatorOptions.insert(device.choice.simulatorOptions.end(),
                                                  {option, value});
            return std::string();
        };
    }
    // For "3=/dev/ttyUSB0", the text before the first '=' must read as a whole number (3), and an
    // '=' must be present, so a bare "3" is refused. Only the first --port sets comNumber, and
    // every --port text is kept whole in portPins.
    table.valued["--port"] = [&device](const std::string& value) {
        const std::optional<int> number = WholeNumber(value.substr(0, value.find('=')));
        if (!number || value.find('=') == std::string::npos) return std::string("expects N=PATH");
        if (device.choice.portPins.empty()) device.comNumber = *number;
        device.choice.portPins.push_back(value);
        return std::string();
    };
    // Only a rate found in link::kBaudRates is accepted. The error text lists the rates written
    // out by hand.
    table.valued["--baud"] = [&device](const std::string& value) {
        const std::optional<int> baud = WholeNumber(value);
        if (!baud || std::find(link::kBaudRates.begin(), link::kBaudRates.end(), *baud) ==
                         link::kBaudRates.end()) {
            return std::string("one of 1200, 9600, 38400, 57600, 115200");
        }
        device.baud = *baud;
        return std::string();
    };
}

// Each setter captures a pointer into identity, so identity must outlive reading.
void AddIdentityOptions(OptionTable& table, StationIdentity& identity) {
    const std::pair<const char*, std::string*> texts[] = {{"--serial", &identity.serial},
                                                          {"--lot", &identity.lot},
                                                          {"--station", &identity.station},
                                                          {"--operator", &identity.operatorName}};
    for (const auto& [name, field] : texts) {
        table.valued[name] = [field](const std::string& value) {
            *field = value;
            return std::string();
        };
    }
}

// Makes a setter that stores any value unchecked into a field held by reference.
Setter Text(std::string& field) {
    return [&field](const std::string& value) {
        field = value;
        return std::string();
    };
}

// The instrument named once, by --port or by --simulate.
std::string DeviceProblem(const StationDevice& device) {
    // A --baud, --dut or --noise alone does not count as naming the instrument.
    if (!device.choice.simulatedModel && device.choice.portPins.empty()) {
        return "Name the instrument: --port N=PATH or --simulate[=MODEL]";
    }
    if (device.choice.simulatedModel && !device.choice.portPins.empty()) {
        return "--simulate and --port exclude each other";
    }
    return {};
}

}  // namespace

// Needs exactly one positional word, the list file. After reading, only the first failed check is
// reported, in this order: no list file, the device problem, then --serial given together with
// --serials.
Parsed<ListStationOptions> ParseListStationOptions(const std::vector<std::string>& arguments) {
    Parsed<ListStationOptions> parsed;
    ListStationOptions& o = parsed.options;
    OptionTable table;
    AddDeviceOptions(table, o.device);
    AddIdentityOptions(table, o.identity);
    // "0", "1001" or "2.5" are refused; "1000" is accepted.
    table.valued["--loops"] = [&o](const std::string& value) {
        const std::optional<int> loops = WholeNumber(value);
        if (!loops || *loops < 1 || *loops > 1000) return std::string("a whole number, 1 to 1000");
        o.loops = *loops;
        return std::string();
    };
    table.valued["--result"] = Text(o.resultFile);
    table.valued["--json"] = Text(o.jsonFile);
    table.valued["--results"] = Text(o.resultsUrl);
    table.valued["--serials"] = Text(o.serialsFile);
    table.flags["--quiet"] = [&o] { o.quiet = true; };
    // A second positional word is refused, and the error names that word.
    table.positional = [&o](const std::string& word) {
        if (!o.listFile.empty()) return "One list file only, not also " + word;
        o.listFile = word;
        return std::string();
    };
    parsed.error = ReadOptions(arguments, table, parsed.help);
    // The checks are skipped when help was asked, so "run --help" succeeds even with no list file.
    if (parsed.error.empty() && !parsed.help) {
        if (o.listFile.empty()) {
            parsed.error = "No list file named";
        } else if (const std::string device = DeviceProblem(o.device); !device.empty()) {
            parsed.error = device;
        } else if (!o.serialsFile.empty() && !o.identity.serial.empty()) {
            parsed.error = "--serial and --serials exclude each other";
        }
    }
    return parsed;
}

// Takes no positional word at all. The page's own checks on the number texts come later, in the
// sweep session.
Parsed<SweepStationOptions> ParseSweepStationOptions(const std::vector<std::string>& arguments) {
    Parsed<SweepStationOptions> parsed;
    SweepStationOptions& o = parsed.options;
    OptionTable table;
    AddDeviceOptions(table, o.device);
    AddIdentityOptions(table, o.identity);
    // Matches the name exactly against measure::MeasFunctions(). When no name matches, the error
    // lists every known name, joined with ", ".
    table.valued["--function"] = [&o](const std::string& value) {
        for (const measure::MeasFunctionInfo& info : measure::MeasFunctions()) {
            if (info.name == value) {
                o.function = info.function;
                return std::string();
            }
        }
        std::string names;
        for (const measure::MeasFunctionInfo& info : measure::MeasFunctions()) {
            names += (names.empty() ? "" : ", ") + std::string(info.name);
        }
        return "one of " + names;
    };
    table.valued["--type"] = [&o](const std::string& value) {
        if (value != "frequency" && value != "level") return std::string("frequency or level");
        o.type =
            value == "frequency" ? sweep::SweepType::Frequency : sweep::SweepType::VoltageLevel;
        return std::string();
    };
    table.valued["--level-unit"] = [&o](const std::string& value) {
        if (value != "V" && value != "mA") return std::string("V or mA");
        o.levelUnit = value == "V" ? sweep::LevelType::Volt : sweep::LevelType::MilliAmp;
        return std::string();
    };
    table.valued["--spacing"] = [&o](const std::string& value) {
        if (value != "linear" && value != "log") return std::string("linear or log");
        o.spacing = value == "linear" ? sweep::Spacing::Linear : sweep::Spacing::Logarithmic;
        return std::string();
    };
    // Start, end, points and the fixed values are stored as given, with no check here; an empty
    // optional means the option was not given.
    const auto field = [](std::optional<std::string>& text) {
        return [&text](const std::string& value) {
            text = value;
            return std::string();
        };
    };
    table.valued["--start"] = field(o.start);
    table.valued["--end"] = field(o.end);
    table.valued["--points"] = field(o.points);
    table.valued["--level"] = field(o.fixedLevel);
    table.valued["--frequency"] = field(o.fixedFrequency);
    // Takes "auto" or any text that analysis::ModelFromLetter recognises.
    table.valued["--fit"] = [&o](const std::string& value) {
        if (value != "auto" && !analysis::ModelFromLetter(value)) {
            return std::string("A, B, C, D, E or auto");
        }
        o.fit = value;
        return std::string();
    };
    table.valued["--result"] = Text(o.resultFile);
    table.valued["--json"] = Text(o.jsonFile);
    table.valued["--csv"] = Text(o.csvFile);
    table.valued["--results"] = Text(o.resultsUrl);
    table.flags["--quiet"] = [&o] { o.quiet = true; };
    // Every positional word is refused.
    table.positional = [](const std::string& word) { return "Unexpected " + word; };
    parsed.error = ReadOptions(arguments, table, parsed.help);
    if (parsed.error.empty() && !parsed.help) {
        // levelSweep is worked out before the type is rewritten. --level-unit may come before or
        // after --type, so the mA case is settled only after reading. "--type level --level-unit
        // mA" becomes CurrentLevel, and a level sweep in V stays VoltageLevel.
        const bool levelSweep = o.type != sweep::SweepType::Frequency;
        if (levelSweep && o.levelUnit == sweep::LevelType::MilliAmp) {
            o.type = sweep::SweepType::CurrentLevel;
        }
        if (const std::string device = DeviceProblem(o.device); !device.empty()) {
            parsed.error = device;
        } else if (levelSweep && o.fixedLevel) {
            parsed.error =
                "--level is the fixed level of a frequency sweep; a level sweep "
                "takes --frequency";
        } else if (!levelSweep && o.fixedFrequency) {
            parsed.error =
                "--frequency is the fixed frequency of a level sweep; a frequency "
                "sweep takes --level";
        } else if (o.csvFile == "-" && o.jsonFile == "-") {
            parsed.error = "--csv - and --json - cannot both write to standard output";
        }
    }
    return parsed;
}

// The exit codes listed here are those of ExitCode in StationSession.h.
std::string SweepStationUsage() {
    return "Usage: kvx4000 sweep (--port N=PATH [--baud RATE] | --simulate[=MODEL]\n"
           "                     [--dut DEVICE] [--noise LEVEL]) [options]\n"
           "Measures a sweep as \"Start\" of the Sweep Graph tab does, with no window. The\n"
           "fields are those of its \"Sweep Parameter\" page, checked there with its messages\n"
           "once the instrument has told its model; a field not given keeps the page's value.\n"
           "  --type frequency|level   what is swept (default frequency)\n"
           "  --level-unit V|mA        the test level in volts or milliamperes (default V)\n"
           "  --function NAME          Cs-Rs (default), Cs-D, ... Z-Q\n"
           "  --start X, --end X       kHz for a frequency sweep, V or mA for a level sweep\n"
           "  --points N               1 to 1000\n"
           "  --spacing linear|log     equal steps or equal ratios (default linear)\n"
           "  --level X                the fixed level of a frequency sweep (V or mA)\n"
           "  --frequency X            the fixed frequency of a level sweep (kHz)\n"
           "  --serial DUT, --lot LOT, --station NAME, --operator NAME\n"
           "  --result FILE            the Sweep Graph tab's result file\n"
           "  --csv FILE|-             every point's impedance quantities as CSV\n"
           "  --fit A|B|C|D|E|auto     an equivalent circuit fitted to the sweep, on\n"
           "                           standard error and in the JSON record\n"
           "  --json FILE|-            the run as one JSON object\n"
           "  --results URL            postgresql://user@host[:port]/database\n"
           "  --quiet                  no point lines on standard error\n"
           "Exit: 0 the sweep was measured (a fit that cannot be made is said, not an\n"
           "error), 2 the instrument could not be reached or went off line, 4 bad\n"
           "arguments or a field the page refuses, 130 interrupted.\n";
}

// The exit codes 0 to 4 and 130 listed here are the ExitCode values.
std::string ListStationUsage() {
    return "Usage: kvx4000 run LIST_FILE (--port N=PATH [--baud RATE] | --simulate[=MODEL]\n"
           "                  [--dut DEVICE] [--noise LEVEL]) [options]\n"
           "Runs the list as \"Start\" of the List Meas tab does in \"Seq\" mode, with no window.\n"
           "  --loops K            run the list K times (1 to 1000; default 1)\n"
           "  --serial DUT         the serial number of the part measured\n"
           "  --serials FILE|-     one part per line read (a barcode scanner types one)\n"
           "  --lot LOT, --station NAME, --operator NAME\n"
           "  --result FILE        the List Meas tab's result file\n"
           "  --json FILE|-        one JSON object per run\n"
           "  --results URL        postgresql://user@host[:port]/database\n"
           "  --quiet              no step lines on standard error\n"
           "Exit: 0 every step passed, 1 a step failed its limits, 2 the instrument could\n"
           "not be reached or went off line, 3 the list file could not be read, 4 bad\n"
           "arguments, 130 interrupted.\n";
}

}  // namespace kvx::station
