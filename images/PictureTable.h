#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringView>

#include <vector>

namespace kvx::images {

// What a panel picture is for; the generator draws each kind in its own style.
enum class PictureKind {
    KeyFace,            // a key of the panel: digits, ESC, TRIG, cursor keys, MEAS, soft-key button
    PowerKey,           // the POWER key, off ("Power_White.bmp") or on ("Power_Green.bmp")
    PanelSymbol,        // printed on the panel beside the keys: power sign, USB, warning, outputs
    Indicator,          // the key-lock indicator
    Logo,               // the maker logo
    Banner,             // the banner across the top of the about box
    SoftKeyLabel,       // a soft-key label without variants (page keys, MORE, empty frame)
    SoftKeySelected,    // "_R": the choice in force or just pressed
    SoftKeyUnselected,  // "_Y": the other choices of a menu
    FieldPicture,       // a screen field drawn as a picture ("ViewPara..." + "_G", "_B", ...)
    ScreenLabel,        // a parameter label of the measuring screens (θ, ABS, REL)
    UnitPicture,        // the unit beside a reading ("FuncUnit...", "MonUnit...")
};

// The drawing on a picture besides (or instead of) its caption.
enum class Motif {
    Caption,  // text only
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    PowerSign,
    Usb,
    Warning,
    Connector,
    KeyLock,
    Blank,  // nothing but the background: an empty strip or box
};

struct PictureEntry {
    QString fileName;  // as the program asks for it: "ViewIncr_R.bmp"
    PictureKind kind;
    QString caption;  // text drawn on the picture; '\n' separates two lines
    QSize size;       // pixels
    QColor ink;       // caption and symbol colour
    QColor paper;     // background, or the key's face colour
    Motif motif = Motif::Caption;
};

// Every picture the program can ask for, each name once.
const std::vector<PictureEntry>& PanelPictures();

// The entry of that exact file name, or nullptr.
const PictureEntry* FindPicture(QStringView fileName);

// What a screen reader says for a picture shown on the screens or the soft
// keys: its caption on one line, with ", selected" for a selected choice
// ("_R"), "empty" for an empty key, field or strip, and the file name
// without ".bmp" for a picture the table does not know. Panel furniture (keys,
// symbols, indicator, logo, banner) says nothing here: its control keeps the
// name it was built with.
QString SpokenCaption(QStringView fileName);

}  // namespace kvx::images
