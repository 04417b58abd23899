/*
 * Applies the front panel's measurement settings. Each setter stores its value in the panel state,
 * redraws the matching fields on the MEAS DISPLAY, MEAS SETUP and BIN MEAS screens, and on ENLARGE
 * DISPLAY, BIN SETUP or BIN COUNT where they apply, then sends the command through the link along
 * with the answer it expects. Frequencies are kept in 0.01 Hz and levels as codes. Step tables
 * serve INCR and DECL, and typed values are clamped to the model's limits. DC resistance and AUTO
 * LCZ decide what is greyed, hidden or sent, and the comparator and monitor objects redraw the
 * nominal, limits and monitor fields. LoadPowerOnSettings runs a fixed sequence of setters at
 * switch-on; SwapMainViewSettings parks the instrument on leaving MEAS DISPLAY and restores the
 * panel's settings on return.
 */
#include "panel/MeasurementSetup.h"

#include "link/Commands.h"
#include "link/InstrumentModel.h"
#include "measure/NumberText.h"
#include "measure/Vocabulary.h"
#include "panel/Comparator.h"
#include "panel/Cursor.h"
#include "panel/Monitors.h"
#include "panel/ReadingDisplay.h"
#include "panel/Screens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kvx::panel {

namespace {

constexpr std::uint32_t kGrey = 0x808080;

// Test frequency of each step in 0.01 Hz; step 14 (2 kHz) is the top of the
// KVX-4002, which steps 6 -> 14 -> nothing.
constexpr std::array<int, 15> kFrequencyOfStep = {0,       1000,     5000,     6000,     10000,
                                                  12000,   100000,   1000000,  2000000,  4000000,
                                                  5000000, 10000000, 20000000, 30000000, 200000};
// The end of the rising part of the table; step 14 is reached only through the KVX-4002 rules.
constexpr int kLastStep = 13;
constexpr int kTwoKiloHertzStep = 14;
constexpr int kLowestFrequency = 1000;    // 10 Hz
// 20000000 in 0.01 Hz is 200 kHz, the highest frequency accepted from the keypad even when a
// model's top step is higher.
constexpr int kTypedCeiling = 20000000;   // 200 kHz, whatever the model
constexpr int kUnknownModelTopStep = 12;  // 200 kHz
// 100000 in 0.01 Hz is 1 kHz: from there the value is shown and sent in kHz.
constexpr int kFirstKiloHertz = 100000;   // from 1 kHz on the number is in kHz

// Level codes: a voltage in 10 uV; a current in 0.01 mA (1..2000) or in
// 0.00001 uA (10000000..2000000000).
constexpr std::array<int, 8> kVoltageOfStep = {0,     1000,   10000,  30000,
                                               50000, 100000, 150000, 200000};
// Indexed by step 1..6 in order of size: codes 10000000 and 50000000 are on the 0.00001 uA scale
// (100 and 500 uA), and 100..2000 are on the 0.01 mA scale (1..20 mA).
constexpr std::array<int, 7> kCurrentOfStep = {0, 10000000, 50000000, 100, 500, 1000, 2000};
constexpr int kTopVoltageStep = 7;
constexpr int kTopCurrentStep = 6;
constexpr int kLowestVoltage = 1000;
constexpr int kHighestVoltage = 200000;
// 100000 codes of 10 uV make 1 V; from there the level is shown and sent in volts.
constexpr int kOneVolt = 100000;
constexpr int kHighestMilliAmpCode = 2000;
// Codes above 2000 and below 10000000 belong to neither current scale; SetLevelValue moves them
// onto one of the two.
constexpr int kLowestMicroAmpCode = 10000000;
constexpr int kHighestMicroAmpCode = 2000000000;
constexpr int kLowestMilliAmpCode = 10;  // 0.1 mA, the instrument's smallest current

// One interval for lcrTimer per speed, picked by the speed's value minus one.
constexpr std::array<int, 3> kPollIntervals = {200, 150, 100};
// Source resistance settings 1..3 pick these texts, both for the picture name and for the command.
constexpr std::array<std::string_view, 3> kSourceResistances = {"30", "50", "100"};
// Bias choices in 0.01 V: choice 0 is OFF and choice 1 is 200, shown as 2.00V.
constexpr std::array<int, 5> kBiasChoices = {0, 200, 150, -150, -200};

constexpr std::array<std::string_view, 9> kRangeNames = {"100K", "30K", "10K", "3K", "1K",
                                                         "300",  "100", "30",  "10"};
// Indexed by range number 0..8 like kRangeNames; only ranges 7 and 8 have other picture names
// under DC resistance.
constexpr std::array<std::string_view, 9> kDcrRangeNames = {"100K", "30K", "10K",   "3K", "1K",
                                                            "300",  "100", "DCR10", "1"};
// Nominal units 1..4 select these picture names while DC resistance greys the nominal.
constexpr std::array<std::string_view, 4> kDcrUnitNames = {"DCRmohm", "ohm", "Kohm", "Mohm"};

// The three screens that show the measurement setup, with their range
// picture and the cursor field of their RANGE field.
struct SetupScreen {
    Page page;
    std::string prefix;
    Field rangeField;
};
// A prefix and a field name make a control name, e.g. "MeasSetup" + "FreqLab".
const std::array<SetupScreen, 3> kSetupScreens = {{
    {Page::MeasDisplay, "MeasDisp", measDisplayField::kRange},
    {Page::MeasSetup, "MeasSetup", measSetupField::kRange},
    {Page::BinMeas, "BinMeas", binMeasField::kRange},
}};

// The FUNC fields that follow the function; those of the measuring and
// setup pages keep "AUTO_LCZ" while AUTO LCZ is on.
struct FunctionField {
    Page page;
    std::string prefix;
    Field field;
    bool keptUnderAutoLcz;
};
// BIN SETUP's FUNC field follows the function even under AUTO LCZ.
const std::array<FunctionField, 4> kFunctionFields = {{
    {Page::MeasDisplay, "MeasDisp", kFunctionField, true},
    {Page::MeasSetup, "MeasSetup", kFunctionField, true},
    {Page::BinMeas, "BinMeas", kFunctionField, true},
    {Page::BinSetup, "BinSetup", binSetupField::kFunction, false},
}};

// Parameter labels of the readings: primary and secondary name (or the θ
// picture) on MEAS DISPLAY, ENLARGE DISPLAY and BIN MEAS.
struct ReadingScreen {
    std::string prefix;
    std::string thetaPicture;
};
// ENLARGE DISPLAY uses its own θ picture; the other two screens share one.
const std::array<ReadingScreen, 3> kReadingScreens = {{
    {"MeasDisp", "MeasDispFunc8.bmp"},
    {"EnlaDisp", "BinEnlaDispFunc8.bmp"},
    {"BinMeas", "MeasDispFunc8.bmp"},
}};

// What DC resistance greys: FREQ and LEVEL on the three setup screens, the
// settings of MEAS SETUP it has no use for, and AUX, OPEN of BIN SETUP.
const std::array<std::string, 11> kDcrGreyedValues = {
    "MeasDispFreqLab", "MeasDispLevelLab", "MeasSetupFreqLab", "MeasSetupLevelLab",
    "BinMeasFreqLab",  "BinMeasLevelLab",  "MeasSetupBiasLab", "MeasSetupLczLab",
    "MeasSetupAlcLab", "BinSetupAuxLab",   "BinSetupOpenLab"};
// These limits grey with DC resistance but return to lime only while AUX is on.
const std::array<std::string, 2> kSecondRowLimits = {"BinSetupLowLab2nd", "BinSetupUpLab2nd"};
const std::string kSecondRowCaption = "BinSetupLab2nd";

// A monitor's controls on MEAS DISPLAY and ENLARGE DISPLAY.
std::array<std::string, 8> MonitorReadingControls(int slot) {
    // Four controls per screen for the slot, MEAS DISPLAY's first and then ENLARGE DISPLAY's.
    const std::string n = std::to_string(slot);
    return {"MeasDispMon" + n + "Lab",      "MeasDispMon" + n + "Ima",
            "MeasDispMon" + n + "ValueSta", "MeasDispMon" + n + "UnitIma",
            "EnlaDispMon" + n + "Lab",      "EnlaDispMon" + n + "Ima",
            "EnlDispMon" + n + "ValueSta",  "EnlaDispMon" + n + "UnitIma"};
}

// The picture name of a monitor shown as a picture on MEAS SETUP (ABS,
// REL, θr, θd); empty for monitors shown as text.
std::string_view MonitorPictureName(int monitor) {
    // Monitors 6..9 are shown on MEAS SETUP as pictures; any other number is a text field, which
    // DC resistance greys instead.
    switch (monitor) {
        case 6:
            return "ABS";
        case 7:
            return "REL";
        case 8:
            return "0r";
        case 9:
            return "0d";
        default:
            return {};
    }
}

// Only the ABS and REL monitors use the nominal, so only they make the nominal field matter.
bool IsNominalMonitor(int monitor) {
    return monitor == measure::kMonitorAbs || monitor == measure::kMonitorRel;
}

// No function, as under AUTO LCZ, counts as having no unit; so do secondary kinds other than ohm
// and the two angles.
bool SecondaryHasUnit(std::optional<measure::Function> function) {
    if (!function) return false;
    const measure::SecondaryKind kind = measure::SecondaryKindOf(*function);
    return kind == measure::SecondaryKind::Ohm || kind == measure::SecondaryKind::AngleRadians ||
           kind == measure::SecondaryKind::AngleDegrees;
}

// The highest step the connected model reaches; a model the series does not
// know tops at 200 kHz, the ceiling of every typed frequency.
int TopFrequencyStep(const std::string& modelName) {
    // A model that FindModel does not know falls back to step 12, 200 kHz.
    const std::optional<link::InstrumentModel> model = link::FindModel(modelName);
    if (!model) return kUnknownModelTopStep;
    int kHz = 0;
    const std::string_view top = model->topKHz;
    // topKHz is read as whole kHz; text that does not parse leaves 0, which matches no step from 1
    // on and falls back to step 12.
    std::from_chars(top.data(), top.data() + top.size(), kHz);
    for (int step = 1; step < static_cast<int>(kFrequencyOfStep.size()); ++step) {
        // e.g. topKHz "2" is 200000 in 0.01 Hz, which is step 14; "10" is 1000000, step 7.
        if (kFrequencyOfStep[static_cast<std::size_t>(step)] == kHz * 100000) return step;
    }
    return kUnknownModelTopStep;
}

// The step is not checked here; callers pass 1..14.
int FrequencyOf(int step) { return kFrequencyOfStep[static_cast<std::size_t>(step)]; }

// The nearest step at or below a frequency; on the KVX-4002 2 kHz is step 14.
int StepAtOrBelow(int centiHz, bool twoKiloHertzTop) {
    // On a 2 kHz model, 2 kHz and more is step 14. Otherwise the highest of steps 1..13 not above
    // the frequency is taken, e.g. 150000 (1.5 kHz) gives step 6. Anything below 10 Hz gives step
    // 1.
    if (twoKiloHertzTop && centiHz >= FrequencyOf(kTwoKiloHertzStep)) return kTwoKiloHertzStep;
    int step = 1;
    for (int candidate = 1; candidate <= kLastStep; ++candidate) {
        if (FrequencyOf(candidate) <= centiHz) step = candidate;
    }
    return step;
}

// Fixed-point with the decimals a setting shows, rounded once.
std::string Fixed(double value, int decimals) {
    return measure::FixedDigitsText(value, 15, decimals);
}

// e.g. 1.5 kHz shows three decimals, 50 Hz two and 150 Hz one.
int DecimalsOfFrequency(double value) { return value < 10.0 ? 3 : value < 100.0 ? 2 : 1; }

// A current code in units of 0.00001 uA, whichever scale it is on.
long long CurrentInTenMicroMicroAmps(int code) {
    // Milliamp codes are multiplied by 1000000 so that both scales compare: code 100 (1 mA)
    // becomes 100000000, ten times the 100 uA code 10000000.
    return code >= kLowestMicroAmpCode ? code : static_cast<long long>(code) * 1000000;
}

// Takes the highest step whose code is at or below `code`; codes under the first step give step 1.
int VoltageStep(int code) {
    int step = 1;
    for (int candidate = 1; candidate <= kTopVoltageStep; ++candidate) {
        if (kVoltageOfStep[static_cast<std::size_t>(candidate)] <= code) step = candidate;
    }
    return step;
}

// Steps of the currents by size: 100 uA, 500 uA, 1, 5, 10, 20 mA.
int CurrentStep(int code) {
    // Both sides are compared on one scale, e.g. code 300 (3 mA) is 300000000: steps 1..3 fit,
    // step 4 (5 mA) does not, so step 3.
    const long long current = CurrentInTenMicroMicroAmps(code);
    int step = 1;
    for (int candidate = 1; candidate <= kTopCurrentStep; ++candidate) {
        const int stepCode = kCurrentOfStep[static_cast<std::size_t>(candidate)];
        if (CurrentInTenMicroMicroAmps(stepCode) <= current) step = candidate;
    }
    return step;
}

// Used on ALC answers so that upper- or lower-case replies compare alike.
std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

}  // namespace

void MeasurementSetup::SetFunction(measure::Function function) { applyFunction(function); }

// An empty function means AUTO LCZ: no FUNC command, the Lp/Q names, and dcr false.
void MeasurementSetup::applyFunction(std::optional<measure::Function> function) {
    PanelState& state = context_.state;
    const bool dcr = function == measure::Function::Dcr;
    // dcrShown records that the DCR drawing is in effect, so leaving DC resistance redraws the
    // enabled state once, and a change between two other functions redraws nothing of it.
    if (dcr) {
        state.setup.dcrShown = true;
        // "FUNC DCR" itself and the transaction after it wait longer.
        context_.link.noteDcrSelected();
        drawDcrDisabled();
    } else if (state.setup.dcrShown) {
        state.setup.dcrShown = false;
        drawDcrEnabled(function);
    }

    drawFunctionName(function);
    // Under AUTO LCZ the chosen function is LpQ until SetAutoLcz reads back the instrument's
    // choice.
    if (!function) state.setup.autoLczFunction = measure::Function::LpQ;

    const bool autoLcz = state.settings.autoLcz;
    // No FUNC is sent under AUTO LCZ, because the instrument picks the function itself.
    if (function && !autoLcz) {
        const link::Setting setting =
            link::commands::Function(measure::FunctionCommandWord(*function));
        context_.link.SendAndConfirm(setting, context_.link.ExpectedAnswer(setting));
    }
    // Under AUTO LCZ the nominal and the limits are neither redrawn nor sent; SwapMainViewSettings
    // sends the nominal itself in that case.
    if (!autoLcz) {
        showNominal(dcr);
        // The limits' units change with the family as the nominal's do.
        comparator_.RedrawLimits();
    }
    // Drawn after the nominal so that DC resistance leaves it greyed.
    if (dcr) greyNominal();
}

void MeasurementSetup::drawDcrDisabled() {
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    // DC resistance has no secondary parameter: its name, θ picture and unit are hidden on both
    // reading screens.
    for (const std::string prefix : {"MeasDisp", "EnlaDisp"}) {
        for (const std::string control : {"Func2Lab", "Func2Ima", "Func2UnitIma"}) {
            screen.setVisible(prefix + control, false);
        }
    }
    // The first two secondary value fields are hidden here; the third is hidden together with its
    // unit picture below.
    for (std::size_t index = 0; index < 2; ++index) {
        screen.setVisible(kSecondaryValueFields[index], false);
    }
    for (int slot : {1, 2}) {
        for (const std::string& control : MonitorReadingControls(slot)) {
            screen.setVisible(control, false);
        }
    }
    for (const std::string& field : kDcrGreyedValues) screen.setFontColor(field, kGrey);
    screen.setFontColor(kSecondRowCaption, kGrey);
    for (const std::string& field : kSecondRowLimits) screen.setFontColor(field, kGrey);
    screen.setVisible(kSecondaryValueFields[2], false);
    screen.setVisible(kSecondaryUnitPictures[2], false);

    // Clamped so that the table index is valid; a setting of 0 draws the "30" picture. "_BG" is
    // the greyed form.
    const int ohm = std::clamp(state.settings.sourceResistance, 1, 3);
    screen.setPicture("MeasSetupSRCIma",
                      "ViewParaSRC" + std::string(kSourceResistances[ohm - 1]) + "_BG.bmp");
    const std::array<int, 2> monitors = {state.settings.monitor1, state.settings.monitor2};
    for (std::size_t slot = 0; slot < monitors.size(); ++slot) {
        const std::string n = std::to_string(slot + 1);
        const std::string_view picture = MonitorPictureName(monitors[slot]);
        // A monitor shown as text is greyed; one shown as a picture gets the greyed "_BG" form of
        // it.
        if (picture.empty()) {
            screen.setFontColor("MeasSetupMon" + n + "Lab", kGrey);
        } else {
            screen.setPicture("MeasSetupMon" + n + "Ima",
                              "ViewPara" + std::string(picture) + "_BG.bmp");
        }
    }
}

void MeasurementSetup::greyNominal() {
    const MeasurementSettings& settings = context_.state.settings;
    // Nothing changes unless a monitor is ABS or REL; the unit, clamped to 1..4, picks the DCR
    // unit picture.
    if (!IsNominalMonitor(settings.monitor1) && !IsNominalMonitor(settings.monitor2)) return;
    const int unit = std::clamp(settings.nominalUnit, 1, 4);
    context_.screen.setFontColor("MeasSetupNomLab", kGrey);
    context_.screen.setPicture("MeasSetupNomIma",
                               "ViewPara" + std::string(kDcrUnitNames[unit - 1]) + "_BG.bmp");
}

void MeasurementSetup::drawDcrEnabled(std::optional<measure::Function> function) {
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    // The unit pictures show only when the new function's secondary has a unit.
    const bool unit = SecondaryHasUnit(function);
    for (std::size_t index = 0; index < kSecondaryValueFields.size(); ++index) {
        screen.setVisible(kSecondaryValueFields[index], true);
        screen.setVisible(kSecondaryUnitPictures[index], unit);
    }
    for (const std::string& field : kDcrGreyedValues) screen.setFontColor(field, kLime);
    // The 2nd row stays grey while AUX is off.
    if (state.comparator.auxOn) {
        screen.setFontColor(kSecondRowCaption, kWhite);
        for (const std::string& field : kSecondRowLimits) screen.setFontColor(field, kLime);
    }
    screen.setFontColor("MeasSetupMon1Lab", kLime);
    screen.setFontColor("MeasSetupMon2Lab", kLime);
    // RedrawOnly restores the picture without sending; the monitors are redrawn through SetMonitor
    // with their stored numbers.
    SetSourceResistance(state.settings.sourceResistance, Transmit::RedrawOnly);
    monitors_.SetMonitor(MonitorSlot::Mon1, state.settings.monitor1);
    monitors_.SetMonitor(MonitorSlot::Mon2, state.settings.monitor2);
}

void MeasurementSetup::drawFunctionName(std::optional<measure::Function> function) {
    const PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    const bool zTheta = function && measure::IsZTheta(*function);
    // Used only for the Z-θ functions: ZThetaR gives "Z_0r", and every other function "Z_0d".
    const std::string angle = function == measure::Function::ZThetaR ? "Z_0r" : "Z_0d";
    const std::string name =
        function ? std::string(measure::FunctionName(*function)) : std::string("AUTO_LCZ");
    for (const FunctionField& field : kFunctionFields) {
        // SetAutoLcz(true) calls this while autoLcz is still false, so the three fields show
        // "AUTO_LCZ". Once the flag is set, the chosen function reaches only BIN SETUP, and the
        // others keep "AUTO_LCZ".
        if (field.keptUnderAutoLcz && state.settings.autoLcz) continue;
        const std::string text = field.prefix + "FuncLab";
        const std::string picture = field.prefix + "FuncIma";
        if (zTheta) {
            // The field under the cursor on the page shown gets the "_G" picture, every other one
            // "_B".
            const bool underCursor =
                state.page == field.page && state.navigation.cursorField == field.field;
            screen.setPicture(picture, "ViewPara" + angle + (underCursor ? "_G" : "_B") + ".bmp");
        } else {
            screen.setText(text, " " + name);
        }
        screen.setVisible(text, !zTheta);
        screen.setVisible(picture, zTheta);
    }
    if (zTheta) {
        // BIN COUNT has no cursor and always uses the "_WB" picture.
        screen.setPicture("BinCountFuncIma", "ViewPara" + angle + "_WB.bmp");
    } else {
        screen.setText("BinCountFuncLab", " " + name);
    }
    screen.setVisible("BinCountFuncLab", !zTheta);
    screen.setVisible("BinCountFuncIma", zTheta);

    // The parameter names: before and after the hyphen of the name.
    std::string primary = name;
    std::string secondary;
    // AUTO LCZ names the parameters after its LpQ start.
    if (!function) {
        primary = "Lp";
        secondary = "Q";
    } else if (const std::size_t hyphen = name.find('-'); hyphen != std::string::npos) {
        primary = name.substr(0, hyphen);
        secondary = name.substr(hyphen + 1);
    }
    // Z-θ shows "Z" as the primary and the θ picture in place of a secondary name.
    if (zTheta) primary = "Z";
    const bool dcr = function == measure::Function::Dcr;
    for (const ReadingScreen& reading : kReadingScreens) {
        screen.setText(reading.prefix + "Func1Lab", primary);
        if (zTheta) {
            screen.setPicture(reading.prefix + "Func2Ima", reading.thetaPicture);
        } else {
            screen.setText(reading.prefix + "Func2Lab", secondary);
        }
        // The secondary name is hidden under DC resistance as well as under Z-θ.
        screen.setVisible(reading.prefix + "Func2Lab", !zTheta && !dcr);
        screen.setVisible(reading.prefix + "Func2Ima", zTheta);
    }
}

void MeasurementSetup::showNominal(bool dcr) {
    const PanelState& state = context_.state;
    const MeasurementSettings& settings = state.settings;
    // The nominal turns lime only outside DC resistance and with an ABS or REL monitor;
    // greyNominal greys it under DC resistance.
    if (!dcr && (IsNominalMonitor(settings.monitor1) || IsNominalMonitor(settings.monitor2))) {
        context_.screen.setFontColor("MeasSetupNomLab", kLime);
    }
    // The page's own nominal is sent: MEAS SETUP's on MEAS SETUP, BIN SETUP's
    // anywhere else and always under DC resistance.
    const bool measSetupSends = !dcr && state.page == Page::MeasSetup;
    // Exactly one of the two calls sends, so the instrument gets one nominal per function change.
    comparator_.ShowCompValue(settings.nominal, settings.nominalUnit, measSetupField::kNominal,
                              Highlight::Before,
                              measSetupSends ? Transmit::Send : Transmit::RedrawOnly);
    comparator_.ShowCompValue(settings.nominal, settings.nominalUnit, binSetupField::kNominal,
                              Highlight::Before,
                              measSetupSends ? Transmit::RedrawOnly : Transmit::Send);
}

void MeasurementSetup::SetFrequencyStep(int step) {
    // Steps outside 1..14 are ignored; the frequency step itself is left for the caller to store.
    if (step < 1 || step >= static_cast<int>(kFrequencyOfStep.size())) return;
    applyFrequency(FrequencyOf(step));
}

void MeasurementSetup::SetFrequencyValue(long long centiHz) {
    PanelState& state = context_.state;
    // The top step depends on the model the link reports as connected.
    const int topStep = TopFrequencyStep(context_.link.state().ModelName);
    const int top = FrequencyOf(topStep);
    int frequency = kLowestFrequency;
    // A typed value of zero or less becomes the model's top frequency when entry.frequencyKHz is
    // set, otherwise 10 Hz.
    if (centiHz <= 0) {
        frequency = state.entry.frequencyKHz ? top : kLowestFrequency;
    } else {
        // e.g. 500 kHz typed on an unknown model becomes min(200 kHz, step 12's 200 kHz); 5 Hz
        // becomes 10 Hz.
        frequency = static_cast<int>(
            std::clamp<long long>(centiHz, kLowestFrequency, std::min(kTypedCeiling, top)));
    }
    // The nearest step is stored, so INCR and DECL continue from a typed value.
    state.setup.frequencyStep = StepAtOrBelow(frequency, topStep == kTwoKiloHertzStep);
    applyFrequency(frequency);
}

void MeasurementSetup::applyFrequency(int centiHz) {
    context_.state.settings.frequency = centiHz;
    const bool kHz = centiHz >= kFirstKiloHertz;
    // e.g. 1000000 is in kHz with the value 10.0, shown as " 10.00 kHz"; 5000 is 50.0 Hz, shown
    // with two spaces before "Hz" so it lines up with "kHz".
    const double value = kHz ? centiHz / 100000.0 : centiHz / 100.0;
    const std::string number = Fixed(value, DecimalsOfFrequency(value));
    const std::string display = " " + number + (kHz ? " kHz" : "  Hz");
    for (const SetupScreen& setup : kSetupScreens) {
        context_.screen.setText(setup.prefix + "FreqLab", display);
    }
    // The number is sent exactly as shown, with the unit it is shown in.
    const link::Setting setting = link::commands::Frequency(
        number, kHz ? link::FrequencyUnit::KiloHertz : link::FrequencyUnit::Hertz);
    context_.link.SendAndConfirm(setting, context_.link.ExpectedAnswer(setting));
}

bool MeasurementSetup::FrequencyIncr() {
    PanelState& state = context_.state;
    const int topStep = TopFrequencyStep(context_.link.state().ModelName);
    const int step = state.setup.frequencyStep;
    if (step < 1 || step > kTwoKiloHertzStep) return false;
    // Frequencies are compared, not step numbers, because step 14 comes after higher steps in the
    // table; no INCR goes past the model's top.
    if (FrequencyOf(step) >= FrequencyOf(topStep)) return false;
    // On a model whose top is 2 kHz, 1 kHz (step 6) goes up to step 14.
    if (topStep == kTwoKiloHertzStep && step == 6) {
        state.setup.frequencyStep = kTwoKiloHertzStep;
    } else if (step == kTwoKiloHertzStep) {
        state.setup.frequencyStep = 7;  // 2 kHz on a model that reaches 10 kHz
    } else {
        state.setup.frequencyStep = step + 1;
    }
    SetFrequencyStep(state.setup.frequencyStep);
    return true;
}

bool MeasurementSetup::FrequencyDecl() {
    PanelState& state = context_.state;
    const int step = state.setup.frequencyStep;
    // DECL stops at step 1 and ignores invalid steps; step 14 goes back to step 6.
    if (step <= 1 || step > kTwoKiloHertzStep) return false;
    state.setup.frequencyStep = step == kTwoKiloHertzStep ? 6 : step - 1;
    SetFrequencyStep(state.setup.frequencyStep);
    return true;
}

void MeasurementSetup::SetLevelStep(int step, Transmit transmit) {
    const bool current = context_.state.setup.levelIsCurrent;
    const int top = current ? kTopCurrentStep : kTopVoltageStep;
    if (step < 1 || step > top) return;
    const auto index = static_cast<std::size_t>(step);
    // The step picks a current or a voltage code, whichever levelIsCurrent says.
    applyLevel(current ? kCurrentOfStep[index] : kVoltageOfStep[index], transmit);
}

void MeasurementSetup::SetLevelValue(long long code, Transmit transmit) {
    const PanelState& state = context_.state;
    long long level = code;
    // Voltages are clamped to 10 mV..2 V, and a negative code becomes 10 mV.
    if (!state.setup.levelIsCurrent) {
        level = std::clamp<long long>(level, kLowestVoltage, kHighestVoltage);
    } else if (level > kHighestMicroAmpCode) {
        level = kHighestMicroAmpCode;
    } else if (level > kHighestMilliAmpCode && level < kLowestMicroAmpCode) {
        level = state.entry.levelMicroAmp ? kLowestMicroAmpCode : kHighestMilliAmpCode;
    } else if (level < kLowestMilliAmpCode) {
        level = kLowestMilliAmpCode;  // below 0.1 mA the instrument has no current
    }
    applyLevel(static_cast<int>(level), transmit);
}

void MeasurementSetup::applyLevel(int code, Transmit transmit) {
    PanelState& state = context_.state;
    state.settings.level = code;
    std::string display;
    link::Setting setting;
    if (!state.setup.levelIsCurrent) {
        // e.g. 150000 is shown as " 1.50 V". Below 1 V, 50000 is " 500.0 mV" and 1000 is " 10.00
        // mV".
        if (code >= kOneVolt) {
            const std::string volts = measure::FixedDigitsText(code / 100000.0, 4, 2);
            display = " " + volts + " V";
            setting = link::commands::VoltageLevel(volts, link::VoltageUnit::Volt);
        } else {
            const double milliVolts = code / 100.0;
            const std::string number = Fixed(milliVolts, milliVolts < 100.0 ? 2 : 1);
            display = " " + number + " mV";
            setting = link::commands::VoltageLevel(number, link::VoltageUnit::MilliVolt);
        }
        // The step is recomputed from the code, so INCR and DECL continue from the nearest step at
        // or below it.
        state.setup.levelStep = VoltageStep(code);
    } else {
        // 10000000 / 100000000 is 0.1 mA and 100 / 100 is 1 mA. Below 1 mA the level is shown in
        // uA ("100.0 uA"), but it is always sent in mA with two decimals ("0.10").
        const double milliAmps = code >= kLowestMicroAmpCode ? code / 100000000.0 : code / 100.0;
        if (milliAmps >= 1.0) {
            display = " " + Fixed(milliAmps, 2) + " mA";
        } else {
            display = " " + Fixed(milliAmps * 1000.0, 1) + " uA";
        }
        setting = link::commands::CurrentLevel(Fixed(milliAmps, 2));
        state.setup.levelStep = CurrentStep(code);
    }
    // The "*" marks the level as held by ALC.
    if (state.settings.alc) display += "*";
    for (const SetupScreen& setup : kSetupScreens) {
        context_.screen.setText(setup.prefix + "LevelLab", display);
    }
    // RedrawOnly serves SetAlc, which only changes the mark.
    if (transmit == Transmit::Send) {
        context_.link.SendAndConfirm(setting, context_.link.ExpectedAnswer(setting));
    }
}

bool MeasurementSetup::LevelIncr() {
    PanelState& state = context_.state;
    // INCR and DECL first switch ALC off, which also takes the "*" away.
    if (state.settings.alc) SetAlc(false);
    const int top = state.setup.levelIsCurrent ? kTopCurrentStep : kTopVoltageStep;
    // At the top step the call returns false and nothing is sent.
    if (state.setup.levelStep >= top) return false;
    ++state.setup.levelStep;
    SetLevelStep(state.setup.levelStep, Transmit::Send);
    return true;
}

bool MeasurementSetup::LevelDecl() {
    PanelState& state = context_.state;
    if (state.settings.alc) SetAlc(false);
    if (state.setup.levelStep <= 1) return false;
    --state.setup.levelStep;
    SetLevelStep(state.setup.levelStep, Transmit::Send);
    return true;
}

void MeasurementSetup::SetRange(RangeSetting range, Transmit transmit) {
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    // Only the table index and the picture use the clamped number; the stored range keeps the
    // number it was given.
    const int number = std::clamp(range.number, 0, 8);
    const bool dcr = state.settings.function == measure::Function::Dcr;
    state.settings.range = range;

    link::Setting setting;
    switch (range.mode) {
        case RangeMode::Auto:
            setting = link::commands::Range(link::AutoRange::Auto);
            break;
        case RangeMode::Nominal:
            setting = link::commands::Range(link::AutoRange::Nominal);
            break;
        case RangeMode::Hold:
            setting = link::commands::Range(link::AutoRange::Hold);
            break;
        case RangeMode::Fixed:
            // Only a fixed range sends its number, together with whether DC resistance names it.
            setting = link::commands::FixedRange(number, dcr);
            break;
    }

    const bool autoRange = range.mode == RangeMode::Auto;
    // AUTO and NOM show text such as " [5]  AUTO". HOLD and FIXED show a picture named after the
    // range, e.g. fixed range 3 is "ViewParaRange3K_B.bmp", or "_G" under the cursor.
    const bool asText = autoRange || range.mode == RangeMode::Nominal;
    const std::string text = " [" + std::to_string(number) + "]" + (autoRange ? "  AUTO" : "  NOM");
    const std::string name(dcr ? kDcrRangeNames[static_cast<std::size_t>(number)]
                               : kRangeNames[static_cast<std::size_t>(number)]);
    for (const SetupScreen& setup : kSetupScreens) {
        const std::string label = setup.prefix + "RangeLab";
        const std::string picture = setup.prefix + "RangeIma";
        if (asText) {
            screen.setText(label, text);
        } else {
            const bool underCursor =
                state.page == setup.page && state.navigation.cursorField == setup.rangeField;
            screen.setPicture(picture,
                              "ViewParaRange" + name + (underCursor ? "_G" : "_B") + ".bmp");
        }
        screen.setVisible(label, asText);
        screen.setVisible(picture, !asText);
    }
    // Here the expected answer is the setting's own value text.
    if (transmit == Transmit::Send) context_.link.SendAndConfirm(setting, setting.value);
}

void MeasurementSetup::SetTrigger(measure::TriggerSource source) {
    PanelState& state = context_.state;
    const link::Setting setting = link::commands::TriggerSource(source);
    for (const SetupScreen& setup : kSetupScreens) {
        context_.screen.setText(setup.prefix + "TrigLab", " " + setting.value);
    }
    context_.link.SendAndConfirm(setting, setting.value);
    state.settings.triggerSource = source;
    // A single reading asked for under the source before is not waited for.
    state.readings.singleTriggerPending = false;
    // Any source but the internal one stops polling and clears the readings, so no value stays in
    // view; the internal source restarts polling except on MEAS SETUP.
    if (source != measure::TriggerSource::Internal) {
        context_.link.stopPolling();
        ClearReadings(context_.screen, state.settings, lastReading_);
    } else if (state.page != Page::MeasSetup) {
        context_.link.startPolling();
    }
}

void MeasurementSetup::SetSpeed(measure::Speed speed) {
    PanelState& state = context_.state;
    // Relies on the speed's values being 1..3, one per entry of kPollIntervals.
    const auto index = static_cast<std::size_t>(speed) - 1;
    const link::Setting setting = link::commands::Speed(speed);
    for (const SetupScreen& setup : kSetupScreens) {
        context_.screen.setText(setup.prefix + "SpeedLab", " " + setting.value);
    }
    context_.link.SendAndConfirm(setting, setting.value);
    state.settings.speed = speed;
    // Polling is interrupted only when it is running: internal trigger on MEAS DISPLAY or BIN
    // MEAS. Elsewhere just the interval changes.
    const bool measuring = state.settings.triggerSource == measure::TriggerSource::Internal &&
                           (state.page == Page::MeasDisplay || state.page == Page::BinMeas);
    if (!measuring) {
        context_.lcrTimer.setInterval(kPollIntervals[index]);
        return;
    }
    // Polling stops before the interval changes and restarts only after the link's settle delay.
    context_.link.stopPolling();
    context_.lcrTimer.setInterval(kPollIntervals[index]);
    context_.link.SettleDelay();
    context_.link.startPolling();
}

void MeasurementSetup::SetSourceResistance(int value, Transmit transmit) {
    PanelState& state = context_.state;
    // Values outside 1..3 are ignored, and nothing is stored or drawn.
    if (value < 1 || value > 3) return;
    const std::string ohm(kSourceResistances[static_cast<std::size_t>(value) - 1]);
    const bool underCursor = state.page == Page::MeasSetup &&
                             state.navigation.cursorField == measSetupField::kSourceResistance;
    context_.screen.setPicture("MeasSetupSRCIma",
                               "ViewParaSRC" + ohm + (underCursor ? "_G" : "_B") + ".bmp");
    if (transmit == Transmit::Send)
        context_.link.SendAndConfirm(link::commands::SourceResistance(ohm), ohm);
    state.settings.sourceResistance = value;
}

void MeasurementSetup::SetBiasChoice(int choice) {
    if (choice < 0 || choice >= static_cast<int>(kBiasChoices.size())) return;
    setBias(kBiasChoices[static_cast<std::size_t>(choice)]);
}

void MeasurementSetup::SetBiasVoltage(int centiVolt) { setBias(centiVolt); }

void MeasurementSetup::setBias(int centiVolt) {
    context_.state.settings.bias = centiVolt;
    std::string text = " OFF";
    std::string expected = "OFF";
    link::Setting setting = link::commands::BiasOff();
    // A nonzero bias is sent with two decimals: 150 is shown as " 1.50V" and expected back as
    // "+1.50", since a "+" is added only for positive values.
    if (centiVolt != 0) {
        const std::string number = Fixed(centiVolt / 100.0, 2);
        text = " " + number + "V";
        expected = centiVolt > 0 ? "+" + number : number;
        setting = link::commands::Bias(number);
    }
    context_.screen.setText("MeasSetupBiasLab", text);
    context_.link.SendAndConfirm(setting, expected);
}

void MeasurementSetup::SetAutoLcz(bool on) {
    PanelState& state = context_.state;
    // The function is cleared before autoLcz is set, so the FUNC fields switch to "AUTO_LCZ" and
    // no FUNC command goes out.
    if (on) applyFunction(std::nullopt);
    const std::string word = on ? "ON" : "OFF";
    context_.screen.setText("MeasSetupLczLab", " " + word);
    state.settings.autoLcz = on;
    context_.link.SendAndConfirm(link::commands::AutoLcz(on), word);
    if (!on) return;
    // The instrument's own choice becomes the function in use.
    const std::optional<measure::Function> chosen = context_.link.readBackFunction();
    if (!chosen) return;
    state.settings.function = *chosen;
    state.setup.autoLczFunction = *chosen;
    // With autoLcz now set, SetFunction sends no FUNC, skips the nominal and updates only BIN
    // SETUP's FUNC field.
    SetFunction(*chosen);
}

bool MeasurementSetup::SetAlc(bool on) {
    PanelState& state = context_.state;
    link::Link& link = context_.link;
    if (!on) {
        link.SendAndConfirm(link::commands::Alc("0"), "OFF");
    } else {
        const link::Setting setOn = link::commands::Alc("1");
        // The command and the query are sent separately, and the answer is compared in upper case.
        link.SendCommand(setOn.command);
        link.SendCommand(setOn.query);
        std::string answer = Upper(link.ReadAnswer());
        // "OFF" means the level is too high for ALC: a warning, false, and nothing stored. Any
        // other wrong answer resends ON and queries again, so five answers are read in all before
        // false.
        for (int retry = 0; answer != "ON"; ++retry) {
            if (answer == "OFF") {
                // The instrument takes ALC only up to its level limit.
                context_.dialogs.warning("''ALC'' can not be turend for over level !");
                return false;
            }
            if (retry == 4) return false;
            link.SendCommand(link::commands::Alc("ON").command);
            link.sleep(link.waitMs(400, 200));
            link.SendCommand(setOn.query);
            answer = Upper(link.ReadAnswer());
        }
    }
    context_.screen.setText("MeasSetupAlcLab", on ? " ON" : " OFF");
    state.settings.alc = on;
    // The level is redrawn and not sent, so the "*" follows ALC.
    SetLevelValue(state.settings.level, Transmit::RedrawOnly);  // the "*" mark comes or goes
    return true;
}

void MeasurementSetup::SetDelay(int ms) {
    // The delay is clamped to 0..60000 ms.
    const int delay = std::clamp(ms, 0, 60000);
    const double seconds = delay / 1000.0;
    const std::string secondsText = measure::FixedDigitsText(seconds, seconds < 10.0 ? 5 : 6, 3);
    // e.g. 250 is shown as " 250 mS" and 2500 as " 2.500 S"; the command always carries seconds
    // with three decimals, and the expected answer adds "S", as in "0.250S".
    const std::string text =
        delay < 1000 ? " " + std::to_string(delay) + " mS" : " " + secondsText + " S";
    context_.screen.setText("MeasSetupDelayLab", text);
    context_.state.settings.triggerDelay = delay;
    context_.link.SendAndConfirm(link::commands::TriggerDelay(secondsText), secondsText + "S");
}

void MeasurementSetup::SetAverage(int count) {
    const std::string number = std::to_string(count);
    context_.screen.setText("MeasSetupAvgLab", " " + number);
    context_.state.settings.average = count;
    // The count is neither checked nor clamped here.
    context_.link.SendAndConfirm(link::commands::Averaging(count), number);
}

void MeasurementSetup::LoadPowerOnSettings() {
    PanelState& state = context_.state;
    // powerOnRunning is set for the whole switch-on sequence and cleared after its last step.
    state.powerOnRunning = true;
    state.setup.levelIsCurrent = false;
    state.entry.levelMilli = false;
    state.entry.levelMicroAmp = false;

    // The stored settings are filled in first, so setters in the sequence that read other settings
    // see the power-on values.
    MeasurementSettings& settings = state.settings;
    settings.function = measure::Function::CsD;
    settings.frequency = FrequencyOf(6);
    settings.level = kVoltageOfStep[5];
    settings.sourceResistance = 3;
    settings.bias = 0;
    settings.autoLcz = false;
    settings.triggerDelay = 0;
    settings.alc = false;
    settings.range = {RangeMode::Auto, 5};
    settings.triggerSource = measure::TriggerSource::Internal;
    settings.speed = measure::Speed::Slow;
    settings.average = 1;
    settings.monitor1 = measure::kMonitorOff;
    settings.monitor2 = measure::kMonitorOff;
    settings.nominal = 1000000;
    settings.nominalUnit = 1;
    // 10 kHz: the first INCR goes to 20 kHz, the first DECL back to 1 kHz.
    state.setup.frequencyStep = 7;
    // Replaced during the sequence: SetLevelStep(5) gives code 100000, and VoltageStep(100000)
    // makes it step 5.
    state.setup.levelStep = 7;

    // Nothing is measured while the settings go out.
    const std::function<void()> startSettings[] = {
        [&] { SetTrigger(measure::TriggerSource::Bus); },
        [&] { SetFrequencyStep(6); },
        [&] { SetAutoLcz(false); },
        [&] { SetAlc(false); },
        [&] { SetFunction(measure::Function::CsD); },
        [&] { SetLevelStep(5, Transmit::Send); },
        [&] {
            SetRange({RangeMode::Auto, 5}, Transmit::Send);
        },
        [&] { SetSpeed(measure::Speed::Slow); },
        [&] { SetSourceResistance(3, Transmit::Send); },
        [&] { SetBiasChoice(0); },
        [&] { SetDelay(0); },
        [&] { SetAverage(1); },
        [&] { monitors_.SetMonitor(MonitorSlot::Mon1, measure::kMonitorOff); },
        [&] { monitors_.SetMonitor(MonitorSlot::Mon2, measure::kMonitorOff); },
        [&] {
            // The nominal goes out through the comparator; the comparator state is then filled in
            // directly, before the COMP and AUX switches below use it.
            comparator_.ShowCompValue(1000000, 1, measSetupField::kNominal, Highlight::Before,
                                      Transmit::Send);
            state.comparator.on = true;
            state.comparator.mode = measure::CompMode::Absolute;
            state.comparator.binCount = 1;
            state.comparator.auxOn = true;
            state.comparator.beep = 0;
            state.comparator.openPercent = 0;
        },
        [&] { comparator_.SetCompSwitch(CompSwitch::Comp, true); },
        [&] { comparator_.SetCompSwitch(CompSwitch::Aux, true); },
        [&] { SetTrigger(measure::TriggerSource::Internal); },
    };
    // The operation is held for the whole loop, and progress runs from 1 of 18 to 18 of 18.
    seams::WorkStatus& status = context_.link.workStatus();
    const seams::WorkStatus::Operation operation(status, "Switching on");
    const int count = static_cast<int>(std::size(startSettings));
    for (int i = 0; i < count; ++i) {
        status.progress("start settings", i + 1, count);
        startSettings[i]();
    }
    state.powerOnRunning = false;
}

void MeasurementSetup::SwapMainViewSettings() {
    PanelState& state = context_.state;
    link::Link& link = context_.link;
    // Any page other than MEAS DISPLAY counts as leaving the Main View.
    if (state.page != Page::MeasDisplay) {
        // Leaving for a list or sweep tab: the instrument in a known state,
        // the panel's settings kept for the way back.
        link.SendCommand(link::commands::TriggerSource(measure::TriggerSource::Bus).command);
        // The panel's settings are saved before parking, and the stored settings themselves are
        // not changed.
        state.savedSettings = state.settings;
        using namespace link::commands;
        for (const link::Setting& setting :
             {Function("Cs-Rs"), Monitor(1, "OFF"), Monitor(2, "OFF"), Range(link::AutoRange::Auto),
              Speed(measure::Speed::Medium), Alc("0")}) {
            link.SendCommand(setting.command);
        }
        return;
    }

    const MeasurementSettings saved = state.savedSettings;
    // The function is stored before SetAutoLcz or SetFunction, since the redraws read it.
    state.settings.function = saved.function;
    if (saved.autoLcz) {
        // "FUNC Cs-Rs" switched AUTO LCZ off on the instrument: on again, and
        // the nominal that SetFunction leaves alone under AUTO LCZ is sent.
        SetAutoLcz(true);
        comparator_.ShowCompValue(
            state.settings.nominal, state.settings.nominalUnit,
            state.page == Page::MeasSetup ? measSetupField::kNominal : binSetupField::kNominal,
            Highlight::Before, Transmit::Send);
    } else {
        SetFunction(saved.function);
    }
    // Under DC resistance, monitors, frequency, level and ALC are not restored.
    if (saved.function != measure::Function::Dcr) {
        monitors_.SetMonitor(MonitorSlot::Mon1, saved.monitor1);
        monitors_.SetMonitor(MonitorSlot::Mon2, saved.monitor2);
        // The typed-value path also recomputes the frequency step from the saved frequency.
        SetFrequencyValue(saved.frequency);
        SetLevelValue(saved.level, Transmit::Send);
        SetAlc(saved.alc);
    }
    SetRange(saved.range, Transmit::Send);
    SetSpeed(saved.speed);
    // The trigger source comes last, so polling restarts only after every other setting is back.
    SetTrigger(saved.triggerSource);
}

}  // namespace kvx::panel
