#pragma once

#include "measure/MeasurementContext.h"

#include "sim/DeviceUnderTest.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx::sim {

// Time on the simulated instrument's own time line (the same origin as the
// clock of whoever drives it).
using SimTime = std::chrono::nanoseconds;

// One model of the series.
struct SimulatedModel {
    std::string_view name;          // "KVX-4100"
    std::string_view reportedName;  // as "*IDN?" reports it: "KVX4100"
    double topFrequencyHz;
};
const std::array<SimulatedModel, 5>& SimulatedModels();
// Takes "KVX-4100", "KVX4100" or "4100", in any case; null when unknown.
const SimulatedModel* FindSimulatedModel(std::string_view name);
const SimulatedModel& DefaultSimulatedModel();  // KVX-4100

enum class RangeMode { Fixed, Auto, Nominal, Hold };

// Lower and upper limit: SI units, or percent in PER mode.
struct LimitPair {
    double lower = 0.0;
    double upper = 0.0;
};

// Everything the instrument has been told, with its power-on values.
struct InstrumentSettings {
    measure::Function function = measure::Function::CsRs;
    bool autoLcz = false;
    double frequencyHz = 1000.0;
    bool levelIsCurrent = false;
    double levelVolt = 1.0;
    double levelAmp = 10e-3;
    int sourceResistanceOhm = 100;
    bool alc = false;
    double biasVolt = 0.0;
    RangeMode rangeMode = RangeMode::Auto;
    int range = 0;  // the fixed or held range
    measure::TriggerSource trigger = measure::TriggerSource::Internal;
    measure::Speed speed = measure::Speed::Medium;
    int average = 1;
    int triggerDelayMs = 0;
    std::array<int, 2> monitors{0, 0};  // 0..14 as in measure/Vocabulary.h

    bool compOn = false;
    bool auxOn = false;
    measure::CompMode compMode = measure::CompMode::Absolute;
    int binCount = 1;
    double nominal = 100e-9;
    std::array<LimitPair, 9> bins{};
    LimitPair secondaryLimits{};
    std::string beep = "OFF";  // OFF, PASS, FAIL
    std::string open = "OFF";  // OFF, 2, 5, 10, 20, 50 (percent)

    std::string page = "MEAS";
    bool keyLock = false;
    bool handshake = true;
    bool errorCodes = true;
    std::string resultMode = "AUTO";  // AUTO or FETCH
};

// Faults on request: each one spoils the answers it matches.
enum class FaultKind {
    NoAnswer,    // the answer never comes
    LateAnswer,  // the answer comes delayMs later
    CutShort,    // only the first keepChars characters come, no line feed
    Glued,       // the answer comes twice in a row, as one chunk
    Garbage,     // garbage characters come before the answer
    UpperCaseE,  // every "e" of the answer comes as "E"
};
constexpr int kEveryAnswer = -1;

struct Fault {
    FaultKind kind = FaultKind::NoAnswer;
    // Only answers to this query ("FETC:IMP?", any case); empty: every answer.
    std::string query;
    int skip = 0;   // matching answers to let through first
    int count = 1;  // matching answers to spoil, or kEveryAnswer
    int delayMs = 500;
    int keepChars = -1;  // -1: half the answer
    std::string garbage = "#~?%@";

    // Fault::Late(800).on("FETC:IMP?").after(2).times(kEveryAnswer)
    static Fault NoAnswer() { return Of(FaultKind::NoAnswer); }
    static Fault Late(int ms) {
        Fault fault = Of(FaultKind::LateAnswer);
        fault.delayMs = ms;
        return fault;
    }
    static Fault CutShort(int keep = -1) {
        Fault fault = Of(FaultKind::CutShort);
        fault.keepChars = keep;
        return fault;
    }
    static Fault Glued() { return Of(FaultKind::Glued); }
    static Fault Garbage(std::string text = "#~?%@") {
        Fault fault = Of(FaultKind::Garbage);
        fault.garbage = std::move(text);
        return fault;
    }
    static Fault UpperCaseE() { return Of(FaultKind::UpperCaseE); }
    Fault& on(std::string onlyQuery) {
        query = std::move(onlyQuery);
        return *this;
    }
    Fault& after(int answers) {
        skip = answers;
        return *this;
    }
    Fault& times(int answers) {
        count = answers;
        return *this;
    }

  private:
    static Fault Of(FaultKind kind) {
        Fault fault;
        fault.kind = kind;
        return fault;
    }
};

// An answer line (line feed included, unless a fault cut it) and the time
// its first character is ready to go on the line.
struct SimulatedAnswer {
    std::string text;
    SimTime ready{};
};

// A command line as it reached the instrument, and whether every command in
// it was understood and accepted.
struct ReceivedLine {
    SimTime at{};
    std::string text;
    bool understood = false;
};

// The simulated instrument: command parser, settings, answer forms, device
// under test, measuring time and comparator. It knows nothing of the line it
// is reached by: a transport hands it complete lines with their arrival time
// and puts the answers on its line from their ready time on.
class SimulatedInstrument {
  public:
    explicit SimulatedInstrument(const SimulatedModel& model = DefaultSimulatedModel(),
                                 DeviceUnderTest device = DeviceUnderTest::Capacitor(100e-9));
    ~SimulatedInstrument();
    SimulatedInstrument(const SimulatedInstrument&) = delete;
    SimulatedInstrument& operator=(const SimulatedInstrument&) = delete;

    // One command line, without its line feed, completely received at `at`.
    // The instrument works through its lines one after another, each taking
    // the processing time; settings take effect in order. Returns the answer
    // (none for settings and for lines it does not understand).
    std::vector<SimulatedAnswer> receiveLine(std::string_view line, SimTime at);

    const SimulatedModel& model() const;
    void setModel(const SimulatedModel& model);
    const DeviceUnderTest& device() const;
    void setDevice(const DeviceUnderTest& device);
    // Relative random error on every measured impedance, reproducible from
    // the seed; 0 (the default) measures exactly.
    void setNoise(double relative, std::uint64_t seed);
    // Time from a line's arrival to its answer (default 2 ms).
    void setProcessingTime(SimTime time);
    SimTime processingTime() const;

    void injectFault(const Fault& fault);
    void clearFaults();

    const InstrumentSettings& settings() const;
    // Time one reading takes with the present settings: trigger delay plus
    // averaging count times the base time of the speed (FAST 50 ms + 1
    // period of the test signal, MED 200 ms + 2 periods, SLOW 450 ms + 3
    // periods; DC resistance without the periods).
    SimTime measuringTime() const;

    // The most recent lines received (at most the last 100000).
    const std::deque<ReceivedLine>& received() const;
    void clearReceived();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kvx::sim
