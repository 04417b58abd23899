#pragma once

#include <complex>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::sim {

// The part on the simulated instrument's test leads: a small circuit whose
// complex impedance depends on the test frequency. Every reading the
// simulated instrument gives is computed from it.
class DeviceUnderTest {
  public:
    enum class Kind { Capacitor, Inductor, Resistor, Open, Short };

    // A capacitor with series resistance and a dielectric of constant loss
    // tangent, on leads of 2 nH.
    static DeviceUnderTest Capacitor(double farad, double esrOhm = 0.05,
                                     double lossTangent = 0.001);
    // A coil with its winding resistance and 5 pF of winding capacitance.
    static DeviceUnderTest Inductor(double henry, double windingOhm = 2.0);
    // A resistor with 10 nH of lead inductance and 0.3 pF across it.
    static DeviceUnderTest Resistor(double ohm);
    // Open test leads: stray capacitance and 10 Gohm of leakage.
    static DeviceUnderTest Open(double strayFarad = 0.05e-12);
    // Shorted test leads: 1 mohm and 20 nH.
    static DeviceUnderTest Short();

    // "capacitor[:C[,ESR[,D]]]", "inductor[:L[,R]]", "resistor[:R]",
    // "open[:C]" or "short", values with multiplier letters ("100n", "4.7k").
    // On failure returns no device and sets error.
    static std::optional<DeviceUnderTest> Parse(std::string_view text, std::string& error);

    Kind kind() const { return kind_; }
    // Impedance in ohm at the test frequency.
    std::complex<double> impedance(double hertz) const;
    // Resistance to direct current in ohm; infinite where none flows.
    double dcResistance() const;
    // For people: "capacitor 100 nF, ESR 0.05 ohm, D 0.001".
    std::string description() const;

  private:
    DeviceUnderTest(Kind kind, double value, double resistance, double loss)
        : kind_(kind), value_(value), resistance_(resistance), loss_(loss) {}

    Kind kind_;
    double value_;       // farad, henry or ohm by kind
    double resistance_;  // series resistance of capacitor, inductor and short
    double loss_;        // loss tangent of a capacitor's dielectric
};

}  // namespace kvx::sim
