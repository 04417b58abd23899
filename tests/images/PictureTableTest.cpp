/*
 * Checks the picture table that PanelPictures returns and FindPicture searches. Names must be
 * unique, end in .bmp, carry a non-empty size, and be found by an exact, case-sensitive lookup
 * that returns the entry itself. Every name the panel requests must be present, whether fixed or
 * built from a base and a suffix, and so must every unit picture the measurement library lists.
 * SpokenCaption must map file names to the captions shown. Each selected soft-key label must pair
 * with an unselected twin that shares its caption but not its paper.
 */
#include "images/PictureTable.h"
#include "measure/Units.h"

#include <gtest/gtest.h>

#include <QSet>

namespace kvx::images {
namespace {

using namespace Qt::StringLiterals;

TEST(PictureTable, NamesAreUniqueBitmapFilesWithASize) {
    QSet<QString> seen;
    // Walks the table once, with seen catching any name that appears twice.
    for (const PictureEntry& entry : PanelPictures()) {
        SCOPED_TRACE(entry.fileName.toStdString());
        EXPECT_TRUE(entry.fileName.endsWith(u".bmp"_s));
        EXPECT_FALSE(seen.contains(entry.fileName));
        seen.insert(entry.fileName);
        EXPECT_FALSE(entry.size.isEmpty());
        // The lookup must return the address of this very entry, so FindPicture points into the
        // table's own storage rather than into a copy.
        EXPECT_EQ(FindPicture(entry.fileName), &entry);
    }
    EXPECT_EQ(FindPicture(u"Nothing.bmp"), nullptr);
    // A lower-case spelling of an existing name is not found.
    EXPECT_EQ(FindPicture(u"viewincr_r.bmp"), nullptr);  // names are exact
}

// Names the program asks for by their full fixed name.
const char* const kFixedNames[] = {
    // Keys, symbols and indicators of the panel.
    "ZQ2.bmp", "Btn0_1.bmp", "Btn1_1.bmp", "Btn2_1.bmp", "Btn3_1.bmp", "Btn4_1.bmp", "Btn5_1.bmp",
    "Btn6_1.bmp", "Btn7_1.bmp", "Btn8_1.bmp", "Btn9_1.bmp", "BtnDot1.bmp", "BtnAddReduce1.bmp",
    "BtnEsc1.bmp", "BtnTrig1.bmp", "Up2.bmp", "Down2.bmp", "Lift2.bmp", "Right2.bmp", "Enter1.bmp",
    "Power2.bmp", "Power_White.bmp", "Power_Green.bmp", "BtnMeas.bmp", "BtnSetup.bmp",
    "Warning.bmp", "test.bmp", "ViewLockComputer.bmp", "USB.bmp", "BtnC.bmp", "AboutBanner.bmp",
    // Page keys and labels without variants.
    "ViewMeasDisplay.bmp", "ViewMeasSetup.bmp", "ViewListSetup.bmp", "ViewListMeas.bmp",
    "ViewSweepGraph.bmp", "ViewBinMeas.bmp", "ViewBinSetup.bmp", "ViewBinCount.bmp",
    "ViewParaFrame.bmp", "Enlarge.bmp", "Normal.bmp", "X_AxisBlank.bmp", "ViewStartLog.bmp",
    "ViewResetCount.bmp", "ViewMore1.bmp", "ViewMore2.bmp", "ViewMore3.bmp", "ViewMore4.bmp",
    // Labels that only appear in one variant.
    "ViewHz_Y.bmp", "ViewkHz_Y.bmp", "ViewmV_Y.bmp", "ViewV_Y.bmp", "ViewuA_Y.bmp", "ViewmA_Y.bmp",
    "ViewmS_Y.bmp", "ViewS_Y.bmp", "ViewStopLog_Y.bmp", "ViewpF_Y.bmp", "ViewnF_Y.bmp",
    "ViewuF_Y.bmp", "ViewmF_Y.bmp", "ViewuH_Y.bmp", "ViewmH_Y.bmp", "ViewH_Y.bmp", "ViewKH_Y.bmp",
    "ViewDCRmohm_Y.bmp", "Viewohm_Y.bmp", "ViewKohm_Y.bmp", "ViewMohm_Y.bmp", "View0rr_Y.bmp",
    "View0d0_Y.bmp", "ViewDelete_Y.bmp", "ViewDeleteLine_Y.bmp", "ViewClearTable_Y.bmp",
    "ViewAutoRange_R.bmp", "ViewHoldRange_R.bmp", "ViewNominalRange_R.bmp",
    // Field pictures.
    "ViewParaZ_0r_G.bmp", "ViewParaZ_0r_B.bmp", "ViewParaZ_0r_WB.bmp", "ViewParaZ_0d_G.bmp",
    "ViewParaZ_0d_B.bmp", "ViewParaZ_0d_WB.bmp", "ViewParaSRC30_BG.bmp", "ViewParaSRC50_G.bmp",
    "ViewParaSRC100_B.bmp", "ViewParaABS_BG.bmp", "ViewParaREL_G.bmp", "ViewPara0r_B.bmp",
    "ViewPara0d_BG.bmp", "ViewParaRange100K_B.bmp", "ViewParaRangeDCR10_G.bmp",
    "ViewParaRange1_B.bmp", "ViewParaBinFrame_B.bmp", "ViewParapF_BA.bmp", "ViewParapF_BW.bmp",
    "ViewParaMohm_BG.bmp",
    // Reading labels and units.
    "MeasDispFunc8.bmp", "BinEnlaDispFunc8.bmp", "MeasDispMonABS.bmp", "EnlaDispMonABS.bmp",
    "MeasDispMonREL.bmp", "EnlaDispMonREL.bmp", "FuncUnitC_pF.bmp", "FuncUnitC_nF.bmp",
    "FuncUnitC_uF.bmp", "FuncUnitC_mF.bmp", "FuncUnitF.bmp", "FuncUnitL_uH.bmp", "FuncUnitL_mH.bmp",
    "FuncUnitL_H.bmp", "FuncUnitohm_ohm.bmp", "FuncUnitohm_K.bmp", "FuncUnitohm_M.bmp",
    "FuncUnit8r_r.bmp", "FuncUnit8d_0.bmp", "MonUnitC_pF.bmp", "MonUnitC_nF.bmp", "MonUnitC_uF.bmp",
    "MonUnitC_mF.bmp", "MonUnitC_F.bmp", "MonUnitL_uH.bmp", "MonUnitL_mH.bmp", "MonUnitL_H.bmp",
    "MonUnitohm_ohm.bmp", "MonUnitohm_K.bmp", "MonUnitohm_M.bmp", "MonUnitIac_A.bmp",
    "MonUnitIac_mA.bmp", "MonUnitBG_S.bmp", "MonUnitBG_mS.bmp", "MonUnitBG_uS.bmp",
    "MonUnitBG_nS.bmp", "MonUnitVac_V.bmp", "MonUnitREL.bmp", "MonUnit8r_r.bmp", "MonUnit8d_0.bmp"};

// Names the program builds from a base name and a suffix.
const char* const kChoiceBases[] = {"ViewIncr",
                                    "ViewDecl",
                                    "ViewAlcOn",
                                    "ViewAlcOff",
                                    "ViewAutoRange",
                                    "ViewHoldRange",
                                    "ViewNominalRange",
                                    "ViewInt",
                                    "ViewMan",
                                    "ViewExt",
                                    "ViewBus",
                                    "ViewSlow",
                                    "ViewMed",
                                    "ViewFast",
                                    "View30ohm",
                                    "View50ohm",
                                    "View100ohm",
                                    "ViewOff",
                                    "ViewOn",
                                    "View2V",
                                    "View1_5V",
                                    "View_1_5V",
                                    "View_2V",
                                    "ViewAbsW",
                                    "ViewPerW",
                                    "ViewSeq",
                                    "ViewPass",
                                    "ViewFail",
                                    "ViewDelete",
                                    "ViewDeleteLine",
                                    "ViewClearTable",
                                    "ViewCountOn",
                                    "ViewCountOff",
                                    "ViewCs_Rs",
                                    "ViewCs_D",
                                    "ViewCp_Rp",
                                    "ViewCp_D",
                                    "ViewLp_Rp",
                                    "ViewLp_Q",
                                    "ViewLs_Rs",
                                    "ViewLs_Q",
                                    "ViewRs_Q",
                                    "ViewRp_Q",
                                    "ViewR_X",
                                    "ViewDCR",
                                    "ViewZ_0r",
                                    "ViewZ_0d",
                                    "ViewZ_D",
                                    "ViewZ_Q",
                                    "ViewZ",
                                    "ViewD",
                                    "ViewQ",
                                    "ViewVac",
                                    "ViewIac",
                                    "ViewAbs",
                                    "ViewRel",
                                    "View0r",
                                    "View0d",
                                    "ViewR",
                                    "ViewX",
                                    "ViewG",
                                    "ViewB",
                                    "ViewY",
                                    "View2Per",
                                    "View5Per",
                                    "View10Per",
                                    "View20Per",
                                    "View50Per",
                                    "View1Bins",
                                    "View2Bins",
                                    "View3Bins",
                                    "View4Bins",
                                    "View5Bins",
                                    "View6Bins",
                                    "View7Bins",
                                    "View8Bins",
                                    "View9Bins"};
// Units combined with the suffixes below into limit field names, e.g. pF with _BA gives
// ViewParapF_BA.bmp.
const char* const kLimitUnits[] = {"pF",  "nF",   "uF",   "mF",      "uH",  "mH",  "H",  "KH",
                                   "ohm", "Kohm", "Mohm", "DCRmohm", "Per", "0rr", "0d0"};
// Eight looks of a limit field; each one applies to all fifteen units and also to the bin frame.
const char* const kLimitSuffixes[] = {"_G", "_B", "_BG", "_NG", "_NW", "_NGray", "_BW", "_BA"};
// Range names, each needed with _G and _B, e.g. ViewParaRange100K_G.bmp.
const char* const kRangeNames[] = {"100K", "30K", "10K", "3K",    "1K", "300",
                                   "100",  "30",  "10",  "DCR10", "1"};

// Builds the whole list of wanted names and then looks each one up; a name built twice, such as
// ViewParapF_BA.bmp, which is also in kFixedNames, is simply checked twice.
TEST(PictureTable, HoldsEveryNameThePanelAsksFor) {
    QStringList wanted;
    for (const char* name : kFixedNames) wanted << QString::fromLatin1(name);
    // Every choice base needs a selected _R and an unselected _Y picture, e.g. ViewIncr_R.bmp and
    // ViewIncr_Y.bmp.
    for (const char* base : kChoiceBases)
        wanted << QString::fromLatin1(base) + u"_R.bmp"_s
               << QString::fromLatin1(base) + u"_Y.bmp"_s;
    // Fifteen units times eight suffixes gives 120 limit field names.
    for (const char* unit : kLimitUnits)
        for (const char* suffix : kLimitSuffixes)
            wanted << u"ViewPara%1%2.bmp"_s.arg(QLatin1String(unit), QLatin1String(suffix));
    // Eleven ranges times two suffixes gives 22 range names.
    for (const char* range : kRangeNames)
        for (const char* suffix : {"_G", "_B"})
            wanted << u"ViewParaRange%1%2.bmp"_s.arg(QLatin1String(range), QLatin1String(suffix));
    // Field pictures: under the cursor, normal, and greyed under DCR (BIN
    // COUNT's white look for the angle functions).
    for (const char* field : {"SRC30", "SRC50", "SRC100", "ABS", "REL", "0r", "0d"})
        for (const char* suffix : {"_G", "_B", "_BG"})
            wanted << u"ViewPara%1%2.bmp"_s.arg(QLatin1String(field), QLatin1String(suffix));
    // The Z_0r and Z_0d functions each need _G, _B and _WB, e.g. ViewParaZ_0d_WB.bmp.
    for (const char* function : {"Z_0r", "Z_0d"})
        for (const char* suffix : {"_G", "_B", "_WB"})
            wanted << u"ViewPara%1%2.bmp"_s.arg(QLatin1String(function), QLatin1String(suffix));
    // The bin frame takes the same eight limit suffixes, e.g. ViewParaBinFrame_NW.bmp.
    for (const char* suffix : kLimitSuffixes)
        wanted << u"ViewParaBinFrame%1.bmp"_s.arg(QLatin1String(suffix));

    // Each failure prints the name that was not found.
    for (const QString& name : wanted) EXPECT_NE(FindPicture(name), nullptr) << name.toStdString();
}

// The unit pictures a reading can ask for are listed by the measurement
// library; the table must draw every one of them.
TEST(PictureTable, DrawsEveryUnitPictureAReadingCanAskFor) {
    // The names arrive as string_views, so each is converted with an explicit length rather than
    // relying on a terminating null.
    for (std::string_view name : measure::AllUnitPictureNames()) {
        EXPECT_NE(FindPicture(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))),
                  nullptr)
            << name;
    }
}

TEST(PictureTable, SpeaksEachScreenPictureByItsCaption) {
    // A selected label adds ", selected" to its caption, two-line captions are joined into one,
    // and deliberately blank pictures are spoken as "empty". Panel furniture gets no caption, and
    // a name absent from the table falls back to its file name without .bmp.
    const std::pair<const char*, const char*> cases[] = {
        {"ViewIncr_R.bmp", "INCR ▲, selected"},
        {"ViewIncr_Y.bmp", "INCR ▲"},
        {"ViewMeasDisplay.bmp", "MEAS DISPLAY"},  // two lines become one
        {"ViewParaRange100K_G.bmp", "[0] 100 kΩ"},
        {"ViewParaZ_0d_B.bmp", "Z-θd"},
        {"FuncUnitohm_K.bmp", "kΩ"},
        {"MeasDispMonREL.bmp", "REL"},
        {"ViewParaFrame.bmp", "empty"},
        {"X_AxisBlank.bmp", "empty"},
        {"ViewParaBinFrame_NW.bmp", "empty"},
        {"Up2.bmp", ""},  // panel furniture keeps its control's own name
        {"ViewLockComputer.bmp", ""},
        {"MyOwnLabel.bmp", "MyOwnLabel"},
    };
    for (const auto& [file, spoken] : cases) {
        // Comparing as std::string prints both texts and the file name when a case fails.
        EXPECT_EQ(SpokenCaption(QString::fromUtf8(file)).toStdString(), spoken) << file;
    }
}

// Each selected entry must end in _R.bmp, and its _Y.bmp twin must exist as an unselected entry.
TEST(PictureTable, EverySelectedLabelHasItsUnselectedTwin) {
    int pairs = 0;
    for (const PictureEntry& entry : PanelPictures()) {
        if (entry.kind != PictureKind::SoftKeySelected) continue;
        SCOPED_TRACE(entry.fileName.toStdString());
        ASSERT_TRUE(entry.fileName.endsWith(u"_R.bmp"_s));
        QString twinName = entry.fileName;
        twinName.replace(twinName.size() - 6, 6, u"_Y.bmp"_s);
        const PictureEntry* twin = FindPicture(twinName);
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->kind, PictureKind::SoftKeyUnselected);
        EXPECT_EQ(twin->caption, entry.caption);
        // The twins share a caption but must differ in paper.
        EXPECT_NE(twin->paper, entry.paper);
        ++pairs;
    }
    // Keeps the test from passing merely because the table holds no selected labels.
    EXPECT_GT(pairs, 0);
}

}  // namespace
}  // namespace kvx::images
