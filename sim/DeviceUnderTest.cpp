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

constexpr double kCapacitorLeadHenry = 2e-9;
constexpr double kInductorWindingFarad = 5e-12;
constexpr double kResistorLeadHenry = 10e-9;
constexpr double kResistorShuntFarad = 0.3e-12;
constexpr double kOpenLeakageOhm = 10e9;
constexpr double kShortOhm = 1e-3;
constexpr double kShortHenry = 20e-9;

Complex Parallel(Complex a, Complex b) { return a * b / (a + b); }

std::string Engineering(double value, const char* unit) {
    static constexpr const char* kPrefixes[] = {"f", "p", "n", "u", "m", "", "K", "M", "G"};
    int index = 5;
    double scaled = value;
    while (std::fabs(scaled) >= 1000.0 && index < 8) {
        scaled /= 1000.0;
        ++index;
    }
    while (scaled != 0.0 && std::fabs(scaled) < 1.0 && index > 0) {
        scaled *= 1000.0;
        --index;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%g %s%s", scaled, kPrefixes[index], unit);
    return buffer;
}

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
    return {Kind::Capacitor, farad, esrOhm, lossTangent};
}

DeviceUnderTest DeviceUnderTest::Inductor(double henry, double windingOhm) {
    return {Kind::Inductor, henry, windingOhm, 0.0};
}

DeviceUnderTest DeviceUnderTest::Resistor(double ohm) { return {Kind::Resistor, ohm, 0.0, 0.0}; }

DeviceUnderTest DeviceUnderTest::Open(double strayFarad) {
    return {Kind::Open, strayFarad, 0.0, 0.0};
}

DeviceUnderTest DeviceUnderTest::Short() { return {Kind::Short, kShortHenry, kShortOhm, 0.0}; }

std::complex<double> DeviceUnderTest::impedance(double hertz) const {
    const double omega = 2.0 * std::numbers::pi * hertz;
    const Complex j(0.0, 1.0);
    switch (kind_) {
        case Kind::Capacitor: {
            // A lossy dielectric conducts in phase with the voltage: Y = wCD + jwC.
            Complex dielectric = 1.0 / Complex(omega * value_ * loss_, omega * value_);
            return resistance_ + j * omega * kCapacitorLeadHenry + dielectric;
        }
        case Kind::Inductor:
            return Parallel(resistance_ + j * omega * value_,
                            1.0 / (j * omega * kInductorWindingFarad));
        case Kind::Resistor:
            return Parallel(value_ + j * omega * kResistorLeadHenry,
                            1.0 / (j * omega * kResistorShuntFarad));
        case Kind::Open:
            return 1.0 / Complex(1.0 / kOpenLeakageOhm, omega * value_);
        case Kind::Short:
            return resistance_ + j * omega * value_;
    }
    return {};
}

double DeviceUnderTest::dcResistance() const {
    switch (kind_) {
        case Kind::Capacitor:
            return std::numeric_limits<double>::infinity();
        case Kind::Inductor:
            return resistance_;
        case Kind::Resistor:
            return value_;
        case Kind::Open:
            return kOpenLeakageOhm;
        case Kind::Short:
            return resistance_;
    }
    return 0.0;
}

std::string DeviceUnderTest::description() const {
    switch (kind_) {
        case Kind::Capacitor:
            char loss[32];
            std::snprintf(loss, sizeof loss, "%g", loss_);
            return "capacitor " + Engineering(value_, "F") + ", ESR " +
                   Engineering(resistance_, "ohm") + ", D " + loss;
        case Kind::Inductor:
            return "inductor " + Engineering(value_, "H") + ", winding " +
                   Engineering(resistance_, "ohm");
        case Kind::Resistor:
            return "resistor " + Engineering(value_, "ohm");
        case Kind::Open:
            return "open leads, stray " + Engineering(value_, "F");
        case Kind::Short:
            return "shorted leads";
    }
    return {};
}

std::optional<DeviceUnderTest> DeviceUnderTest::Parse(std::string_view text, std::string& error) {
    std::size_t colon = text.find(':');
    const std::string kind = sim::Upper(sim::Trim(text.substr(0, colon)));
    std::vector<double> values;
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
    auto valueOr = [&](std::size_t index, double fallback) {
        return index < values.size() ? values[index] : fallback;
    };
    auto tooMany = [&](std::size_t allowed) {
        if (values.size() <= allowed) return false;
        error = "too many values for " + kind;
        return true;
    };
    // The main value divides: it must not be zero.
    auto mainValueZero = [&] {
        if (values.empty() || values[0] > 0.0) return false;
        error = "the value of " + kind + " must be above zero";
        return true;
    };
    if (kind == "CAPACITOR") {
        if (tooMany(3) || mainValueZero()) return std::nullopt;
        return Capacitor(valueOr(0, 100e-9), valueOr(1, 0.05), valueOr(2, 0.001));
    }
    if (kind == "INDUCTOR") {
        if (tooMany(2) || mainValueZero()) return std::nullopt;
        return Inductor(valueOr(0, 1e-3), valueOr(1, 2.0));
    }
    if (kind == "RESISTOR") {
        if (tooMany(1) || mainValueZero()) return std::nullopt;
        return Resistor(valueOr(0, 1e3));
    }
    if (kind == "OPEN") {
        if (tooMany(1) || mainValueZero()) return std::nullopt;
        return Open(valueOr(0, 0.05e-12));
    }
    if (kind == "SHORT") {
        if (tooMany(0)) return std::nullopt;
        return Short();
    }
    error = "unknown device \"" + std::string(text) + "\"";
    return std::nullopt;
}

}  // namespace kvx::sim
