/*
 * Shows and sends the comparator settings of the BIN SETUP, BIN MEAS and BIN COUNT pages: the
 * nominal, bin and 2nd-row limits, the comp and aux switches, mode, beep, open check and bin
 * count. Limits live in state.comparator.limits, keyed by mode, row and side. ShowCompValue writes
 * an entry back, draws its text and unit picture on both BIN SETUP and BIN COUNT, and can send the
 * row's limit pair. Units are stored as 1-based indexes into a unit list picked from the current
 * function, so one index means different units under different functions. Mode, bin-count and aux
 * changes update state first and then redraw through ShowCompValue, which reads that state.
 */
#include "panel/Comparator.h"

#include "link/Commands.h"
#include "measure/Vocabulary.h"
#include "panel/ChoiceMenu.h"
#include "panel/Cursor.h"

#include <array>
#include <span>
#include <string_view>

namespace kvx::panel {

namespace {

constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kOrange = 0xFF8040;

// Row number of the secondary-value limits. Throughout this file it is handled apart from bins
// 1..9.
constexpr int kSecondRow = binSetupField::kSecondRowBin;

// One unit a nominal or limit is stated in: its name in the picture names
// ("ViewParapF_B.bmp") and the prefix letter that follows the number sent.
struct CompUnit {
    std::string_view name;
    std::string_view letter;
};

// Each list runs from its smallest unit upward. The unit indexes stored with values count from 1
// into these lists.
constexpr std::array<CompUnit, 4> kCapacitanceUnits{
    {{"pF", "p"}, {"nF", "n"}, {"uF", "u"}, {"mF", "m"}}};
constexpr std::array<CompUnit, 4> kInductanceUnits{
    {{"uH", "u"}, {"mH", "m"}, {"H", ""}, {"KH", "K"}}};
constexpr std::array<CompUnit, 3> kResistanceUnits{{{"ohm", ""}, {"Kohm", "K"}, {"Mohm", "M"}}};
// DCR puts a milliohm unit first, so index 1 means mΩ for DCR but Ω for the other resistance
// functions.
constexpr std::array<CompUnit, 4> kDcrUnits{
    {{"DCRmohm", "m"}, {"ohm", ""}, {"Kohm", "K"}, {"Mohm", "M"}}};
// Each one-entry list maps any index to its single unit, which has no prefix letter.
constexpr std::array<CompUnit, 1> kPercentUnit{{{"Per", ""}}};
constexpr std::array<CompUnit, 1> kRadianUnit{{{"0rr", ""}}};
constexpr std::array<CompUnit, 1> kDegreeUnit{{{"0d0", ""}}};

// What the values of a nominal or a limit row are stated in: the unit word
// and the units its unit indexes 1, 2 ... stand for; no units for a 2nd row
// of a D or Q secondary.
struct UnitScale {
    std::string_view word;
    std::span<const CompUnit> units;
};

UnitScale PrimaryScale(measure::Function function) {
    // Functions of other families fall through here. DCR is picked out by the function itself
    // because it shares the resistance family.
    switch (measure::FunctionFamilyOf(function)) {
        case measure::FunctionFamily::Capacitance:
            return {"F", kCapacitanceUnits};
        case measure::FunctionFamily::Inductance:
            return {"H", kInductanceUnits};
        default:
            break;
    }
    if (function == measure::Function::Dcr) return {"ohm", kDcrUnits};
    return {"ohm", kResistanceUnits};
}

UnitScale SecondaryScale(measure::Function function) {
    switch (measure::SecondaryKindOf(function)) {
        case measure::SecondaryKind::Ohm:
            return {"ohm", kResistanceUnits};
        case measure::SecondaryKind::AngleRadians:
            return {"theta_r", kRadianUnit};
        case measure::SecondaryKind::AngleDegrees:
            return {"theta_d", kDegreeUnit};
        default:
            // D and Q secondaries, and functions with no secondary, get an empty scale: no word
            // and no units.
            return {};
    }
}

// The scale of a limit of bin 1..9 or of the 2nd row in the current mode.
UnitScale LimitScale(const PanelState& state, int bin) {
    // Percent mode overrides every row, the 2nd row included, with the percent picture and no
    // prefix letter.
    if (state.comparator.mode == measure::CompMode::Percent) return {"Per", kPercentUnit};
    return bin == kSecondRow ? SecondaryScale(state.settings.function)
                             : PrimaryScale(state.settings.function);
}

// A unit index keeps its number when the function changes family; an index
// the family does not have reads as the family's nearest unit.
CompUnit UnitOf(const UnitScale& scale, int index) {
    // An empty scale gives an empty unit, with no name and no letter.
    if (scale.units.empty()) return {};
    const auto last = static_cast<int>(scale.units.size());
    // For example, index 4 on the three-unit resistance list reads as Mohm, and index 0 reads as
    // the first unit.
    const int clamped = index < 1 ? 1 : index > last ? last : index;
    return scale.units[static_cast<std::size_t>(clamped - 1)];
}

std::string PictureName(const UnitScale& scale, int index, std::string_view look) {
    // Rows without units (a D or Q 2nd row) get a plain frame picture.
    if (scale.units.empty()) return "ViewParaBinFrame_B.bmp";
    // For example, capacitance index 2 with the "_B" look gives "ViewParanF_B.bmp".
    return "ViewPara" + std::string(UnitOf(scale, index).name) + std::string(look) + ".bmp";
}

// The suffixes of a value's unit picture on BIN SETUP (or MEAS SETUP) and on BIN COUNT.
struct Looks {
    std::string_view setup;
    std::string_view count;
};

// `bin` 0 is the nominal, 1..9 the bins, 10 the 2nd row.
Looks LooksOf(const PanelState& state, int bin, bool now) {
    // The value being edited gets the active look whatever the page or row.
    if (now) return {"_G", "_BW"};
    const bool setupShown = state.page == Page::BinSetup || state.powerOnRunning;
    // On the setup page, rows 1–3 and 7–9 use the navy ("_N") variants and rows 4–6 do not.
    const bool navyRow = bin >= 1 && bin <= 9 && (bin <= 3 || bin >= 7);
    // The nominal is always in use. The 2nd row is in use only while aux is on. A bin is in use
    // only if it falls within the bin count.
    const bool inUse =
        bin == 0 || (bin == kSecondRow ? state.comparator.auxOn : bin <= state.comparator.binCount);
    if (setupShown && navyRow) return inUse ? Looks{"_NG", "_NW"} : Looks{"_NGray", "_NGray"};
    const bool valuePage = state.page == Page::MeasDisplay || state.page == Page::MeasSetup ||
                           state.page == Page::BinMeas || state.page == Page::BinSetup ||
                           state.powerOnRunning;
    if (valuePage && inUse) return {"_B", "_BW"};
    // Everything else, including rows on pages that show no values, gets the greyed "_BG" look.
    return {"_BG", "_BG"};
}

// The number and letter of a value sent in its unit: MΩ goes as kΩ and kH as H.
std::string SentValueText(std::int64_t value, const UnitScale& scale, int unit) {
    std::string_view letter = UnitOf(scale, unit).letter;
    // Scales by 1000 and drops the prefix one step. For example, 2.5 MΩ is stored as 250000; it
    // becomes 250000000 and is sent as "2500.00K".
    if (scale.word == "ohm" && letter == "M") {
        value *= 1000;
        letter = "K";
    } else if (scale.word == "H" && letter == "K") {
        value *= 1000;
        letter = "";
    }
    // Under the "F" word, and under an empty word, the stored letter is sent unchanged.
    return CompValueText(value) + std::string(letter);
}

std::string RowName(int bin) { return bin == kSecondRow ? "2nd" : std::to_string(bin); }

constexpr std::array<std::string_view, 3> kBeepWords = {"OFF", "PASS", "FAIL"};
constexpr std::array<std::string_view, 6> kOpenWords = {"OFF", "2", "5", "10", "20", "50"};
constexpr std::array<std::string_view, 6> kOpenTexts = {" OFF",  " 2 %",  " 5 %",
                                                        " 10 %", " 20 %", " 50 %"};

constexpr std::array<ChoiceGroup, 2> kOpenGroups{{
    {{"ViewOff", "View2Per", "View5Per", "View10Per"}, "ViewMore1.bmp"},
    {{"View20Per", "View50Per", "", ""}, "ViewMore2.bmp"},
}};
constexpr ChoiceMenu kOpenMenu(kOpenGroups, 0);

constexpr std::array<ChoiceGroup, 3> kBinsGroups{{
    {{"View1Bins", "View2Bins", "View3Bins", "View4Bins"}, "ViewMore1.bmp"},
    {{"View5Bins", "View6Bins", "View7Bins", "View8Bins"}, "ViewMore2.bmp"},
    {{"View9Bins", "", "", ""}, "ViewMore3.bmp"},
}};
constexpr ChoiceMenu kBinsMenu(kBinsGroups, 1);

}  // namespace

std::string CompValueText(std::int64_t value) {
    // value is the mantissa × 100000: five decimals below 10 in magnitude,
    // one fewer per decade, none from 100000; rounded half away from zero.
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps even the most negative int64 representable.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int decimals = 5;
    // Each decade from 1000000 (a mantissa of 10) upward removes one decimal. For example,
    // 123456789 (1234.56789) passes three bounds and keeps 2 decimals.
    for (std::uint64_t bound = 1'000'000; decimals > 0 && magnitude >= bound; bound *= 10) {
        --decimals;
    }
    std::uint64_t drop = 1;
    for (int i = decimals; i < 5; ++i) drop *= 10;
    // Rounding is applied to the magnitude, so halves round away from zero. Continuing the
    // example: (123456789 + 500) / 1000 = 123457, which prints as "1234.57".
    const std::uint64_t rounded = (magnitude + drop / 2) / drop;
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    std::string text = (negative ? "-" : "") + std::to_string(rounded / unit);
    if (decimals > 0) {
        const std::string fraction = std::to_string(rounded % unit);
        // Pads the fraction with leading zeros. For example, 5000 (0.05) has fraction "5000",
        // which is padded to "0.05000".
        text +=
            "." + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return text;
}

void Comparator::ShowCompValue(std::int64_t value, int unit, Field field, Highlight look,
                               Transmit transmit) {
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    const bool now = look == Highlight::Now;
    // Nominal fields go to showNominal. Any other field must name a limit, or nothing happens.
    if (field == measSetupField::kNominal || field == binSetupField::kNominal) {
        showNominal(value, unit, now, transmit == Transmit::Send);
        return;
    }
    const std::optional<LimitPlace> limit = LimitPlaceOf(field);
    if (!limit) return;
    const auto [bin, upper] = *limit;
    // The entry is stored under the current mode before it is drawn, so a redraw from the store
    // writes back the same entry.
    state.comparator.limits.set(state.comparator.mode, bin, upper, {value, unit});

    const UnitScale scale = LimitScale(state, bin);
    const Looks looks = LooksOf(state, bin, now);
    const std::string text = " " + CompValueText(value);
    const std::string side = upper ? "Up" : "Low";
    const std::string row = RowName(bin);
    screen.setText("BinSetup" + side + "Lab" + row, text);
    // Both pages get the same text; only the picture suffix differs between BIN SETUP and BIN
    // COUNT.
    screen.setPicture("BinSetup" + side + "UnitIma" + row, PictureName(scale, unit, looks.setup));
    screen.setText("BinCount" + side + "Lab" + row, text);
    screen.setPicture("BinCount" + side + "UnitIma" + row, PictureName(scale, unit, looks.count));
    // Sends the row's whole low/high pair, read from the store that was just updated.
    if (transmit == Transmit::Send) SendLimitPair(bin, std::string(scale.word));
}

void Comparator::showNominal(std::int64_t value, int unit, bool now, bool send) {
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    const Page page = state.page;
    const bool shownPage = page == Page::MeasDisplay || page == Page::MeasSetup ||
                           page == Page::BinMeas || page == Page::BinSetup;
    // On any other page, outside power-on, the call is dropped without storing the value.
    if (!shownPage && !state.powerOnRunning) return;
    state.settings.nominal = value;
    state.settings.nominalUnit = unit;

    const UnitScale scale = PrimaryScale(state.settings.function);
    const std::string setupPicture = PictureName(scale, unit, LooksOf(state, 0, now).setup);
    const std::string text = " " + CompValueText(value);
    for (const char* label :
         {"MeasSetupNomLab", "BinSetupNomLab", "BinMeasNomLab", "BinCountNomLab"}) {
        screen.setText(label, text);
    }
    screen.setPicture("MeasSetupNomIma", setupPicture);
    screen.setPicture("BinSetupNomIma", setupPicture);
    // BIN MEAS and BIN COUNT always use fixed looks, whatever the highlight.
    screen.setPicture("BinMeasNomIma", PictureName(scale, unit, "_BA"));
    screen.setPicture("BinCountNomIma", PictureName(scale, unit, "_BW"));
    if (!send) return;
    // Confirmed against what the link makes of a correct answer to the value
    // as sent: MΩ and kH come back in kΩ or MΩ and H.
    const link::Setting nominal = link::commands::Nominal(SentValueText(value, scale, unit));
    context_.link.SendAndConfirm(nominal, context_.link.ExpectedAnswer(nominal));
}

void Comparator::SendLimitPair(int bin, const std::string& unitWord) {
    // Only rows 1 up to the 2nd row are sent. A unit word other than F, H or ohm (percent or an
    // angle) leaves the scale empty, so the limits go out with no letter and no rescaling.
    if (bin < 1 || bin > kSecondRow) return;
    const PanelState& state = context_.state;
    const measure::Function function = state.settings.function;
    // The unit word says whether the limits carry a letter at all (PER, θ,
    // D and Q do not); the function says which letters.
    UnitScale scale{};
    if (unitWord == "F" || unitWord == "H" || unitWord == "ohm") {
        scale = bin == kSecondRow ? SecondaryScale(function) : PrimaryScale(function);
        // The word passed in replaces the scale's own word. That word alone decides the M-to-K and
        // K-to-plain rescaling in SentValueText.
        scale.word = unitWord;
    }
    const auto limitText = [&](bool upper) {
        const ComparatorLimits::Entry entry =
            state.comparator.limits.get(state.comparator.mode, bin, upper);
        return SentValueText(entry.value, scale, entry.unit);
    };
    const std::string line =
        bin == kSecondRow ? link::commands::SecondaryLimits(limitText(false), limitText(true))
                          : link::commands::BinLimits(bin, limitText(false), limitText(true));
    context_.link.sendUnanswered(line, context_.link.waitMs(100, 50));
}

// Handles both switches. Each updates its labels and state, then sends the setting and confirms it
// against the "ON" or "OFF" word.
void Comparator::SetCompSwitch(CompSwitch which, bool on) {
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    const std::string onOff = on ? "ON" : "OFF";
    if (which == CompSwitch::Comp) {
        screen.setText("BinMeasCompLab", " " + onOff);
        screen.setText("BinSetupCompLab", " " + onOff);
        state.comparator.on = on;
        screen.setText("BinMeasMessage1", "");
        screen.setText("BinMeasMessage3", "");
        // With the comparator off, message 2 shows "OFF" in orange; with it on, the message is
        // cleared.
        screen.setText("BinMeasMessage2", on ? "" : "OFF");
        screen.setFontColor("BinMeasMessage2", on ? kLime : kOrange);
        screen.setText("EnlaPassFailLab", "");
        screen.setVisible("EnlaPassFailLab", on);
        context_.link.SendAndConfirm(link::commands::Comparator(on), onOff);
        return;
    }
    screen.setText("BinMeasAuxLab", " " + onOff);
    screen.setText("BinSetupAuxLab", " " + onOff);
    state.comparator.auxOn = on;
    screen.setFontColor("BinSetupLab2nd", on ? kWhite : kGrey);
    for (const char* limit : {"BinSetupLowLab2nd", "BinSetupUpLab2nd"}) {
        screen.setFontColor(limit, on ? kLime : kGrey);
    }
    for (const char* label : {"BinCountLab2nd", "BinCountLowLab2nd", "BinCountUpLab2nd",
                              "BinCountAuxLab1", "BinCountAuxLab"}) {
        screen.setFontColor(label, on ? kWhite : kGrey);
    }
    // Turning aux on shows " 0" here, not the stored AUX counter.
    screen.setText("BinCountAuxLab", on ? " 0" : " OFF");
    for (const bool upper : {false, true}) {
        const ComparatorLimits::Entry limit =
            state.comparator.limits.get(state.comparator.mode, kSecondRow, upper);
        // auxOn is already set at this point, so LooksOf picks the in-use or greyed 2nd-row
        // pictures. Nothing is sent from this redraw.
        ShowCompValue(limit.value, limit.unit, binSetupField::Limit(kSecondRow, upper),
                      Highlight::Before, Transmit::RedrawOnly);
    }
    context_.link.SendAndConfirm(link::commands::Aux(on), onOff);
}

void Comparator::SetCompMode(int mode, Transmit transmit) {
    // Modes outside 1..Sequential are ignored. The setting's value serves both as the displayed
    // word and as the expected confirmation.
    if (mode < 1 || mode > static_cast<int>(measure::CompMode::Sequential)) return;
    PanelState& state = context_.state;
    const link::Setting setting = link::commands::CompareMode(static_cast<measure::CompMode>(mode));
    const std::string& word = setting.value;
    if (transmit == Transmit::Send) context_.link.SendAndConfirm(setting, word);
    context_.screen.setText("BinSetupModeLab", " " + word);
    context_.screen.setText("BinMeasModeLab", " " + word);
    // The mode must be stored before the loop, because limits are read and stored per mode and
    // LimitScale tests for Percent.
    state.comparator.mode = static_cast<measure::CompMode>(mode);
    // With "Send" every redraw writes its row's pair: each row goes out twice.
    for (int bin = 1; bin <= kSecondRow; ++bin) {
        for (const bool upper : {false, true}) {
            const ComparatorLimits::Entry limit =
                state.comparator.limits.get(state.comparator.mode, bin, upper);
            ShowCompValue(limit.value, limit.unit, binSetupField::Limit(bin, upper),
                          Highlight::Before, transmit);
        }
    }
}

void Comparator::SetBeep(int beep) {
    // Beep 0 is OFF, 1 PASS and 2 FAIL; any other value is ignored.
    if (beep < 0 || beep >= static_cast<int>(kBeepWords.size())) return;
    const std::string word(kBeepWords[static_cast<std::size_t>(beep)]);
    context_.state.comparator.beep = beep;
    context_.screen.setText("BinSetupBeepLab", " " + word);
    context_.link.SendAndConfirm(link::commands::Beep(word), word);
}

void Comparator::OpenMenu(int key) {
    PanelState& state = context_.state;
    const std::optional<int> chosen = kOpenMenu.press(
        key, state.navigation.openGroup, state.comparator.openPercent, context_.screen);
    if (!chosen) return;
    state.comparator.openPercent = *chosen;
    SetOpen(*chosen);
}

void Comparator::SetOpen(int value) {
    if (value < 0 || value >= static_cast<int>(kOpenWords.size())) return;
    const auto index = static_cast<std::size_t>(value);
    const std::string word(kOpenWords[index]);
    context_.state.comparator.openPercent = value;
    context_.screen.setText("BinSetupOpenLab", std::string(kOpenTexts[index]));
    context_.link.SendAndConfirm(link::commands::OpenCheck(word), word);
}

void Comparator::BinsMenu(int key) {
    PanelState& state = context_.state;
    const std::optional<int> chosen = kBinsMenu.press(key, state.navigation.binsGroup,
                                                      state.comparator.binCount, context_.screen);
    // Unlike OpenMenu, this stores nothing here; SetBins stores the count.
    if (chosen) SetBins(*chosen);
}

void Comparator::SetBins(int count) {
    if (count < 1 || count > 9) return;
    PanelState& state = context_.state;
    seams::ScreenModel& screen = context_.screen;
    const std::string number = std::to_string(count);
    screen.setText("BinSetupBinLab", number + "-BINS");
    context_.link.SendAndConfirm(link::commands::Bins(count), number);
    // binCount must change before RedrawLimits, which greys the limit pictures of bins past it.
    state.comparator.binCount = count;
    for (int bin = 1; bin <= 9; ++bin) {
        const std::string row = RowName(bin);
        const bool inUse = bin <= count;
        for (const std::string& label : {"BinSetupBinLab" + row, "BinCountBinLab" + row,
                                         "BinCountLowLab" + row, "BinCountUpLab" + row}) {
            screen.setFontColor(label, inUse ? kWhite : kGrey);
        }
        for (const std::string& limit : {"BinSetupLowLab" + row, "BinSetupUpLab" + row}) {
            screen.setFontColor(limit, inUse ? kLime : kGrey);
        }
    }
    RedrawLimits();
}

void Comparator::RedrawLimits() {
    const PanelState& state = context_.state;
    // Redraws every row of the limit store from stored values with RedrawOnly, so nothing is sent.
    for (int bin = 1; bin <= ComparatorLimits::kRows; ++bin) {
        for (const bool upper : {false, true}) {
            const ComparatorLimits::Entry limit =
                state.comparator.limits.get(state.comparator.mode, bin, upper);
            ShowCompValue(limit.value, limit.unit, binSetupField::Limit(bin, upper),
                          Highlight::Before, Transmit::RedrawOnly);
        }
    }
}

void Comparator::EditLimitTable(LimitTableEdit edit) {
    PanelState& state = context_.state;
    // ClearTable asks first and ClearTableNoMessage does not. Both blank every row of the current
    // mode only; other modes keep their limits.
    if (edit == LimitTableEdit::ClearTable || edit == LimitTableEdit::ClearTableNoMessage) {
        if (edit == LimitTableEdit::ClearTable &&
            !context_.dialogs.askYesNo("Sure you clear all table date ? ")) {
            return;
        }
        for (int bin = 1; bin <= kSecondRow; ++bin) {
            for (const bool upper : {false, true})
                state.comparator.limits.set(state.comparator.mode, bin, upper, {});
        }
        // Reuses SetCompMode with Send to redraw and send every row. This also sends the mode
        // itself again.
        SetCompMode(static_cast<int>(state.comparator.mode), Transmit::Send);
        return;
    }
    // Every other edit acts on the row under the cursor. If the cursor is not on a limit field,
    // nothing happens.
    const std::optional<LimitPlace> limit = LimitPlaceOf(state.navigation.cursorField);
    if (!limit) return;
    const int bin = limit->bin;
    const bool upperField = limit->upper;
    const auto clear = [&](bool upper) {
        state.comparator.limits.set(state.comparator.mode, bin, upper, {});
        // ShowCompValue then stores 0 with unit index 1 over the blank entry, draws it, and sends
        // the row's pair.
        ShowCompValue(0, 1, binSetupField::Limit(bin, upper), Highlight::Before, Transmit::Send);
    };
    if (edit == LimitTableEdit::Delete) {
        // Delete clears only the side under the cursor; any other edit clears both sides of the
        // row.
        clear(upperField);
    } else {
        clear(false);
        clear(true);
    }
}

}  // namespace kvx::panel
