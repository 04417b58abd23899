/*
 * Turns the program's arguments into a CommandLine, and supplies the help text and the filter that
 * drops the window toolkit's own options. ParseCommandLine reads the words left to right, each
 * option standing alone, with "=value" or with the next word as its value. The first problem stops
 * parsing and is reported in error; a later --simulate or --results overrides an earlier one,
 * while --port, --dut and --noise accumulate. WithoutToolkitOptions runs on the words first, so
 * that ParseCommandLine sees only the program's own.
 */
#include "shell/CommandLine.h"

#include <set>

namespace kvx::shell {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "-h" is the one single-dash word accepted here, and WithoutToolkitOptions lets it
        // through for that reason.
        if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument == "--simulate") {
            line.simulatedModel = kDefaultSimulatedModel;
        } else if (argument.rfind("--simulate=", 0) == 0) {
            line.simulatedModel = argument.substr(std::string("--simulate=").size());
        } else if (argument == "--port") {
            // A trailing "--port" is an error; otherwise the next word is taken as the value even
            // when it starts with a dash, and i moves past it.
            if (i + 1 == arguments.size()) {
                line.error = "--port needs a value such as 3=/dev/ttyUSB0";
                return line;
            }
            line.portPins.push_back(arguments[++i]);
        } else if (argument.rfind("--port=", 0) == 0) {
            line.portPins.push_back(argument.substr(std::string("--port=").size()));
        } else if (argument == "--results") {
            if (i + 1 == arguments.size()) {
                line.error = "--results needs a value such as postgresql://kvx@server/results";
                return line;
            }
            line.resultsUrl = arguments[++i];
        } else if (argument.starts_with("--results=")) {
            line.resultsUrl = argument.substr(std::string("--results=").size());
        } else if (argument == "--dut" || argument == "--noise") {
            if (i + 1 == arguments.size()) {
                line.error = argument + " needs a value";
                return line;
            }
            // Kept as two words, option then value, so "--dut piezo" and "--dut=piezo" give the
            // same pair.
            line.simulatorOptions.insert(line.simulatorOptions.end(), {argument, arguments[++i]});
        } else if (argument.starts_with("--dut=") || argument.starts_with("--noise=")) {
            // Splits at the first '=', so "--noise=1e-5" becomes "--noise" and "1e-5", and a value
            // may itself contain '='.
            const std::size_t equals = argument.find('=');
            line.simulatorOptions.insert(line.simulatorOptions.end(),
                                         {argument.substr(0, equals), argument.substr(equals + 1)});
        } else if (argument.rfind("-", 0) == 0) {
            // Qt consumes its own options (-platform, -style ...) before this.
            line.error = "Unknown option " + argument;
            // Any other dash word, a lone "-" included, ends parsing at once, so the words after
            // it are not read.
            return line;
        }
    }
    // Words without a leading dash are passed over without error. These checks follow the loop
    // because options may come in any order: "--dut piezo --simulate" is accepted.
    if (line.simulatedModel && !line.portPins.empty()) {
        line.error = "--simulate and --port cannot be used together";
    } else if (!line.simulatedModel && !line.simulatorOptions.empty()) {
        line.error = "--dut and --noise need --simulate";
    }
    return line;
}

// One string with its own line breaks, ending in a newline, ready to print as it is.
std::string CommandLineHelp() {
    return "Usage: kvx4000 [--simulate[=MODEL] [--dut=DEVICE] [--noise=LEVEL]] [--port N=PATH]...\n"
           "               [--results URL]\n"
           "       kvx4000 run LIST_FILE ...  (kvx4000 run --help)\n"
           "       kvx4000 sweep ...          (kvx4000 sweep --help)\n"
           "       kvx4000 analyse FILE ...   (kvx4000 analyse --help)\n"
           "\n"
           "  --simulate[=MODEL]  run against the simulated instrument (default KVX-4100;\n"
           "                      KVX-4002, KVX-4020, KVX-4100, KVX-4200 or KVX-4300)\n"
           "  --dut=DEVICE        the simulated part, as kvx-sim takes it (default\n"
           "                      capacitor; also electrolytic, choke, coredinductor,\n"
           "                      hvresistor, piezo ...; kvx-sim --help lists them)\n"
           "  --noise=LEVEL       relative random error of the simulated readings (default 0)\n"
           "  --port N=PATH       COM number N (1 to 20) is the serial device PATH;\n"
           "                      repeat for several devices\n"
           "  --results URL       record every run on a PostgreSQL server as well,\n"
           "                      postgresql://user@host[:port]/database; the password\n"
           "                      comes from ~/.pgpass or PGPASSWORD, never from the URL\n"
           "                      (default: the setting Results/Url of KVX4000.ini)\n"
           "  --help              show this text\n"
           "  --version           show the program's version\n"
           "\n"
           "Every run is recorded in Results.sqlite in the program's folder, which also\n"
           "holds KVX4000.ini (section [Results]: Url, Station, Operator).\n"
           "\n"
           "Environment: KVX4000_HOME moves the program's folder (default ~/KVX-4000);\n"
           "KVX4000_A11Y_IDS=1 exposes control names to assistive technology.\n";
}

std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments) {
    // The toolkit's options that take the next word as their value.
    static const std::set<std::string> takesValue = {"-platform",
                                                     "-platformpluginpath",
                                                     "-platformtheme",
                                                     "-plugin",
                                                     "-qwindowgeometry",
                                                     "-qwindowtitle",
                                                     "-qwindowicon",
                                                     "-style",
                                                     "-stylesheet",
                                                     "-session",
                                                     "-display",
                                                     "-geometry",
                                                     "-title",
                                                     "-name",
                                                     "-font",
                                                     "-fn",
                                                     "-bg",
                                                     "-background",
                                                     "-fg",
                                                     "-foreground",
                                                     "-btn",
                                                     "-button",
                                                     "-im",
                                                     "-inputstyle",
                                                     "-visual",
                                                     "-ncols",
                                                     "-cmap"};
    std::vector<std::string> own;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Any word of two or more characters with a single leading dash counts, except "-h"; so
        // "--port" and a lone "-" stay, and a single-dash word missing from the set is dropped
        // alone and never reaches ParseCommandLine.
        const bool toolkitOption =
            argument.size() > 1 && argument[0] == '-' && argument[1] != '-' && argument != "-h";
        if (!toolkitOption) {
            own.push_back(argument);
        } else if (takesValue.count(argument) != 0) {
            // Skips the value word as well: "-platform offscreen --simulate" leaves only
            // "--simulate"; an option given last simply ends the loop.
            ++i;
        }
    }
    return own;
}

}  // namespace kvx::shell
