/*
 * Checks that a ScreenRenderer copies a seams::ScreenModel onto the widgets under a root widget
 * whose object names match the model's control names. It copies pictures, colours, text,
 * alignment, visibility and spoken names. The fixture gives the root a tool button, a bold label
 * and an indicator one level further down. The renderer's picture loader records each name it is
 * asked for and returns a green pixmap. Each test changes only the model and then reads the
 * widgets back. The recorded names show which pictures were actually loaded.
 */
#include "app/ScreenRenderer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <memory>

namespace kvx::app {
namespace {

class ScreenRendererTest : public testing::Test {
  protected:
    ScreenRendererTest() {
        // The object names are what the renderer matches model controls against; the label's style
        // sheet and the indicator's red pixmap are the look each widget was built with.
        key->setObjectName("PowerBtn");
        label->setObjectName("MeasDispFreqLab");
        label->setStyleSheet("font-weight: bold");
        indicator->setObjectName("LockCompIma");
        indicator->setPixmap(Picture(Qt::red));
    }

    static QPixmap Picture(Qt::GlobalColor color) {
        // A filled 8×8 pixmap is never null, so a test can tell a widget that shows a picture from
        // one whose picture was taken off.
        QPixmap pixmap(8, 8);
        pixmap.fill(color);
        return pixmap;
    }

    seams::ScreenModel screen;
    QWidget root;
    QToolButton* key = new QToolButton(&root);
    QLabel* label = new QLabel(&root);
    // The indicator's parent is an unnamed inner widget, so the renderer must search below the
    // root's direct children to reach it.
    QLabel* indicator = new QLabel(new QWidget(&root));  // found below the top level too
    std::vector<std::string> requested;
    // Declared after every member the lambda and the constructor refer to, so those are built
    // first; held in a unique_ptr so a test can destroy the renderer early.
    std::unique_ptr<ScreenRenderer> renderer =
        std::make_unique<ScreenRenderer>(screen, root, [this](const std::string& name) {
            requested.push_back(name);
            return Picture(Qt::green);
        });
};

TEST_F(ScreenRendererTest, WhatTheModelTakesBackComesOffTheWidget) {
    screen.setPicture("PowerBtn", "Power_Green.bmp");
    EXPECT_FALSE(key->icon().isNull());
    screen.setPicture("PowerBtn", "");
    EXPECT_TRUE(key->icon().isNull());

    screen.setPicture("MeasDispFreqLab", "FuncUnitC_pF.bmp");
    EXPECT_FALSE(label->pixmap().isNull());
    screen.setPicture("MeasDispFreqLab", "");
    EXPECT_TRUE(label->pixmap().isNull());

    screen.setFontColor("MeasDispFreqLab", 0xff0000);
    screen.setBackColor("MeasDispFreqLab", 0x000080);
    // Model colours are appended to the widget's own style sheet as six-digit hex: 0xff0000
    // becomes "color: #ff0000;" and 0x000080 becomes "background: #000080;".
    EXPECT_EQ(label->styleSheet().toStdString(),
              "font-weight: bold;color: #ff0000;background: #000080;");
    // The test starts from the model's current state, so fields it does not touch keep their
    // values; resetting both colours must restore the original sheet exactly.
    seams::ControlState plain = screen.control("MeasDispFreqLab");
    plain.fontColor.reset();
    plain.backColor.reset();
    plain.text = "1.0000KHz";
    plain.align = seams::TextAlign::Right;
    screen.set("MeasDispFreqLab", plain);
    EXPECT_EQ(label->styleSheet().toStdString(), "font-weight: bold");  // back to its own look
    EXPECT_EQ(label->text().toStdString(), "1.0000KHz");
    // TextAlign::Right maps to right alignment that is also vertically centred.
    EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(requested, (std::vector<std::string>{"Power_Green.bmp", "FuncUnitC_pF.bmp"}));
}

TEST_F(ScreenRendererTest, UnsetPartsKeepWhatTheWidgetWasBuiltWith) {
    // The root is shown so that isHidden reflects only what the renderer hides.
    root.show();
    screen.setVisible("LockCompIma", false);
    EXPECT_TRUE(indicator->isHidden());
    screen.setVisible("LockCompIma", true);
    EXPECT_FALSE(indicator->isHidden());
    // Changing visibility leaves the built pixmap alone, and no picture is loaded because the
    // model never named one.
    EXPECT_FALSE(indicator->pixmap().isNull());  // its own picture stays
    EXPECT_TRUE(requested.empty());
}

TEST_F(ScreenRendererTest, FindsWidgetsMadeLaterAndForgetsDestroyedOnes) {
    // Widgets are looked up when a change arrives, so a label created after the renderer is found
    // by the next change to its name.
    screen.setText("BinMeasRangeLab", " [3]  AUTO");  // no such widget yet: nothing happens
    auto* later = new QLabel(&root);
    later->setObjectName("BinMeasRangeLab");
    screen.setText("BinMeasRangeLab", " [4]  AUTO");
    EXPECT_EQ(later->text().toStdString(), " [4]  AUTO");

    // After the first label is deleted, a new label with the same name must receive the next
    // update, so the renderer must not hold on to the deleted one.
    delete later;
    auto* again = new QLabel(&root);
    again->setObjectName("BinMeasRangeLab");
    screen.setText("BinMeasRangeLab", " [5]  AUTO");
    EXPECT_EQ(again->text().toStdString(), " [5]  AUTO");
}

TEST_F(ScreenRendererTest, APictureLabelIsNamedAfterItsPictureATextLabelByItsText) {
    const auto spokenName = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
    };
    screen.setPicture("MeasDispFreqLab", "ViewIncr_R.bmp");
    // For a picture label the spoken name comes from the picture file; the two variants of the
    // same picture differ only by ", selected".
    EXPECT_EQ(spokenName(label), "INCR ▲, selected");
    screen.setPicture("MeasDispFreqLab", "ViewIncr_Y.bmp");
    EXPECT_EQ(spokenName(label), "INCR ▲");
    screen.setPicture("MeasDispFreqLab", "FuncUnitohm_K.bmp");
    EXPECT_EQ(spokenName(label), "kΩ");

    seams::ControlState text = screen.control("MeasDispFreqLab");
    text.picture.clear();
    text.text = " 1.000 kHz";
    screen.set("MeasDispFreqLab", text);
    // Switching from a picture to text clears the accessible name the renderer set, so the screen
    // reader falls back to the label's text, leading space included.
    EXPECT_TRUE(label->accessibleName().isEmpty());
    EXPECT_EQ(spokenName(label), " 1.000 kHz");

    // Panel furniture keeps the name it was built with.
    indicator->setAccessibleName("Keys locked by the computer");
    // An accessible name the widget already carries is kept even when a picture is set.
    screen.setPicture("LockCompIma", "ViewLockComputer.bmp");
    EXPECT_EQ(spokenName(indicator), "Keys locked by the computer");
}

TEST_F(ScreenRendererTest, StopsListeningWhenDestroyed) {
    // Destroying the renderer must end its subscription to the model, so the later text change
    // never reaches the label.
    renderer.reset();
    screen.setText("MeasDispFreqLab", "1.0000KHz");
    EXPECT_EQ(label->text().toStdString(), "");
}

}  // namespace
}  // namespace kvx::app
