/*
 * Checks the Set Sweep panel of ListSetupTab, which works through a ListSweepGenerator on a
 * KVX-4200 and writes the steps it generates into the same list table the grid shows. The fixture
 * builds and shows the tab as the List Setup tests do. Its helpers find widgets by object name,
 * recording a failure when one is missing, and type into line edits with one key event per
 * character. Tests open the panel with SetSweepBtn and check texts, enablement, captions and
 * geometry. They then close it with Ok or Cancel and check the step count, the lock state of eight
 * tab controls and the scripted warnings. A last test drives NominalKeyFilter on a bare QLineEdit.
 */
#include "app/ListSetupTab.h"
#include "app/ListSweepPanel.h"

#include "tests/app/ListSetupParts.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace kvx::app {
namespace {

using list::ListColumn;

class ListSweepPanelTest : public testing::Test, protected ListSetupParts {
  protected:
    ListSweepPanelTest() : ListSetupParts("KVX-4200"), tab(editor, generator, nullptr) {
        tab.resize(1102, 510);
        tab.show();
        tab.activateWindow();
        QApplication::processEvents();
    }

    // Records a failure that carries the name when no child matches, but still returns the null
    // pointer to the caller.
    template <typename T = QWidget>
    T* find(const char* name) {
        T* widget = tab.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QWidget* panel() { return find("ListSweepPan"); }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    void key(QWidget* target, int code, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
    // Types into an edit as the user does: the edit's text and the field follow.
    void type(const char* name, const QString& text) {
        auto* edit = find<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        edit->del();
        for (QChar c : text) key(edit, 0, c);
    }
    // The caption of a control.
    QLabel* labelOf(const char* name) {
        for (QLabel* label : panel()->findChildren<QLabel*>()) {
            if (label->buddy() == find(name)) return label;
        }
        ADD_FAILURE() << "no label for " << name;
        return nullptr;
    }
    // The order here is fixed, so the result can be compared with a vector of eight equal values.
    std::vector<bool> lockableEnabled() {
        std::vector<bool> enabled;
        for (const char* name :
             {"ListSetupGroup", "ListSetupOpenBtn", "ListSetupSaveBtn", "ListSetupNewBtn",
              "SetSweepBtn", "ListSetupInsertBtn", "ListSetupCopyBtn", "ListSetupMeasDispBtn"}) {
            enabled.push_back(find(name)->isEnabled());
        }
        return enabled;
    }
    void saveScreenshot(const QString& name) {
        // KVX_SCREENSHOT_DIR is a string literal given at build time; QStringLiteral joins it with
        // "/" into one literal.
        QDir().mkpath(QStringLiteral(KVX_SCREENSHOT_DIR));
        EXPECT_TRUE(tab.grab().toImage().save(QStringLiteral(KVX_SCREENSHOT_DIR "/") + name));
    }

    ListSetupTab tab;
};

TEST_F(ListSweepPanelTest, SetSweepOpensThePanelWithItsStartTextsAndLocksTheTab) {
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_EQ(find<QPushButton>("SetSweepBtn")->text(), "Set Sweep");
    click("SetSweepBtn");
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(generator.isOpen());
    // Opening the panel disables every one of the eight lockable controls, the Set Sweep button
    // among them.
    EXPECT_EQ(lockableEnabled(), std::vector<bool>(8, false));

    // On this model the frequency edit and its type box start disabled; the captions, trailing
    // spaces included, must match exactly.
    const struct {
        const char* name;
        const char* text;
        bool enabled;
        const char* caption;
    } edits[] = {
        {"SweepStartEdit", "1.00", true, "Start "},
        {"SweepEndEdit", "200", true, "End "},
        {"SweepPointEdit", "10", true, "Point "},
        {"SweepDesEdit", "1", true, "Destination  "},
        {"SweepFreqEdit", "1.00", false, "Freq Value"},
        {"SweepLevelEdit", "1.00", true, "Level Value"},
    };
    for (const auto& e : edits) {
        EXPECT_EQ(find<QLineEdit>(e.name)->text(), e.text) << e.name;
        EXPECT_EQ(find(e.name)->isEnabled(), e.enabled) << e.name;
        EXPECT_EQ(labelOf(e.name)->text(), e.caption);
        // A caption is greyed together with its control.
        EXPECT_EQ(labelOf(e.name)->isEnabled(), e.enabled) << e.name;  // grey when disabled
    }
    // The maximum lengths cap Point at three characters and Destination at four.
    EXPECT_EQ(find<QLineEdit>("SweepPointEdit")->maxLength(), 3);
    EXPECT_EQ(find<QLineEdit>("SweepDesEdit")->maxLength(), 4);
    const struct {
        const char* name;
        const char* text;
        bool enabled;
    } boxes[] = {
        {"SweepFunBox", "Cs-Rs", true},          {"SweepFreqTypeBox", "Freq(kHz)", false},
        {"SweepLevelTypeBox", "Level(V)", true}, {"SweepLimitTypeBox", "OFF", true},
        {"SweepLimitModeBox", "SEQ", true},      {"SweepMon1Box", "OFF", true},
        {"SweepMon2Box", "OFF", true},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(find<QComboBox>(b.name)->currentText(), b.text) << b.name;
        EXPECT_EQ(find(b.name)->isEnabled(), b.enabled) << b.name;
    }
    EXPECT_EQ(find<QComboBox>("SweepLimitTypeBox")->count(), 4);
    EXPECT_TRUE(find("SweepNomEdit")->isHidden());
    EXPECT_TRUE(find("SweepNomUnitBox")->isHidden());
    // Without the nominal, Ok and Cancel stand side by side.
    EXPECT_EQ(find("SweepOkBtn")->y(), find("SweepCancelBtn")->y());
    EXPECT_LT(find("SweepOkBtn")->x(), find("SweepCancelBtn")->x());
    saveScreenshot(QStringLiteral("list-sweep-panel.png"));

    click("SweepCancelBtn");
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_FALSE(generator.isOpen());
    // Cancel unlocks the tab again and generates nothing, so the single default step remains.
    EXPECT_EQ(lockableEnabled(), std::vector<bool>(8, true));
    EXPECT_EQ(table.stepCount(), 1);
}

TEST_F(ListSweepPanelTest, SetSweepDoesNothingWhileAnEntryErrorIsPending) {
    // A pending entry error from elsewhere makes Set Sweep a no-op: the panel stays hidden and the
    // generator stays closed.
    run.entryErrorPending = true;
    click("SetSweepBtn");
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_FALSE(generator.isOpen());
}

TEST_F(ListSweepPanelTest, AMonitorOnAbsOrRelShowsTheNominalWithTheButtonsBelowIt) {
    click("SetSweepBtn");
    // The lists open wide enough for every name ("Z_theta_d", "Theta_r") to read whole.
    for (const char* name : {"SweepFunBox", "SweepMon1Box", "SweepMon2Box"}) {
        auto* box = find<QComboBox>(name);
        int widest = 0;
        for (int i = 0; i < box->count(); ++i) {
            // Measures each item with the box's own font, so the popup must be wider than the
            // widest item.
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
        }
        EXPECT_GT(box->view()->minimumWidth(), widest) << name;
    }
    auto* function = find<QComboBox>("SweepFunBox");
    function->setCurrentIndex(4);  // Lp-Rp
    emit function->activated(4);
    auto* mon2 = find<QComboBox>("SweepMon2Box");
    // Choosing Rel on monitor 2 is enough to show the nominal edit and its caption.
    mon2->setCurrentIndex(measure::kMonitorRel);
    emit mon2->activated(measure::kMonitorRel);
    EXPECT_TRUE(find("SweepNomEdit")->isVisible());
    EXPECT_TRUE(labelOf("SweepNomEdit")->isVisible());
    auto* units = find<QComboBox>("SweepNomUnitBox");
    EXPECT_EQ(units->count(), 4);
    EXPECT_EQ(units->itemText(0), "uH");
    const QWidget* nominal = find("SweepNomUnitBox");
    EXPECT_GT(find("SweepOkBtn")->y(), nominal->geometry().bottom());
    EXPECT_GT(find("SweepCancelBtn")->y(), find("SweepOkBtn")->geometry().bottom());
    // Translating by the panel's position puts Cancel's rectangle in the panel's parent
    // coordinates, the same ones panel()->geometry() uses.
    EXPECT_TRUE(panel()->geometry().contains(
        find("SweepCancelBtn")->geometry().translated(panel()->pos())));
    saveScreenshot(QStringLiteral("list-sweep-panel-nominal.png"));

    // SweepNomEditKeyPress: digits, "-" and "." only; backspace is dropped too.
    auto* edit = find<QLineEdit>("SweepNomEdit");
    // The 'a' is dropped and the Backspace after it is dropped too, so the text ends as "-2.5".
    type("SweepNomEdit", QStringLiteral("-2a.5"));
    key(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->text(), "-2.5");
    units->setCurrentIndex(1);
    emit units->activated(1);
    // Two points at destination 1 add two steps to the one already there, giving 3. The nominal
    // -2.5 is stored as -25 000, and unit index 1 and the function reach the generated steps.
    type("SweepPointEdit", QStringLiteral("2"));
    click("SweepOkBtn");
    EXPECT_TRUE(dialogs.shown.empty()) << testing::PrintToString(dialogs.warnings());
    EXPECT_EQ(table.stepCount(), 3);
    EXPECT_EQ(table.step(0).nominalTimes10k, -25000);
    EXPECT_EQ(table.step(1).nominalUnitIndex, 1);
    EXPECT_EQ(table.cellText(ListColumn::Function, 1), "Lp-Rp");
}

TEST_F(ListSweepPanelTest, FieldChecksOnLeavingAndOnEnterThenOkGenerates) {
    click("SetSweepBtn");
    type("SweepDesEdit", QStringLiteral("2"));
    // With a single step, destination 2 is out of range; Enter only warns and leaves no pending
    // error.
    key(find("SweepDesEdit"), Qt::Key_Return);
    EXPECT_EQ(dialogs.warnings(),
              std::vector<std::string>{
                  " Illegal destination step number !  Destination Step <= Setp Count !"});
    EXPECT_FALSE(run.entryErrorPending);  // Enter only checks

    // Leaving the field checks it again: a second warning appears, the error becomes pending and
    // focus returns to the destination edit.
    find("SweepStartEdit")->setFocus();  // leaving the field checks it again
    EXPECT_EQ(dialogs.warnings().size(), 2u);
    EXPECT_TRUE(run.entryErrorPending);
    EXPECT_TRUE(find("SweepDesEdit")->hasFocus());
    click("SweepOkBtn");  // nothing while the error is pending
    EXPECT_EQ(dialogs.warnings().size(), 2u);
    EXPECT_TRUE(panel()->isVisible());

    type("SweepDesEdit", QStringLiteral(""));
    // Leaving with an empty destination fills in "1" and clears the pending error.
    find("SweepStartEdit")->setFocus();  // an empty destination becomes "1"
    EXPECT_EQ(find<QLineEdit>("SweepDesEdit")->text(), "1");
    EXPECT_FALSE(run.entryErrorPending);
    type("SweepPointEdit", QStringLiteral("4"));
    type("SweepStartEdit", QStringLiteral("1"));
    type("SweepEndEdit", QStringLiteral("100"));
    click("SweepOkBtn");
    EXPECT_EQ(dialogs.warnings().size(), 2u);
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_FALSE(generator.isOpen());
    EXPECT_EQ(lockableEnabled(), std::vector<bool>(8, true));
    EXPECT_EQ(table.stepCount(), 5);
    // Four points from 1 to 100 become rows 0 to 3. Row 2 holds the third point, which is 67,
    // matching even spacing by (100 − 1) / 3 = 33.
    EXPECT_EQ(table.cellText(ListColumn::FreqValue, 2), "67.00");
    auto* grid = find<QTableView>("ListSetupGrid");
    // After generating, the grid's current cell is the first generated row (destination 1, row 0)
    // in its Function column.
    EXPECT_EQ(grid->currentIndex(), tab.model().index(0, list::columnIndex(ListColumn::Function)));
}

TEST_F(ListSweepPanelTest, OkTakesTextsSetWithoutKeys) {
    // The answer is queued for the count that "Add Step" asks for; 1 + 2 gives the three steps
    // asserted next.
    dialogs.inputAnswers = {"2"};
    click("ListSetupInsertBtn");  // "Add Step": three steps
    ASSERT_EQ(table.stepCount(), 3);
    click("SetSweepBtn");
    // An accessibility client sets the texts; no key reaches the edits.
    find<QLineEdit>("SweepDesEdit")->setText(QStringLiteral("3"));
    find<QLineEdit>("SweepPointEdit")->setText(QStringLiteral("2"));
    click("SweepOkBtn");
    EXPECT_TRUE(dialogs.warnings().empty());
    EXPECT_EQ(table.stepCount(), 5);
    auto* grid = find<QTableView>("ListSetupGrid");
    // Destination 3 is row index 2, where the current cell lands. The two points hold the default
    // start 1.00 and end 200.
    EXPECT_EQ(grid->currentIndex(), tab.model().index(2, list::columnIndex(ListColumn::Function)));
    EXPECT_EQ(table.cellText(ListColumn::FreqValue, 2), "1.000");
    EXPECT_EQ(table.cellText(ListColumn::FreqValue, 3), "200.0");
}

TEST(NominalKeyFilter, DropsOtherCharactersAndBackspaceButNotEnterTabOrShortcuts) {
    QLineEdit edit;
    // The filter is parented to the edit, so it is deleted with it.
    edit.installEventFilter(new NominalKeyFilter(&edit));
    int returns = 0;
    QObject::connect(&edit, &QLineEdit::returnPressed, [&returns] { ++returns; });
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        const char* after;
    } keys[] = {
        {Qt::Key_1, Qt::NoModifier, "1", "1"},
        {Qt::Key_Minus, Qt::NoModifier, "-", "1-"},
        {Qt::Key_Period, Qt::NoModifier, ".", "1-."},
        {Qt::Key_E, Qt::NoModifier, "e", "1-."},
        {Qt::Key_Plus, Qt::NoModifier, "+", "1-."},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", "1-."},
        {Qt::Key_A, Qt::ControlModifier, "\x01", "1-."},  // select all
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", ""},     // deletes the selection
        {Qt::Key_Return, Qt::NoModifier, "\r", ""},
    };
    for (const auto& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, QString::fromLatin1(k.text));
        QApplication::sendEvent(&edit, &press);
        EXPECT_EQ(edit.text(), k.after) << k.text;
    }
    // Return reached the edit exactly once, shown by a single returnPressed.
    EXPECT_EQ(returns, 1);
}

}  // namespace
}  // namespace kvx::app
