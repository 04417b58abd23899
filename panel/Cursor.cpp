/*
 * Moves the cursor of the mirrored screens over a fixed table of fields and redraws the field it
 * leaves and the field it reaches. Each table row gives the page, field number, screen control,
 * highlight style and four steps, one per cursor key. A step lists conditional choices that are
 * checked in order against the panel state: DCR function, log running, nominal monitors, the 2nd
 * row and the bins in use. MoveCursor evaluates the step, stores the new cursorField, draws the
 * field in lastCursorField as un-highlighted and the new field as highlighted, and then copies
 * cursorField into lastCursorField. DrawField chooses recolouring or a redraw through PanelActions
 * from the row's Look.
 */
#include "panel/Cursor.h"

#include "measure/Vocabulary.h"
#include "panel/Pages.h"

#include <array>
#include <optional>
#include <vector>

namespace kvx::panel {

namespace {

// Targets that are not a plain field number.
constexpr int kNoMove = -1;          // the key does nothing on this field
// For example, with 5 bins in use the 2nd row's Up lands on field 8. Target turns this marker into
// a field from the current binCount.
constexpr int kLowerOfLastBin = -2;  // LOWER field of the last bin in use: 3 + binCount
// For example, with 5 bins in use this is field 23.
constexpr int kUpperOfLastBin = -3;  // UPPER field of the last bin in use: 18 + binCount

// When a choice of a move applies.
enum class When : std::uint8_t {
    Always,
    Dcr,  // the function is DCR
    Log,  // the live log runs
    LogOrDcr,
    NominalShown,  // a monitor is ABS or REL, so MEAS SETUP has its NOMINAL field
    NominalShownNotDcr,
    AuxNotDcr,     // the 2nd row is in use
    NextBinInUse,  // the limit field's bin is below the last bin in use
};

// A default choice is Always with kNoMove, so the unfilled slots of a Step mean "no move" if
// reached. The first Always choice ends the search, so any slots after it are never read.
struct Choice {
    When when = When::Always;
    int to = kNoMove;
};
// The first choice whose condition holds gives the field reached.
using Step = std::array<Choice, 3>;

// One unconditional choice; the remaining slots stay at their defaults.
constexpr Step To(int field) { return {{{When::Always, field}}}; }
// `field`, or `instead` while `when` holds.
constexpr Step To(int field, When when, int instead) {
    // The conditional choice comes first so that it wins whenever it holds. For example, To(2,
    // Dcr, 0) goes to 0 under DCR and to 2 otherwise.
    return {{{when, instead}, {When::Always, field}}};
}
// A step that never moves the cursor.
constexpr Step kStay = To(kNoMove);

// What DrawField does to a field besides, or instead of, its colours.
enum class Look : std::uint8_t {
    Title,             // inverted colours; highlighting it redraws the page's labels
    Text,              // colours only
    Function,          // a picture under Z-θ, re-applied then
    Range,             // colours and the range display redrawn
    SourceResistance,  // a picture only
    Monitor1,          // a picture for ABS, REL, θr and θd, re-applied then
    Monitor2,
    Nominal,     // colours and the nominal value redrawn
    LowerLimit,  // colours and the limit redrawn; its BIN COUNT copy is marked
    UpperLimit,
};

// control names the screen control that DrawField colours; navy picks the un-highlighted
// background in recolour.
struct FieldRow {
    Page page;
    int field;  // its number on the page, as a Field holds it
    std::string control;
    Look look;
    bool navy;  // sits on the navy band of its page
    Step up, down, left, right;
};

// Bin 10 stands for the 2nd row, which gives control names such as "BinSetupLowLab2nd".
std::string BinName(int bin) { return bin == 10 ? "2nd" : std::to_string(bin); }

// LOWER limit of bin 1..9 (fields 4..12) and UPPER limit (fields 19..27):
// Down walks the bins in use, then the 2nd row while it is in use, else the title.
FieldRow LowerLimitRow(int bin) {
    // For example, bin 4 gives field 7, and its Right goes to 22, the UPPER of the same bin. Up
    // from bin 1 reaches field 3 (BINS). With 3 bins in use, Down from bin 3 (field 6) goes to 13
    // if the 2nd row is in use under a non-DCR function, otherwise to the title.
    const int field = bin + 3;
    return {Page::BinSetup,
            field,
            "BinSetupLowLab" + BinName(bin),
            Look::LowerLimit,
            bin <= 3 || bin >= 7,
            To(field - 1),
            Step{{{When::NextBinInUse, field + 1}, {When::AuxNotDcr, 13}, {When::Always, 0}}},
            kStay,
            To(field + 15)};
}

FieldRow UpperLimitRow(int bin) {
    // Up from bin 1 goes to BINS (3) rather than field 18, which is OPEN. Left returns to the
    // LOWER limit of the same bin, field minus 15.
    const int field = bin + 18;
    return {Page::BinSetup,
            field,
            "BinSetupUpLab" + BinName(bin),
            Look::UpperLimit,
            bin <= 3 || bin >= 7,
            To(bin == 1 ? 3 : field - 1),
            Step{{{When::NextBinInUse, field + 1}, {When::AuxNotDcr, 28}, {When::Always, 0}}},
            To(field - 15),
            kStay};
}

// Every field of every page with its neighbours: Up, Down, Left, Right.
const std::vector<FieldRow>& FieldTable() {
    // Built once, on the first call, by this lambda. Each row reads: page, field, control, look,
    // navy, Up, Down, Left, Right.
    static const std::vector<FieldRow> table = [] {
        using enum Look;
        using enum When;
        const Page p1 = Page::MeasDisplay;
        const Page p2 = Page::MeasSetup;
        const Page p4 = Page::BinMeas;
        const Page p5 = Page::BinSetup;
        const Page p6 = Page::BinCount;
        // An example of a multi-choice step is the Up key on BIN MEAS field 8. While the log runs
        // it goes to 0, under DCR it goes to 1, otherwise it goes to 3.
        std::vector<FieldRow> rows = {
            {p1, 0, "MeasDispLab", Title, false, kStay, To(1, Log, kNoMove), kStay, To(4)},
            {p1, 1, "MeasDispFuncLab", Function, false, To(0), To(2, Dcr, 0), kStay, To(5)},
            {p1, 2, "MeasDispFreqLab", Text, false, To(1), To(3), kStay, To(6)},
            {p1, 3, "MeasDispLevelLab", Text, false, To(2), To(0), kStay, To(7)},
            {p1, 4, "MeasDispLogLab", Text, false, kStay, To(5), To(0), kStay},
            {p1, 5, "MeasDispRangeLab", Range, false, To(4), To(6), To(1, Log, kNoMove), kStay},
            {p1, 6, "MeasDispTrigLab", Text, false, To(5), To(7), To(2, Log, kNoMove), kStay},
            {p1, 7, "MeasDispSpeedLab", Text, false, To(6), To(0), To(3, Log, kNoMove), kStay},

            {p2, 0, "MeasSetupLab", Title, false, kStay, To(1), kStay, kStay},
            {p2, 1, "MeasSetupFuncLab", Function, false, To(0), To(2, Dcr, 7), kStay, To(9)},
            {p2, 2, "MeasSetupFreqLab", Text, false, To(1), To(3), kStay, To(10)},
            {p2, 3, "MeasSetupLevelLab", Text, false, To(2), To(4), kStay, To(11)},
            {p2, 4, "MeasSetupSRCIma", SourceResistance, true, To(3), To(5), kStay, To(12)},
            {p2, 5, "MeasSetupBiasLab", Text, true, To(4), To(6), kStay, To(13)},
            {p2, 6, "MeasSetupLczLab", Text, true, To(5), To(7), kStay, To(14)},
            {p2, 7, "MeasSetupDelayLab", Text, false, To(6, Dcr, 1), To(8, Dcr, 0), kStay,
             To(kNoMove, NominalShownNotDcr, 15)},
            {p2, 8, "MeasSetupAlcLab", Text, false, To(7), kStay, kStay, kStay},
            {p2, 9, "MeasSetupRangeLab", Range, false, kStay, To(10), To(1), kStay},
            {p2, 10, "MeasSetupTrigLab", Text, false, To(9), To(11), To(2, Dcr, kNoMove), kStay},
            {p2, 11, "MeasSetupSpeedLab", Text, false, To(10), To(12), To(3, Dcr, kNoMove), kStay},
            {p2, 12, "MeasSetupAvgLab", Text, true, To(11), To(13, Dcr, 7), To(4, Dcr, kNoMove),
             kStay},
            {p2, 13, "MeasSetupMon1Lab", Monitor1, true, To(12), To(14), To(5), kStay},
            {p2, 14, "MeasSetupMon2Lab", Monitor2, true, To(13), To(kNoMove, NominalShown, 15),
             To(6), kStay},
            {p2, 15, "MeasSetupNomLab", Nominal, false, To(14), To(8), To(7), kStay},

            {p4, 0, "BinMeasLab", Title, false, kStay, To(1, Log, 8), kStay, To(4)},
            {p4, 1, "BinMeasFuncLab", Function, false, To(0), To(2, Dcr, 8), kStay, To(5)},
            {p4, 2, "BinMeasFreqLab", Text, false, To(1), To(3), kStay, To(6)},
            {p4, 3, "BinMeasLevelLab", Text, false, To(2), To(8), kStay, To(7)},
            {p4, 4, "BinMeasLogLab", Text, false, kStay, To(5), To(0), To(8)},
            {p4, 5, "BinMeasRangeLab", Range, false, To(4), To(6), To(1, Log, kNoMove), kStay},
            {p4, 6, "BinMeasTrigLab", Text, false, To(5), To(7), To(2, LogOrDcr, kNoMove), kStay},
            {p4, 7, "BinMeasSpeedLab", Text, false, To(6), To(9, Dcr, 8), To(3, LogOrDcr, kNoMove),
             kStay},
            {p4, 8, "BinMeasCompLab", Text, false, Step{{{Log, 0}, {Dcr, 1}, {Always, 3}}}, To(0),
             kStay, To(9, Dcr, kNoMove)},
            {p4, 9, "BinMeasAuxLab", Text, false, To(7), To(0), To(8), kStay},

            {p5, 0, "BinSetupLab", Title, false, kStay, To(1), kStay, To(16)},
            {p5, 1, "BinSetupCompLab", Text, false, To(0), To(2), kStay, To(14)},
            {p5, 2, "BinSetupModeLab", Text, false, To(1), To(3), kStay, To(15)},
            {p5, 3, "BinSetupBinLab", Text, false, To(2), To(4), kStay, kStay},
            {p5, 13, "BinSetupLowLab2nd", LowerLimit, false, To(kLowerOfLastBin), To(0), kStay,
             To(28)},
            {p5, 14, "BinSetupNomLab", Nominal, false, To(0), To(15, Dcr, 3), To(1), To(17)},
            {p5, 15, "BinSetupAuxLab", Text, false, To(14), To(3), To(2), To(18)},
            {p5, 16, "BinSetupFuncLab", Function, false, kStay, To(17, Dcr, 3), To(0), kStay},
            {p5, 17, "BinSetupBeepLab", Text, false, To(16), To(18), To(14), kStay},
            {p5, 18, "BinSetupOpenLab", Text, false, To(17), To(3), To(15), kStay},
            {p5, 28, "BinSetupUpLab2nd", UpperLimit, false, To(kUpperOfLastBin), To(0), To(13),
             kStay},

            {p6, 0, "BinCountLab", Title, false, kStay, To(1), kStay, kStay},
            {p6, 1, "BinCountParaLab", Text, false, To(0), kStay, kStay, kStay},
        };
        // The limit rows of bins 1..9 are generated here. The 2nd row's fields 13 and 28 are
        // written by hand above, because their Up goes to the last bin in use and their Down goes
        // to the title.
        for (int bin = 1; bin <= 9; ++bin) {
            rows.push_back(LowerLimitRow(bin));
            rows.push_back(UpperLimitRow(bin));
        }
        return rows;
    }();
    return table;
}

// Both page and number must match, because numbers repeat across pages. nullptr is returned for a
// page without rows or for a number the table lacks. The search is linear.
const FieldRow* FindField(Page page, Field field) {
    for (const FieldRow& row : FieldTable()) {
        if (row.page == page && row.field == FieldNumber(field)) return &row;
    }
    return nullptr;
}

// Either monitor set to ABS or REL makes MEAS SETUP show its NOMINAL field.
bool IsNominalMonitor(int monitor) {
    return monitor == measure::kMonitorAbs || monitor == measure::kMonitorRel;
}

// field is read only for NextBinInUse; every other condition depends on the state alone.
bool Holds(When when, const PanelState& state, Field field) {
    const MeasurementSettings& settings = state.settings;
    const bool dcr = settings.function == measure::Function::Dcr;
    const bool nominal = IsNominalMonitor(settings.monitor1) || IsNominalMonitor(settings.monitor2);
    switch (when) {
        case When::Always:
            return true;
        case When::Dcr:
            return dcr;
        case When::Log:
            return settings.logRunning;
        case When::LogOrDcr:
            return settings.logRunning || dcr;
        case When::NominalShown:
            return nominal;
        case When::NominalShownNotDcr:
            return nominal && !dcr;
        case When::AuxNotDcr:
            return state.comparator.auxOn && !dcr;
        case When::NextBinInUse:
            // The optional is dereferenced unchecked, so this condition belongs only in
            // limit-field rows (4..13, 19..28), which is where the table uses it. For example,
            // with 4 bins in use, field 6 (bin 3) passes because 3 < 4, but field 7 (bin 4) fails.
            return LimitPlaceOf(field)->bin < state.comparator.binCount;
    }
    return false;
}

// The field reached, or nothing where the key does nothing.
std::optional<Field> Target(const Step& step, const PanelState& state, Field field) {
    // The first choice that holds decides the result; later choices are never examined.
    for (const Choice& choice : step) {
        if (!Holds(choice.when, state, field)) continue;
        // This is resolved against the bins in use when the key is pressed. For example, with 9
        // bins the result is field 12 here and field 27 below.
        if (choice.to == kLowerOfLastBin)
            return binSetupField::LowerLimit(state.comparator.binCount);
        if (choice.to == kUpperOfLastBin)
            return binSetupField::UpperLimit(state.comparator.binCount);
        // A held kNoMove blocks the key. For example, MON2's Down reaches 15 only while a nominal
        // is shown; otherwise it stops here.
        if (choice.to == kNoMove) return std::nullopt;
        return Field{choice.to};
    }
    return std::nullopt;
}

// Monitors numbered 6..9 are drawn as pictures by SetMonitor instead of being recoloured.
bool IsPictureMonitor(int monitor) { return monitor >= 6 && monitor <= 9; }

}  // namespace

void CancelEntry(PanelState& state, seams::ScreenModel& screen) {
    // MoveCursor calls this on every key press, so without an open entry it must leave the screen
    // untouched.
    if (!state.entry.inProgress) return;
    state.entry.inProgress = false;
    screen.setVisible(kEntryStrip, false);
    state.entry.text.clear();
    state.entry.minus = false;
    screen.setText(kEntryEdit, "");
}

void Cursor::MoveCursor(CursorDirection direction) {
    // While the instrument is off, cursor keys are ignored completely, and any entry is kept.
    if (!link_.state().PowerOn) return;
    // The entry is cancelled before the table lookup, so even a blocked move throws away the typed
    // text.
    CancelEntry(state_, screen_);
    const FieldRow* row = FindField(state_.page, state_.navigation.cursorField);
    if (row == nullptr) return;  // ENLARGE DISPLAY has no fields
    // CursorDirection is numbered 1..4, hence the index direction - 1: Up selects row->up.
    const Step* steps[] = {&row->up, &row->down, &row->left, &row->right};
    const std::optional<Field> target =
        Target(*steps[static_cast<int>(direction) - 1], state_, state_.navigation.cursorField);
    if (!target) return;
    state_.navigation.cursorField = *target;
    // The order matters: Before still reads the old field from lastCursorField, and Now reads the
    // new cursorField. lastCursorField is updated only afterwards, so the next move un-highlights
    // this field.
    DrawField(Highlight::Before);
    DrawField(Highlight::Now);
    state_.navigation.lastCursorField = state_.navigation.cursorField;
    // The soft keys are redrawn for the field just reached.
    actions_.SoftKeyDispatch(0);
}

void Cursor::DrawField(Highlight look) {
    const bool now = look == Highlight::Now;
    // Both fields are looked up on the current page, so a number is read against state_.page
    // whichever of the two it comes from.
    const Field field = now ? state_.navigation.cursorField : state_.navigation.lastCursorField;
    const FieldRow* row = FindField(state_.page, field);
    if (row == nullptr) return;
    const MeasurementSettings& settings = state_.settings;
    switch (row->look) {
        case Look::Title:
            // Title colours are the inverse of the other fields: white background when
            // highlighted, black when not.
            screen_.setBackColor(row->control, now ? kWhite : kBlack);
            screen_.setFontColor(row->control, now ? kBlack : kWhite);
            // The page's labels are redrawn without sending anything to the instrument.
            if (now) pages_.SwitchPage(Transmit::RedrawOnly);
            return;
        case Look::Text:
            recolour(row->control, now, row->navy);
            return;
        case Look::Function:
            // Under Z-θ the function picture is re-applied, and recolouring is skipped.
            if (measure::IsZTheta(settings.function)) {
                actions_.SetFunction(settings.function);
            } else {
                recolour(row->control, now, row->navy);
            }
            return;
        case Look::Range:
            recolour(row->control, now, row->navy);
            // The range display is redrawn only; nothing is sent.
            actions_.SetRange(settings.range, Transmit::RedrawOnly);
            return;
        case Look::SourceResistance:
            // The picture is redrawn the same way for both looks; no colours change.
            actions_.SetSourceResistance(settings.sourceResistance, Transmit::RedrawOnly);
            return;
        case Look::Monitor1:
        case Look::Monitor2: {
            const bool first = row->look == Look::Monitor1;
            const int monitor = first ? settings.monitor1 : settings.monitor2;
            if (IsPictureMonitor(monitor)) {
                actions_.SetMonitor(first ? MonitorSlot::Mon1 : MonitorSlot::Mon2, monitor);
            } else {
                recolour(row->control, now, row->navy);
            }
            return;
        }
        case Look::Nominal:
            recolour(row->control, now, row->navy);
            // field tells ShowCompValue which page's nominal this is (MEAS SETUP 15 or BIN SETUP
            // 14), and look makes it draw the highlight.
            actions_.ShowCompValue(settings.nominal, settings.nominalUnit, field, look,
                                   Transmit::RedrawOnly);
            return;
        case Look::LowerLimit:
        case Look::UpperLimit:
            recolour(row->control, now, row->navy);
            drawLimit(field, look);
            return;
    }
}

// A highlighted field shows black text on lime; an un-highlighted one shows lime text on navy or
// black.
void Cursor::recolour(const std::string& control, bool highlighted, bool navy) {
    if (highlighted) {
        screen_.setBackColor(control, kLime);
        screen_.setFontColor(control, kBlack);
    } else {
        screen_.setFontColor(control, kLime);
        screen_.setBackColor(control, navy ? kNavy : kBlack);
    }
}

void Cursor::drawLimit(Field field, Highlight look) {
    // This is reached only from LowerLimit and UpperLimit rows, whose fields always map to a
    // place, so the optional holds a value.
    const LimitPlace place = *LimitPlaceOf(field);
    const ComparatorLimits::Entry limit =
        state_.comparator.limits.get(state_.comparator.mode, place.bin, place.upper);
    actions_.ShowCompValue(limit.value, limit.unit, field, look, Transmit::RedrawOnly);
    // The bin is in use: its copy on BIN COUNT reads white on its own background.
    screen_.setFontColor((place.upper ? "BinCountUpLab" : "BinCountLowLab") + BinName(place.bin),
                         kWhite);
}

}  // namespace kvx::panel
