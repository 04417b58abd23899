/*
 * Describes every control of the six instrument screens in one static table and builds Qt widgets
 * from it. TableBuilder appends ScreenControl entries, each tagged with the screen named by the
 * last screen() call. The Add functions lay out each page in fixed pixel geometry relative to its
 * screen. ScreenControls builds the table once on first use. BuildScreens walks it in order, so
 * each screen entry creates the frame that later entries of that screen are parented to.
 */
#include "app/Screens.h"

#include <QFrame>
#include <QLabel>
#include <QString>
#include <deque>
#include <map>

namespace kvx::app {

namespace {

using Kind = ScreenControlKind;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kLime = 0x00FF00;
constexpr std::uint32_t kAqua = 0x00FFFF;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kNavy = 0x000080;

// Pixel sizes; only the enlarged display uses the wider screen.
constexpr int kScreenWidth = 332;
constexpr int kEnlargedWidth = 400;
constexpr int kScreenHeight = 290;
constexpr int kRowHeight = 17;
constexpr int kFieldWidth = 76;
constexpr int kLimitWidth = 63;
constexpr int kUnitWidth = 32;
// Bin rows lie 18 px apart, one more than kRowHeight, leaving a 1 px gap between rows.
constexpr int kBinRowStep = 18;

// The power-on state the screens start in.
const char* const kFunction = " Cs-D";
const char* const kFrequency = " 1.000 kHz";
const char* const kLevel = " 1.00 V";
const char* const kRange = " [5]  AUTO";
const char* const kTrigger = " INT";
const char* const kSpeed = " SLOW";
const char* const kOff = " OFF";
const char* const kOn = " ON";
const char* const kNominal = " 10.0000";
const char* const kZeroLimit = " 0.00000";
const char* const kNoCount = " ---";
// A picture-name stem; the suffixes appended below, such as "_B.bmp", pick the file.
const std::string kNominalUnit = "ViewParapF";

// The caption of a field: the field's name as a label, numbered 1
// ("MeasSetupNomLab" is captioned by "MeasSetupNomLab1").
std::string CaptionOf(const std::string& field) {
    // "MeasSetupSRCIma" becomes "MeasSetupSRCLab1" and "BinSetupCompLab" becomes
    // "BinSetupCompLab1"; a name of three characters or fewer just gets "1".
    std::string name = field;
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "Ima") == 0) {
        name.replace(name.size() - 3, 3, "Lab");
    }
    return name + "1";
}

// Rows of bins 1 to 3 and 7 to 9 lie on a navy band.
bool OnNavyBand(int bin) { return bin <= 3 || (bin >= 7 && bin <= 9); }

class TableBuilder {
  public:
    // Starts a screen: every control added afterwards carries this name as its screen until the
    // next call. The screen entry itself has no screen name and is black.
    void screen(const std::string& name, int width) {
        screen_ = name;
        controls_.push_back({{}, name, Kind::Screen, {0, 0, width, kScreenHeight}, {}, {}, kBlack});
    }

    // Controls stay where they are while more are added (a deque), so a
    // caller may adjust the one it got back after adding others.
    ScreenControl& add(const std::string& name, Kind kind, QRect geometry, std::string text = {},
                       std::uint32_t color = kLime, int pixelSize = 13) {
        // Defaults are lime text at 13 px.
        controls_.push_back({screen_, name, kind, geometry, std::move(text), {}, color, pixelSize});
        return controls_.back();
    }

    void band(const std::string& name, int y, int rows) {
        // A band starts 1 px above its first row and spans rows × 18 + 1 px across the full width.
        // For example, three rows at y 96 give top 95 and height 55.
        add(name, Kind::Band, {0, y - 1, kScreenWidth, rows * kBinRowStep + 1});
    }

    void title(const std::string& name, const char* text, int width) {
        // Titles are black text, and StyleOf gives them a white background.
        add(name, Kind::Title, {4, 4, width, kRowHeight}, text, kBlack).centred = true;
    }

    ScreenControl& caption(const std::string& name, const char* text, QRect geometry,
                           std::uint32_t color = kWhite) {
        // Captions use 12 px text.
        return add(name, Kind::Caption, geometry, text, color, 12);
    }

    void head(const std::string& name, const char* text, QRect geometry) {
        add(name, Kind::Head, geometry, text, kAqua, 12).centred = true;
    }

    ScreenControl& field(const std::string& name, std::string text, QRect geometry,
                         std::uint32_t color = kLime) {
        return add(name, Kind::Field, geometry, std::move(text), color);
    }

    ScreenControl& picture(const std::string& name, std::string picture, QRect geometry,
                           bool visible = true) {
        // A picture control has no text; an empty picture name gives a blank label.
        ScreenControl& control = add(name, Kind::Picture, geometry);
        control.picture = std::move(picture);
        control.visible = visible;
        return control;
    }

    // A caption with its field to the right: `captionWidth` pixels, then the
    // field. A field shown as text or picture gets its hidden picture twin.
    ScreenControl& setting(const std::string& field, const char* captionText, const char* text,
                           int x, int y, int captionWidth, const std::string& pictureTwin = {}) {
        // For example, FREQ on MEAS DISPLAY (x 6, y 228, captionWidth 48) puts "MeasDispFreqLab1"
        // at x 6, 48 px wide, and the field at x 54, 76 px wide.
        caption(CaptionOf(field), captionText, {x, y, captionWidth, kRowHeight});
        const QRect geometry(x + captionWidth, y, kFieldWidth, kRowHeight);
        ScreenControl& control = this->field(field, text, geometry);
        // The twin takes the field's exact geometry and starts hidden with no picture, so text and
        // picture can take turns in one place.
        if (!pictureTwin.empty()) picture(pictureTwin, {}, geometry, false);
        return control;
    }

    // Copies in insertion order; references handed out earlier point into the deque, not into the
    // returned vector.
    std::vector<ScreenControl> take() { return {controls_.begin(), controls_.end()}; }

  private:
    std::string screen_;
    std::deque<ScreenControl> controls_;
};

// FUNC | RANGE, FREQ | TRIG, LEVEL | SPEED of the measuring and setup pages.
void AddMeasurementSetup(TableBuilder& t, const std::string& page, int y, int step, int leftX,
                         int rightX, int captionWidth) {
    // FUNC and RANGE are at y, FREQ and TRIG at y + step, LEVEL and SPEED at y + 2 × step; only
    // FUNC and RANGE get picture twins.
    t.setting(page + "FuncLab", "FUNC", kFunction, leftX, y, captionWidth, page + "FuncIma");
    t.setting(page + "RangeLab", "RANGE", kRange, rightX, y, captionWidth, page + "RangeIma");
    t.setting(page + "FreqLab", "FREQ", kFrequency, leftX, y + step, captionWidth);
    t.setting(page + "TrigLab", "TRIG", kTrigger, rightX, y + step, captionWidth);
    t.setting(page + "LevelLab", "LEVEL", kLevel, leftX, y + 2 * step, captionWidth);
    t.setting(page + "SpeedLab", "SPEED", kSpeed, rightX, y + 2 * step, captionWidth);
}

// "LOG" with the LOG field at the top right.
void AddLog(TableBuilder& t, const std::string& page) {
    // The LOG row sits at a fixed place at the top right, the same on every page that has one.
    t.setting(page + "LogLab", "LOG", kOff, 216, 4, 34);
}

// A primary or secondary reading: parameter name (with its picture twin for
// θ), number text and unit picture, one row of `height` pixels.
struct ReadingLayout {
    int y;
    int height;
    int nameWidth;
    int valueWidth;
    int unitWidth;
    int namePixelSize;
    int valuePixelSize;
};

void AddReading(TableBuilder& t, const std::string& page, const std::string& valuePage, int slot,
                const ReadingLayout& layout) {
    // Slot 1 is the primary reading and slot 2 the secondary.
    const std::string n = std::to_string(slot);
    const bool secondary = slot == 2;
    const int x = 6;
    // The name label starts as "Cs" for the primary or "D" for the secondary.
    t.add(page + "Func" + n + "Lab", Kind::Parameter,
          {x, layout.y, layout.nameWidth, layout.height}, secondary ? "D" : "Cs", kWhite,
          layout.namePixelSize);
    if (secondary) {
        // For example, a 36 px row gives 36 × 32 / 26 = 44 px in integer division.
        const int width = layout.height * 32 / 26;  // the θ picture's own proportions
        // The enlarged page has its own θ picture file.
        t.picture(page + "Func2Ima",
                  page == "EnlaDisp" ? "BinEnlaDispFunc8.bmp" : "MeasDispFunc8.bmp",
                  {x, layout.y, width, layout.height}, false);
    }
    // The value starts 4 px after the name column, and the unit starts 4 px after the value.
    const int valueX = x + layout.nameWidth + 4;
    t.add(valuePage + "Func" + n + "ValueSta", Kind::Reading,
          {valueX, layout.y, layout.valueWidth, layout.height}, {}, kLime, layout.valuePixelSize);
    // The unit pictures keep the 48 × 26 proportions they are drawn in.
    const int unitHeight = layout.unitWidth * 26 / 48;
    const QRect unit(valueX + layout.valueWidth + 4, layout.y + (layout.height - unitHeight) / 2,
                     layout.unitWidth, unitHeight);
    // Cs-D: a primary in farads, a secondary without unit.
    t.picture(page + "Func" + n + "UnitIma", secondary ? "" : "FuncUnitF.bmp", unit, !secondary);
}

// A monitor reading: name (or its picture), value and unit, hidden while the
// monitor is OFF.
void AddMonitor(TableBuilder& t, const std::string& namePage, const std::string& valuePage,
                int slot, QPoint at, QSize name, int valueWidth, QSize unit, int pixelSize) {
    const std::string n = std::to_string(slot);
    // The name label and its picture share one box; all four pieces start hidden.
    const QRect nameBox(at, name);
    t.add(namePage + "Mon" + n + "Lab", Kind::Parameter, nameBox, {}, kWhite, pixelSize).visible =
        false;
    t.picture(namePage + "Mon" + n + "Ima", {}, nameBox, false);
    // The value sits 2 px after the name and the unit 2 px after the value, centred on the name's
    // height.
    const int valueX = at.x() + name.width() + 2;
    // Values take valuePage, and on the enlarged page this differs: "EnlDisp" for values,
    // "EnlaDisp" for names and pictures.
    t.add(valuePage + "Mon" + n + "ValueSta", Kind::Reading,
          {valueX, at.y(), valueWidth, name.height()}, {}, kLime, pixelSize)
        .visible = false;
    t.picture(namePage + "Mon" + n + "UnitIma", {},
              {QPoint(valueX + valueWidth + 2, at.y() + (name.height() - unit.height()) / 2), unit},
              false);
}

void AddMeasDisplay(TableBuilder& t) {
    t.screen("MeasDispPan", kScreenWidth);
    t.title("MeasDispLab", "[  MEAS  DISPLAY  ]", 150);
    AddLog(t, "MeasDisp");
    // The layout fields are, in order: y, height, nameWidth, valueWidth, unitWidth, name size and
    // value size. The secondary row lies 44 px below the primary.
    AddReading(t, "MeasDisp", "MeasDisp", 1, {36, 36, 54, 166, 66, 22, 32});
    AddReading(t, "MeasDisp", "MeasDisp", 2, {80, 36, 54, 166, 66, 22, 32});
    for (int slot : {1, 2}) {
        // The monitors sit side by side at y 134, slot 1 at x 6 and slot 2 at x 170.
        AddMonitor(t, "MeasDisp", "MeasDisp", slot, {6 + (slot - 1) * 164, 134}, {40, kRowHeight},
                   kFieldWidth, {40, kRowHeight}, 13);
    }
    AddMeasurementSetup(t, "MeasDisp", 204, 24, 6, 170, 48);
}

void AddMeasSetup(TableBuilder& t) {
    t.screen("MeasSetupPan", kScreenWidth);
    t.title("MeasSetupLab", "[  MEAS  SETUP  ]", 136);
    const int left = 4;
    const int right = 166;
    const int captionWidth = 70;
    // The setup rows on this page are 22 px apart from y 32, with 70 px captions.
    AddMeasurementSetup(t, "MeasSetup", 32, 22, left, right, captionWidth);

    // The navy band: source resistance, bias, AUTO LCZ | average, monitors.
    const int bandY = 104;
    // The band starts 4 px above y 104 and covers three 22 px rows plus those 4 px, behind both
    // columns.
    t.add("MeasSetupBandPan", Kind::Band, {0, bandY - 4, kScreenWidth, 3 * 22 + 4});
    // SRC REC shows a picture instead of a text field; its caption takes the name CaptionOf gives,
    // "MeasSetupSRCLab1".
    t.caption(CaptionOf("MeasSetupSRCIma"), "SRC REC", {left, bandY, captionWidth, kRowHeight});
    t.picture("MeasSetupSRCIma", "ViewParaSRC100_B.bmp",
              {left + captionWidth, bandY, kFieldWidth, kRowHeight});
    t.setting("MeasSetupBiasLab", "BIAS", kOff, left, bandY + 22, captionWidth);
    t.setting("MeasSetupLczLab", "AUTO LCZ", kOff, left, bandY + 44, captionWidth);
    t.setting("MeasSetupAvgLab", "AVG", " 1", right, bandY, captionWidth);
    t.setting("MeasSetupMon1Lab", "MON 1", kOff, right, bandY + 22, captionWidth,
              "MeasSetupMon1Ima");
    t.setting("MeasSetupMon2Lab", "MON 2", kOff, right, bandY + 44, captionWidth,
              "MeasSetupMon2Ima");

    // The DELAY and ALC rows start 74 px below the band's first row, at y 178.
    const int delayY = bandY + 74;
    t.setting("MeasSetupDelayLab", "DELAY", " 0 mS", left, delayY, captionWidth);
    t.setting("MeasSetupAlcLab", "ALC", kOff, left, delayY + 22, captionWidth);
    // NOMINAL shows only while a monitor is ABS or REL.
    t.caption("MeasSetupNomLab1", "NOMINAL", {right, delayY, captionWidth, kRowHeight}).visible =
        false;
    // The nominal field is the narrower limit width, with its unit picture 1 px to the right; all
    // three start hidden.
    t.field("MeasSetupNomLab", kNominal, {right + captionWidth, delayY, kLimitWidth, kRowHeight})
        .visible = false;
    t.picture("MeasSetupNomIma", kNominalUnit + "_B.bmp",
              {right + captionWidth + kLimitWidth + 1, delayY, kUnitWidth, kRowHeight}, false);
}

void AddEnlargeDisplay(TableBuilder& t) {
    t.screen("EnlargeDispPan", kEnlargedWidth);
    t.title("EnlaDispLab", "[  ENLARGE  DISPLAY  ]", 170);
    AddReading(t, "EnlaDisp", "EnlaDisp", 1, {36, 52, 80, 234, 68, 34, 44});
    AddReading(t, "EnlaDisp", "EnlaDisp", 2, {100, 52, 80, 234, 68, 34, 44});
    for (int slot : {1, 2}) {
        // The monitors are stacked, at y 166 and y 196.
        AddMonitor(t, "EnlaDisp", "EnlDisp", slot, {6, 166 + (slot - 1) * 30}, {56, 22}, 120,
                   {52, 22}, 18);
    }
    // The verdict sits at the bottom right in 32 px text, hidden at the start.
    ScreenControl& verdict =
        t.add("EnlaPassFailLab", Kind::Judgement, {236, 236, 156, 44}, {}, kLime, 32);
    verdict.visible = false;
    verdict.centred = true;
}

void AddBinMeas(TableBuilder& t) {
    t.screen("BinMeasPan", kScreenWidth);
    t.title("BinMeasLab", "[  BIN  MEAS  ]", 120);
    AddLog(t, "BinMeas");
    // Three centred messages sit side by side at y 26, each 104 px wide and 108 px apart.
    for (int n = 1; n <= 3; ++n) {
        t.add("BinMeasMessage" + std::to_string(n), Kind::Judgement,
              {6 + (n - 1) * 108, 26, 104, 24}, {}, kLime, 18)
            .centred = true;
    }
    AddReading(t, "BinMeas", "BinMeas", 1, {56, 30, 52, 152, 56, 20, 27});
    AddReading(t, "BinMeas", "BinMeas", 2, {92, 30, 52, 152, 56, 20, 27});

    const int y = 134;
    t.caption("BinMeasNomLab1", "NOMINAL", {6, y, 66, kRowHeight});
    // The nominal and mode values are aqua on this page, not the lime default.
    t.field("BinMeasNomLab", kNominal, {72, y, kLimitWidth, kRowHeight}, kAqua);
    t.picture("BinMeasNomIma", kNominalUnit + "_BA.bmp",
              {72 + kLimitWidth + 1, y, kUnitWidth, kRowHeight});
    t.caption("BinMeasModeLab1", "COMP MODE", {168, y, 86, kRowHeight});
    t.field("BinMeasModeLab", " ABS", {254, y, kFieldWidth, kRowHeight}, kAqua);

    const int setupY = 168;
    // The setup rows fall at y 168, 190 and 212, and COMP and AUX follow on a fourth row at y 234.
    AddMeasurementSetup(t, "BinMeas", setupY, 22, 6, 170, 48);
    t.setting("BinMeasCompLab", "COMP", kOn, 6, setupY + 66, 48);
    t.setting("BinMeasAuxLab", "AUX", kOn, 170, setupY + 66, 48);
}

// BIN SETUP and BIN COUNT: rows "1" to "9" and "2nd" with their limits.
struct BinTable {
    std::string page;
    int y;         // top of row 1
    int rowNameX;  // the row names, centred in their column
    int rowNameWidth;
    int lowerX;   // lower value, then its unit
    int upperX;   // upper value, then its unit
    bool counts;  // BIN COUNT: white texts and a result column
};

void AddBinRows(TableBuilder& t, const BinTable& table) {
    const std::string& page = table.page;
    // The second band starts six rows down, covering bins 7 to 9; with row 1 at y 96 its top is at
    // 96 + 108 − 1 = 203.
    t.band(page + "Band1Pan", table.y, 3);
    t.band(page + "Band2Pan", table.y + 6 * kBinRowStep, 3);
    // Bin 1 is the only bin in use at the start; the 2nd row is in use while
    // AUX is on. A 2nd row of a D secondary (Cs-D) has no unit.
    const std::uint32_t limitColor = table.counts ? kWhite : kLime;
    // Rows 1 to 9 are the bins, and row 10 is the "2nd" row.
    for (int row = 1; row <= 10; ++row) {
        const bool second = row == 10;
        const std::string suffix = second ? "2nd" : std::to_string(row);
        // Only row 1 and the 2nd row are drawn as in use; the other rows are grey.
        const bool inUse = row == 1 || second;
        const int y = table.y + (row - 1) * kBinRowStep;
        // The 2nd row's name breaks the pattern: "Lab2nd", not "BinLab2nd".
        const std::string name = second ? page + "Lab2nd" : page + "BinLab" + suffix;
        ScreenControl& rowName =
            t.caption(name, suffix.c_str(), {table.rowNameX, y, table.rowNameWidth, kRowHeight},
                      inUse ? kWhite : kGrey);
        rowName.centred = true;

        // Traced for BIN SETUP: bin 1 (on a band, in use) gives "_NG", bin 5 gives "_BG", bin 7
        // gives "_NGray", and the 2nd row gives "_B". On BIN COUNT, bin 1 gives "_NW".
        std::string look;
        if (second) {
            look = table.counts ? "_BW" : "_B";
        } else if (OnNavyBand(row)) {
            look = !inUse ? "_NGray" : table.counts ? "_NW" : "_NG";
        } else {
            look = inUse ? (table.counts ? "_BW" : "_B") : "_BG";
        }
        const std::string unit =
            (second ? std::string("ViewParaBinFrame") : kNominalUnit) + look + ".bmp";
        // Each row gets a Low and an Up field with unit pictures, such as "BinSetupLowLab1" and
        // "BinSetupUpUnitIma1".
        for (const auto& [side, x] :
             {std::pair<std::string, int>{"Low", table.lowerX}, {"Up", table.upperX}}) {
            t.field(page + side + "Lab" + suffix, kZeroLimit, {x, y, kLimitWidth, kRowHeight},
                    inUse ? limitColor : kGrey);
            t.picture(page + side + "UnitIma" + suffix, unit,
                      {x + kLimitWidth + 1, y, kUnitWidth, kRowHeight});
        }
        // Only bins 1 to 9 of BIN COUNT get a result field, 8 px right of the upper unit. For BIN
        // COUNT that is x 152 + 63 + 32 + 8 = 255, 60 px wide.
        if (table.counts && !second) {
            t.field(page + "ResultLab" + suffix, kNoCount,
                    {table.upperX + kLimitWidth + kUnitWidth + 8, y, 60, kRowHeight}, kWhite);
        }
    }
}

void AddBinSetup(TableBuilder& t) {
    t.screen("BinSetupPan", kScreenWidth);
    t.title("BinSetupLab", "[  BIN  SETUP  ]", 124);
    t.setting("BinSetupFuncLab", "FUNC", kFunction, 206, 4, 40, "BinSetupFuncIma");

    // Three columns: COMP | NOM | BEEP over MODE | AUX | OPEN; the short
    // choices take narrower fields so that three fit side by side.
    const int shortField = 56;
    const auto choice = [&](const std::string& name, const char* captionText, const char* text,
                            int x, int y, int captionWidth) {
        t.caption(CaptionOf(name), captionText, {x, y, captionWidth, kRowHeight});
        t.field(name, text, {x + captionWidth, y, shortField, kRowHeight});
    };
    const int y = 28;
    choice("BinSetupCompLab", "COMP", kOn, 4, y, 40);
    choice("BinSetupModeLab", "MODE", " ABS", 4, y + 22, 40);
    t.caption("BinSetupNomLab1", "NOM", {104, y, 34, kRowHeight});
    t.field("BinSetupNomLab", kNominal, {138, y, kLimitWidth, kRowHeight});
    t.picture("BinSetupNomIma", kNominalUnit + "_B.bmp",
              {138 + kLimitWidth + 1, y, kUnitWidth, kRowHeight});
    choice("BinSetupAuxLab", "AUX", kOn, 104, y + 22, 34);
    choice("BinSetupBeepLab", "BEEP", kOff, 238, y, 38);
    choice("BinSetupOpenLab", "OPEN", kOff, 238, y + 22, 38);

    const int headY = 74;
    t.field("BinSetupBinLab", "1-BINS", {4, headY, kFieldWidth, kRowHeight});
    // In order: page, row 1 at y 96, row names at x 4 and 76 px wide, lower limits at x 92, upper
    // limits at x 204, no counts.
    const BinTable table{"BinSetup", 96, 4, kFieldWidth, 92, 204, false};
    t.head("BinSetupLowHeadLab", "LOWER",
           {table.lowerX, headY, kLimitWidth + kUnitWidth, kRowHeight});
    t.head("BinSetupUpHeadLab", "UPPER",
           {table.upperX, headY, kLimitWidth + kUnitWidth, kRowHeight});
    AddBinRows(t, table);
}

void AddBinCount(TableBuilder& t) {
    t.screen("BinCountPan", kScreenWidth);
    t.title("BinCountLab", "[  BIN  COUNT  ]", 128);
    // The FUNC field is white on this page instead of the lime default.
    t.setting("BinCountFuncLab", "FUNC", kFunction, 206, 4, 40, "BinCountFuncIma").color = kWhite;

    const int y = 28;
    t.setting("BinCountParaLab", "COUNT", kOff, 4, y, 50);
    t.caption("BinCountNomLab1", "NOMINAL", {146, y, 66, kRowHeight});
    t.field("BinCountNomLab", kNominal, {212, y, kLimitWidth, kRowHeight}, kWhite);
    t.picture("BinCountNomIma", kNominalUnit + "_BW.bmp",
              {212 + kLimitWidth + 1, y, kUnitWidth, kRowHeight});

    // Row 1 is at y 74, the row names are 44 px wide, lower limits start at x 52 and upper limits
    // at x 152.
    const BinTable table{"BinCount", 74, 4, 44, 52, 152, true};
    const int headY = 52;
    t.head("BinCountBinHeadLab", "BINS", {4, headY, 44, kRowHeight});
    t.head("BinCountLowHeadLab", "LOWER",
           {table.lowerX, headY, kLimitWidth + kUnitWidth, kRowHeight});
    t.head("BinCountUpHeadLab", "UPPER",
           {table.upperX, headY, kLimitWidth + kUnitWidth, kRowHeight});
    t.head("BinCountResultHeadLab", "RESULT",
           {table.upperX + kLimitWidth + kUnitWidth + 8, headY, 60, kRowHeight});
    AddBinRows(t, table);

    // 74 + 180 + 6 = 260; the 2nd row starts at 74 + 9 × 18 = 236 and ends at 253, so the AUX and
    // OUT row sits 7 px below it.
    const int countY = table.y + 10 * kBinRowStep + 6;
    t.setting("BinCountAuxLab", "AUX", kNoCount, 4, countY, 50).color = kWhite;
    t.setting("BinCountOutLab", "OUT", kNoCount, 170, countY, 50).color = kWhite;
}

// The call order sets the table order, and with it the order in which BuildScreens creates the
// widgets.
std::vector<ScreenControl> BuildTable() {
    TableBuilder t;
    AddMeasDisplay(t);
    AddMeasSetup(t);
    AddEnlargeDisplay(t);
    AddBinMeas(t);
    AddBinSetup(t);
    AddBinCount(t);
    return t.take();
}

// For example, a white 12 px caption gets "color: #ffffff; font-weight: bold; font-size: 12px;".
QString StyleOf(const ScreenControl& control) {
    const QString color = QColor::fromRgb(control.color).name();
    QString style = QStringLiteral("color: %1; font-weight: bold; font-size: %2px;")
                        .arg(color)
                        .arg(control.pixelSize);
    if (control.kind == Kind::Title) style += QStringLiteral(" background: white;");
    return style;
}

void Fill(QWidget& widget, std::uint32_t color) {
    // Without autoFillBackground, a frame does not paint its palette's Window colour.
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(color));
    widget.setPalette(palette);
}

}  // namespace

const std::vector<ScreenControl>& ScreenControls() {
    // A function-local static: built on the first call, with thread-safe initialisation, then
    // shared by every later call.
    static const std::vector<ScreenControl> table = BuildTable();
    return table;
}

std::vector<std::string> ScreenControlNames() {
    std::vector<std::string> names;
    for (const ScreenControl& control : ScreenControls()) names.push_back(control.name);
    return names;
}

// origin shifts only the screen frames; every other control is positioned in its screen's
// coordinates. screens.at requires each control's screen entry to come before it, which the
// builder's order ensures.
void BuildScreens(QWidget& parent, QPoint origin, const PictureSource& pictures) {
    std::map<std::string, QWidget*> screens;
    for (const ScreenControl& control : ScreenControls()) {
        QWidget* widget = nullptr;
        switch (control.kind) {
            case Kind::Screen: {
                auto* screen = new QFrame(&parent);
                screen->setGeometry(control.geometry.translated(origin));
                Fill(*screen, kBlack);
                screens[control.name] = screen;
                widget = screen;
                break;
            }
            case Kind::Band: {
                auto* band = new QFrame(screens.at(control.screen));
                Fill(*band, kNavy);
                widget = band;
                break;
            }
            case Kind::Picture: {
                auto* label = new QLabel(screens.at(control.screen));
                label->setScaledContents(true);
                // Hidden twins and other empty pictures start as blank labels for the renderer to
                // fill.
                if (!control.picture.empty()) ShowPicture(*label, pictures, control.picture);
                widget = label;
                break;
            }
            case Kind::Title:
            case Kind::Caption:
            case Kind::Head:
            case Kind::Field:
            case Kind::Reading:
            case Kind::Parameter:
            case Kind::Judgement: {
                auto* label =
                    new QLabel(QString::fromStdString(control.text), screens.at(control.screen));
                label->setStyleSheet(StyleOf(control));
                if (control.centred) label->setAlignment(Qt::AlignCenter);
                widget = label;
                break;
            }
        }
        // Every widget gets its table name, which is how ScreenRenderer and others find it.
        widget->setObjectName(QString::fromStdString(control.name));
        // The screen's geometry was already set, shifted by origin, when its frame was created.
        if (control.kind != Kind::Screen) widget->setGeometry(control.geometry);
        // Screens show only when the panel logic says so.
        widget->setVisible(control.visible && control.kind != Kind::Screen);
    }
}

}  // namespace kvx::app
