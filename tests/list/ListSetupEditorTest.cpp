/*
 * Exercises the list setup editor through a recording view, scripted dialogs and a temporary
 * folder. The model name is read through a callback and file times come from a virtual clock. Grid
 * edits mark a cell and commit it, and each ValidateStepCell checks one marked column. A rejected
 * value sets the run's entryErrorPending flag, which makes the buttons inert until a valid value
 * clears it. The copy and nominal panels lock the grid while open, and save and open go through
 * the dialogs and the list setup file.
 */
#include "list/ListSetupEditor.h"

#include "list/ListSetupFile.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kvx::list {
namespace {

using C = ListColumn;

// Records what the editor asks of the tab's widgets.
struct RecordingView final : ListSetupView {
    // Every override just stores what it was given. focus keeps a short tag for the widget last
    // focused, with the copy field's number appended.
    void setLocked(bool l) override { locked = l; }
    void showNominalPanel(const std::string& c, const std::vector<std::string>& u, int i,
                          const std::string& t) override {
        nominalShown = true;
        caption = c;
        units = u;
        unitIndex = i;
        nominalText = t;
    }
    void hideNominalPanel() override { nominalShown = false; }
    void setNominalText(const std::string& t) override { nominalText = t; }
    void focusNominalEdit() override { focus = "nominal"; }
    void showCopyPanel() override { copyShown = true; }
    void hideCopyPanel() override { copyShown = false; }
    void focusCopyField(CopyField f) override { focus = "copy" + std::to_string(int(f)); }
    void selectCell(int row, ListColumn column) override {
        selected = {row, column};
        focus = "grid";
    }
    void focusGrid() override { focus = "grid"; }
    void focusPanel() override { focus = "panel"; }

    bool locked = false;
    bool nominalShown = false;
    bool copyShown = false;
    std::string caption;
    std::vector<std::string> units;
    int unitIndex = -1;
    std::string nominalText;
    std::string focus;
    // -1 marks that no cell has been selected yet.
    std::pair<int, ListColumn> selected{-1, C::Step};
};

class ListSetupEditorTest : public testing::Test {
  protected:
    // Members are built in declaration order, so the editor, declared last, gets a model, dialogs
    // and times that already exist. The lambda reads modelName at each call, so a test can change
    // it later.
    ListSetupEditorTest()
        : model(table),
          editor(model, run, dialogs, dir.path().toStdString(), [this] { return modelName; },
                 {clock, programFile}) {
        editor.setView(&view);
    }

    // Types `text` into a cell the way the grid does: mark, commit, move on.
    void type(int row, ListColumn column, const std::string& text) {
        // The cell is marked before its text is committed, so a later check knows which column to
        // validate.
        editor.typed(row, column);
        model.setData(model.index(row, columnIndex(column)), QString::fromStdString(text));
    }

    // The temporary folder is the editor's starting folder for file dialogs.
    QTemporaryDir dir;
    ListTable table;
    ListSetupModel model;
    session::RunState run;
    seams::ScriptedDialogs dialogs;
    RecordingView view;
    std::string modelName = "KVX-4020";
    seams::VirtualClock clock;
    seams::FixedProgramFile programFile{seams::WallTime{2026, 1, 2, 3, 4, 5}};
    ListSetupEditor editor;
};

TEST_F(ListSetupEditorTest, ARejectedFrequencyWarnsOnceAndBlocksTheButtons) {
    // 20.01 kHz lies above the 20 kHz limit the warning names for the fixture's model.
    type(0, C::FreqValue, "20.01");
    editor.ValidateStepCell();  // the current cell moved on
    EXPECT_EQ(dialogs.warnings(),
              std::vector<std::string>{
                  "Step1 ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <= 20 kHz !"});
    // The rejected text is cleared and the cell is selected again for re-entry.
    EXPECT_EQ(table.cellText(C::FreqValue, 0), "");
    EXPECT_EQ(view.selected, std::make_pair(0, C::FreqValue));
    EXPECT_TRUE(run.entryErrorPending);

    // While it stays open every button is inert and each check warns again.
    table.addDefaultSteps(1);
    editor.newTable();
    editor.addStepButton();
    editor.copyStepButton();
    editor.openFile();
    EXPECT_EQ(table.stepCount(), 2);
    EXPECT_FALSE(view.copyShown);
    // Leaving the grid repeats the check of the still-rejected cell, so a second warning appears.
    editor.gridFocusLost(1, C::Function);
    EXPECT_EQ(dialogs.warnings().size(), 2u);
    EXPECT_EQ(table.cellText(C::FreqValue, 0), "");

    type(0, C::FreqValue, "20.001");
    editor.ValidateStepCell();
    // 20.001 rounds to 20.00, inside the range, which clears the pending error; checking again
    // finds nothing marked.
    EXPECT_EQ(table.cellText(C::FreqValue, 0), "20.00");
    EXPECT_FALSE(run.entryErrorPending);
    editor.ValidateStepCell();
    EXPECT_EQ(dialogs.warnings().size(), 2u);
}

TEST_F(ListSetupEditorTest, MarkedColumnsAreCheckedOneAtATimeInColumnOrder) {
    table.step(0).setCellText(C::LimitType, "Both");
    type(0, C::SecondLower, "-5");
    // SecondLower was typed first, yet PrimaryLower is checked first because it comes earlier in
    // column order; one check handles one column.
    type(0, C::PrimaryLower, "12.345678");
    editor.ValidateStepCell();
    // 12.345678 keeps six significant digits: 12.3457.
    EXPECT_EQ(table.cellText(C::PrimaryLower, 0), "12.3457");
    EXPECT_EQ(table.cellText(C::SecondLower, 0), "-5");
    editor.ValidateStepCell();
    // -5 is written out with five decimals.
    EXPECT_EQ(table.cellText(C::SecondLower, 0), "-5.00000");

    // Enter on an untouched empty cell rejects it as 0.
    table.step(0).setCellText(C::LevelValue, "");
    // Enter marks the cell even when it is untouched. Its empty text counts as 0, below the 0.01 V
    // lower limit.
    editor.enterPressed(0, C::LevelValue);
    editor.ValidateStepCell();
    EXPECT_EQ(dialogs.warnings().back(),
              "Step1 ''Level(V)_Value'' over  range! 0.01 V <= Level(V)_Value <= 20 V !");

    // Without a model every kHz frequency is refused.
    modelName.clear();
    editor.enterPressed(0, C::FreqValue);
    editor.gridFocusLost(0, C::FreqValue);
    EXPECT_EQ(dialogs.warnings().back(),
              "Step1 ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <=");
}

TEST_F(ListSetupEditorTest, AddStepAsksUntilTheAnswerIsACount) {
    // One default step plus 949 makes 950.
    table.addDefaultSteps(949);
    // Each refused answer, 0 or text, brings both warnings and a new prompt; the third answer is
    // accepted.
    dialogs.inputAnswers = {"0", "abc", "100"};
    editor.addStepButton();
    // The table ends at 1000 steps, the count limit the warnings name.
    EXPECT_EQ(table.stepCount(), 1000);
    EXPECT_EQ(
        dialogs.warnings(),
        (std::vector<std::string>{"Wrong 1 <= key in step <=100 !", " 1 <= Step Count <= 1000 ",
                                  "Wrong 1 <= key in step <=100 !", " 1 <= Step Count <= 1000 "}));
    EXPECT_EQ(dialogs.shown[0].caption, "Add Step");
    EXPECT_EQ(dialogs.shown[0].text, "Please key in Step");
    // At the limit, F2 and an insert at step 5 only warn and add nothing.
    editor.addStepKey();
    EXPECT_EQ(dialogs.warnings().back(), " 1 <= Step Count <= 1000 ");
    editor.insertKey(5);
    EXPECT_EQ(dialogs.warnings().back(), " 1 <= Step <= 1000 !");
    EXPECT_EQ(table.stepCount(), 1000);

    // F2 works even while a rejected value waits; an empty answer changes nothing.
    run.entryErrorPending = true;
    table.reset();
    dialogs.inputAnswers = {""};
    editor.addStepKey();
    EXPECT_EQ(table.stepCount(), 1);
}

TEST_F(ListSetupEditorTest, CopyPanelChecksLocksAndCopies) {
    table.addDefaultSteps(4);
    // Distinct nominals let the order after copying show which steps moved.
    for (int row = 0; row < 5; ++row) table.step(row).nominalTimes10k = row + 1;
    editor.copyKey();
    EXPECT_TRUE(view.locked && view.copyShown && editor.copyPanelOpen());
    // End step 6 exceeds the five steps, so the panel stays open with focus on its End field.
    editor.copyOk("1", "6", "1");
    EXPECT_EQ(dialogs.warnings().back(), "Illegal end step number !");
    EXPECT_EQ(view.focus, "copy" + std::to_string(int(CopyField::End)));
    EXPECT_TRUE(view.copyShown);

    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
    // Steps 2 to 3 are copied to position 1 in one insertion, giving 2, 3, then the original 1 to
    // 5. Step numbers are rewritten, so row 6 reads 7.
    editor.copyOk("2", "3", "1");
    EXPECT_EQ(inserted, 1);
    EXPECT_FALSE(view.locked || view.copyShown || editor.copyPanelOpen());
    std::vector<int> nominals;
    for (const ListStep& step : table.steps()) nominals.push_back(step.nominalTimes10k);
    EXPECT_EQ(nominals, (std::vector<int>{2, 3, 1, 2, 3, 4, 5}));
    EXPECT_EQ(table.cellText(C::Step, 6), "7");
}

TEST_F(ListSetupEditorTest, NominalPanelGetsChecksAndSetsTheStepsNominal) {
    table.addDefaultSteps(1);
    table.step(1).nominalTimes10k = 5000;
    table.step(1).nominalUnitIndex = 2;
    // REL on a monitor opens the nominal panel for that row, captioned with its step number 2.
    editor.pick(1, C::Monitor2, "REL");
    EXPECT_TRUE(view.nominalShown && view.locked && editor.nominalPanelOpen());
    EXPECT_EQ(view.caption, "2 :");
    EXPECT_EQ(view.units, (std::vector<std::string>{"pF", "nF", "uF", "mF"}));
    // The panel starts from the stored nominal: unit index 2, uF, and 5000 / 10000 = 0.50000.
    EXPECT_EQ(view.unitIndex, 2);
    EXPECT_EQ(view.nominalText, "0.50000");

    // 1000 pF is outside the open range -1000 < x < 1000 pF. The edit is refused, the error stays
    // pending and focus returns to the edit.
    EXPECT_FALSE(editor.nominalEditDone("1000", 0));
    EXPECT_EQ(dialogs.warnings().back(),
              " ''Nominal'' over  range! , -1000 pF <  Nominal  < 1000 pF !");
    EXPECT_TRUE(run.entryErrorPending);
    EXPECT_EQ(view.focus, "nominal");
    editor.nominalOk("4.7", 1);  // inert while the refusal stands
    EXPECT_TRUE(view.nominalShown);
    // 4.7 nF is accepted and reformatted to five decimals, which clears the refusal.
    EXPECT_TRUE(editor.nominalEditDone("4.7", 1));
    EXPECT_EQ(view.nominalText, "4.70000");
    editor.nominalOk("4.70000", 1);
    EXPECT_FALSE(view.nominalShown || view.locked || editor.nominalPanelOpen());
    // The nominal is stored times 10,000: 4.7 becomes 47000, with unit index 1, nF.
    EXPECT_EQ(table.step(1).nominalTimes10k, 47000);
    EXPECT_EQ(table.step(1).nominalUnitIndex, 1);

    // A refused "Ok" leaves the panel open without blocking; Cancel keeps the old nominal.
    editor.pick(1, C::Monitor1, "ABS");
    editor.nominalOk("-100.5", 3);
    EXPECT_TRUE(view.nominalShown);
    EXPECT_FALSE(run.entryErrorPending);
    // 5000 pF is refused like 1000 was. Cancel then closes the panel, unlocks the grid and clears
    // the flag, keeping 47000.
    editor.nominalEditDone("5000", 0);
    editor.nominalCancel();
    EXPECT_FALSE(view.nominalShown || view.locked || run.entryErrorPending);
    EXPECT_EQ(table.step(1).nominalTimes10k, 47000);

    // Another monitor clears the nominal; re-picking a function resets the whole step.
    editor.pick(1, C::Monitor2, "Z");
    // The stored nominal is cleared and focus returns to the grid.
    EXPECT_EQ(table.step(1).nominalTimes10k, 0);
    EXPECT_EQ(view.focus, "grid");
}

// The header records the clock's date and time at each save, and the time
// of the program's file.
TEST_F(ListSetupEditorTest, TheSavedHeaderCarriesTheClocksDateAndTime) {
    // 30 seconds before midnight on the last day of the year.
    clock.setWallTime({2026, 12, 31, 23, 59, 30});
    const std::string saved = dir.filePath("stamp").toStdString() + "_ListSetup.txt";
    // Reads the first 200 bytes, enough for the stamped header lines.
    const auto header = [&] {
        QFile file(QString::fromStdString(saved));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.read(200).toStdString();
    };
    dialogs.fileAnswers = {saved};
    editor.saveFile();
    EXPECT_TRUE(header().starts_with("Date:2026/12/31\r\nTime:23:59:30\r\n")) << header();
    EXPECT_NE(header().find("\r\nExe_DateTime=2026/01/02-03:04:05\r\n"), std::string::npos);

    // 45 s after 23:59:30 is 00:00:15 on the next day, so date, month and year all roll over.
    clock.runFor(45'000);  // past midnight, into the next year
    dialogs.fileAnswers = {saved};
    // The file now exists, so the save asks to overwrite, and true lets it go ahead.
    dialogs.questionAnswers = {true};
    editor.saveFile();
    EXPECT_TRUE(header().starts_with("Date:2027/01/01\r\nTime:00:00:15\r\n")) << header();
}

TEST_F(ListSetupEditorTest, SaveAndOpenThroughTheDialogs) {
    // The chosen name has no suffix; the saved file gets "_ListSetup.txt" added.
    const std::string chosen = dir.filePath("test").toStdString();
    table.addDefaultSteps(2);
    // A distinctive function on the third step shows that the file carries the cells back.
    table.step(2).setCellText(C::Function, "Z-Q");
    dialogs.fileAnswers = {chosen};
    editor.saveFile();
    EXPECT_EQ(dialogs.shown.back().caption, "Save List Setup Data");
    EXPECT_EQ(dialogs.lastFolder, dir.path().toStdString());
    EXPECT_EQ(dialogs.lastDefaultSuffix, "txt");
    EXPECT_EQ(view.focus, "panel");
    const std::string saved = chosen + "_ListSetup.txt";
    ASSERT_TRUE(QFile::exists(QString::fromStdString(saved)));
    // The table stands for the file it was saved to, until "New".
    EXPECT_EQ(table.fileName(), saved);

    // An existing file is replaced only after OK.
    table.reset();
    EXPECT_EQ(table.fileName(), "");
    dialogs.fileAnswers = {saved};
    // Declining the overwrite leaves the three-step file as it was and does not bind the table to
    // it.
    dialogs.questionAnswers = {false};
    editor.saveFile();
    EXPECT_EQ(dialogs.shown.back().text, "Overwrite the exists file !");
    EXPECT_EQ(ReadListSetup(saved).steps.size(), 3u);
    EXPECT_EQ(table.fileName(), "");

    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    // A name without the "_ListSetup.txt" ending is refused, and the table keeps its one step.
    dialogs.fileAnswers = {dir.filePath("data.txt").toStdString()};
    editor.openFile();
    EXPECT_EQ(dialogs.warnings().back(), "File name format Error !");
    EXPECT_EQ(table.stepCount(), 1);

    dialogs.fileAnswers = {saved};
    editor.openFile();
    EXPECT_EQ(dialogs.shown.back().caption, "Open List Setup Procedure Data");
    // A good open replaces the table with a single model reset and binds the table to the file.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(table.stepCount(), 3);
    EXPECT_EQ(table.cellText(C::Function, 2), "Z-Q");
    EXPECT_EQ(table.fileName(), saved);

    // A file that cannot serve leaves the table as it was, with one warning.
    QFile cut(QString::fromStdString(saved));
    // Overwrites the saved file with text that is not a list setup.
    cut.open(QIODevice::WriteOnly);
    cut.write("nothing to see");
    cut.close();
    const std::size_t before = dialogs.warnings().size();
    editor.openFile();  // no answer left: cancelled
    dialogs.fileAnswers = {saved};
    // The unreadable file yields one warning, and the table keeps its three steps.
    editor.openFile();
    EXPECT_EQ(dialogs.warnings().size(), before + 1);
    EXPECT_EQ(table.stepCount(), 3);

    // A save that fails says so.
    dialogs.fileAnswers = {saved + "/inside_ListSetup.txt"};
    editor.saveFile();
    EXPECT_TRUE(dialogs.warnings().back().starts_with("File save Error ! ''" + saved +
                                                      "/inside_ListSetup.txt'' "));
    EXPECT_EQ(table.fileName(), saved);
}

TEST_F(ListSetupEditorTest, NamesBeyondAsciiAreSavedAndOpenedUnderTheirOwnName) {
    // Both the folder and the file name hold non-ASCII characters.
    const QString folder = dir.filePath(QStringLiteral("Messreihe \u00b5"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chosen = QDir(folder).filePath(QStringLiteral("Pr\u00fcfling"));
    table.addDefaultSteps(1);
    // The answer is built from the UTF-16 form of the name.
    dialogs.fileAnswers = {std::filesystem::path(chosen.toStdU16String())};
    editor.saveFile();
    EXPECT_TRUE(dialogs.warnings().empty());
    const QString saved = chosen + QStringLiteral("_ListSetup.txt");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The header names the file with native separators in the local 8-bit encoding.
    EXPECT_TRUE(
        file.readAll().contains("File_Name:" + QDir::toNativeSeparators(saved).toLocal8Bit()));

    // newTable leaves one step, so the two found after opening come from the file.
    editor.newTable();
    dialogs.fileAnswers = {std::filesystem::path(saved.toStdU16String())};
    editor.openFile();
    EXPECT_TRUE(dialogs.warnings().empty());
    EXPECT_EQ(table.stepCount(), 2);
}

}  // namespace
}  // namespace kvx::list
