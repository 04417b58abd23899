/*
 * Models each simulated part as a fixed equivalent circuit. Up to four element values sit in one
 * array, in the order its factory takes them. impedance() combines them with fixed lead and
 * winding parasitics at a given frequency. dcResistance() gives the direct-current path, and
 * description() formats the values for people. Parse looks a text's word up in a table that also
 * gives the defaults and says which values must not be zero.
 */
#include "sim/DeviceUnderTest.h"

#include "sim/ValueText.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

namespace kvx::sim {

namespace {

using Complex = std::complex<double>;

// These are fixed parasitics for the simple kinds. kShortOhm and kShortHenry also fill Short's
// values array, so Short() and a parsed "short" agree.
constexpr double kCapacitorLeadHenry = 2e-9;
constexpr double kInductorWindingFarad = 5e-12;
constexpr double kResistorLeadHenry = 10e-9;
constexpr double kResistorShuntFarad = 0.3e-12;
constexpr double kOpenLeakageOhm = 10e9;
constexpr double kShortOhm = 1e-3;
constexpr double kShortHenry = 20e-9;

// a and b side by side, through admittances so that an open branch (a zero
// capacitance) simply adds nothing.
Complex Parallel(Complex a, Complex admittanceB) { return 1.0 / (1.0 / a + admittanceB); }

// Scales by thousands into the prefix range f to G and prints with %g. For example, 0.05 goes from
// index 5 to 4 and prints "50 mohm", and 100e-9 steps down three times to "100 nF".
std::string Engineering(double value, const char* unit) {
    static constexpr const char* kPrefixes[] = {"f", "p", "n", "u", "m", "", "K", "M", "G"};
    int index = 5;
    double scaled = value;
    while (std::fabs(scaled) >= 1000.0 && index < 8) {
        scaled /= 1000.0;
        ++index;
    }
    // Zero skips this loop and keeps index 5. A value beyond the table stops at G or f and then
    // prints outside 1 to 999.
    while (scaled != 0.0 && std::fabs(scaled) < 1.0 && index > 0) {
        scaled *= 1000.0;
        --index;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%g %s%s", scaled, kPrefixes[index], unit);
    return buffer;
}

// Splits at every comma and trims each piece, keeping empty pieces. So "1,,2" yields three parts.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t comma = text.find(',');
        parts.push_back(sim::Trim(text.substr(0, comma)));
        if (comma == std::string_view::npos) return parts;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

DeviceUnderTest DeviceUnderTest::Capacitor(double farad, double esrOhm, double lossTangent) {
    return {Kind::Capacitor, {farad, esrOhm, lossTangent, 0.0}};
}

DeviceUnderTest DeviceUnderTest::Inductor(double henry, double windingOhm) {
    return {Kind::Inductor, {henry, windingOhm, 0.0, 0.0}};
}

DeviceUnderTest DeviceUnderTest::Resistor(double ohm) { return {Kind::Resistor, {ohm, 0, 0, 0}}; }

DeviceUnderTest DeviceUnderTest::Open(double strayFarad) {
    return {Kind::Open, {strayFarad, 0.0, 0.0, 0.0}};
}

DeviceUnderTest DeviceUnderTest::Short() { return {Kind::Short, {kShortOhm, kShortHenry, 0, 0}}; }

DeviceUnderTest DeviceUnderTest::Electrolytic(double farad, double esrOhm, double henry) {
    return {Kind::Electrolytic, {farad, esrOhm, henry, 0.0}};
}

DeviceUnderTest DeviceUnderTest::Choke(double henry, double windingOhm, double windingFarad) {
    return {Kind::Choke, {henry, windingOhm, windingFarad, 0.0}};
}

DeviceUnderTest DeviceUnderTest::CoredInductor(double henry, double windingOhm,
                                               double coreLossOhm) {
    return {Kind::CoredInductor, {henry, windingOhm, coreLossOhm, 0.0}};
}

DeviceUnderTest DeviceUnderTest::HvResistor(double ohm, double shuntFarad, double leadHenry) {
    return {Kind::HvResistor, {ohm, shuntFarad, leadHenry, 0.0}};
}

DeviceUnderTest DeviceUnderTest::Piezo(double ohm, double henry, double farad,
                                       double electrodeFarad) {
    return {Kind::Piezo, {ohm, henry, farad, electrodeFarad}};
}

// Series parts add and parallel branches go through Parallel(), with a to d bound to the kind's
// values. Zero hertz makes omega zero, so capacitive terms are not finite there; dcResistance()
// gives the direct-current value separately.
std::complex<double> DeviceUnderTest::impedance(double hertz) const {
    const double omega = 2.0 * std::numbers::pi * hertz;
    const Complex j(0.0, 1.0);
    const auto [a, b, c, d] = values_;
    switch (kind_) {
        case Kind::Capacitor: {
            // A lossy dielectric conducts in phase with the voltage: Y = wCD + jwC.
            Complex dielectric = 1.0 / Complex(omega * a * c, omega * a);
            // For Capacitor, a is C, b is ESR and c is the loss tangent D. Inverting wC(D + j)
            // gives a dielectric whose resistive part is D times its reactance, for example 0.001.
            return b + j * omega * kCapacitorLeadHenry + dielectric;
        }
        case Kind::Inductor:
            return Parallel(b + j * omega * a, j * omega * kInductorWindingFarad);
        case Kind::Resistor:
            return Parallel(a + j * omega * kResistorLeadHenry, j * omega * kResistorShuntFarad);
        case Kind::Open:
            // Leakage conductance and the stray capacitance a are added as admittances. At 1 kHz,
            // 0.05 pF gives about 3.1e-10 S against the 1e-10 S of leakage.
            return 1.0 / Complex(1.0 / kOpenLeakageOhm, omega * a);
        case Kind::Short:
            return a + j * omega * b;
        case Kind::Electrolytic:
            return b + j * omega * c + 1.0 / (j * omega * a);
        case Kind::Choke:
            return Parallel(b + j * omega * a, j * omega * c);
        case Kind::CoredInductor:
            // The core-loss resistance c enters as admittance 1/c, which is why Parse requires it
            // above zero.
            return b + Parallel(j * omega * a, 1.0 / c);
        case Kind::HvResistor:
            // Here c is the series lead inductance and b the capacitance across the resistance a.
            return j * omega * c + Parallel(a, j * omega * b);
        case Kind::Piezo:
            return Parallel(a + j * omega * b + 1.0 / (j * omega * c), j * omega * d);
    }
    return {};
}

// Capacitive kinds block direct current. Inductive kinds pass it through the winding resistance in
// values_[1], and the resistors and Short through values_[0]. Open reports its leakage, not
// infinity.
double DeviceUnderTest::dcResistance() const {
    switch (kind_) {
        case Kind::Capacitor:
        case Kind::Electrolytic:
        case Kind::Piezo:
            return std::numeric_limits<double>::infinity();
        case Kind::Inductor:
        case Kind::Choke:
        case Kind::CoredInductor:
            return values_[1];
        case Kind::Resistor:
        case Kind::HvResistor:
            return values_[0];
        case Kind::Open:
            return kOpenLeakageOhm;
        case Kind::Short:
            return values_[0];
    }
    return 0.0;
}

std::string DeviceUnderTest::description() const {
    const auto [a, b, c, d] = values_;
    switch (kind_) {
        case Kind::Capacitor:
            char loss[32];
            // The loss tangent has no unit, so it is printed plainly rather than through
            // Engineering().
            std::snprintf(loss, sizeof loss, "%g", c);
            return "capacitor " + Engineering(a, "F") + ", ESR " + Engineering(b, "ohm") + ", D " +
                   loss;
        case Kind::Inductor:
            return "inductor " + Engineering(a, "H") + ", winding " + Engineering(b, "ohm");
        case Kind::Resistor:
            return "resistor " + Engineering(a, "ohm");
        case Kind::Open:
            return "open leads, stray " + Engineering(a, "F");
        case Kind::Short:
            return "shorted leads";
        case Kind::Electrolytic:
            return "electrolytic " + Engineering(a, "F") + ", ESR " + Engineering(b, "ohm") + ", " +
                   Engineering(c, "H");
        case Kind::Choke:
            return "choke " + Engineering(a, "H") + ", winding " + Engineering(b, "ohm") + ", " +
                   Engineering(c, "F");
        case Kind::CoredInductor:
            return "cored inductor " + Engineering(a, "H") + ", winding " + Engineering(b, "ohm") +
                   ", core loss " + Engineering(c, "ohm");
        case Kind::HvResistor:
            return "high-voltage resistor " + Engineering(a, "ohm") + ", " + Engineering(b, "F") +
                   ", " + Engineering(c, "H");
        case Kind::Piezo:
            return "piezo " + Engineering(a, "ohm") + ", " + Engineering(b, "H") + ", " +
                   Engineering(c, "F") + ", C0 " + Engineering(d, "F");
    }
    return {};
}

namespace {

// A device text's word, its values' defaults and which of them divide (and
// so must be above zero).
struct DeviceForm {
    std::string_view word;
    DeviceUnderTest::Kind kind;
    // This is how many values the text may give; Short takes none.
    std::size_t count;
    std::array<double, 4> defaults;
    // These are flags per value position. A brace list with one true marks only the first position
    // and leaves the rest false, so Capacitor forbids only a zero C.
    std::array<bool, 4> divides;
};

// Defaults for values the text leaves out. They match the factories' defaults where those exist,
// and also supply the first value for Capacitor, Inductor and Resistor.
constexpr std::array<DeviceForm, 10> kDeviceForms = {{
    {"CAPACITOR", DeviceUnderTest::Kind::Capacitor, 3, {100e-9, 0.05, 0.001, 0}, {true}},
    {"INDUCTOR", DeviceUnderTest::Kind::Inductor, 2, {1e-3, 2.0, 0, 0}, {true}},
    {"RESISTOR", DeviceUnderTest::Kind::Resistor, 1, {1e3, 0, 0, 0}, {true}},
    {"OPEN", DeviceUnderTest::Kind::Open, 1, {0.05e-12, 0, 0, 0}, {true}},
    {"SHORT", DeviceUnderTest::Kind::Short, 0, {kShortOhm, kShortHenry, 0, 0}, {}},
    {"ELECTROLYTIC", DeviceUnderTest::Kind::Electrolytic, 3, {100e-6, 0.1, 30e-9, 0}, {true}},
    {"CHOKE", DeviceUnderTest::Kind::Choke, 3, {10e-3, 5.0, 200e-12, 0}, {true}},
    {"COREDINDUCTOR",
     DeviceUnderTest::Kind::CoredInductor,
     3,
     {1e-3, 0.5, 20e3, 0},
     {true, false, true}},
    {"HVRESISTOR", DeviceUnderTest::Kind::HvResistor, 3, {100e3, 5e-12, 1e-6, 0}, {true}},
    {"PIEZO",
     DeviceUnderTest::Kind::Piezo,
     4,
     {200.0, 0.1, 15e-9, 20e-9},
     {false, false, true, false}},
}};

}  // namespace

// Splits at the first colon, upper-cases the word, and parses every value, rejecting negatives
// before the word is looked up. For example, "Choke: 22m, 3" gives 22 mH, 3 ohm and the default
// 200 pF.
std::optional<DeviceUnderTest> DeviceUnderTest::Parse(std::string_view text, std::string& error) {
    std::size_t colon = text.find(':');
    const std::string kind = sim::Upper(sim::Trim(text.substr(0, colon)));
    std::vector<double> values;
    // Without a colon no values are read and all defaults apply.
    if (colon != std::string_view::npos) {
        for (std::string_view part : SplitCommas(text.substr(colon + 1))) {
            std::optional<double> value = sim::ParseNumber(part);
            if (!value || *value < 0.0) {
                error = "not a value: \"" + std::string(part) + "\"";
                return std::nullopt;
            }
            values.push_back(*value);
        }
    }
    for (const DeviceForm& form : kDeviceForms) {
        if (kind != form.word) continue;
        if (values.size() > form.count) {
            error = "too many values for " + kind;
            return std::nullopt;
        }
        std::array<double, 4> chosen = form.defaults;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Zero is rejected only where the value divides in impedance(). The message counts
            // positions from 1.
            if (form.divides[i] && values[i] == 0.0) {
                error = "value " + std::to_string(i + 1) + " of " + kind + " must be above zero";
                return std::nullopt;
            }
            chosen[i] = values[i];
        }
        return DeviceUnderTest(form.kind, chosen);
    }
    error = "unknown device \"" + std::string(text) + "\"";
    return std::nullopt;
}

}  // namespace kvx::sim
