/*
 * Checks the front panel's screens against the table of screen controls and against the names the
 * panel logic writes to. The fixture builds a FrontPanel from a PictureStore in the build-time
 * picture folder, reached through a cached picture source. It loads the pictures, sizes the panel
 * to 1096×508 and attaches a ScreenRenderer, so changes made to the ScreenModel reach the panel's
 * widgets. Tests look widgets up by object name anywhere under the panel. They check that each
 * exists, where it lies, its size, colour, text fit and starting visibility. The last test grabs
 * and checks a screenshot of each of the six screens.
 */
#include "app/FrontPanel.h"
#include "app/ScreenRenderer.h"
#include "app/Screens.h"
#include "images/PictureStore.h"
#include "images/PictureTable.h"
#include "panel/Screens.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <map>
#include <set>

namespace kvx::app {
namespace {

// Builds ten names: prefix, then 1 to 9 or "2nd", then suffix; for example "BinSetupLowLab" yields
// BinSetupLowLab1 to BinSetupLowLab9 and BinSetupLowLab2nd.
std::vector<std::string> Numbered(const std::string& prefix, const std::string& suffix = {}) {
    std::vector<std::string> names;
    for (int n = 1; n <= 9; ++n) names.push_back(prefix + std::to_string(n) + suffix);
    names.push_back(prefix + "2nd" + suffix);
    return names;
}

// Every control of the screens that the panel logic writes by name.
std::vector<std::string> NamedScreenControls() {
    // Single controls, grouped by the screen they belong to; the numbered rows are added below.
    std::vector<std::string> names = {
        "MeasDispPan", "MeasSetupPan", "EnlargeDispPan", "BinMeasPan", "BinSetupPan", "BinCountPan",
        // MEAS DISPLAY
        "MeasDispLab", "MeasDispFuncLab", "MeasDispFreqLab", "MeasDispLevelLab", "MeasDispLogLab",
        "MeasDispRangeLab", "MeasDispRangeIma", "MeasDispTrigLab", "MeasDispSpeedLab",
        "MeasDispFunc1ValueSta", "MeasDispFunc1UnitIma", "MeasDispFunc2ValueSta",
        "MeasDispFunc2UnitIma", "MeasDispMon1Lab", "MeasDispMon1Ima", "MeasDispMon1ValueSta",
        "MeasDispMon1UnitIma", "MeasDispMon2Lab", "MeasDispMon2Ima", "MeasDispMon2ValueSta",
        "MeasDispMon2UnitIma",
        // MEAS SETUP
        "MeasSetupLab", "MeasSetupFuncLab", "MeasSetupFreqLab", "MeasSetupLevelLab",
        "MeasSetupSRCIma", "MeasSetupBiasLab", "MeasSetupLczLab", "MeasSetupDelayLab",
        "MeasSetupAlcLab", "MeasSetupRangeLab", "MeasSetupRangeIma", "MeasSetupTrigLab",
        "MeasSetupSpeedLab", "MeasSetupAvgLab", "MeasSetupMon1Lab", "MeasSetupMon1Ima",
        "MeasSetupMon2Lab", "MeasSetupMon2Ima", "MeasSetupNomLab1", "MeasSetupNomLab",
        "MeasSetupNomIma",
        // ENLARGE DISPLAY
        "EnlaDispFunc1ValueSta", "EnlaDispFunc2ValueSta", "EnlDispMon1ValueSta",
        "EnlDispMon2ValueSta", "EnlaDispFunc1UnitIma", "EnlaDispFunc2UnitIma",
        "EnlaDispMon1UnitIma", "EnlaDispMon2UnitIma", "EnlaDispMon1Lab", "EnlaDispMon1Ima",
        "EnlaDispMon2Lab", "EnlaDispMon2Ima", "EnlaPassFailLab",
        // BIN MEAS
        "BinMeasLab", "BinMeasFuncLab", "BinMeasFreqLab", "BinMeasLevelLab", "BinMeasLogLab",
        "BinMeasRangeLab", "BinMeasRangeIma", "BinMeasTrigLab", "BinMeasSpeedLab", "BinMeasCompLab",
        "BinMeasAuxLab", "BinMeasFunc1ValueSta", "BinMeasFunc1UnitIma", "BinMeasFunc2ValueSta",
        "BinMeasFunc2UnitIma", "BinMeasMessage1", "BinMeasMessage2", "BinMeasMessage3",
        "BinMeasModeLab", "BinMeasNomLab", "BinMeasNomIma",
        // BIN SETUP
        "BinSetupLab", "BinSetupCompLab", "BinSetupModeLab", "BinSetupBinLab", "BinSetupNomLab",
        "BinSetupNomIma", "BinSetupAuxLab", "BinSetupFuncLab", "BinSetupBeepLab", "BinSetupOpenLab",
        "BinSetupLab2nd",
        // BIN COUNT
        "BinCountLab", "BinCountParaLab", "BinCountAuxLab", "BinCountOutLab", "BinCountFuncLab",
        "BinCountFuncIma", "BinCountNomLab", "BinCountNomIma"};
    // Each of these families adds ten names, the "2nd" row included.
    for (const char* family :
         {"BinSetupLowLab", "BinSetupUpLab", "BinCountLowLab", "BinCountUpLab",
          "BinSetupLowUnitIma", "BinSetupUpUnitIma", "BinCountLowUnitIma", "BinCountUpUnitIma"}) {
        for (const std::string& name : Numbered(family)) names.push_back(name);
    }
    // These row families run only from 1 to 9, with no "2nd" row.
    for (const char* rows : {"BinSetupBinLab", "BinCountBinLab", "BinCountResultLab"}) {
        for (int n = 1; n <= 9; ++n) names.push_back(rows + std::to_string(n));
    }
    return names;
}

// The controls around the screens that the panel logic names.
const char* const kPanelControls[] = {
    "InputValuePan", "InputValueEdit", "LockCompIma", "TypeLab",         "FreqTypeLab",
    "PowerBtn",      "MeasBtn",        "Setupbtn",    "TrigBtn",         "UpBtn",
    "DownBtn",       "LeftBtn",        "RightBtn",    "EnterBtn",        "EscBtn",
    "DotBtn",        "ZeroBtn",        "NineBtn",     "PlusMinusLeftBtn"};

class ScreensTest : public testing::Test {
  protected:
    // The size matches the 1096×508 that the screenshot test expects from grab().
    ScreensTest() {
        panel.loadPictures();
        panel.resize(1096, 508);
    }

    // findChild searches the whole tree under the panel and returns null when no widget of that
    // type carries the name.
    template <typename Widget = QWidget>
    Widget* widget(const std::string& name) {
        return panel.findChild<Widget*>(QString::fromStdString(name));
    }

    // The members are built in declaration order, and each one refers to members above it: the
    // cached source wraps the store, the panel draws from the source, and the renderer joins the
    // model to the panel.
    images::PictureStore store{QStringLiteral(KVX_PANEL_PICTURE_DIR)};
    PictureSource pictures = CachedPictures(store);
    FrontPanel panel{pictures, nullptr};
    seams::ScreenModel screen;
    ScreenRenderer renderer{screen, panel, pictures};
};

// The table must hold no duplicates, and every name the panel logic uses must be both in the table
// and on the panel, including the keys and pictures View1 to View8.
TEST_F(ScreensTest, EveryNamedControlIsBuiltOnceInTheTableAndOnThePanel) {
    const std::vector<std::string> table = ScreenControlNames();
    const std::set<std::string> unique(table.begin(), table.end());
    // A set smaller than the list means some name appears more than once.
    EXPECT_EQ(unique.size(), table.size()) << "a name is used twice";
    for (const std::string& name : NamedScreenControls()) {
        EXPECT_TRUE(unique.count(name)) << name << " is not in the table";
        EXPECT_NE(widget(name), nullptr) << name << " is not on the panel";
    }
    for (const char* name : kPanelControls) EXPECT_NE(widget(name), nullptr) << name;
    for (int n = 1; n <= 8; ++n) {
        EXPECT_NE(widget("View" + std::to_string(n) + "Btn"), nullptr);
        EXPECT_NE(widget("View" + std::to_string(n) + "Ima"), nullptr);
    }
}

TEST_F(ScreensTest, EveryControlLiesOnItsScreenAndEveryStartPictureIsDrawn) {
    std::map<std::string, QRect> screens;
    // Screens are collected while the table is read, so each screen must come before its controls;
    // each screen's rectangle starts at the origin because control geometry is relative to the
    // screen.
    for (const ScreenControl& control : ScreenControls()) {
        SCOPED_TRACE(control.name);
        if (control.kind == ScreenControlKind::Screen) {
            screens[control.name] = QRect(QPoint(), control.geometry.size());
            continue;
        }
        ASSERT_TRUE(screens.count(control.screen)) << "screen listed after its controls";
        // contains() requires the control's whole rectangle to lie inside the screen.
        EXPECT_TRUE(screens[control.screen].contains(control.geometry));
        // The control's direct parent must be the screen widget it is listed under.
        EXPECT_EQ(widget(control.name)->parentWidget()->objectName().toStdString(), control.screen);
        if (!control.picture.empty()) {
            // FindPicture returns null for a name that is not in the picture table.
            EXPECT_NE(images::FindPicture(QString::fromStdString(control.picture)), nullptr);
        }
    }
    // The store records every picture it could not find, and they are joined into the failure
    // message.
    EXPECT_TRUE(store.missingPictures().isEmpty())
        << store.missingPictures().join(' ').toStdString();
    // The panel logic asks for these pictures for the POWER key and the screens.
    panel::ShowPowerState(screen, true);
    panel::ShowPowerState(screen, false);
    // Both power states ask for pictures through the renderer and the cached source, so a name
    // missing from the store shows up here.
    EXPECT_TRUE(store.missingPictures().isEmpty());
}

TEST_F(ScreensTest, FieldsHaveTheInstrumentsSizesAndColours) {
    struct Case {
        const char* name;
        QSize size;
        const char* color;  // of the text
    };
    const Case cases[] = {
        {"MeasDispFreqLab", {76, 17}, "#00ff00"},  {"MeasSetupAvgLab", {76, 17}, "#00ff00"},
        {"BinMeasTrigLab", {76, 17}, "#00ff00"},   {"MeasSetupNomLab", {63, 17}, "#00ff00"},
        {"BinSetupLowLab1", {63, 17}, "#00ff00"},  {"BinSetupUpLab2nd", {63, 17}, "#00ff00"},
        {"BinSetupLowLab2", {63, 17}, "#808080"},  {"BinSetupUpLab9", {63, 17}, "#808080"},
        {"BinSetupBinLab1", {76, 17}, "#ffffff"},  {"BinSetupBinLab5", {76, 17}, "#808080"},
        {"BinCountLowLab1", {63, 17}, "#ffffff"},  {"BinCountUpLab4", {63, 17}, "#808080"},
        {"BinCountBinLab7", {44, 17}, "#808080"},  {"BinSetupLowHeadLab", {95, 17}, "#00ffff"},
        {"BinMeasModeLab", {76, 17}, "#00ffff"},   {"MeasDispFuncLab1", {48, 17}, "#ffffff"},
        {"MeasSetupSRCLab1", {70, 17}, "#ffffff"}, {"MeasDispLab", {150, 17}, "#000000"},
    };
    // ensurePolished applies the style sheet before the palette is read; without it the palette
    // can still hold the default text colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = widget<QLabel>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->size(), c.size);
        label->ensurePolished();
        EXPECT_EQ(label->palette().color(QPalette::WindowText).name().toStdString(), c.color);
    }
    EXPECT_EQ(widget<QLabel>("MeasSetupSRCLab1")->text(), "SRC REC");
    EXPECT_EQ(widget<QLabel>("MeasSetupLczLab1")->text(), "AUTO LCZ");
    EXPECT_EQ(widget<QLabel>("BinSetupLab2nd")->text(), "2nd");
    EXPECT_EQ(widget<QLabel>("MeasDispLab")->text(), "[  MEAS  DISPLAY  ]");
    EXPECT_EQ(widget<QLabel>("EnlaDispLab")->text(), "[  ENLARGE  DISPLAY  ]");

    // ENLARGE DISPLAY shows the readings in large type.
    auto* enlarged = widget<QLabel>("EnlaDispFunc1ValueSta");
    auto* normal = widget<QLabel>("MeasDispFunc1ValueSta");
    enlarged->ensurePolished();
    normal->ensurePolished();
    // Integer arithmetic: if normal text is 16 px, the limit is 16*5/4 = 20, so the enlarged text
    // must be at least 21 px.
    EXPECT_GT(enlarged->font().pixelSize(), normal->font().pixelSize() * 5 / 4);

    // The rows of bins 1 to 3 and 7 to 9 lie on navy bands.
    for (int bin = 1; bin <= 9; ++bin) {
        // Rows 1 to 3 and 7 to 9 must each lie wholly inside one of the two band panels, and rows
        // 4 to 6 inside neither.
        const QRect row = widget("BinSetupLowLab" + std::to_string(bin))->geometry();
        const bool navy = widget("BinSetupBand1Pan")->geometry().contains(row) ||
                          widget("BinSetupBand2Pan")->geometry().contains(row);
        EXPECT_EQ(navy, bin <= 3 || bin >= 7) << bin;
    }
}

// "DCR" is set through the model, so the label's own font and style decide the width the check
// measures.
TEST_F(ScreensTest, TheLongestParameterNameFitsItsField) {
    for (const char* name : {"MeasDispFunc1Lab", "EnlaDispFunc1Lab", "BinMeasFunc1Lab"}) {
        SCOPED_TRACE(name);
        screen.setText(name, "DCR");
        auto* label = widget<QLabel>(name);
        ASSERT_NE(label, nullptr);
        label->ensurePolished();
        // The text's pixel advance must not exceed the label's width, or the name would be cut
        // off.
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
    }
}

TEST_F(ScreensTest, HiddenAtTheStartAreWhatThePowerOnStateDoesNotShow) {
    for (const char* name :
         {"MeasDispMon1Lab", "MeasDispMon2ValueSta", "MeasDispMon1UnitIma", "MeasDispFunc2Ima",
          "MeasDispFunc2UnitIma", "MeasDispRangeIma", "MeasDispFuncIma", "MeasSetupNomLab1",
          "MeasSetupNomLab", "MeasSetupNomIma", "MeasSetupMon1Ima", "EnlaPassFailLab",
          "EnlDispMon1ValueSta", "BinCountFuncIma"}) {
        // Each of these widgets must be hidden explicitly when the panel is built.
        EXPECT_TRUE(widget(name)->isHidden()) << name;
    }
    EXPECT_FALSE(widget("EnlaDispFunc1UnitIma")->isHidden());
    EXPECT_FALSE(widget("MeasSetupMon1Lab")->isHidden());
}

// What a screen's picture must show: a black screen with text lit on it,
// the text at `text` among it.
void ExpectLitScreen(const QImage& shot, const QRect& screenArea, const QRect& text) {
    // Lightness runs from 0 to 255; anything above 100 counts as lit.
    const auto isLit = [](QColor c) { return c.lightness() > 100; };
    int black = 0;
    int lit = 0;
    for (int y = screenArea.top(); y <= screenArea.bottom(); ++y) {
        for (int x = screenArea.left(); x <= screenArea.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == Qt::black) ++black;
            if (isLit(c)) ++lit;
        }
    }
    // More than half of the area must be pure black; for a 400×200 screen that is more than 40000
    // pixels.
    EXPECT_GT(black, screenArea.width() * screenArea.height() / 2);
    EXPECT_GT(lit, 50);
    int litInText = 0;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x) litInText += isLit(shot.pixelColor(x, y));
    }
    // At least eleven lit pixels inside the text's rectangle show that the chosen text was
    // actually drawn.
    EXPECT_GT(litInText, 10);
}

// Each screen in turn with a reading on it, saved into the build tree for a
// look and checked for a lit screen.
TEST_F(ScreensTest, ScreenshotsOfTheSixScreens) {
    panel.show();
    // The lock indicator and the power-on state are shown before the readings are written.
    screen.setVisible("LockCompIma", true);
    panel::ShowPowerState(screen, true);
    const std::map<std::string, std::string> reading = {{"MeasDispFunc1ValueSta", " 4.70000"},
                                                        {"MeasDispFunc2ValueSta", " 0.01234"},
                                                        {"EnlaDispFunc1ValueSta", " 4.70000"},
                                                        {"EnlaDispFunc2ValueSta", " 0.01234"},
                                                        {"BinMeasFunc1ValueSta", " 4.70000"},
                                                        {"BinMeasFunc2ValueSta", " 0.01234"},
                                                        {"MeasDispMon1ValueSta", " 1.0000"},
                                                        {"MeasDispMon2ValueSta", " 12.345"},
                                                        {"EnlDispMon1ValueSta", " 1.0000"},
                                                        {"EnlDispMon2ValueSta", " 12.345"},
                                                        {"MeasDispMon1Lab", " Vac"},
                                                        {"MeasDispMon2Lab", " Z"},
                                                        {"EnlaDispMon1Lab", " Vac"},
                                                        {"EnlaDispMon2Lab", " Z"},
                                                        {"BinMeasMessage1", "BIN 1"},
                                                        {"BinMeasMessage3", "AUX"},
                                                        {"EnlaPassFailLab", "PASS"}};
    // Texts go through the model, so the screenshots also exercise the renderer.
    for (const auto& [name, text] : reading) screen.setText(name, text);
    for (const char* unit : {"MeasDispFunc1UnitIma", "EnlaDispFunc1UnitIma", "BinMeasFunc1UnitIma"})
        screen.setPicture(unit, "FuncUnitC_nF.bmp");
    for (const char* unit : {"MeasDispMon1UnitIma", "EnlaDispMon1UnitIma"})
        screen.setPicture(unit, "MonUnitVac_V.bmp");
    for (const char* unit : {"MeasDispMon2UnitIma", "EnlaDispMon2UnitIma"})
        screen.setPicture(unit, "MonUnitohm_K.bmp");

    // The soft-key labels each page shows with the cursor on its title.
    const std::map<std::string, std::vector<std::string>> labels = {
        {"MeasDispPan",
         {"ViewMeasSetup", "ViewListSetup", "ViewListMeas", "ViewSweepGraph", "ViewParaFrame",
          "Enlarge"}},
        {"MeasSetupPan",
         {"ViewMeasDisplay", "ViewParaFrame", "ViewParaFrame", "ViewParaFrame", "ViewParaFrame",
          "X_AxisBlank"}},
        {"EnlargeDispPan",
         {"ViewMeasSetup", "ViewListSetup", "ViewListMeas", "ViewSweepGraph", "ViewParaFrame",
          "Normal"}},
        {"BinMeasPan",
         {"ViewMeasDisplay", "ViewMeasSetup", "ViewBinSetup", "ViewBinCount", "ViewParaFrame",
          "X_AxisBlank"}},
        {"BinSetupPan",
         {"ViewMeasDisplay", "ViewMeasSetup", "ViewBinMeas", "ViewBinCount", "ViewParaFrame",
          "X_AxisBlank"}},
        {"BinCountPan",
         {"ViewMeasDisplay", "ViewMeasSetup", "ViewBinSetup", "ViewBinMeas", "ViewParaFrame",
          "X_AxisBlank"}}};
    // Soft keys 1 to 5 and 8 receive the six labels in order; for example, on MeasDispPan key 8
    // gets "Enlarge.bmp".
    const int keys[] = {1, 2, 3, 4, 5, 8};

    QDir().mkpath(QStringLiteral(KVX_SCREENSHOT_DIR));
    for (const std::string& name : panel::kScreenPanels) {
        SCOPED_TRACE(name);
        // ShowOnlyScreen hides the other screens, so grab() shows only this one.
        panel::ShowOnlyScreen(screen, name);
        for (int i = 0; i < 6; ++i) {
            screen.setPicture("View" + std::to_string(keys[i]) + "Ima",
                              labels.at(name)[static_cast<std::size_t>(i)] + ".bmp");
        }
        ASSERT_NE(widget(name), nullptr);
        EXPECT_FALSE(widget(name)->isHidden());
        const QString file =
            QStringLiteral(KVX_SCREENSHOT_DIR "/screen-%1.png").arg(QString::fromStdString(name));
        const QImage shot = panel.grab().toImage();
        EXPECT_EQ(shot.size(), QSize(1096, 508));
        QWidget* shownScreen = widget(name);
        // The screen's rectangle is mapped into panel coordinates so it matches pixels of the
        // grabbed image.
        const QRect area(shownScreen->mapTo(&panel, QPoint(0, 0)), shownScreen->size());
        // A text of the screen, the reading among them where the screen has one.
        QLabel* text = nullptr;
        // The first visible label with at least four characters after trimming is taken, unless
        // the " 4.70000" reading turns up, which then wins.
        for (QLabel* label : shownScreen->findChildren<QLabel*>()) {
            if (label->isHidden() || label->text().trimmed().size() < 4) continue;
            if (text == nullptr || label->text() == " 4.70000") text = label;
        }
        ASSERT_NE(text, nullptr);
        ExpectLitScreen(shot, area, QRect(text->mapTo(&panel, QPoint(0, 0)), text->size()));
        EXPECT_TRUE(shot.save(file));
    }
    // After every screen switch, each control in the table must still exist on the panel.
    for (const ScreenControl& control : ScreenControls()) {
        EXPECT_NE(widget(control.name), nullptr) << control.name;
    }
}

}  // namespace
}  // namespace kvx::app
