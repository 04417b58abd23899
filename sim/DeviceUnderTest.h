#pragma once

#include <array>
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
    enum class Kind {
        Capacitor,
        Inductor,
        Resistor,
        Open,
        Short,
        Electrolytic,
        Choke,
        CoredInductor,
        HvResistor,
        Piezo
    };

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

    // Parts that resonate within the instrument's range, each exactly one of
    // the equivalent circuits an analysis fits:
    // an electrolytic capacitor: ESR, L and C in series (about 92 kHz);
    static DeviceUnderTest Electrolytic(double farad = 100e-6, double esrOhm = 0.1,
                                        double henry = 30e-9);
    // a choke: (R in series with L) parallel Cp (about 113 kHz);
    static DeviceUnderTest Choke(double henry = 10e-3, double windingOhm = 5.0,
                                 double windingFarad = 200e-12);
    // an inductor on a lossy core: R in series with (L parallel Rp);
    static DeviceUnderTest CoredInductor(double henry = 1e-3, double windingOhm = 0.5,
                                         double coreLossOhm = 20e3);
    // a high-voltage resistor: Ls in series with (R parallel Cp);
    static DeviceUnderTest HvResistor(double ohm = 100e3, double shuntFarad = 5e-12,
                                      double leadHenry = 1e-6);
    // a piezo resonator: (R, L, C in series) parallel C0 (series resonance
    // about 4.1 kHz).
    static DeviceUnderTest Piezo(double ohm = 200.0, double henry = 0.1, double farad = 15e-9,
                                 double electrodeFarad = 20e-9);

    // "capacitor[:C[,ESR[,D]]]", "inductor[:L[,R]]", "resistor[:R]",
    // "open[:C]", "short", "electrolytic[:C[,ESR[,L]]]", "choke[:L[,R[,Cp]]]",
    // "coredinductor[:L[,R[,Rp]]]", "hvresistor[:R[,Cp[,Ls]]]" or
    // "piezo[:R[,L[,C[,C0]]]]", values with multiplier letters ("100n",
    // "4.7k"). On failure returns no device and sets error.
    static std::optional<DeviceUnderTest> Parse(std::string_view text, std::string& error);

    Kind kind() const { return kind_; }
    // Impedance in ohm at the test frequency.
    std::complex<double> impedance(double hertz) const;
    // Resistance to direct current in ohm; infinite where none flows.
    double dcResistance() const;
    // For people: "capacitor 100 nF, ESR 0.05 ohm, D 0.001".
    std::string description() const;

  private:
    DeviceUnderTest(Kind kind, std::array<double, 4> values) : kind_(kind), values_(values) {}

    Kind kind_;
    // The element values in the order the factory takes them.
    std::array<double, 4> values_;
};

}  // namespace kvx::sim
