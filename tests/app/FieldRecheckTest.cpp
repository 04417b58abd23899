#include "app/LcrForm.h"
#include "app/QtDialogs.h"
#include "seams/VirtualClock.h"
#include "sim/SimulatedPort.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace kvx::app {
namespace {

// Closes every message box as soon as it shows, keeping its text: the real
// boxes of the program, which take the focus and the activation while open.
class BoxCloser final : public QObject {
  public:
    BoxCloser() { qApp->installEventFilter(this); }
    ~BoxCloser() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            texts.push_back(box->text().toStdString());
            QTimer::singleShot(0, box, [box] { box->accept(); });
        }
        return false;
    }
    std::vector<std::string> texts;
};

// A field that warned once warns again whenever it is left with a wrong
// value, however the first warning came; its own box does not check it twice.
TEST(FieldRecheck, AFieldThatWarnedIsCheckedOnEveryLeave) {
    const struct {
        int tab;
        const char* openButton;  // the panel that holds the field, if any
        const char* levelSweep;  // a level sweep: start and end pass with no model known
        const char* field;
        int steps;  // in the list setup table
        const char* first;
        const char* second;
        std::string warning;
        std::string enterWarning;  // when Enter says it otherwise
    } fields[] = {
        {shell::kTabSweepGraph, "SweepParaBtn", nullptr, "SweepGraphPointEdit", 1, "0", "1001",
         " ''Point'' over  range!  1 <= Point <= 1000 !", ""},
        {shell::kTabListSetup, "SetSweepBtn", "SweepTypeGroupItem1", "SweepPointEdit", 995, "6",
         "9", "1 <= ''ListSstup'' Step Count <= 1000 !", "1 <= Step Count <= 1000 !"},
        {shell::kTabListMeas, nullptr, nullptr, "MeasListSetupLoopEdit", 1, "0", "1001",
         " ''Loop'' over  range!  1 <= Loop  <= 1000 !", ""},
    };
    for (const auto& f : fields) {
        for (const Qt::Key firstKey : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(f.field) + (firstKey == Qt::Key_Tab ? " left" : " Enter"));
            BoxCloser boxes;  // outlives the window, which checks the field as it goes
            QTemporaryDir root;
            seams::VirtualClock clock;
            sim::SimulatedPort port(clock);
            QtDialogs dialogs(nullptr);
            TLCRForm form(FormContext{clock, port, dialogs,
                                      shell::FixedFoldersUnder(root.path().toStdString()),
                                      [](const std::string&) { return QPixmap(8, 8); }});
            dialogs.setParent(&form);
            std::vector<list::ListStep> steps(static_cast<std::size_t>(f.steps),
                                              list::DefaultListStep());
            form.program().listTable().replace(std::move(steps));
            auto* tabs = form.findChild<QTabWidget*>("LCRPag");
            tabs->setTabVisible(f.tab, true);
            tabs->setCurrentIndex(f.tab);
            form.show();
            form.activateWindow();
            QApplication::processEvents();
            if (f.openButton != nullptr) form.findChild<QPushButton*>(f.openButton)->click();
            if (f.levelSweep != nullptr) form.findChild<QAbstractButton*>(f.levelSweep)->click();
            auto* edit = form.findChild<QLineEdit*>(f.field);
            ASSERT_NE(edit, nullptr);

            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, f.first);
            QTest::keyClick(edit, firstKey);
            QApplication::processEvents();
            const std::string& first =
                firstKey == Qt::Key_Return && !f.enterWarning.empty() ? f.enterWarning : f.warning;
            EXPECT_EQ(boxes.texts, std::vector<std::string>{first});
            EXPECT_EQ(QApplication::focusWidget(), edit);

            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, f.second);
            EXPECT_EQ(edit->text(), f.second);
            QTest::keyClick(edit, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(boxes.texts, (std::vector<std::string>{first, f.warning}));
            EXPECT_EQ(QApplication::focusWidget(), edit);
        }
    }
}

}  // namespace
}  // namespace kvx::app
