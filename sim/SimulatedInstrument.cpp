/*
 * Simulates the LCR meter's command interpreter in simulated time. SimulatedInstrument forwards
 * each line to Impl::receiveLine, which splits it at ';'. Each header is resolved against Table(),
 * in short or long node spelling, and its handler either changes the shared InstrumentSettings or
 * builds an answer. Readings come from measure(), which evaluates the DeviceUnderTest at the test
 * frequency with optional noise. fetch() uses the trigger mode, cycleStart and measuringTime() to
 * decide when a reading is ready, and may move the answer later. A line's answers are joined and
 * passed through spoil(), which applies the injected faults; busyUntil carries the end of one line
 * into the next.
 */
#include "sim/SimulatedInstrument.h"

#include "measure/Vocabulary.h"
#include "sim/Measurement.h"
#include "sim/ValueText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>

namespace kvx::sim {

namespace {

using namespace std::chrono_literals;
using sim::ParseNumber;
using sim::Trim;
using sim::Upper;
using sim::ValueText;

// Each model lists its name, the name *IDN? reports and its top test frequency in hertz, which
// FREQ clamps to. FindSimulatedModel also accepts the name without its first four characters, such
// as "4100".
constexpr std::array<SimulatedModel, 5> kModels{{
    {"KVX-4002", "KVX4002", 2e3},
    {"KVX-4020", "KVX4020", 20e3},
    {"KVX-4100", "KVX4100", 100e3},
    {"KVX-4200", "KVX4200", 200e3},
    {"KVX-4300", "KVX4300", 300e3},
}};

// received keeps at most this many lines; receiveLine drops the oldest once the count is exceeded.
constexpr std::size_t kReceivedLimit = 100000;
// Setters clamp to these limits rather than refuse a value. "FREQ 5" sets 10 Hz, "LEV:VOLT 5" sets
// 2 V and "LEV:CURR 0.05" sets 20 mA.
constexpr double kMinFrequencyHz = 10.0;
constexpr double kMinVolt = 10e-3;
constexpr double kMaxVolt = 2.0;
constexpr double kMinAmp = 100e-6;
constexpr double kMaxAmp = 20e-3;
// ALC cannot hold the level above these.
constexpr double kAlcMaxVolt = 1.0;
// alcHolds() checks against these two limits. A level above them keeps ALC off, or turns it off.
constexpr double kAlcMaxAmp = 10e-3;
// BIAS is clamped to plus or minus this value. APER and APER:AVG clamp the average count to
// 1..256, and TRIG:DLY clamps to 0..60000 ms.
constexpr double kMaxBiasVolt = 2.5;
constexpr int kMaxAverage = 256;
constexpr int kMaxDelayMs = 60000;
// Number of comparator bins. It is the upper limit of COMP:BINS and of the bin number that
// COMP:TOL:BIN takes.
constexpr int kBinCount = 9;

// Decimals of the answer forms; each value text is decimals + 7 long.
constexpr int kFetchDecimals = 6;      // 13 characters: "FETC?", "FETC:MAIN?"
constexpr int kImpDecimals = 5;        // 12 characters: "FETC:IMP?", "FETC:MONn?"
constexpr int kFrequencyDecimals = 5;  // 12 characters
constexpr int kNominalDecimals = 4;    // 11 characters
constexpr int kLevelDecimals = 2;      // 9 characters, 10 when a fourth digit is needed

// Every comparator field text is seven characters wide, as is "BIN n  " for the one-digit bins
// 1..9, so the field always has a fixed width.
constexpr std::string_view kCompOffField = "OFF    ";
constexpr std::string_view kOutField = "OUT    ";
constexpr std::string_view kAuxField = "AUX    ";
constexpr std::string_view kSecondaryInField = "2ND IN ";
constexpr std::string_view kSecondaryOutField = "2ND OUT";

template <std::size_t N>
using Words = std::array<std::string_view, N>;
// Word lists in the order of the matching enum where there is one.
constexpr Words<4> kTriggerWords = {"INT", "MAN", "EXT", "BUS"};
constexpr Words<3> kSpeedWords = {"SLOW", "MED", "FAST"};
constexpr Words<3> kCompModeWords = {"ABS", "PER", "SEQ"};
constexpr Words<3> kBeepWords = {"OFF", "PASS", "FAIL"};
// Handlers store the matched list word itself in the settings, so the query answers in the list's
// capitals.
constexpr Words<6> kOpenWords = {"OFF", "2", "5", "10", "20", "50"};
constexpr Words<11> kPageWords = {"MEAS", "ENLA", "BINM", "BCO",  "LIST", "MSET",
                                  "CSET", "BSET", "LSET", "SYST", "SINF"};
constexpr Words<4> kRangeModeWords = {"OFF", "AUTO", "NOM", "HOLD"};
constexpr Words<2> kResultWords = {"FETCH", "AUTO"};
constexpr Words<2> kMinMaxWords = {"MIN", "MAX"};
// LEV:SRES accepts only these values. When neither current level nor ALC is in use, measure()
// divides the test voltage between this resistance and the device.
constexpr std::array<int, 3> kSourceResistances = {30, 50, 100};

// Indexes the word list directly, for enums whose values start at 0.
template <typename Enum, std::size_t N>
std::string_view WordOf(Enum value, const Words<N>& words) {
    return words[static_cast<std::size_t>(value)];
}

// The measurement vocabulary numbers its codes from 1, the word lists from 0.
template <typename Enum>
Enum CodeAt(int wordIndex) {
    return static_cast<Enum>(wordIndex + 1);
}

// The inverse of CodeAt: code 1 gives the first word, so Speed code 1 reads "SLOW".
template <typename Enum, std::size_t N>
std::string_view WordOfCode(Enum value, const Words<N>& words) {
    return words[static_cast<std::size_t>(value) - 1];
}

// Trims and upper-cases the text, then requires an exact match with a whole word. The result is
// the word's position in the list, so "med" gives 1.
template <std::size_t N>
std::optional<int> WordIndex(std::string_view text, const Words<N>& words) {
    const std::string upper = Upper(Trim(text));
    int index = 0;
    for (std::string_view word : words) {
        if (upper == word) return index;
        ++index;
    }
    return std::nullopt;
}

// Accepts ON, OFF, 1 and 0 in any case. Anything else, "2" included, gives nothing, and the
// setting is refused.
std::optional<bool> OnOff(std::string_view text) {
    const std::string upper = Upper(Trim(text));
    if (upper == "ON" || upper == "1") return true;
    if (upper == "OFF" || upper == "0") return false;
    return std::nullopt;
}

// Rejects fractions and magnitudes above 1e9, so the cast to int cannot overflow. "3.0" gives 3
// and "2.5" gives nothing. NaN fails the floor comparison and infinity fails the size check.
std::optional<int> WholeNumber(std::string_view text) {
    std::optional<double> value = ParseNumber(text);
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e9) return std::nullopt;
    return static_cast<int>(*value);
}

// Always returns at least one part. An empty text gives one empty part, "a;;b" gives three parts
// with an empty middle one, and a trailing separator gives a trailing empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// toupper receives each byte as unsigned char, so bytes above 127 are not passed as negative
// values.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A header node pattern spells its short form in capitals and the rest of
// its long form in small letters ("FUNCtion"); a command may use either
// form, in any case.
bool NodeMatches(std::string_view pattern, std::string_view node) {
    // The short form is the run of characters before the first lower-case letter, so "FUNCtion"
    // gives "FUNC". An all-capital pattern such as "MON1" or "*IDN" is its own short form. A
    // partial long form such as "FUNCT" matches neither form.
    std::size_t shortLength = 0;
    while (shortLength < pattern.size() &&
           !std::islower(static_cast<unsigned char>(pattern[shortLength]))) {
        ++shortLength;
    }
    return EqualIgnoringCase(node, pattern.substr(0, shortLength)) ||
           EqualIgnoringCase(node, pattern);
}

// Compares node by node, and both texts must run out of colons at the same node. So "FUNC:IMP"
// does not match "FUNCtion:IMPedance:AUTO", and a longer header does not match a shorter pattern.
bool HeaderMatches(std::string_view pattern, std::string_view header) {
    while (true) {
        const std::size_t patternEnd = pattern.find(':');
        const std::size_t headerEnd = header.find(':');
        if (!NodeMatches(pattern.substr(0, patternEnd), header.substr(0, headerEnd))) return false;
        if (patternEnd == std::string_view::npos || headerEnd == std::string_view::npos) {
            return patternEnd == headerEnd;
        }
        pattern.remove_prefix(patternEnd + 1);
        header.remove_prefix(headerEnd + 1);
    }
}

// Both limits are inclusive; when lower is above upper, no value is within.
bool Within(double value, const LimitPair& limits) {
    return value >= limits.lower && value <= limits.upper;
}

// Formats one double with a printf format into a 64-byte buffer; snprintf truncates anything
// longer.
std::string Fixed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Selects the answer form pollAnswer builds: FETC?, FETC:IMP?, FETC:MAIN?, FETC:MON1? or
// FETC:MON2?.
enum class Poll { Fetch, Impedance, Main, Monitor1, Monitor2 };

}  // namespace

const std::array<SimulatedModel, 5>& SimulatedModels() { return kModels; }

// The third entry, KVX-4100.
const SimulatedModel& DefaultSimulatedModel() { return kModels[2]; }

const SimulatedModel* FindSimulatedModel(std::string_view name) {
    const std::string upper = Upper(Trim(name));
    for (const SimulatedModel& model : kModels) {
        // The name is trimmed and upper-cased first. name.substr(4) drops "KVX-", so "kvx-4300",
        // "KVX4300" and "4300" all find the KVX-4300.
        if (upper == model.name || upper == model.reportedName || upper == model.name.substr(4)) {
            return &model;
        }
    }
    return nullptr;
}

// Holds all the state the instrument keeps between lines, behind the pointer that
// SimulatedInstrument owns.
struct SimulatedInstrument::Impl {
    Impl(const SimulatedModel& m, DeviceUnderTest d) : model(&m), device(d) {}

    // What one command did: for a setting whether it was accepted, for a
    // query its answer.
    struct Outcome {
        bool ok = false;
        std::string answer;
    };
    // Accepted(false) marks a refused setting. receiveLine then counts the line as not understood
    // and adds nothing for that piece.
    static Outcome Accepted(bool ok = true) { return {ok, {}}; }
    static Outcome Answer(std::string text) { return {true, std::move(text)}; }

    // Passed to every handler. s aliases impl.s, and now is receiveLine's running time for the
    // line, so a wait in one query delays the answers and commands after it.
    struct Command {
        Impl& impl;
        InstrumentSettings& s;
        std::string_view args;
        SimTime& now;  // a query that waits for a reading moves it on
    };
    using Handler = Outcome (*)(Command&);
    // Find returns the first entry whose query flag and header both match, so a setting and its
    // query can share one header.
    struct Entry {
        std::string_view header;
        bool query;
        // A setting that starts the running measurement afresh.
        bool restartsMeasurement;
        Handler handler;
    };
    static const std::vector<Entry>& Table();
    static const Entry* Find(std::string_view header, bool query);

    // seen counts the answers that passed the fault's query filter, and spoiled counts those the
    // fault changed. Both start at zero.
    struct ActiveFault {
        Fault fault;
        int seen = 0;
        int spoiled = 0;
    };

    const SimulatedModel* model;
    DeviceUnderTest device;
    InstrumentSettings s;
    // Added once to every line's start time.
    SimTime processing = 2ms;
    // When the previous line finished; a line that arrives earlier waits until then.
    SimTime busyUntil{};
    // Standard deviation of the relative normal error that measure() applies; 0 turns the error
    // off.
    double noise = 0.0;
    std::mt19937_64 random;
    std::vector<ActiveFault> faults;
    std::deque<ReceivedLine> received;

    // Internal trigger: readings complete one measuring time after another
    // from cycleStart; cycleIndex numbers the one in `last` (0: none yet).
    SimTime cycleStart{};
    // restartMeasurement resets this to 0, so the next fetch always takes a new sample.
    std::int64_t cycleIndex = 0;
    // Manual, external and bus trigger: the reading a "TRIG" started.
    bool triggerPending = false;
    // When the triggered reading completes; fetch() moves the answer to this time.
    SimTime triggerDone{};
    // The sample answers are built from. It is empty before the first fetch and after setDevice.
    std::optional<sim::Sample> last;

    std::vector<SimulatedAnswer> receiveLine(std::string_view line, SimTime at);
    std::vector<SimulatedAnswer> spoil(SimulatedAnswer answer,
                                       const std::vector<std::string>& queries);

    // Under AUTO LCZ the choice follows the noiseless device impedance at the test frequency. It
    // can therefore change when FREQ or the device changes, without any FUNC command.
    measure::Function function() const {
        return s.autoLcz ? sim::AutoLczFunction(device.impedance(s.frequencyHz)) : s.function;
    }
    bool dcr() const { return function() == measure::Function::Dcr; }
    // Checks only the kind of level in use: a current level against 10 mA, a voltage level against
    // 1 V.
    bool alcHolds() const {
        return s.levelIsCurrent ? s.levelAmp <= kAlcMaxAmp : s.levelVolt <= kAlcMaxVolt;
    }
    // The impedance the nominal value stands for at the test frequency.
    double nominalOhms() const {
        // Nominal 100n as a capacitance at 1 kHz gives 1/(2π·1000·1e-7) ≈ 1591.5 ohm. Nominal 1m
        // as an inductance gives ≈ 6.28 ohm. Every other family uses the nominal value as ohms.
        const double omega = 2.0 * std::numbers::pi * s.frequencyHz;
        switch (measure::FunctionFamilyOf(function())) {
            case measure::FunctionFamily::Capacitance:
                return 1.0 / (omega * s.nominal);
            case measure::FunctionFamily::Inductance:
                return omega * s.nominal;
            default:
                return s.nominal;
        }
    }
    int rangeFor(double ohms) const {
        // Fixed and Hold both use the stored range. Nominal ranges on the nominal impedance, and
        // falls back to the measured one when that is not positive. Auto ranges on the measured
        // impedance.
        switch (s.rangeMode) {
            case RangeMode::Fixed:
            case RangeMode::Hold:
                return s.range;
            case RangeMode::Nominal:
                if (nominalOhms() > 0.0) return sim::AutoRange(nominalOhms(), dcr());
                return sim::AutoRange(ohms, dcr());
            case RangeMode::Auto:
                break;
        }
        return sim::AutoRange(ohms, dcr());
    }
    int rangeInUse() const {
        // Uses the noiseless device, while measure() ranges on the noisy magnitude. Near a range
        // boundary, a reading's range can therefore differ from the one this reports.
        return rangeFor(dcr() ? device.dcResistance() : std::abs(device.impedance(s.frequencyHz)));
    }

    SimTime measuringTime() const;
    // Readings under the new settings count from now. The next internal-trigger fetch waits one
    // full measuring time, and cycleIndex 0 forces a new sample.
    void restartMeasurement(SimTime now) {
        cycleStart = now;
        cycleIndex = 0;
    }
    sim::Sample measure();
    sim::Sample fetch(SimTime& now);
    std::string comparatorField(double primary, double secondary, bool overflow) const;
    std::string pollAnswer(Poll poll, SimTime& now);

    // Uses two decimals, or a third when ALC is on or when the two-decimal text read back differs
    // from the value by more than a billionth of it.
    std::string levelText(double value) const {
        std::string text = ValueText(value, kLevelDecimals);
        const double stated = ParseNumber(text).value_or(0.0);
        if (s.alc || std::fabs(stated - value) > 1e-9 * std::fabs(value)) {
            text = ValueText(value, kLevelDecimals + 1);
        }
        return text;
    }
    void setVoltage(double volt) {
        // Clamps instead of refusing and switches the level kind to voltage. ALC is turned off if
        // the new level exceeds its limit, while the current level is kept for a later switch
        // back.
        s.levelVolt = std::clamp(volt, kMinVolt, kMaxVolt);
        s.levelIsCurrent = false;
        if (!alcHolds()) s.alc = false;
    }
    void setCurrent(double amp) {
        s.levelAmp = std::clamp(amp, kMinAmp, kMaxAmp);
        s.levelIsCurrent = true;
        if (!alcHolds()) s.alc = false;
    }
};

// One reading takes a base time set by speed, plus some test-signal periods, which DCR leaves out.
// The total is the trigger delay plus the average count times one reading. MED at 1 kHz with
// average 1 and no delay gives 200 + 2·1000/1000 = 202 ms. SLOW at 10 Hz averaging 4 gives 4·(450
// + 300) = 3000 ms.
SimTime SimulatedInstrument::Impl::measuringTime() const {
    double baseMs = 0.0;
    double periods = 0.0;
    switch (s.speed) {
        case measure::Speed::Fast:
            baseMs = 50.0;
            periods = 1.0;
            break;
        case measure::Speed::Medium:
            baseMs = 200.0;
            periods = 2.0;
            break;
        case measure::Speed::Slow:
            baseMs = 450.0;
            periods = 3.0;
            break;
    }
    const double oneMs = baseMs + (dcr() ? 0.0 : periods * 1000.0 / s.frequencyHz);
    const double totalMs = s.triggerDelayMs + s.average * oneMs;
    // The count is milliseconds times 1e6, rounded to the nearest whole tick.
    return SimTime(std::llround(totalMs * 1e6));
}

sim::Sample SimulatedInstrument::Impl::measure() {
    sim::Sample sample;
    sample.frequencyHz = s.frequencyHz;
    sample.impedance = device.impedance(s.frequencyHz);
    sample.dcResistance = device.dcResistance();
    // The complex factor (1+n1, n2) scales the magnitude by about 1+n1 and turns the phase by
    // about n2 radians. The DC resistance gets its own draw.
    if (noise > 0.0) {
        std::normal_distribution<double> normal(0.0, noise);
        sample.impedance *= std::complex<double>(1.0 + normal(random), normal(random));
        sample.dcResistance *= 1.0 + normal(random);
    }
    const double magnitude = dcr() ? sample.dcResistance : std::abs(sample.impedance);
    // Range and overflow are judged on the noisy value: the DC resistance for DCR and |Z|
    // otherwise.
    sample.range = rangeFor(magnitude);
    sample.overflow = sim::BeyondRange(magnitude, sample.range, dcr());

    const double ohms = std::abs(sample.impedance);
    // A current level imposes the current, and the voltage follows. With ALC, the voltage level is
    // held across the device. Otherwise the level voltage divides between the source resistance
    // and the device: 1 V with 100 ohm into a 100 ohm resistor gives 5 mA and 0.5 V.
    if (s.levelIsCurrent) {
        sample.iac = s.levelAmp;
        sample.vac = s.levelAmp * ohms;
    } else if (s.alc) {
        sample.vac = s.levelVolt;
        sample.iac = s.levelVolt / ohms;
    } else {
        const std::complex<double> current =
            s.levelVolt / (static_cast<double>(s.sourceResistanceOhm) + sample.impedance);
        sample.iac = std::abs(current);
        sample.vac = std::abs(current * sample.impedance);
    }
    return sample;
}

sim::Sample SimulatedInstrument::Impl::fetch(SimTime& now) {
    if (s.trigger == measure::TriggerSource::Internal) {
        const SimTime period = measuringTime();
        // Number of readings completed since cycleStart: with a 202 ms measuring time, a fetch 500
        // ms after the start gives 2.
        std::int64_t index = (now - cycleStart) / period;
        // Settings changed less than one measuring time ago, so the first reading is not yet
        // complete.
        if (index < 1) {
            // No reading under the present settings yet: the answer waits for it.
            now = cycleStart + period;
            index = 1;
        }
        // A new sample is drawn only after another reading has completed. Two queries within one
        // measuring time therefore get the same values, noise included.
        if (index != cycleIndex || !last) {
            last = measure();
            cycleIndex = index;
        }
        return *last;
    }
    // Under manual, external and bus trigger, a pending TRIG makes the answer wait until its
    // reading is complete, then supplies a fresh sample. Without a pending TRIG, the previous
    // reading is repeated.
    if (triggerPending) {
        now = std::max(now, triggerDone);
        triggerPending = false;
        last = measure();
    }
    // With no reading yet and no trigger pending, a sample is taken at once, without waiting.
    if (!last) last = measure();
    return *last;
}

std::string SimulatedInstrument::Impl::comparatorField(double primary, double secondary,
                                                       bool overflow) const {
    // For DCR with the comparator off, the field still appears and reads "OFF    ".
    if (dcr() && !s.compOn) return std::string(kCompOffField);
    // An overflowed reading never counts as secondary in.
    const bool secondaryIn = !overflow && Within(secondary, s.secondaryLimits);
    std::string field(kOutField);
    if (!overflow) {
        // In PER mode, bins hold percent deviations from the nominal: nominal 100n and primary
        // 102n give 2.0. ABS and SEQ judge the primary value itself.
        const double judged = s.compMode == measure::CompMode::Percent
                                  ? (primary - s.nominal) / std::fabs(s.nominal) * 100.0
                                  : primary;
        // Bins are tried from 1 upward, and the first whose limits hold the value wins. No match,
        // or an overflow, leaves "OUT    ".
        for (int bin = 1; bin <= s.binCount; ++bin) {
            if (!Within(judged, s.bins[static_cast<std::size_t>(bin - 1)])) continue;
            // With AUX on, a primary inside a bin with a secondary outside its limits reads "AUX
            // " instead of the bin.
            field = (s.auxOn && !dcr() && !secondaryIn) ? std::string(kAuxField)
                                                        : "BIN " + std::to_string(bin) + "  ";
            break;
        }
    }
    // AUX appends a second seven-character part, making the field fourteen characters wide.
    if (s.auxOn && !dcr()) field += secondaryIn ? kSecondaryInField : kSecondaryOutField;
    return field;
}

std::string SimulatedInstrument::Impl::pollAnswer(Poll poll, SimTime& now) {
    // fetch() may move now to when the reading completes, before any value is built from it.
    const sim::Sample sample = fetch(now);
    const measure::Function fn = function();
    // On overflow, both values become sim::kOverflowValue. Among the monitors, only Vac and Iac
    // keep their computed values.
    const double primary = sample.overflow ? sim::kOverflowValue : sim::PrimaryOf(fn, sample);
    const double secondary = sample.overflow ? sim::kOverflowValue : sim::SecondaryOf(fn, sample);
    auto monitor = [&](std::size_t slot) {
        const int kind = s.monitors[slot];
        // A monitor reads 0 when it is switched off, and always in DCR.
        if (kind == measure::kMonitorOff || dcr()) return 0.0;
        if (sample.overflow && kind != measure::kMonitorVac && kind != measure::kMonitorIac)
            return sim::kOverflowValue;
        return sim::MonitorOf(kind, fn, s.nominal, sample);
    };
    // The comparator field follows FETC? and FETC:IMP? when the comparator is on, and always for
    // DCR. FETC:MAIN? and the monitor forms never carry it.
    const std::string field =
        s.compOn || dcr() ? "," + comparatorField(primary, secondary, sample.overflow) : "";

    switch (poll) {
        case Poll::Fetch:
            if (dcr()) return ValueText(primary, kFetchDecimals) + field;
            return ValueText(primary, kFetchDecimals) + "," + ValueText(secondary, kFetchDecimals) +
                   field;
        case Poll::Impedance:
            // DCR answers leave out the secondary value and the monitors.
            if (dcr()) return ValueText(primary, kImpDecimals) + field;
            return ValueText(primary, kImpDecimals) + "," + ValueText(secondary, kImpDecimals) +
                   "," + ValueText(monitor(0), kImpDecimals) + "," +
                   ValueText(monitor(1), kImpDecimals) + field;
        case Poll::Main:
            // FETC:MAIN? always has two values; in DCR the second one is 0.
            return ValueText(primary, kFetchDecimals) + "," +
                   ValueText(dcr() ? 0.0 : secondary, kFetchDecimals);
        case Poll::Monitor1:
            return ValueText(monitor(0), kImpDecimals);
        case Poll::Monitor2:
            return ValueText(monitor(1), kImpDecimals);
    }
    return {};
}

// Built once, on first use. Aliases forward through Find to another entry's handler, so they share
// its parsing and checks. The restart flag that applies is the alias's own, because receiveLine
// reads it from the entry that matched.
const std::vector<SimulatedInstrument::Impl::Entry>& SimulatedInstrument::Impl::Table() {
    using C = Command;
    static const std::vector<Entry> table = {
        {"*IDN", true, false,
         [](C& c) {
             // The answer holds the reported model name, "SIMULATED", a serial number and a
             // firmware version.
             return Answer(std::string(c.impl.model->reportedName) + ",SIMULATED,00000001,V1.00");
         }},

        // Measurement function.
        {"FUNCtion", false, true,
         [](C& c) {
             const std::string word = Upper(Trim(c.args));
             for (const measure::MeasFunctionInfo& info : measure::MeasFunctions()) {
                 // Accepts the function's command word or its name, in any case. Choosing a
                 // function ends AUTO LCZ.
                 if (word == Upper(info.commandWord) || word == Upper(info.name)) {
                     c.s.function = info.function;
                     c.s.autoLcz = false;
                     return Accepted();
                 }
             }
             return Accepted(false);
         }},
        {"FUNCtion", true, false,
         [](C& c) { return Answer(std::string(measure::FunctionCommandWord(c.impl.function()))); }},
        {"FUNCtion:IMPedance:AUTO", false, true,
         [](C& c) {
             std::optional<bool> on = OnOff(c.args);
             if (!on) return Accepted(false);
             // Switched off, the instrument keeps the function it had picked.
             if (!*on && c.s.autoLcz) c.s.function = c.impl.function();
             // Set only after the line above has read function(), which returns the automatic
             // choice only while autoLcz is still set.
             c.s.autoLcz = *on;
             return Accepted();
         }},
        {"FUNCtion:IMPedance:AUTO", true, false,
         [](C& c) { return Answer(c.s.autoLcz ? "ON" : "OFF"); }},

        // Ranges: one range state, set and read through either spelling.
        {"FUNCtion:IMPedance:RANGe", false, true,
         [](C& c) {
             std::optional<int> range = WholeNumber(c.args);
             // Accepts ranges 0..8; setting one fixes it and ends automatic ranging.
             if (!range || *range < 0 || *range >= sim::kRangeCount) return Accepted(false);
             c.s.range = *range;
             c.s.rangeMode = RangeMode::Fixed;
             return Accepted();
         }},
        {"FUNCtion:IMPedance:RANGe", true, false,
         [](C& c) { return Answer(std::to_string(c.impl.rangeInUse())); }},
        {"FUNCtion:DCR:RANGe", false, true,
         [](C& c) { return Find("FUNC:IMP:RANG", false)->handler(c); }},
        {"FUNCtion:DCR:RANGe", true, false,
         [](C& c) { return Answer(std::to_string(c.impl.rangeInUse())); }},
        {"FUNCtion:DCRP:RANGe", true, false,
         [](C& c) { return Answer(std::to_string(c.impl.rangeInUse())); }},
        {"FUNCtion:IMPedance:RANGe:AUTO", false, true,
         [](C& c) {
             const std::string word = Upper(Trim(c.args));
             // ON counts as AUTO. The index follows kRangeModeWords: OFF 0, AUTO 1, NOM 2, HOLD 3.
             std::optional<int> mode = WordIndex(word == "ON" ? "AUTO" : word, kRangeModeWords);
             if (!mode) return Accepted(false);
             // OFF and HOLD keep the range in use at this moment.
             c.s.range = c.impl.rangeInUse();
             // The range above was read while the old mode still applied, since rangeInUse()
             // depends on the mode. Only Fixed and Hold use the stored range afterwards.
             c.s.rangeMode = std::array{RangeMode::Fixed, RangeMode::Auto, RangeMode::Nominal,
                                        RangeMode::Hold}[static_cast<std::size_t>(*mode)];
             return Accepted();
         }},
        {"FUNCtion:IMPedance:RANGe:AUTO", true, false,
         [](C& c) {
             const std::size_t index = c.s.rangeMode == RangeMode::Fixed     ? 0
                                       : c.s.rangeMode == RangeMode::Auto    ? 1
                                       : c.s.rangeMode == RangeMode::Nominal ? 2
                                                                             : 3;
             return Answer(std::string(kRangeModeWords[index]));
         }},
        {"FUNCtion:RANGe:AUTO", false, true,
         [](C& c) { return Find("FUNC:IMP:RANG:AUTO", false)->handler(c); }},
        {"FUNCtion:RANGe:AUTO", true, false,
         [](C& c) { return Find("FUNC:IMP:RANG:AUTO", true)->handler(c); }},

        // Monitors.
        {"FUNCtion:MON1", false, false,
         [](C& c) {
             const std::string word = Upper(Trim(c.args));
             // Either a monitor's command word or its upper-cased name selects it. Changing a
             // monitor does not restart the measurement.
             for (int number = 0; number < measure::kMonitorCount; ++number) {
                 if (word == measure::MonitorCommandWord(number) ||
                     word == Upper(measure::MonitorName(number))) {
                     c.s.monitors[0] = number;
                     return Accepted();
                 }
             }
             return Accepted(false);
         }},
        {"FUNCtion:MON1", true, false,
         [](C& c) { return Answer(std::string(measure::MonitorCommandWord(c.s.monitors[0]))); }},
        {"FUNCtion:MON2", false, false,
         [](C& c) {
             const std::string word = Upper(Trim(c.args));
             for (int number = 0; number < measure::kMonitorCount; ++number) {
                 if (word == measure::MonitorCommandWord(number) ||
                     word == Upper(measure::MonitorName(number))) {
                     c.s.monitors[1] = number;
                     return Accepted();
                 }
             }
             return Accepted(false);
         }},
        {"FUNCtion:MON2", true, false,
         [](C& c) { return Answer(std::string(measure::MonitorCommandWord(c.s.monitors[1]))); }},

        // Test signal.
        {"FREQuency", false, true,
         [](C& c) {
             std::optional<double> hertz = ParseNumber(c.args);
             if (!hertz) return Accepted(false);
             // Frequencies outside the range are clamped, not refused: "FREQ 500000" on the
             // KVX-4002 sets 2 kHz.
             c.s.frequencyHz = std::clamp(*hertz, kMinFrequencyHz, c.impl.model->topFrequencyHz);
             return Accepted();
         }},
        {"FREQuency", true, false,
         [](C& c) { return Answer(ValueText(c.s.frequencyHz, kFrequencyDecimals)); }},
        {"LEVel:VOLTage", false, true,
         [](C& c) {
             // MIN and MAX stand for the clamp limits; any other text must be a number.
             std::optional<int> word = WordIndex(c.args, kMinMaxWords);
             std::optional<double> volt =
                 word ? (*word == 0 ? kMinVolt : kMaxVolt) : ParseNumber(c.args);
             if (!volt) return Accepted(false);
             c.impl.setVoltage(*volt);
             return Accepted();
         }},
        {"LEVel:VOLTage", true, false,
         [](C& c) { return Answer(c.impl.levelText(c.s.levelVolt)); }},
        {"VOLTage", false, true, [](C& c) { return Find("LEV:VOLT", false)->handler(c); }},
        {"VOLTage", true, false, [](C& c) { return Answer(c.impl.levelText(c.s.levelVolt)); }},
        {"LEVel:CURRent", false, true,
         [](C& c) {
             // Through the path, "LEV:VOLT 1;CURR 0.005" reaches this setter. CURR on its own
             // exists only as a query, so "CURR 0.005" by itself is refused.
             std::optional<int> word = WordIndex(c.args, kMinMaxWords);
             std::optional<double> amp =
                 word ? (*word == 0 ? kMinAmp : kMaxAmp) : ParseNumber(c.args);
             if (!amp) return Accepted(false);
             c.impl.setCurrent(*amp);
             return Accepted();
         }},
        {"LEVel:CURRent", true, false, [](C& c) { return Answer(c.impl.levelText(c.s.levelAmp)); }},
        {"CURRent", true, false, [](C& c) { return Answer(c.impl.levelText(c.s.levelAmp)); }},
        {"LEVel:SRESistance", false, true,
         [](C& c) {
             std::optional<int> ohm = WholeNumber(c.args);
             // Only 30, 50 or 100 are accepted.
             if (!ohm || std::find(kSourceResistances.begin(), kSourceResistances.end(), *ohm) ==
                             kSourceResistances.end()) {
                 return Accepted(false);
             }
             c.s.sourceResistanceOhm = *ohm;
             return Accepted();
         }},
        {"LEVel:SRESistance", true, false,
         [](C& c) { return Answer(std::to_string(c.s.sourceResistanceOhm)); }},
        {"VOLTage:SRESistance", false, true,
         [](C& c) { return Find("LEV:SRES", false)->handler(c); }},
        {"VOLTage:SRESistance", true, false,
         [](C& c) { return Answer(std::to_string(c.s.sourceResistanceOhm)); }},
        {"LEVel:ALC", false, true,
         [](C& c) {
             std::optional<bool> on = OnOff(c.args);
             if (!on) return Accepted(false);
             // Asked for more than it can hold, ALC stays off.
             c.s.alc = *on && c.impl.alcHolds();
             return Accepted();
         }},
        {"LEVel:ALC", true, false, [](C& c) { return Answer(c.s.alc ? "ON" : "OFF"); }},
        {"BIAS", false, true,
         [](C& c) {
             // OFF or 0 sets 0 V; any other text must be a number. So "1" gives 1 V, and "ON" is
             // refused.
             std::optional<double> volt = OnOff(c.args) == false ? 0.0 : ParseNumber(c.args);
             if (!volt) return Accepted(false);
             // Clamped to ±2.5 V. BIAS? reads zero back as OFF, and other values signed with two
             // decimals, such as "+1.50".
             c.s.biasVolt = std::clamp(*volt, -kMaxBiasVolt, kMaxBiasVolt);
             return Accepted();
         }},
        {"BIAS", true, false,
         [](C& c) { return Answer(c.s.biasVolt == 0.0 ? "OFF" : Fixed("%+.2f", c.s.biasVolt)); }},

        // Speed, averaging, trigger.
        {"APERture", false, true,
         [](C& c) {
             // A speed word sets the speed. Otherwise a whole number sets the average count,
             // clamped to 1..256.
             if (std::optional<int> speed = WordIndex(c.args, kSpeedWords)) {
                 c.s.speed = CodeAt<measure::Speed>(*speed);
                 return Accepted();
             }
             std::optional<int> count = WholeNumber(c.args);
             if (!count) return Accepted(false);
             c.s.average = std::clamp(*count, 1, kMaxAverage);
             return Accepted();
         }},
        {"APERture:RATE", false, true,
         [](C& c) {
             std::optional<int> speed = WordIndex(c.args, kSpeedWords);
             if (!speed) return Accepted(false);
             c.s.speed = CodeAt<measure::Speed>(*speed);
             return Accepted();
         }},
        {"APERture:RATE", true, false,
         [](C& c) { return Answer(std::string(WordOfCode(c.s.speed, kSpeedWords))); }},
        {"APERture:AVG", false, true,
         [](C& c) {
             std::optional<int> count = WholeNumber(c.args);
             if (!count) return Accepted(false);
             c.s.average = std::clamp(*count, 1, kMaxAverage);
             return Accepted();
         }},
        {"APERture:AVG", true, false, [](C& c) { return Answer(std::to_string(c.s.average)); }},
        {"TRIGger", false, false,
         [](C& c) {
             // Takes no arguments. Under the internal trigger it is accepted and changes nothing.
             // Otherwise the reading completes one measuring time after this line's time, and a
             // second TRIG before a fetch moves that time later.
             if (!Trim(c.args).empty()) return Accepted(false);
             if (c.s.trigger != measure::TriggerSource::Internal) {
                 c.impl.triggerPending = true;
                 c.impl.triggerDone = c.now + c.impl.measuringTime();
             }
             return Accepted();
         }},
        {"TRIGger:SOURce", false, true,
         [](C& c) {
             std::optional<int> source = WordIndex(c.args, kTriggerWords);
             if (!source) return Accepted(false);
             c.s.trigger = CodeAt<measure::TriggerSource>(*source);
             return Accepted();
         }},
        {"TRIGger:SOURce", true, false,
         [](C& c) { return Answer(std::string(WordOfCode(c.s.trigger, kTriggerWords))); }},
        {"TRIGger:DLY", false, true,
         [](C& c) {
             std::optional<double> seconds = ParseNumber(c.args);
             if (!seconds) return Accepted(false);
             // Seconds are converted to whole milliseconds: 0.0125 gives 13 ms, which reads back
             // as "0.013S". Negative values become 0, and anything over 60 s becomes 60000 ms.
             c.s.triggerDelayMs = static_cast<int>(
                 std::clamp<long long>(std::llround(*seconds * 1000.0), 0, kMaxDelayMs));
             return Accepted();
         }},
        {"TRIGger:DLY", true, false,
         [](C& c) { return Answer(Fixed("%.3fS", c.s.triggerDelayMs / 1000.0)); }},

        // Comparator.
        {"COMParator:STATe", false, false,
         [](C& c) {
             // Comparator settings do not restart the measurement; a refused value leaves the
             // state unchanged.
             std::optional<bool> on = OnOff(c.args);
             if (on) c.s.compOn = *on;
             return Accepted(on.has_value());
         }},
        {"COMParator:STATe", true, false, [](C& c) { return Answer(c.s.compOn ? "ON" : "OFF"); }},
        {"COMParator:AUX", false, false,
         [](C& c) {
             std::optional<bool> on = OnOff(c.args);
             if (on) c.s.auxOn = *on;
             return Accepted(on.has_value());
         }},
        {"COMParator:AUX", true, false, [](C& c) { return Answer(c.s.auxOn ? "ON" : "OFF"); }},
        {"COMParator:MODE", false, false,
         [](C& c) {
             std::optional<int> mode = WordIndex(c.args, kCompModeWords);
             if (mode) c.s.compMode = CodeAt<measure::CompMode>(*mode);
             return Accepted(mode.has_value());
         }},
        {"COMParator:MODE", true, false,
         [](C& c) { return Answer(std::string(WordOfCode(c.s.compMode, kCompModeWords))); }},
        {"COMParator:BINS", false, false,
         [](C& c) {
             std::optional<int> count = WholeNumber(c.args);
             // Allows 1..9 bins. COMP:TOL:BIN can still set limits for bins above the count, and
             // comparatorField ignores those.
             if (!count || *count < 1 || *count > kBinCount) return Accepted(false);
             c.s.binCount = *count;
             return Accepted();
         }},
        {"COMParator:BINS", true, false, [](C& c) { return Answer(std::to_string(c.s.binCount)); }},
        {"COMParator:TOLerance:NOMinal", false, false,
         [](C& c) {
             std::optional<double> nominal = ParseNumber(c.args);
             if (nominal) c.s.nominal = *nominal;
             return Accepted(nominal.has_value());
         }},
        {"COMParator:TOLerance:NOMinal", true, false,
         [](C& c) { return Answer(ValueText(c.s.nominal, kNominalDecimals)); }},
        {"COMParator:TOLerance:BIN", false, false,
         [](C& c) {
             // Expects exactly "bin,lower,upper". The limits are stored as given, without ordering
             // them.
             std::vector<std::string_view> parts = Split(c.args, ',');
             if (parts.size() != 3) return Accepted(false);
             std::optional<int> bin = WholeNumber(parts[0]);
             std::optional<double> lower = ParseNumber(parts[1]);
             std::optional<double> upper = ParseNumber(parts[2]);
             if (!bin || *bin < 1 || *bin > kBinCount || !lower || !upper) return Accepted(false);
             c.s.bins[static_cast<std::size_t>(*bin - 1)] = {*lower, *upper};
             return Accepted();
         }},
        {"COMParator:TOLerance:BIN", true, false,
         [](C& c) {
             std::optional<int> bin = WholeNumber(c.args);
             // A bad bin number gives a failed outcome, so the line counts as not understood and
             // this query adds no answer.
             if (!bin || *bin < 1 || *bin > kBinCount) return Outcome{};
             const LimitPair& limits = c.s.bins[static_cast<std::size_t>(*bin - 1)];
             return Answer(ValueText(limits.lower, kNominalDecimals) + "," +
                           ValueText(limits.upper, kNominalDecimals));
         }},
        {"COMParator:SLIMit", false, false,
         [](C& c) {
             // Expects "lower,upper" for the secondary value, which is judged when AUX is on.
             std::vector<std::string_view> parts = Split(c.args, ',');
             if (parts.size() != 2) return Accepted(false);
             std::optional<double> lower = ParseNumber(parts[0]);
             std::optional<double> upper = ParseNumber(parts[1]);
             if (!lower || !upper) return Accepted(false);
             c.s.secondaryLimits = {*lower, *upper};
             return Accepted();
         }},
        {"COMParator:SLIMit", true, false,
         [](C& c) {
             return Answer(ValueText(c.s.secondaryLimits.lower, kNominalDecimals) + "," +
                           ValueText(c.s.secondaryLimits.upper, kNominalDecimals));
         }},
        {"COMParator:BEEP", false, false,
         [](C& c) {
             std::optional<int> beep = WordIndex(c.args, kBeepWords);
             // Stores the list word, so "pass" reads back as "PASS".
             if (beep) c.s.beep = kBeepWords[static_cast<std::size_t>(*beep)];
             return Accepted(beep.has_value());
         }},
        {"COMParator:BEEP", true, false, [](C& c) { return Answer(c.s.beep); }},
        {"COMParator:OPEN", false, false,
         [](C& c) {
             std::optional<int> open = WordIndex(c.args, kOpenWords);
             if (open) c.s.open = kOpenWords[static_cast<std::size_t>(*open)];
             return Accepted(open.has_value());
         }},
        {"COMParator:OPEN", true, false, [](C& c) { return Answer(c.s.open); }},

        // Screen, keys and remote options.
        {"DISPlay:PAGE", false, false,
         [](C& c) {
             std::optional<int> page = WordIndex(c.args, kPageWords);
             if (page) c.s.page = kPageWords[static_cast<std::size_t>(*page)];
             return Accepted(page.has_value());
         }},
        {"DISPlay:PAGE", true, false, [](C& c) { return Answer(c.s.page); }},
        {"SYSTem:KEYLOCK", false, false,
         [](C& c) {
             std::optional<bool> on = OnOff(c.args);
             if (on) c.s.keyLock = *on;
             return Accepted(on.has_value());
         }},
        {"SYSTem:KEYLOCK", true, false, [](C& c) { return Answer(c.s.keyLock ? "ON" : "OFF"); }},
        {"SYSTem:SHAKe", false, false,
         [](C& c) {
             std::optional<bool> on = OnOff(c.args);
             if (on) c.s.handshake = *on;
             return Accepted(on.has_value());
         }},
        {"SYSTem:SHAKe", true, false, [](C& c) { return Answer(c.s.handshake ? "ON" : "OFF"); }},
        {"ERRor:SHAKe", false, false, [](C& c) { return Find("SYST:SHAK", false)->handler(c); }},
        {"ERRor:SHAKe", true, false, [](C& c) { return Answer(c.s.handshake ? "ON" : "OFF"); }},
        {"SYSTem:CODE", false, false,
         [](C& c) {
             std::optional<bool> on = OnOff(c.args);
             if (on) c.s.errorCodes = *on;
             return Accepted(on.has_value());
         }},
        {"SYSTem:CODE", true, false, [](C& c) { return Answer(c.s.errorCodes ? "ON" : "OFF"); }},
        {"ERRor:CODE", false, false, [](C& c) { return Find("SYST:CODE", false)->handler(c); }},
        {"ERRor:CODE", true, false, [](C& c) { return Answer(c.s.errorCodes ? "ON" : "OFF"); }},
        {"SYSTem:RESult", false, false,
         [](C& c) {
             std::optional<int> mode = WordIndex(c.args, kResultWords);
             if (mode) c.s.resultMode = kResultWords[static_cast<std::size_t>(*mode)];
             return Accepted(mode.has_value());
         }},
        {"SYSTem:RESult", true, false, [](C& c) { return Answer(c.s.resultMode); }},

        // Readings.
        {"FETCh", true, false, [](C& c) { return Answer(c.impl.pollAnswer(Poll::Fetch, c.now)); }},
        {"FETCh:IMPedance", true, false,
         [](C& c) { return Answer(c.impl.pollAnswer(Poll::Impedance, c.now)); }},
        {"FETCh:MAIN", true, false,
         [](C& c) { return Answer(c.impl.pollAnswer(Poll::Main, c.now)); }},
        {"FETCh:MON1", true, false,
         [](C& c) { return Answer(c.impl.pollAnswer(Poll::Monitor1, c.now)); }},
        {"FETCh:MON2", true, false,
         [](C& c) { return Answer(c.impl.pollAnswer(Poll::Monitor2, c.now)); }},
    };
    return table;
}

// A linear search in table order.
const SimulatedInstrument::Impl::Entry* SimulatedInstrument::Impl::Find(std::string_view header,
                                                                        bool query) {
    for (const Entry& entry : Table()) {
        if (entry.query == query && HeaderMatches(entry.header, header)) return &entry;
    }
    return nullptr;
}

std::vector<SimulatedAnswer> SimulatedInstrument::Impl::receiveLine(std::string_view line,
                                                                    SimTime at) {
    // Processing starts at the later of the line's arrival and the end of the previous line, plus
    // the processing time. A line at 10 ms, after one busy until 250 ms, with 2 ms processing,
    // starts at 252 ms.
    SimTime now = std::max(at, busyUntil) + processing;
    std::vector<std::string> answers;
    std::vector<std::string> queries;
    // A blank line counts as not understood. An empty piece, an unknown header or a refused value
    // also clears the flag, but the remaining pieces still run.
    bool understood = !Trim(line).empty();
    // Header path of the previous command, for commands that continue it
    // after a plain ";" ("LEV:VOLT 1;CURR?").
    std::string path;

    for (std::string_view piece : Split(line, ';')) {
        piece = Trim(piece);
        if (piece.empty()) {
            understood = false;
            continue;
        }
        // The header ends at the first blank or tab, and everything after it becomes the argument
        // text.
        const std::size_t blank = piece.find_first_of(" \t");
        std::string_view header = piece.substr(0, blank);
        const std::string_view args =
            blank == std::string_view::npos ? std::string_view{} : piece.substr(blank + 1);
        // A leading ':' or '*' makes the header absolute, so the previous path is ignored. The ':'
        // is dropped, but the '*' stays part of the header.
        const bool absolute = header.front() == ':' || header.front() == '*';
        if (header.front() == ':') header.remove_prefix(1);
        const bool query = !header.empty() && header.back() == '?';
        if (query) header.remove_suffix(1);

        const Entry* entry = nullptr;
        std::string full(header);
        // A relative header is tried first under the previous path, then on its own: after
        // "LEV:VOLT 1", "CURR?" resolves to "LEV:CURR?".
        if (!absolute && !path.empty()) {
            full = path + ":" + std::string(header);
            entry = Find(full, query);
        }
        if (entry == nullptr) {
            full = std::string(header);
            entry = Find(full, query);
        }
        if (entry == nullptr) {
            understood = false;
            continue;
        }
        // The path is updated as soon as the header resolves, even if the handler then refuses the
        // value.
        const std::size_t lastColon = full.rfind(':');
        path = lastColon == std::string::npos ? std::string() : full.substr(0, lastColon);

        Command command{*this, s, args, now};
        Outcome outcome = entry->handler(command);
        if (!outcome.ok) {
            understood = false;
            continue;
        }
        if (query) {
            // Records the header as spelt, with the path added and upper-cased; a fault's query=
            // must equal this. So "fetc:imp?" is recorded as "FETC:IMP?".
            queries.push_back(Upper(full) + "?");
            answers.push_back(std::move(outcome.answer));
        } else if (entry->restartsMeasurement) {
            // A restarting setting counts readings from this line's time, so a fetch later in the
            // same line waits one full measuring time.
            restartMeasurement(now);
        }
    }
    // Includes any wait a fetch added, so the next line starts only after this answer was ready.
    busyUntil = now;

    // Records the arrival time and the raw line, whatever the outcome.
    received.push_back({at, std::string(line), understood});
    if (received.size() > kReceivedLimit) received.pop_front();

    if (answers.empty()) return {};
    std::string text;
    // A line's answers are joined with ';' and ended by one line feed. A refused query leaves no
    // empty slot, so fewer answers than queries sent can come back.
    for (const std::string& answer : answers) text += (text.empty() ? "" : ";") + answer;
    // The answer is ready at the line's final time, before any fault acts on it.
    return spoil({text + "\n", now}, queries);
}

std::vector<SimulatedAnswer> SimulatedInstrument::Impl::spoil(
    SimulatedAnswer answer, const std::vector<std::string>& queries) {
    std::vector<SimulatedAnswer> result{std::move(answer)};
    // Faults act in injection order, each on the text the earlier ones left.
    for (ActiveFault& active : faults) {
        const Fault& fault = active.fault;
        // An empty query matches any answer. Otherwise one of the line's queries must equal it
        // after trimming and upper-casing.
        const std::string wanted = Upper(Trim(fault.query));
        if (!wanted.empty() && std::find(queries.begin(), queries.end(), wanted) == queries.end())
            continue;
        // seen counts every matching answer, so skip=2 lets the first two through and spoils from
        // the third on.
        if (active.seen++ < fault.skip) continue;
        // count=all, stored as kEveryAnswer, spoils without limit.
        if (fault.count != kEveryAnswer && active.spoiled >= fault.count) continue;
        // Counted even when an earlier fault has already removed the answer, which then stays
        // removed.
        ++active.spoiled;
        if (result.empty()) continue;
        std::string& text = result.front().text;
        switch (fault.kind) {
            case FaultKind::NoAnswer:
                result.clear();
                break;
            case FaultKind::LateAnswer:
                // Moves only the ready time; the text is unchanged.
                result.front().ready += std::chrono::milliseconds(fault.delayMs);
                break;
            case FaultKind::CutShort: {
                // A negative keepChars keeps half the text, line feed included. Any keep is capped
                // one short of the full length, so the line feed is always lost: keep=100 on a
                // 28-character answer keeps 27.
                const std::size_t keep = fault.keepChars < 0
                                             ? text.size() / 2
                                             : static_cast<std::size_t>(fault.keepChars);
                text.resize(std::min(keep, text.size() - 1));
                break;
            }
            case FaultKind::Glued:
                // The whole answer, line feed included, is doubled, so two answers arrive back to
                // back.
                text += text;
                break;
            case FaultKind::Garbage:
                // The garbage text goes in front of the answer.
                text = fault.garbage + text;
                break;
            case FaultKind::UpperCaseE:
                // Every lower-case e becomes E, including those in exponents.
                std::replace(text.begin(), text.end(), 'e', 'E');
                break;
        }
    }
    return result;
}

// The instrument starts with the given model and device, and all other state at
// InstrumentSettings' defaults.
SimulatedInstrument::SimulatedInstrument(const SimulatedModel& model, DeviceUnderTest device)
    : impl_(std::make_unique<Impl>(model, device)) {}

SimulatedInstrument::~SimulatedInstrument() = default;

std::vector<SimulatedAnswer> SimulatedInstrument::receiveLine(std::string_view line, SimTime at) {
    return impl_->receiveLine(line, at);
}

const SimulatedModel& SimulatedInstrument::model() const { return *impl_->model; }

void SimulatedInstrument::setModel(const SimulatedModel& model) {
    impl_->model = &model;
    // A new model keeps all settings, except that the frequency is lowered to its top if needed.
    // The measurement is not restarted.
    impl_->s.frequencyHz = std::min(impl_->s.frequencyHz, model.topFrequencyHz);
}

const DeviceUnderTest& SimulatedInstrument::device() const { return impl_->device; }

void SimulatedInstrument::setDevice(const DeviceUnderTest& device) {
    impl_->device = device;
    // Readings restart from the end of the last line, and the old reading is dropped, so the next
    // fetch under any trigger measures the new part.
    impl_->restartMeasurement(impl_->busyUntil);
    impl_->last.reset();
}

void SimulatedInstrument::setNoise(double relative, std::uint64_t seed) {
    // Negative levels become 0. Reseeding restarts the random sequence, so the same seed gives the
    // same sequence of draws.
    impl_->noise = std::max(0.0, relative);
    impl_->random.seed(seed);
}

void SimulatedInstrument::setProcessingTime(SimTime time) {
    // Negative times become zero.
    impl_->processing = std::max(SimTime{}, time);
}

SimTime SimulatedInstrument::processingTime() const { return impl_->processing; }

// A new fault starts with its seen and spoiled counters at zero.
void SimulatedInstrument::injectFault(const Fault& fault) { impl_->faults.push_back({fault}); }

void SimulatedInstrument::clearFaults() { impl_->faults.clear(); }

const InstrumentSettings& SimulatedInstrument::settings() const { return impl_->s; }

SimTime SimulatedInstrument::measuringTime() const { return impl_->measuringTime(); }

const std::deque<ReceivedLine>& SimulatedInstrument::received() const { return impl_->received; }

void SimulatedInstrument::clearReceived() { impl_->received.clear(); }

}  // namespace kvx::sim
