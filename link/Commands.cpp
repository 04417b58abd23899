/*
 * Builds the setting lines the link sends, each paired with the query that reads it back. Almost
 * every builder goes through Make, which joins the header and the value with one space and also
 * keeps the value text on its own. The builders add only the header, a unit letter or a word
 * chosen from an enum. The query header need not repeat the command header: "LEV:VOLT" is read
 * back with "VOLT?". The two limit builders return bare strings because no query goes with them.
 */
#include "link/Commands.h"

#include <array>
#include <cstddef>

namespace kvx::link::commands {

namespace {

// For example, Make("FREQ", "1.000K", "FREQ?") gives the command "FREQ 1.000K", the query "FREQ?"
// and the value "1.000K", unit letter included.
Setting Make(std::string_view header, std::string_view value, std::string_view query) {
    return {std::string(header) + " " + std::string(value), std::string(query), std::string(value)};
}

std::string_view OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

Setting Handshake(bool on) { return Make("SYST:SHAK", OnOff(on), "SYST:SHAK?"); }

Setting ErrorCodes(bool on) { return Make("SYST:CODE", OnOff(on), "SYST:CODE?"); }

Setting ResultMode(std::string_view word) { return Make("SYST:RES", word, "SYST:RES?"); }

Setting KeyLock(bool on) { return Make("SYST:KEYLOCK", OnOff(on), "SYST:KEYLOCK?"); }

Setting Page(std::string_view word) { return Make("DISP:PAGE", word, "DISP:PAGE?"); }

Setting Function(std::string_view word) { return Make("FUNC", word, "FUNC?"); }

Setting AutoLcz(bool on) { return Make("FUNC:IMP:AUTO", OnOff(on), "FUNC:IMP:AUTO?"); }

// The monitor number is not range-checked. Monitor(2, "VAC") gives "FUNC:MON2 VAC" with the query
// "FUNC:MON2?".
Setting Monitor(int which, std::string_view word) {
    const std::string header = "FUNC:MON" + std::to_string(which);
    return Make(header, word, header + "?");
}

// "K" is appended only for kilohertz: ("1.000", KiloHertz) gives "FREQ 1.000K", and ("120.0",
// Hertz) gives "FREQ 120.0".
Setting Frequency(std::string_view number, FrequencyUnit unit) {
    return Make("FREQ", std::string(number) + (unit == FrequencyUnit::KiloHertz ? "K" : ""),
                "FREQ?");
}

Setting VoltageLevel(std::string_view number, VoltageUnit unit) {
    return Make("LEV:VOLT", std::string(number) + (unit == VoltageUnit::MilliVolt ? "m" : ""),
                "VOLT?");
}

// The "m" is always appended, so "0.10" becomes "LEV:CURR 0.10m" with the value "0.10m".
Setting CurrentLevel(std::string_view milliAmps) {
    return Make("LEV:CURR", std::string(milliAmps) + "m", "LEV:CURR?");
}

// The enum value indexes kWords directly, so Auto, Nominal and Hold must keep their values 0, 1
// and 2 in that order.
Setting Range(AutoRange how) {
    static constexpr std::array<std::string_view, 3> kWords = {"AUTO", "NOM", "HOLD"};
    return Make("FUNC:IMP:RANG:AUTO", kWords[static_cast<std::size_t>(how)], "FUNC:RANG:AUTO?");
}

// Only the header changes with dcr; the query is that header plus "?".
Setting FixedRange(int number, bool dcr) {
    const std::string_view header = dcr ? "FUNC:DCR:RANG" : "FUNC:IMP:RANG";
    return Make(header, std::to_string(number), std::string(header) + "?");
}

Setting SourceResistance(std::string_view ohm) { return Make("VOLT:SRES", ohm, "LEV:SRES?"); }

Setting Bias(std::string_view volts) { return Make("BIAS", std::string(volts) + "V", "BIAS?"); }

Setting BiasOff() { return Make("BIAS", "OFF", "BIAS?"); }

Setting Alc(std::string_view word) { return Make("LEV:ALC", word, "LEV:ALC?"); }

// The index is the enum value minus one, so "INT" goes with the enumerator whose value is 1.
Setting TriggerSource(measure::TriggerSource source) {
    static constexpr std::array<std::string_view, 4> kWords = {"INT", "MAN", "EXT", "BUS"};
    return Make("TRIG:SOUR", kWords[static_cast<std::size_t>(source) - 1], "TRIG:SOUR?");
}

Setting TriggerDelay(std::string_view seconds) { return Make("TRIG:DLY", seconds, "TRIG:DLY?"); }

// Shares the "APER" header with Averaging but reads back through "APER:RATE?". It indexes by the
// enum value minus one, as TriggerSource does.
Setting Speed(measure::Speed speed) {
    static constexpr std::array<std::string_view, 3> kWords = {"SLOW", "MED", "FAST"};
    return Make("APER", kWords[static_cast<std::size_t>(speed) - 1], "APER:RATE?");
}

Setting Averaging(int count) { return Make("APER", std::to_string(count), "APER:AVG?"); }

Setting Comparator(bool on) { return Make("COMP:STAT", OnOff(on), "COMP:STAT?"); }

Setting Aux(bool on) { return Make("COMP:AUX", OnOff(on), "COMP:AUX?"); }

Setting CompareMode(measure::CompMode mode) {
    static constexpr std::array<std::string_view, 3> kWords = {"ABS", "PER", "SEQ"};
    return Make("COMP:MODE", kWords[static_cast<std::size_t>(mode) - 1], "COMP:MODE?");
}

Setting Beep(std::string_view word) { return Make("COMP:BEEP", word, "COMP:BEEP?"); }

Setting OpenCheck(std::string_view word) { return Make("COMP:OPEN", word, "COMP:OPEN?"); }

Setting Bins(int count) { return Make("COMP:BINS", std::to_string(count), "COMP:BINS?"); }

Setting Nominal(std::string_view value) { return Make("COMP:TOL:NOM", value, "COMP:TOL:NOM?"); }

// BinLimits(1, "-5.00000", "5.00000") gives "COMP:TOL:BIN 1,-5.00000,5.00000", with no spaces
// after the commas.
std::string BinLimits(int bin, std::string_view lower, std::string_view upper) {
    return "COMP:TOL:BIN " + std::to_string(bin) + "," + std::string(lower) + "," +
           std::string(upper);
}

std::string SecondaryLimits(std::string_view lower, std::string_view upper) {
    return "COMP:SLIM " + std::string(lower) + "," + std::string(upper);
}

}  // namespace kvx::link::commands
