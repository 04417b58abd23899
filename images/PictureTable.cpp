/*
 * Builds, once, a table of every bitmap the panel can ask for, with each picture's kind, caption,
 * size, colours and motif, and answers lookups on it by file name. Each Add... helper feeds one
 * group of pictures into a TableBuilder, whose small methods fix the kind and colours for their
 * group and append ".bmp". BuildTable calls the helpers in a fixed order and moves the finished
 * list out. PanelPictures keeps that list in a function-local static, and FindPicture indexes it
 * by name in a second static that holds pointers into it. SpokenCaption turns a found entry into
 * text for a screen reader.
 */
#include "images/PictureTable.h"

#include <QHash>

namespace kvx::images {
namespace {

using namespace Qt::StringLiterals;

// Screen colours of the instrument.
const QColor kBlack{0x00, 0x00, 0x00};
const QColor kWhite{0xFF, 0xFF, 0xFF};
const QColor kLime{0x00, 0xFF, 0x00};
const QColor kNavy{0x00, 0x00, 0x80};
const QColor kAqua{0x00, 0xFF, 0xFF};
const QColor kGrey{0x80, 0x80, 0x80};
// Soft-key labels: pale yellow on black, inverted when selected.
const QColor kLabelYellow{0xFF, 0xF0, 0x60};
const QColor kLabelFrame{0x70, 0x70, 0x70};
// The panel around the screen and its keys.
const QColor kPanel{0xD4, 0xD4, 0xD4};
const QColor kInk{0x20, 0x20, 0x20};
const QColor kLightKey{0xC8, 0xCA, 0xCC};
const QColor kDarkKey{0x4A, 0x4E, 0x54};
const QColor kArrowKey{0x9C, 0xA0, 0xA4};
const QColor kPowerOff{0xF4, 0xF4, 0xF4};
const QColor kPowerOn{0x2E, 0xB8, 0x44};
const QColor kLogoBlue{0x1C, 0x3A, 0x6E};

// The soft-key size is shared by plainLabel, choice and the X_AxisBlank strip, so every soft-key
// picture has the same 84×36 pixels.
const QSize kSoftKeySize{84, 36};
const QSize kDigitKeySize{48, 36};
const QSize kWideKeySize{60, 36};
const QSize kArrowKeySize{40, 36};
const QSize kFieldSize{76, 17};      // a value field of the screens
const QSize kFieldUnitSize{32, 17};  // the unit beside a nominal or limit value
const QSize kMainUnitSize{48, 26};   // the unit beside a primary or secondary reading
const QSize kMonitorUnitSize{40, 17};

// How a field picture looks in each situation, by the suffix of its name.
struct FieldLook {
    // Appended to the field's base name, so "ViewParaABS" with kHighlighted becomes
    // "ViewParaABS_G.bmp".
    QString suffix;
    QColor ink;
    QColor paper;
};
const FieldLook kHighlighted{u"_G"_s, kBlack, kLime};  // under the cursor
const FieldLook kNormal{u"_B"_s, kLime, kBlack};
const FieldLook kDisabled{u"_BG"_s, kGrey, kBlack};        // greyed (DCR, bin not in use)
const FieldLook kNavyInUse{u"_NG"_s, kLime, kNavy};        // navy band of BIN SETUP
const FieldLook kNavyCount{u"_NW"_s, kWhite, kNavy};       // navy band of BIN COUNT
const FieldLook kNavyUnused{u"_NGray"_s, kGrey, kNavy};    // navy band, bin not in use
const FieldLook kCountPage{u"_BW"_s, kWhite, kBlack};      // BIN COUNT
const FieldLook kBinMeas{u"_BA"_s, kAqua, kBlack};         // BIN MEAS nominal
const FieldLook kCountFunction{u"_WB"_s, kWhite, kBlack};  // BIN COUNT function

// Collects entries in the order they are added. It does not check names for duplicates; if a name
// came twice, FindPicture's QHash::insert would keep only the later entry.
class TableBuilder {
  public:
    // The ".bmp" is added here, so callers pass bare names and every fileName matches what the
    // program asks for, such as "ViewIncr_R.bmp".
    void add(const QString& name, PictureKind kind, const QString& caption, QSize size, QColor ink,
             QColor paper, Motif motif = Motif::Caption) {
        pictures_.push_back({name + u".bmp"_s, kind, caption, size, ink, paper, motif});
    }

    // The arguments go face first, then ink, while add takes ink before paper; the face colour
    // ends up in the paper slot.
    void key(const QString& name, const QString& caption, QSize size, QColor face, QColor ink,
             Motif motif = Motif::Caption) {
        add(name, PictureKind::KeyFace, caption, size, ink, face, motif);
    }

    // A symbol has no caption, and its paper is always the panel grey, so it draws straight onto
    // the panel around the keys.
    void symbol(const QString& name, QSize size, Motif motif, QColor ink) {
        add(name, PictureKind::PanelSymbol, {}, size, ink, kPanel, motif);
    }

    // Always white on black with the Caption motif, even when the caption is empty, as for
    // "ViewParaFrame".
    void plainLabel(const QString& name, const QString& caption) {
        add(name, PictureKind::SoftKeyLabel, caption, kSoftKeySize, kWhite, kBlack);
    }

    // A menu choice: "_R" selected, "_Y" unselected.
    void choice(const QString& base, const QString& caption) {
        add(base + u"_R"_s, PictureKind::SoftKeySelected, caption, kSoftKeySize, kBlack,
            kLabelYellow);
        add(base + u"_Y"_s, PictureKind::SoftKeyUnselected, caption, kSoftKeySize, kLabelYellow,
            kBlack);
    }

    // Adds one entry per look, in the order given, each with the same caption and size and only
    // the suffix and colours changed.
    void field(const QString& base, const QString& caption, QSize size,
               std::initializer_list<FieldLook> looks) {
        // A field without caption is an empty box in the field's colours.
        const Motif motif = caption.isEmpty() ? Motif::Blank : Motif::Caption;
        for (const FieldLook& look : looks)
            add(base + look.suffix, PictureKind::FieldPicture, caption, size, look.ink, look.paper,
                motif);
    }

    void screenLabel(const QString& name, const QString& caption, QSize size) {
        add(name, PictureKind::ScreenLabel, caption, size, kWhite, kBlack);
    }

    void unit(const QString& name, const QString& caption, QSize size) {
        add(name, PictureKind::UnitPicture, caption, size, kLime, kBlack);
    }

    // Moves the list out and leaves the builder's vector in a valid but unspecified state, so it
    // is called once, after all groups are added.
    std::vector<PictureEntry> take() { return std::move(pictures_); }

  private:
    std::vector<PictureEntry> pictures_;
};

void AddPanelKeys(TableBuilder& t) {
    // Produces "Btn0_1" to "Btn9_1", each captioned with its digit.
    for (int digit = 0; digit <= 9; ++digit)
        t.key(u"Btn%1_1"_s.arg(digit), QString::number(digit), kDigitKeySize, kLightKey, kInk);
    t.key(u"BtnDot1"_s, u"."_s, kDigitKeySize, kLightKey, kInk);
    t.key(u"BtnAddReduce1"_s, u"±"_s, kDigitKeySize, kLightKey, kInk);
    t.key(u"BtnEsc1"_s, u"ESC"_s, kDigitKeySize, kDarkKey, kWhite);
    t.key(u"BtnTrig1"_s, u"TRIG"_s, kDigitKeySize, kDarkKey, kWhite);
    t.key(u"Enter1"_s, u"ENTER"_s, kWideKeySize, kDarkKey, kWhite);
    t.key(u"BtnMeas"_s, u"MEAS"_s, kWideKeySize, kDarkKey, kWhite);
    t.key(u"BtnSetup"_s, u"SETUP"_s, kWideKeySize, kDarkKey, kWhite);
    // The arrow keys have no caption; their Motif supplies the drawing.
    t.key(u"Up2"_s, {}, kArrowKeySize, kArrowKey, kInk, Motif::ArrowUp);
    t.key(u"Down2"_s, {}, kArrowKeySize, kArrowKey, kInk, Motif::ArrowDown);
    t.key(u"Lift2"_s, {}, kArrowKeySize, kArrowKey, kInk, Motif::ArrowLeft);
    t.key(u"Right2"_s, {}, kArrowKeySize, kArrowKey, kInk, Motif::ArrowRight);
    // The eight soft keys beside and below the screen share one blank face.
    t.key(u"BtnC"_s, {}, QSize(44, 30), kLightKey, kInk);

    // The two power-key states differ only in name, ink and face; the program picks one by file
    // name.
    t.add(u"Power_White"_s, PictureKind::PowerKey, u"POWER"_s, kWideKeySize, kInk, kPowerOff);
    t.add(u"Power_Green"_s, PictureKind::PowerKey, u"POWER"_s, kWideKeySize, kWhite, kPowerOn);

    t.symbol(u"Power2"_s, QSize(30, 30), Motif::PowerSign, kInk);
    t.symbol(u"USB"_s, QSize(40, 24), Motif::Usb, kInk);
    t.symbol(u"Warning"_s, QSize(40, 36), Motif::Warning, kInk);
    // The four test terminals share one picture.
    t.symbol(u"test"_s, QSize(40, 40), Motif::Connector, kInk);

    t.add(u"ViewLockComputer"_s, PictureKind::Indicator, u"RMT"_s, QSize(56, 17), kLime, kBlack,
          Motif::KeyLock);
    t.add(u"ZQ2"_s, PictureKind::Logo, u"KVX"_s, QSize(132, 44), kWhite, kLogoBlue);
    // The '\n' splits the banner caption into two drawn lines.
    t.add(u"AboutBanner"_s, PictureKind::Banner, u"KVX-4000 Series\nLCR meter remote panel"_s,
          QSize(459, 120), kWhite, kLogoBlue);
}

void AddPageAndPlainLabels(TableBuilder& t) {
    t.plainLabel(u"ViewMeasDisplay"_s, u"MEAS\nDISPLAY"_s);
    t.plainLabel(u"ViewMeasSetup"_s, u"MEAS\nSETUP"_s);
    t.plainLabel(u"ViewListSetup"_s, u"LIST\nSETUP"_s);
    t.plainLabel(u"ViewListMeas"_s, u"LIST\nMEAS"_s);
    t.plainLabel(u"ViewSweepGraph"_s, u"SWEEP\nGRAPH"_s);
    t.plainLabel(u"ViewBinMeas"_s, u"BIN\nMEAS"_s);
    t.plainLabel(u"ViewBinSetup"_s, u"BIN\nSETUP"_s);
    t.plainLabel(u"ViewBinCount"_s, u"BIN\nCOUNT"_s);
    t.plainLabel(u"Enlarge"_s, u"ENLARGE"_s);
    t.plainLabel(u"Normal"_s, u"NORMAL"_s);
    t.plainLabel(u"ViewStartLog"_s, u"START\nLOG"_s);
    t.plainLabel(u"ViewResetCount"_s, u"RESET\nCOUNT"_s);
    // Produces "ViewMore1" to "ViewMore4", for example "MORE\n1 ▸".
    for (int group = 1; group <= 4; ++group)
        t.plainLabel(u"ViewMore%1"_s.arg(group), u"MORE\n%1 ▸"_s.arg(group));
    // The empty key: its frame only.
    t.plainLabel(u"ViewParaFrame"_s, {});
    // Black on black with the Blank motif gives a plain black strip. "ViewParaFrame" above keeps
    // the Caption motif with an empty caption instead.
    t.add(u"X_AxisBlank"_s, PictureKind::SoftKeyLabel, {}, kSoftKeySize, kBlack, kBlack,
          Motif::Blank);
}

// Every menu choice gets both variants, so any key of any menu can be drawn
// selected or unselected.
void AddChoiceLabels(TableBuilder& t) {
    // Stepping, range and setup choices.
    t.choice(u"ViewIncr"_s, u"INCR ▲"_s);
    t.choice(u"ViewDecl"_s, u"DECL ▼"_s);
    t.choice(u"ViewAutoRange"_s, u"AUTO"_s);
    t.choice(u"ViewHoldRange"_s, u"HOLD"_s);
    t.choice(u"ViewNominalRange"_s, u"NOM"_s);
    t.choice(u"ViewInt"_s, u"INT"_s);
    t.choice(u"ViewMan"_s, u"MAN"_s);
    t.choice(u"ViewExt"_s, u"EXT"_s);
    t.choice(u"ViewBus"_s, u"BUS"_s);
    t.choice(u"ViewSlow"_s, u"SLOW"_s);
    t.choice(u"ViewMed"_s, u"MED"_s);
    t.choice(u"ViewFast"_s, u"FAST"_s);
    t.choice(u"ViewAlcOn"_s, u"ALC\nON"_s);
    t.choice(u"ViewAlcOff"_s, u"ALC\nOFF"_s);
    t.choice(u"ViewOff"_s, u"OFF"_s);
    t.choice(u"ViewOn"_s, u"ON"_s);
    t.choice(u"View30ohm"_s, u"30 Ω"_s);
    t.choice(u"View50ohm"_s, u"50 Ω"_s);
    t.choice(u"View100ohm"_s, u"100 Ω"_s);
    t.choice(u"View2V"_s, u"+2 V"_s);
    t.choice(u"View1_5V"_s, u"+1.5 V"_s);
    t.choice(u"View_1_5V"_s, u"−1.5 V"_s);
    t.choice(u"View_2V"_s, u"−2 V"_s);
    t.choice(u"ViewStopLog"_s, u"STOP\nLOG"_s);
    t.choice(u"ViewCountOn"_s, u"COUNT\nON"_s);
    t.choice(u"ViewCountOff"_s, u"COUNT\nOFF"_s);

    // Units that end a typed number.
    t.choice(u"ViewHz"_s, u"Hz"_s);
    t.choice(u"ViewkHz"_s, u"kHz"_s);
    t.choice(u"ViewmV"_s, u"mV"_s);
    t.choice(u"ViewV"_s, u"V"_s);
    t.choice(u"ViewuA"_s, u"µA"_s);
    t.choice(u"ViewmA"_s, u"mA"_s);
    t.choice(u"ViewmS"_s, u"ms"_s);
    t.choice(u"ViewS"_s, u"s"_s);
    t.choice(u"ViewpF"_s, u"pF"_s);
    t.choice(u"ViewnF"_s, u"nF"_s);
    t.choice(u"ViewuF"_s, u"µF"_s);
    t.choice(u"ViewmF"_s, u"mF"_s);
    t.choice(u"ViewuH"_s, u"µH"_s);
    t.choice(u"ViewmH"_s, u"mH"_s);
    t.choice(u"ViewH"_s, u"H"_s);
    t.choice(u"ViewKH"_s, u"kH"_s);
    t.choice(u"ViewDCRmohm"_s, u"mΩ"_s);
    t.choice(u"Viewohm"_s, u"Ω"_s);
    t.choice(u"ViewKohm"_s, u"kΩ"_s);
    t.choice(u"ViewMohm"_s, u"MΩ"_s);
    t.choice(u"View0rr"_s, u"rad"_s);
    t.choice(u"View0d0"_s, u"deg"_s);

    // Comparator.
    t.choice(u"ViewAbsW"_s, u"ABS"_s);
    t.choice(u"ViewPerW"_s, u"PER"_s);
    t.choice(u"ViewSeq"_s, u"SEQ"_s);
    t.choice(u"ViewPass"_s, u"PASS"_s);
    t.choice(u"ViewFail"_s, u"FAIL"_s);
    t.choice(u"ViewDelete"_s, u"DELETE"_s);
    t.choice(u"ViewDeleteLine"_s, u"DELETE\nLINE"_s);
    t.choice(u"ViewClearTable"_s, u"CLEAR\nTABLE"_s);
    // Produces "View2Per" to "View50Per" with captions such as "2 %".
    for (int percent : {2, 5, 10, 20, 50})
        t.choice(u"View%1Per"_s.arg(percent), u"%1 %"_s.arg(percent));
    // Produces "View1Bins" to "View9Bins" with captions such as "3-BINS".
    for (int bins = 1; bins <= 9; ++bins)
        t.choice(u"View%1Bins"_s.arg(bins), u"%1-BINS"_s.arg(bins));

    // Measurement functions.
    t.choice(u"ViewCs_Rs"_s, u"Cs-Rs"_s);
    t.choice(u"ViewCs_D"_s, u"Cs-D"_s);
    t.choice(u"ViewCp_Rp"_s, u"Cp-Rp"_s);
    t.choice(u"ViewCp_D"_s, u"Cp-D"_s);
    t.choice(u"ViewLp_Rp"_s, u"Lp-Rp"_s);
    t.choice(u"ViewLp_Q"_s, u"Lp-Q"_s);
    t.choice(u"ViewLs_Rs"_s, u"Ls-Rs"_s);
    t.choice(u"ViewLs_Q"_s, u"Ls-Q"_s);
    t.choice(u"ViewRs_Q"_s, u"Rs-Q"_s);
    t.choice(u"ViewRp_Q"_s, u"Rp-Q"_s);
    t.choice(u"ViewR_X"_s, u"R-X"_s);
    t.choice(u"ViewDCR"_s, u"DCR"_s);
    t.choice(u"ViewZ_0r"_s, u"Z-θr"_s);
    t.choice(u"ViewZ_0d"_s, u"Z-θd"_s);
    t.choice(u"ViewZ_D"_s, u"Z-D"_s);
    t.choice(u"ViewZ_Q"_s, u"Z-Q"_s);

    // Monitor parameters ("ViewOff" is above).
    t.choice(u"ViewZ"_s, u"Z"_s);
    t.choice(u"ViewD"_s, u"D"_s);
    t.choice(u"ViewQ"_s, u"Q"_s);
    t.choice(u"ViewVac"_s, u"Vac"_s);
    t.choice(u"ViewIac"_s, u"Iac"_s);
    t.choice(u"ViewAbs"_s, u"ABS"_s);
    t.choice(u"ViewRel"_s, u"REL"_s);
    t.choice(u"View0r"_s, u"θr"_s);
    t.choice(u"View0d"_s, u"θd"_s);
    t.choice(u"ViewR"_s, u"R"_s);
    t.choice(u"ViewX"_s, u"X"_s);
    t.choice(u"ViewG"_s, u"G"_s);
    t.choice(u"ViewB"_s, u"B"_s);
    t.choice(u"ViewY"_s, u"Y"_s);
}

// Each caption gets a leading space; SpokenCaption strips it again with simplified().
void AddFieldPictures(TableBuilder& t) {
    // FUNC fields of the angle functions.
    for (const auto& [name, caption] : {std::pair{u"Z_0r"_s, u"Z-θr"_s}, {u"Z_0d"_s, u"Z-θd"_s}})
        t.field(u"ViewPara"_s + name, u" "_s + caption, kFieldSize,
                {kHighlighted, kNormal, kCountFunction});

    // MON fields of MEAS SETUP that show a picture; "_BG" while the function is DCR.
    for (const auto& [name, caption] : {std::pair{u"ABS"_s, u"ABS"_s},
                                        {u"REL"_s, u"REL"_s},
                                        {u"0r"_s, u"θr"_s},
                                        {u"0d"_s, u"θd"_s}})
        t.field(u"ViewPara"_s + name, u" "_s + caption, kFieldSize,
                {kHighlighted, kNormal, kDisabled});

    // Produces "ViewParaSRC30", "ViewParaSRC50" and "ViewParaSRC100", each in three looks.
    for (int ohm : {30, 50, 100})
        t.field(u"ViewParaSRC%1"_s.arg(ohm), u" %1 Ω"_s.arg(ohm), kFieldSize,
                {kHighlighted, kNormal, kDisabled});

    // Fixed and HOLD ranges: range number and its resistance; DCR names two of
    // them differently.
    const std::pair<QString, QString> ranges[] = {
        {u"100K"_s, u"[0] 100 kΩ"_s}, {u"30K"_s, u"[1] 30 kΩ"_s}, {u"10K"_s, u"[2] 10 kΩ"_s},
        {u"3K"_s, u"[3] 3 kΩ"_s},     {u"1K"_s, u"[4] 1 kΩ"_s},   {u"300"_s, u"[5] 300 Ω"_s},
        {u"100"_s, u"[6] 100 Ω"_s},   {u"30"_s, u"[7] 30 Ω"_s},   {u"10"_s, u"[8] 10 Ω"_s},
        {u"DCR10"_s, u"[7] 10 Ω"_s},  {u"1"_s, u"[8] 1 Ω"_s},
    };
    // Ranges get only the "_G" and "_B" looks. "DCR10" and "10" share the 10 Ω resistance but
    // carry different range numbers in their captions.
    for (const auto& [name, caption] : ranges)
        t.field(u"ViewParaRange"_s + name, u" "_s + caption, kFieldSize, {kHighlighted, kNormal});

    // Units of the nominal and limit values, in every look the comparator pages use.
    const std::pair<QString, QString> units[] = {
        {u"pF"_s, u"pF"_s},   {u"nF"_s, u"nF"_s},   {u"uF"_s, u"µF"_s},
        {u"mF"_s, u"mF"_s},   {u"uH"_s, u"µH"_s},   {u"mH"_s, u"mH"_s},
        {u"H"_s, u"H"_s},     {u"KH"_s, u"kH"_s},   {u"ohm"_s, u"Ω"_s},
        {u"Kohm"_s, u"kΩ"_s}, {u"Mohm"_s, u"MΩ"_s}, {u"DCRmohm"_s, u"mΩ"_s},
        {u"Per"_s, u"%"_s},   {u"0rr"_s, u"rad"_s}, {u"0d0"_s, u"deg"_s},
        {u"BinFrame"_s, {}},  // a 2nd row without unit
    };
    // There are 16 units and 8 looks, giving 128 entries. For example, "ViewParauF_NW.bmp" is a
    // white µF on navy. "BinFrame" has an empty caption, so field draws it with the Blank motif.
    for (const auto& [name, caption] : units)
        t.field(u"ViewPara"_s + name, caption, kFieldUnitSize,
                {kHighlighted, kNormal, kDisabled, kNavyInUse, kNavyCount, kNavyUnused, kCountPage,
                 kBinMeas});
}

// The screen labels are white on black, and the unit pictures are lime on black.
void AddReadingPictures(TableBuilder& t) {
    // Parameter labels of the measuring screens.
    t.screenLabel(u"MeasDispFunc8"_s, u"θ"_s, QSize(32, 26));
    t.screenLabel(u"BinEnlaDispFunc8"_s, u"θ"_s, QSize(32, 26));
    t.screenLabel(u"MeasDispMonABS"_s, u"ABS"_s, QSize(40, 17));
    t.screenLabel(u"MeasDispMonREL"_s, u"REL"_s, QSize(40, 17));
    t.screenLabel(u"EnlaDispMonABS"_s, u"ABS"_s, QSize(56, 22));
    t.screenLabel(u"EnlaDispMonREL"_s, u"REL"_s, QSize(56, 22));

    const std::pair<QString, QString> mainUnits[] = {
        {u"C_pF"_s, u"pF"_s},   {u"C_nF"_s, u"nF"_s},  {u"C_uF"_s, u"µF"_s},  {u"C_mF"_s, u"mF"_s},
        {u"F"_s, u"F"_s},       {u"L_uH"_s, u"µH"_s},  {u"L_mH"_s, u"mH"_s},  {u"L_H"_s, u"H"_s},
        {u"ohm_ohm"_s, u"Ω"_s}, {u"ohm_K"_s, u"kΩ"_s}, {u"ohm_M"_s, u"MΩ"_s}, {u"8r_r"_s, u"rad"_s},
        {u"8d_0"_s, u"deg"_s},
    };
    // Names such as "FuncUnitC_pF.bmp", at the 48×26 size of the primary and secondary readings.
    for (const auto& [name, caption] : mainUnits)
        t.unit(u"FuncUnit"_s + name, caption, kMainUnitSize);

    const std::pair<QString, QString> monitorUnits[] = {
        {u"C_pF"_s, u"pF"_s},   {u"C_nF"_s, u"nF"_s},  {u"C_uF"_s, u"µF"_s},  {u"C_mF"_s, u"mF"_s},
        {u"C_F"_s, u"F"_s},     {u"L_uH"_s, u"µH"_s},  {u"L_mH"_s, u"mH"_s},  {u"L_H"_s, u"H"_s},
        {u"ohm_ohm"_s, u"Ω"_s}, {u"ohm_K"_s, u"kΩ"_s}, {u"ohm_M"_s, u"MΩ"_s}, {u"Iac_A"_s, u"A"_s},
        {u"Iac_mA"_s, u"mA"_s}, {u"BG_S"_s, u"S"_s},   {u"BG_mS"_s, u"mS"_s}, {u"BG_uS"_s, u"µS"_s},
        {u"BG_nS"_s, u"nS"_s},  {u"Vac_V"_s, u"V"_s},  {u"REL"_s, u"%"_s},    {u"8r_r"_s, u"rad"_s},
        {u"8d_0"_s, u"deg"_s},
    };
    // The same scheme with the "MonUnit" prefix and the 40×17 monitor size.
    for (const auto& [name, caption] : monitorUnits)
        t.unit(u"MonUnit"_s + name, caption, kMonitorUnitSize);
}

// The call order sets the order of the returned vector, which is the order PanelPictures lists.
std::vector<PictureEntry> BuildTable() {
    TableBuilder t;
    AddPanelKeys(t);
    AddPageAndPlainLabels(t);
    AddChoiceLabels(t);
    AddFieldPictures(t);
    AddReadingPictures(t);
    return t.take();
}

}  // namespace

// The function-local static is built on the first call, with initialisation that C++ makes
// thread-safe. Later calls return the same vector.
const std::vector<PictureEntry>& PanelPictures() {
    static const std::vector<PictureEntry> table = BuildTable();
    return table;
}

// The index is built on the first call from PanelPictures. The pointers stay valid because that
// vector is a const static that is never resized.
const PictureEntry* FindPicture(QStringView fileName) {
    static const QHash<QString, const PictureEntry*> byName = [] {
        QHash<QString, const PictureEntry*> index;
        for (const PictureEntry& entry : PanelPictures()) index.insert(entry.fileName, &entry);
        return index;
    }();
    // The match is exact and case-sensitive on the full name with ".bmp". An unknown name gets the
    // nullptr default.
    return byName.value(fileName.toString(), nullptr);
}

QString SpokenCaption(QStringView fileName) {
    const PictureEntry* entry = FindPicture(fileName);
    // For an unknown name, ".bmp" is removed only when it is the exact suffix: "Foo.bmp" becomes
    // "Foo", while "Foo.BMP" is returned unchanged.
    if (entry == nullptr) {
        QString name = fileName.toString();
        if (name.endsWith(u".bmp"_s)) name.chop(4);
        return name;
    }
    // Panel furniture returns an empty string. The switch has no default, so a kind listed in
    // neither group would carry on past it and be spoken like a caption.
    switch (entry->kind) {
        case PictureKind::KeyFace:
        case PictureKind::PowerKey:
        case PictureKind::PanelSymbol:
        case PictureKind::Indicator:
        case PictureKind::Logo:
        case PictureKind::Banner:
            return {};
        case PictureKind::SoftKeyLabel:
        case PictureKind::SoftKeySelected:
        case PictureKind::SoftKeyUnselected:
        case PictureKind::FieldPicture:
        case PictureKind::ScreenLabel:
        case PictureKind::UnitPicture:
            break;
    }
    // The newlines and the leading blanks of field captions collapse, so "MEAS\nDISPLAY" becomes
    // "MEAS DISPLAY" and " Z-θr" becomes "Z-θr".
    const QString caption = entry->caption.simplified();  // one line, no edge blanks
    // This reaches "ViewParaFrame", "X_AxisBlank" and the eight "ViewParaBinFrame" looks.
    if (caption.isEmpty()) return u"empty"_s;
    // Only the "_R" variants get the suffix: "ViewHz_R.bmp" gives "Hz, selected", and
    // "ViewHz_Y.bmp" gives "Hz".
    return entry->kind == PictureKind::SoftKeySelected ? caption + u", selected"_s : caption;
}

}  // namespace kvx::images
