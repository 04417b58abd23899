#include "station/StationOptions.h"

#include "link/LinkRules.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace kvx::station {

namespace {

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
struct OptionTable {
    std::map<std::string, Setter> valued;
    std::map<std::string, std::function<void()>> flags;
    // The optional value of --simulate[=MODEL].
    std::function<void(const std::optional<std::string>&)> simulate;
    std::function<std::string(const std::string&)> positional;
};

std::string ReadOptions(const std::vector<std::string>& arguments, const OptionTable& table,
                        bool& help) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--help" || word == "-h") {
            help = true;
            continue;
        }
        if (word.rfind("--", 0) != 0 || word == "-") {
            if (const std::string error = table.positional(word); !error.empty()) return error;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) inlineValue = word.substr(equals + 1);
        if (name == "--simulate") {
            table.simulate(inlineValue);
            continue;
        }
        if (const auto flag = table.flags.find(name); flag != table.flags.end()) {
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
        if (const std::string error = setter->second(value); !error.empty()) {
            return name + ": " + error;
        }
    }
    return {};
}

void AddDeviceOptions(OptionTable& table, StationDevice& device) {
    table.simulate = [&device](const std::optional<std::string>& model) {
        device.choice.simulatedModel = model.value_or("KVX-4100");
    };
    for (const char* option : {"--dut", "--noise"}) {
        table.valued[option] = [&device, option](const std::string& value) {
            device.choice.simulatorOptions.insert(device.choice.simulatorOptions.end(),
                                                  {option, value});
            return std::string();
        };
    }
    table.valued["--port"] = [&device](const std::string& value) {
        const std::optional<int> number = WholeNumber(value.substr(0, value.find('=')));
        if (!number || value.find('=') == std::string::npos) return std::string("expects N=PATH");
        if (device.choice.portPins.empty()) device.comNumber = *number;
        device.choice.portPins.push_back(value);
        return std::string();
    };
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

Setter Text(std::string& field) {
    return [&field](const std::string& value) {
        field = value;
        return std::string();
    };
}

}  // namespace

Parsed<ListStationOptions> ParseListStationOptions(const std::vector<std::string>& arguments) {
    Parsed<ListStationOptions> parsed;
    ListStationOptions& o = parsed.options;
    OptionTable table;
    AddDeviceOptions(table, o.device);
    AddIdentityOptions(table, o.identity);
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
    table.positional = [&o](const std::string& word) {
        if (!o.listFile.empty()) return "One list file only, not also " + word;
        o.listFile = word;
        return std::string();
    };
    parsed.error = ReadOptions(arguments, table, parsed.help);
    if (parsed.error.empty() && !parsed.help) {
        if (o.listFile.empty()) {
            parsed.error = "No list file named";
        } else if (!o.device.choice.simulatedModel && o.device.choice.portPins.empty()) {
            parsed.error = "Name the instrument: --port N=PATH or --simulate[=MODEL]";
        } else if (o.device.choice.simulatedModel && !o.device.choice.portPins.empty()) {
            parsed.error = "--simulate and --port exclude each other";
        } else if (!o.serialsFile.empty() && !o.identity.serial.empty()) {
            parsed.error = "--serial and --serials exclude each other";
        }
    }
    return parsed;
}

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
