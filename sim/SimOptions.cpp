/*
 * Turns the kvx-sim command line into a SimOptions value, and holds the program's help text.
 * ParseSimOptions reads the arguments as pairs of option and value and checks each value before
 * storing it. It hands --fault values to ParseFault and --dut values to DeviceUnderTest::Parse.
 * The first failure stops parsing and leaves a message in error. ParseFault reads a kind name from
 * kFaultKinds, then comma-separated key=value settings. Both parsers use ParseInteger, which
 * accepts a number only if it fills the whole text.
 */
#include "sim/SimOptions.h"

#include "sim/ValueText.h"

#include <array>
#include <charconv>
#include <utility>

namespace kvx::sim {

namespace {

// Names a --fault KIND may take. They are matched exactly, in their case, against the text before
// the first comma.
constexpr std::array<std::pair<std::string_view, FaultKind>, 6> kFaultKinds = {{
    {"no-answer", FaultKind::NoAnswer},
    {"late", FaultKind::LateAnswer},
    {"cut", FaultKind::CutShort},
    {"glued", FaultKind::Glued},
    {"garbage", FaultKind::Garbage},
    {"upper-e", FaultKind::UpperCaseE},
}};

// Succeeds only when from_chars consumes the entire text, so "12ms", " 12" or an empty text give
// nothing. For std::uint64_t a leading minus also fails.
template <typename Integer>
std::optional<Integer> ParseInteger(std::string_view text) {
    Integer value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Fault> ParseFault(std::string_view text, std::string& error) {
    Fault fault;
    // Without a comma, substr(0, npos) takes the whole text as the kind, and the settings loop
    // below does not run.
    std::size_t comma = text.find(',');
    const std::string_view kindText = text.substr(0, comma);
    bool known = false;
    for (const auto& [name, kind] : kFaultKinds) {
        if (kindText == name) {
            fault.kind = kind;
            known = true;
        }
    }
    if (!known) {
        error = "unknown fault \"" + std::string(kindText) + "\"";
        return std::nullopt;
    }
    // Each pass cuts off the previous item and its comma. A trailing comma leaves an empty item
    // whose empty key falls to the error branch, and a value can never contain a comma. A key
    // given twice keeps its last value.
    while (comma != std::string_view::npos) {
        text.remove_prefix(comma + 1);
        comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1);
        // Parsed for every key, but only the numeric keys use it. An item without '=' has an empty
        // value, which parses to nothing.
        std::optional<int> number = ParseInteger<int>(value);
        // query= takes any text, even empty. spoil() compares it, trimmed and upper-cased, with
        // the header as sent plus "?", as in "FETC:IMP?". An empty query matches every answer.
        if (key == "query") {
            fault.query = std::string(value);
        } else if (key == "text" && !value.empty()) {
            fault.garbage = std::string(value);
        } else if (key == "count" && value == "all") {
            // count=all stores kEveryAnswer; any other count must be a non-negative integer.
            fault.count = kEveryAnswer;
        } else if (key == "count" && number && *number >= 0) {
            fault.count = *number;
        } else if (key == "skip" && number && *number >= 0) {
            fault.skip = *number;
        } else if (key == "ms" && number && *number >= 0) {
            fault.delayMs = *number;
        } else if (key == "keep" && number && *number >= 0) {
            fault.keepChars = *number;
        } else {
            error = "bad fault setting \"" + std::string(item) + "\"";
            return std::nullopt;
        }
    }
    return fault;
}

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args,
                                          std::string& error) {
    SimOptions options;
    // Options are taken in order, and a later one overwrites an earlier one, except --fault, which
    // appends.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "-h" || option == "--help") {
            options.help = true;
            continue;
        }
        // Every option except the help flags consumes the next argument as its value. When none is
        // left, a word starting with "--" is reported as needing a value and anything else as an
        // unknown option.
        if (i + 1 >= args.size()) {
            error =
                option.starts_with("--") ? option + " needs a value" : "unknown option " + option;
            return std::nullopt;
        }
        // The ++i also steps past the value, so the loop resumes at the next option.
        const std::string& value = args[++i];
        if (option == "--model") {
            options.model = FindSimulatedModel(value);
            if (options.model == nullptr) {
                error = "unknown model \"" + value + "\"";
                return std::nullopt;
            }
        } else if (option == "--dut") {
            std::optional<DeviceUnderTest> device = DeviceUnderTest::Parse(value, error);
            if (!device) return std::nullopt;
            options.device = *device;
        } else if (option == "--noise") {
            // Zero is allowed and leaves noise off; negative values are rejected.
            std::optional<double> noise = sim::ParseNumber(value);
            if (!noise || *noise < 0.0) {
                error = "bad noise level \"" + value + "\"";
                return std::nullopt;
            }
            options.noise = *noise;
        } else if (option == "--seed") {
            std::optional<std::uint64_t> seed = ParseInteger<std::uint64_t>(value);
            if (!seed) {
                error = "bad seed \"" + value + "\"";
                return std::nullopt;
            }
            options.seed = *seed;
            // Order matters here. "--noise 0 --seed 7" ends with noise 1e-4, because noise is
            // still zero when --seed is read. "--seed 7 --noise 0" ends with zero noise.
            if (options.noise == 0.0) options.noise = 1e-4;
        } else if (option == "--fault") {
            std::optional<Fault> fault = ParseFault(value, error);
            if (!fault) return std::nullopt;
            // The option is repeatable; each fault is appended in command-line order.
            options.faults.push_back(*fault);
        } else if (option == "--device") {
            options.devicePath = value;
        } else if (option == "--baud") {
            std::optional<int> baud = ParseInteger<int>(value);
            if (!baud || *baud <= 0) {
                error = "bad baud rate \"" + value + "\"";
                return std::nullopt;
            }
            options.baud = *baud;
        } else if (option == "--transcript") {
            options.transcriptPath = value;
        } else if (option == "--unplug-after") {
            // A negative time is rejected, so the default of -1 cannot be given here.
            std::optional<std::int64_t> ms = ParseInteger<std::int64_t>(value);
            if (!ms || *ms < 0) {
                error = "bad time \"" + value + "\"";
                return std::nullopt;
            }
            options.unplugAfterMs = *ms;
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
    }
    return options;
}

// The text is a raw string literal, returned as written. Its option list is kept in step with the
// branches of ParseSimOptions.
std::string SimUsage() {
    return R"(Usage: kvx-sim [options]

A simulated KVX-4000 series LCR meter on a serial line. Without --device it
opens a pseudo-terminal and prints its path as the first line on standard
output; point the program's port, or a terminal program, at that path.
Commands are lines ended by a line feed (a carriage return also ends a line
here, for terminal programs). Runs until interrupted.

Options:
  --model NAME        KVX-4002, KVX-4020, KVX-4100 (default), KVX-4200 or
                      KVX-4300; "4100" or "KVX4100" also do.
  --dut DEVICE        the part on the test leads:
                        capacitor[:C[,ESR[,D]]]   default 100n,0.05,0.001
                        inductor[:L[,R]]          default 1m,2
                        resistor[:R]              default 1k
                        open[:C]                  stray capacitance, default 0.05p
                        short
                      parts that resonate, one equivalent circuit each:
                        electrolytic[:C[,ESR[,L]]]      default 100u,0.1,30n
                        choke[:L[,R[,Cp]]]              default 10m,5,200p
                        coredinductor[:L[,R[,Rp]]]      default 1m,0.5,20k
                        hvresistor[:R[,Cp[,Ls]]]        default 100k,5p,1u
                        piezo[:R[,L[,C[,C0]]]]          default 200,0.1,15n,20n
                      values take multiplier letters: p n u m k M G.
  --noise LEVEL       relative random error on every reading (default 0).
  --seed N            seed of that error; turns it on at 1e-4 if --noise
                      is not given.
  --fault FAULT       spoil answers, repeatable. FAULT is KIND[,key=value...]:
                        KIND  no-answer | late | cut | glued | garbage | upper-e
                        query=Q   only answers to query Q, as sent ("FETC:IMP?")
                        skip=N    let the first N matching answers through
                        count=N   spoil N answers (default 1), or count=all
                        ms=N      delay of "late" (default 500)
                        keep=N    characters "cut" keeps (default half)
                        text=T    characters "garbage" puts first
                      e.g. --fault late,ms=800,query=FETC:IMP?,count=all
  --unplug-after MS   drop the line after MS milliseconds and exit.
  --device PATH       serve this serial device instead of a pseudo-terminal.
  --baud N            line speed of --device (default 115200); on a
                      pseudo-terminal it is only recorded.
  --transcript FILE   write every line received ("<") and every answer sent
                      (">") with the seconds since start.
  -h, --help          show this text.
)";
}

}  // namespace kvx::sim
