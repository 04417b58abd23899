/*
 * Lays out a picture of the instrument's front panel at fixed pixel positions: logo and type
 * labels, a bezel holding the screens made by BuildScreens, an input value strip, eight soft keys
 * with caption pictures, the keypad and cursor keys of kKeys, and the output terminal pictures.
 * Every key is a flat tool button that emits keyPressed with its object name, so listeners tell
 * keys apart by name. The constructor only places widgets. loadPictures supplies the images later,
 * fetching each file through the PictureSource and finding its widget by object name.
 */
#include "app/FrontPanel.h"

#include "app/Screens.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kvx::app {

namespace {

// Origin of the screen area; the bezel, the input strip, the soft-key column and the eighth soft
// key are all placed relative to it.
constexpr int kScreenX = 48;
constexpr int kScreenY = 66;
// Vertical step between soft keys 1 to 7: key n's row starts at kScreenY + (n - 1) * 41, so row 1
// is at 66 and row 7 at 312.
constexpr int kSoftKeyRowHeight = 41;

// `name` is both the object name keyPressed reports and the key loadPictures looks up; `picture`
// is the file set as the button's icon.
struct KeyFace {
    const char* name;
    const char* picture;
    const char* caption;  // what a screen reader announces
    QRect geometry;
};

// The keys in the order their pictures are loaded.
const KeyFace kKeys[] = {
    {"ZeroBtn", "Btn0_1.bmp", "0", {932, 212, 50, 36}},
    {"OneBtn", "Btn1_1.bmp", "1", {932, 168, 50, 36}},
    {"TwoBtn", "Btn2_1.bmp", "2", {988, 168, 50, 36}},
    {"ThreeBtn", "Btn3_1.bmp", "3", {1044, 168, 50, 36}},
    {"FourBtn", "Btn4_1.bmp", "4", {932, 124, 50, 36}},
    {"FiveBtn", "Btn5_1.bmp", "5", {988, 124, 50, 36}},
    {"SixBtn", "Btn6_1.bmp", "6", {1044, 124, 50, 36}},
    {"SevenBtn", "Btn7_1.bmp", "7", {932, 80, 50, 36}},
    {"EightBtn", "Btn8_1.bmp", "8", {988, 80, 50, 36}},
    {"NineBtn", "Btn9_1.bmp", "9", {1044, 80, 50, 36}},
    {"DotBtn", "BtnDot1.bmp", "Decimal point", {988, 212, 50, 36}},
    {"PlusMinusLeftBtn", "BtnAddReduce1.bmp", "Sign", {1044, 212, 50, 36}},
    {"EscBtn", "BtnEsc1.bmp", "ESC", {932, 256, 50, 36}},
    {"TrigBtn", "BtnTrig1.bmp", "TRIG", {822, 212, 70, 36}},
    {"UpBtn", "Up2.bmp", "Cursor up", {700, 96, 48, 36}},
    {"DownBtn", "Down2.bmp", "Cursor down", {700, 184, 48, 36}},
    {"LeftBtn", "Lift2.bmp", "Cursor left", {648, 140, 48, 36}},
    {"RightBtn", "Right2.bmp", "Cursor right", {752, 140, 48, 36}},
    {"EnterBtn", "Enter1.bmp", "ENTER", {988, 256, 106, 36}},
};

}  // namespace

FrontPanel::FrontPanel(PictureSource pictures, QWidget* parent)
    : QWidget(parent), pictures_(std::move(pictures)) {
    setObjectName("MainViewPan");
    setAutoFillBackground(true);
    QPalette body = palette();
    body.setColor(QPalette::Window, QColor(0x3c, 0x40, 0x46));
    body.setColor(QPalette::WindowText, Qt::white);
    setPalette(body);

    picture("ZQ2Ima", "KVX logo", {24, 10, 132, 44});
    auto* typeLab = new QLabel(this);
    typeLab->setObjectName("TypeLab");
    typeLab->setGeometry(176, 12, 160, 22);
    typeLab->setStyleSheet("color: white; font-weight: bold; font-size: 15px;");
    auto* freqTypeLab = new QLabel(this);
    freqTypeLab->setObjectName("FreqTypeLab");
    freqTypeLab->setGeometry(176, 34, 200, 20);
    freqTypeLab->setStyleSheet("color: #d0d4da;");

    // The screen area: a bezel with the six screen panels stacked in it.
    auto* bezel = new QFrame(this);
    bezel->setObjectName("ScreenBezelPan");
    // The bezel reaches 8 px beyond the screen origin on the left and top, at (40, 58), and is 416
    // by 306.
    bezel->setGeometry(kScreenX - 8, kScreenY - 8, 416, 306);
    bezel->setStyleSheet("background: #111; border: 2px solid #1d1f22; border-radius: 6px;");
    // The screens are created after the bezel, so as later siblings they are drawn above it.
    BuildScreens(*this, {kScreenX, kScreenY}, pictures_);

    auto* inputPan = new QFrame(this);
    inputPan->setObjectName("InputValuePan");
    inputPan->setGeometry(kScreenX, kScreenY + 300, 332, 36);
    inputPan->setStyleSheet("background: white;");
    auto* inCaption = new QLabel(" in", inputPan);
    inCaption->setObjectName("InputValueLab");
    inCaption->setGeometry(0, 0, 40, 36);
    inCaption->setStyleSheet("background: navy; color: white;");
    auto* inputEdit = new QLineEdit(inputPan);
    inputEdit->setObjectName("InputValueEdit");
    inputEdit->setGeometry(44, 4, 284, 28);
    inputEdit->setReadOnly(true);
    // The input strip sits just below the screen area and starts hidden.
    inputPan->hide();

    // Soft keys beside the screen: label picture, then the key.
    for (int n = 1; n <= 7; ++n) {
        const int y = kScreenY + (n - 1) * kSoftKeyRowHeight;
        const std::string ima = "View" + std::to_string(n) + "Ima";
        const std::string btn = "View" + std::to_string(n) + "Btn";
        const std::string caption = "Soft key " + std::to_string(n);
        // Caption pictures start hidden; only the keys beside them are visible.
        picture(ima.c_str(), caption.c_str(), {462, y + 2, 84, 36})->hide();
        key(btn.c_str(), caption.c_str(), {560, y + 4, 44, 32});
    }
    // The eighth soft key sits below the screen with its label above it.
    picture("View8Ima", "Soft key 8", {kScreenX + 344, kScreenY + 300, 84, 36})->hide();
    key("View8Btn", "Soft key 8", {kScreenX + 366, kScreenY + 340, 44, 28});

    for (const KeyFace& face : kKeys) key(face.name, face.caption, face.geometry);
    // MEAS and SETUP are not in kKeys, so loadPictures sets their icons by name on their own.
    key("MeasBtn", "MEAS", {822, 80, 70, 36});
    key("Setupbtn", "SETUP", {822, 124, 70, 36});

    picture("PowerIma", "Power", {40, 440, 34, 34});
    key("PowerBtn", "POWER", {80, 436, 70, 42});
    picture("LockCompIma", "Keys locked by the computer", {648, 20, 64, 28})->hide();
    picture("USBIma", "USB", {720, 20, 48, 28});
    picture("WarningIma", "Warning", {1040, 440, 40, 36});
    const char* const outputs[][2] = {
        {"HcurIma", "Hcur"}, {"HpotIma", "Hpot"}, {"LpotIma", "Lpot"}, {"LcurIma", "Lcur"}};
    for (int i = 0; i < 4; ++i) {
        const auto& [name, caption] = outputs[i];
        picture(name, caption, {640 + i * 90, 412, 64, 64});
        auto* label = new QLabel(caption, this);
        label->setGeometry(640 + i * 90, 478, 64, 18);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet("color: #d0d4da;");
    }
}

// Keys take no focus, so a click leaves keyboard focus where it was; the icon is 4 px smaller than
// the button each way, e.g. 46 by 32 for a 50 by 36 key.
QToolButton* FrontPanel::key(const char* name, const char* caption, QRect geometry) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    button->setGeometry(geometry);
    button->setIconSize(geometry.size() - QSize(4, 4));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The name is read from the button at the click, so keyPressed carries the object name the
    // button has at that moment.
    connect(button, &QToolButton::clicked, this,
            [this, button] { emit keyPressed(button->objectName()); });
    return button;
}

QLabel* FrontPanel::picture(const char* name, const char* caption, QRect geometry) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setAccessibleName(caption);
    label->setGeometry(geometry);
    // Any picture loaded later is stretched to the label's fixed geometry.
    label->setScaledContents(true);
    return label;
}

void FrontPanel::setKeyPicture(const char* name, const std::string& file) {
    // findChild searches all descendants, including the widgets BuildScreens created; a name with
    // no matching child is skipped without a message.
    if (auto* button = findChild<QToolButton*>(name)) button->setIcon(pictures_(file));
}

void FrontPanel::setLabelPicture(const char* name, const std::string& file) {
    if (auto* label = findChild<QLabel*>(name)) ShowPicture(*label, pictures_, file);
}

void FrontPanel::loadPictures() {
    setLabelPicture("ZQ2Ima", "ZQ2.bmp");
    for (const KeyFace& face : kKeys) setKeyPicture(face.name, face.picture);
    setLabelPicture("PowerIma", "Power2.bmp");
    setKeyPicture("PowerBtn", "Power_White.bmp");
    setKeyPicture("MeasBtn", "BtnMeas.bmp");
    setKeyPicture("Setupbtn", "BtnSetup.bmp");
    setLabelPicture("WarningIma", "Warning.bmp");
    // The four output terminals all show the same picture.
    for (const char* name : {"HcurIma", "HpotIma", "LpotIma", "LcurIma"}) {
        setLabelPicture(name, "test.bmp");
    }
    setLabelPicture("LockCompIma", "ViewLockComputer.bmp");
    setLabelPicture("USBIma", "USB.bmp");
    // All eight soft keys share one key picture, but captions are loaded only for the first five,
    // so captions 6 to 8 get no picture here.
    for (int n = 1; n <= 8; ++n) {
        setKeyPicture(("View" + std::to_string(n) + "Btn").c_str(), "BtnC.bmp");
    }
    const char* const captions[] = {"ViewMeasDisplay.bmp", "ViewListSetup.bmp", "ViewListMeas.bmp",
                                    "ViewSweepGraph.bmp", "ViewParaFrame.bmp"};
    for (int n = 1; n <= 5; ++n) {
        setLabelPicture(("View" + std::to_string(n) + "Ima").c_str(), captions[n - 1]);
    }
    // The warning picture is loaded a second time at the end of the sequence.
    setLabelPicture("WarningIma", "Warning.bmp");
}

}  // namespace kvx::app
