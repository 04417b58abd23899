#pragma once

#include "measure/Vocabulary.h"

#include <complex>

namespace kvx::sim {

// One measurement of the device under test, before it is expressed in a
// measurement function.
struct Sample {
    double frequencyHz = 1000.0;
    std::complex<double> impedance;
    double dcResistance = 0.0;
    double vac = 0.0;       // AC voltage across the device, V
    double iac = 0.0;       // AC current through it, A
    int range = 0;          // range number 0..8 it was measured on
    bool overflow = false;  // beyond what that range can measure
};

constexpr int kRangeCount = 9;
// Impedance a range is named after: 100K, 30K, 10K, 3K, 1K, 300, 100, 30,
// 10 ohm; on DC resistance ranges 7 and 8 are 10 and 1 ohm.
double RangeOhms(int range, bool dcr);
// The range the instrument picks for an impedance: the one whose name lies
// nearest on a logarithmic scale.
int AutoRange(double ohms, bool dcr);
// Whether an impedance is beyond what a range measures: four times its name,
// 100 Mohm on range 0.
bool BeyondRange(double ohms, int range, bool dcr);

// Values of a measurement function and of a monitor parameter
// (0..14); ABS and REL compare the primary with the nominal value.
// Undefined values (a division by zero) are infinite.
double PrimaryOf(measure::Function function, const Sample& sample);
double SecondaryOf(measure::Function function, const Sample& sample);
double MonitorOf(int monitor, measure::Function function, double nominal, const Sample& sample);

// The function AUTO LCZ picks for an impedance: C, L or R by its phase,
// series forms below 1 kohm and parallel forms above.
measure::Function AutoLczFunction(std::complex<double> impedance);

}  // namespace kvx::sim
