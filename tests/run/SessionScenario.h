#pragma once

// One short session at the bench, driven once through the program alone and
// once through the window: COM 3 at 115200 baud, POWER, the List Meas tab by
// its soft key, a two-step list, then a three-point sweep on the Sweep Graph
// tab. Both must put the same lines on the wire.
#include "list/ListStep.h"
#include "sim/SimulatedInstrument.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvx::test {

inline std::vector<list::ListStep> SessionListSteps() {
    list::ListStep second = list::DefaultListStep();
    second.setCellText(list::ListColumn::FreqValue, "10.00");
    return {list::DefaultListStep(), second};
}

inline constexpr const char* kSessionSweepPoints = "3";

// The lines received, without the polls: how many polls fall between two
// settings depends on how long the person took, not on the program.
inline std::vector<std::string> LinesWithoutPolls(const std::deque<sim::ReceivedLine>& received) {
    std::vector<std::string> lines;
    for (const sim::ReceivedLine& line : received) {
        if (line.text == "FETC:IMP?" || line.text == "FUNC:IMP:RANG?") continue;
        lines.push_back(line.text);
    }
    return lines;
}

// Identification, the power-on settings, the List Meas soft key's settings
// and the two steps.
inline const std::vector<std::string> kSessionListLines = {
    "*IDN?",
    "SYST:SHAK OFF",
    "SYST:SHAK?",
    "SYST:CODE OFF",
    "SYST:CODE?",
    "SYST:RES fetch",
    "SYST:RES?",
    "DISP:PAGE MEAS",
    "DISP:PAGE?",
    "TRIG:SOUR BUS;:TRIG:SOUR?",
    "FREQ 1.000K;:FREQ?",
    "FUNC:IMP:AUTO OFF;:FUNC:IMP:AUTO?",
    "LEV:ALC 0;:LEV:ALC?",
    "FUNC Cs-D;:FUNC?",
    "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?",
    "LEV:VOLT 1.00;:VOLT?",
    "FUNC:IMP:RANG:AUTO AUTO;:FUNC:RANG:AUTO?",
    "APER SLOW;:APER:RATE?",
    "VOLT:SRES 100;:LEV:SRES?",
    "BIAS OFF;:BIAS?",
    "TRIG:DLY 0.000",
    "TRIG:DLY?",
    "APER 1;:APER:AVG?",
    "FUNC:MON1 OFF;:FUNC:MON1?",
    "FUNC:MON2 OFF;:FUNC:MON2?",
    "COMP:TOL:NOM 10.0000p;:COMP:TOL:NOM?",
    "COMP:STAT ON;:COMP:STAT?",
    "COMP:AUX ON;:COMP:AUX?",
    "TRIG:SOUR INT;:TRIG:SOUR?",
    "DISP:PAGE MEAS",
    "DISP:PAGE?",
    "TRIG:SOUR BUS",
    "FUNC Cs-Rs",
    "FUNC:MON1 OFF",
    "FUNC:MON2 OFF",
    "FUNC:IMP:RANG:AUTO AUTO",
    "APER MED",
    "LEV:ALC 0",
    "FUNC Cs-Rs;:FUNC?",
    "FUNC:MON1 OFF;:FUNC:MON1?",
    "FUNC:MON2 OFF;:FUNC:MON2?",
    "FREQ 1.000K;:FREQ?",
    "LEV:VOLT 1.00;:VOLT?",
    "TRIG",
    "FREQ 10.00K;:FREQ?",
    "TRIG",
};

// The sweep's settings and its three points.
inline const std::vector<std::string> kSessionSweepLines = {
    "FUNC Cs-Rs;:FUNC?",         "FUNC:MON1 OFF;:FUNC:MON1?",
    "FUNC:MON2 OFF;:FUNC:MON2?", "FREQ 1.000K;:FREQ?",
    "LEV:VOLT 1.00;:VOLT?",      "TRIG",
    "FREQ 50.50K;:FREQ?",        "TRIG",
    "FREQ 100.0K;:FREQ?",        "TRIG",
};

// The two lines of the end.
inline const std::vector<std::string> kQuitLines = {
    "DISP:PAGE MEAS",
    "SYST:KEYLOCK OFF",
};

inline std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace kvx::test
