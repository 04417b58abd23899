/*
 * Drives a ListSetupTab built on the editor and generator of ListSetupParts for a KVX-4020, and
 * checks its widgets, grid editing and keys against the list table, the scripted dialogs and the
 * run state. Each test gets a fresh fixture whose constructor shows and activates the tab, so
 * focus and geometry are real before any step runs. The helpers open the grid's cell editors, feed
 * them synthetic key presses and then settle the event queue. Settling makes sure that an editor
 * closed by a commit is really deleted before the next lookup by object name. Results are read
 * back through table, dialogs.warnings() and run.entryErrorPending, not only from the widgets.
 */
#include "app/ListSetupTab.h"

#include "tests/app/ListSetupParts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace kvx::app {
namespace {

using list::ListColumn;

// ListSetupParts is a base, so it is built before the tab member below; the editor and generator
// the tab takes by reference therefore already exist when the tab is constructed.
class ListSetupTabTest : public testing::Test, protected ListSetupParts {
  protected:
    // The model name passed here is what both lambdas in ListSetupParts return. The fixed size
    // keeps the geometry checks repeatable, and processEvents lets the show and the activation
    // take effect before a test starts.
    ListSetupTabTest() : ListSetupParts("KVX-4020"), tab(editor, generator, nullptr) {
        tab.resize(1102, 510);
        tab.show();
        tab.activateWindow();
        QApplication::processEvents();
    }

    // Looks the grid up by object name on every call; tests dereference the result directly.
    ListSetupGrid* grid() { return tab.findChild<ListSetupGrid*>("ListSetupGrid"); }
    // Turns a row and a named column into the tab's model index through columnIndex, so tests
    // never spell out raw column numbers.
    QModelIndex cell(int row, list::ListColumn column) {
        return tab.model().index(row, list::columnIndex(column));
    }
    // Sends a single KeyPress synchronously, with no matching release; an empty text means only
    // the key code is delivered.
    void key(QWidget* target, int code, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
    // Opens the number editor of a cell and types into it.
    void type(int row, list::ListColumn column, const QString& text) {
        settle();
        grid()->setCurrentIndex(cell(row, column));
        grid()->edit(cell(row, column));
        auto* edit = grid()->findChild<QLineEdit*>("ListSetupGridEdit");
        ASSERT_NE(edit, nullptr);
        for (QChar c : text) key(edit, c == '.' ? Qt::Key_Period : Qt::Key_0 + c.digitValue(), c);
    }
    // Opens the drop-down of a cell and picks an item.
    void pick(int row, list::ListColumn column, const QString& item) {
        settle();
        grid()->setCurrentIndex(cell(row, column));
        grid()->edit(cell(row, column));
        auto* box = grid()->findChild<QComboBox*>("ListSetupGridBox");
        ASSERT_NE(box, nullptr);
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        settle();
    }
    // Runs what is posted, closed editors going too.
    static void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Has a null parent, so it is a top-level window whose size and activation the constructor
    // controls.
    ListSetupTab tab;
};

TEST_F(ListSetupTabTest, ShowsTheDefaultStepInTheGridsLook) {
    EXPECT_EQ(tab.objectName(), "ListSetupPan");
    auto* group = tab.findChild<QGroupBox*>("ListSetupGroup");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(grid()->parent(), group);
    for (const char* name :
         {"ListSetupOpenBtn", "ListSetupSaveBtn", "ListSetupNewBtn", "ListSetupInsertBtn",
          "ListSetupCopyBtn", "ListSetupMeasDispBtn", "SetNominalPan", "ListSetupNomSetpLab",
          "ListSetupStepNomEdit", "ListSetupStepNomUnitBox", "ListSetupNomOkBtn",
          "ListSetupNomCancelBtn", "CopyStepPanel", "CopyStart", "CopyEnd", "CopyDes", "CopyOkBtn",
          "CopyCancelBtn"}) {
        EXPECT_NE(tab.findChild<QWidget*>(name), nullptr) << name;
    }
    // The nominal panel starts hidden, and the copy panel's destination starts at "1".
    EXPECT_TRUE(tab.findChild<QWidget*>("SetNominalPan")->isHidden());
    EXPECT_EQ(tab.findChild<QLineEdit*>("CopyDes")->text(), "1");

    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, list::ListColumn::FreqValue).data().toString(), "1.000");
    EXPECT_EQ(grid()->horizontalHeader()->height(), 28);
    EXPECT_EQ(grid()->rowHeight(0), 21);
    EXPECT_EQ(grid()->columnWidth(0), 32);
    EXPECT_EQ(grid()->columnWidth(17), 70);
    // With the edit-key trigger off, F2 reaches the grid's own handling, which adds steps, rather
    // than opening a cell editor.
    EXPECT_FALSE(grid()->editTriggers() & QAbstractItemView::EditKeyPressed);
    EXPECT_EQ(grid()->selectionMode(), QAbstractItemView::ContiguousSelection);

    // The check after the tab's look: a picture of it for the eye.
    QDir().mkpath(QDir::currentPath() + "/screenshots");
    // Not an assertion: a picture is saved under the working directory so the look can be
    // inspected by eye.
    tab.grab().save(QDir::currentPath() + "/screenshots/ListSetupTab.png");
}

TEST_F(ListSetupTabTest, ARejectedFrequencyWarnsExactlyOnce) {
    // 20.01 lies above the 20 kHz upper bound quoted in the warning.
    type(0, list::ListColumn::FreqValue, "20.01");
    grid()->setCurrentIndex(cell(0, list::ListColumn::LevelType));
    QApplication::processEvents();
    EXPECT_EQ(dialogs.warnings(),
              std::vector<std::string>{
                  "Step1 ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <= 20 kHz !"});
    // Leaving the cell is refused: the current cell snaps back to the rejected one, and the table
    // keeps an empty text rather than the bad value.
    EXPECT_EQ(grid()->currentIndex(), cell(0, list::ListColumn::FreqValue));
    EXPECT_EQ(table.cellText(list::ListColumn::FreqValue, 0), "");
    EXPECT_TRUE(run.entryErrorPending);

    type(0, list::ListColumn::FreqValue, "20");
    // Return commits the accepted value, stored as "20.00", and moves on to the next column.
    key(grid()->findChild<QLineEdit*>("ListSetupGridEdit"), Qt::Key_Return);
    EXPECT_EQ(table.cellText(list::ListColumn::FreqValue, 0), "20.00");
    EXPECT_EQ(grid()->currentIndex(), cell(0, list::ListColumn::LevelType));
    EXPECT_FALSE(run.entryErrorPending);
    // The count stays at one, so fixing the value raises no second warning.
    EXPECT_EQ(dialogs.warnings().size(), 1u);
}

TEST_F(ListSetupTabTest, KeysTypedAtOnceAfterAClickOnTheCurrentCellLandInIt) {
    type(0, list::ListColumn::FreqValue, "20.01");
    key(grid()->findChild<QLineEdit*>("ListSetupGridEdit"), Qt::Key_Return);
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    ASSERT_EQ(grid()->currentIndex(), cell(0, list::ListColumn::FreqValue));
    settle();

    // A click on the current cell waits for a possible double click before it
    // edits; keys typed within that time open the editor themselves.
    const QRect current = grid()->visualRect(cell(0, list::ListColumn::FreqValue));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, current.center());
    // Keys go to whichever widget holds focus after the click, just as real typing does.
    for (const char c : {'2', '0'}) QTest::keyClick(QApplication::focusWidget(), c);
    auto* edit = grid()->findChild<QLineEdit*>("ListSetupGridEdit");
    ASSERT_NE(edit, nullptr);
    // Both keys reach the editor; none is lost while the click waits for a possible double click.
    EXPECT_EQ(edit->text(), "20");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(table.cellText(list::ListColumn::FreqValue, 0), "20.00");
    EXPECT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_FALSE(run.entryErrorPending);
}

TEST_F(ListSetupTabTest, KeysInsertDeleteAppendAndOpenThePanels) {
    grid()->setFocus();
    grid()->setCurrentIndex(cell(0, list::ListColumn::Function));
    // Insert adds a step and Delete removes one, both acting on the current row.
    key(grid(), Qt::Key_Insert);
    EXPECT_EQ(table.stepCount(), 2);
    key(grid(), Qt::Key_Delete);
    EXPECT_EQ(table.stepCount(), 1);

    grid()->setCurrentIndex(cell(0, list::ListColumn::Monitor2));
    key(grid(), Qt::Key_Return);  // the last cell of the last row appends a step
    EXPECT_EQ(table.stepCount(), 2);
    // Appending moves the current cell to the first column of the new row.
    EXPECT_EQ(grid()->currentIndex(), cell(1, list::ListColumn::Function));

    key(grid(), Qt::Key_F3);
    EXPECT_TRUE(editor.copyPanelOpen());
    // While the copy panel is open, the grid group and the measure display button are disabled.
    EXPECT_FALSE(tab.findChild<QGroupBox*>("ListSetupGroup")->isEnabled());
    EXPECT_FALSE(tab.findChild<QPushButton*>("ListSetupMeasDispBtn")->isEnabled());
    tab.findChild<QPushButton*>("CopyCancelBtn")->click();
    EXPECT_FALSE(editor.copyPanelOpen());
    EXPECT_TRUE(tab.findChild<QGroupBox*>("ListSetupGroup")->isEnabled());

    // The answer is queued before F2, which asks for a count; the 3 steps it adds to the 2 already
    // there give 5.
    dialogs.inputAnswers = {"3"};
    key(grid(), Qt::Key_F2);
    EXPECT_EQ(table.stepCount(), 5);
}

TEST_F(ListSetupTabTest, PicksRewriteTheRowAndOpenTheNominalPanel) {
    // The lower limit is set straight in the table, so the pick below can be seen to reset it.
    table.step(0).setCellText(list::ListColumn::PrimaryLower, "5.00000");
    pick(0, list::ListColumn::Function, "Lp-Q");
    EXPECT_EQ(table.cellText(list::ListColumn::PrimaryUnit, 0), "uH");
    EXPECT_EQ(table.cellText(list::ListColumn::PrimaryLower, 0), "0.00000");
    EXPECT_EQ(grid()->findChild<QComboBox*>("ListSetupGridBox"), nullptr);  // the editor closed

    pick(0, list::ListColumn::Monitor1, "ABS");
    EXPECT_TRUE(editor.nominalPanelOpen());
    EXPECT_FALSE(tab.findChild<QWidget*>("SetNominalPan")->isHidden());
    // The label names the step by its 1-based number.
    EXPECT_EQ(tab.findChild<QLabel*>("ListSetupNomSetpLab")->text(), "1 :");
    auto* units = tab.findChild<QComboBox*>("ListSetupStepNomUnitBox");
    EXPECT_EQ(units->count(), 4);
    EXPECT_EQ(units->itemText(2), " H");
    auto* edit = tab.findChild<QLineEdit*>("ListSetupStepNomEdit");
    edit->setFocus();
    edit->clear();
    // The nominal edit refuses letters, so only "2.5" remains after the four keys.
    key(edit, Qt::Key_A, "a");  // refused with a beep
    key(edit, Qt::Key_2, "2");
    key(edit, Qt::Key_Period, ".");
    key(edit, Qt::Key_5, "5");
    EXPECT_EQ(edit->text(), "2.5");
    units->setCurrentIndex(1);
    tab.findChild<QPushButton*>("ListSetupNomOkBtn")->click();
    EXPECT_FALSE(editor.nominalPanelOpen());
    // The nominal is stored scaled by 10 000: 2.5 × 10 000 = 25 000, and the chosen unit is kept
    // by its index.
    EXPECT_EQ(table.step(0).nominalTimes10k, 25000);
    EXPECT_EQ(table.step(0).nominalUnitIndex, 1);
    EXPECT_TRUE(dialogs.warnings().empty());
}

}  // namespace
}  // namespace kvx::app
