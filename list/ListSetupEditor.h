#pragma once

#include "list/ListSetupModel.h"
#include "list/StepValidation.h"
#include "seams/Dialogs.h"
#include "seams/FileTimes.h"
#include "session/RunState.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvx::list {

// What the editor asks of the List Setup tab's widgets. Without a window
// nothing shows: every request is then nothing.
class ListSetupView {
  public:
    virtual ~ListSetupView() = default;
    // Disables or enables the grid group and the tab's buttons.
    virtual void setLocked(bool /*locked*/) {}
    // The nominal panel for a step: caption "<row> :", units, selected unit, text.
    virtual void showNominalPanel(const std::string& /*caption*/,
                                  const std::vector<std::string>& /*units*/, int /*unitIndex*/,
                                  const std::string& /*text*/) {}
    virtual void hideNominalPanel() {}
    virtual void setNominalText(const std::string& /*text*/) {}
    virtual void focusNominalEdit() {}
    virtual void showCopyPanel() {}
    virtual void hideCopyPanel() {}
    virtual void focusCopyField(CopyField /*field*/) {}
    // Makes the cell current and selected, with the focus in the grid.
    virtual void selectCell(int /*row*/, ListColumn /*column*/) {}
    virtual void focusGrid() {}
    virtual void focusPanel() {}
};

// A cell of the list setup grid.
struct GridCell {
    int row = 0;
    ListColumn column = ListColumn::FreqValue;
    bool operator==(const GridCell&) const = default;
};

// Where the tab's files live and what the dialogs say.
struct ListSetupFiles {
    std::string folder;  // the ListSetup folder the dialogs start in
};

// The List Setup tab without its widgets: buttons, keys, panels, the range
// checks of typed values and the list file. RunState::entryErrorPending is
// the form-wide flag that a rejected value sets.
class ListSetupEditor {
  public:
    ListSetupEditor(ListSetupModel& model, session::RunState& run, seams::Dialogs& dialogs,
                    std::string listSetupFolder, std::function<std::string()> modelName,
                    seams::FileTimes fileTimes);

    // The tab's widgets while they exist; null lets go of them.
    void setView(ListSetupView* view) { view_ = view != nullptr ? view : &noView_; }

    ListSetupModel& model() { return model_; }
    bool nominalPanelOpen() const { return nominalRow_.has_value(); }
    bool copyPanelOpen() const { return copyPanelOpen_; }

    // Buttons of the tab.
    void newTable();
    void openFile();
    void saveFile();
    void addStepButton();
    void copyStepButton();

    // Keys of the grid on the current row.
    void insertKey(int row);
    void deleteKey(int row);
    void addStepKey();  // F2: the "Add Step" dialogue even with a rejected value
    void copyKey();     // F3
    // Enter on the last cell of the last row; false when the table is full.
    bool appendStep();

    // A pick in a drop-down cell.
    void pick(int row, ListColumn column, const std::string& text);

    // Marking typed values and ValidateStepCell.
    void typed(int row, ListColumn column);
    void enterPressed(int row, ListColumn column);
    // Enter on a grid cell: marks the value and gives the cell the cursor
    // moves to, one on, on the next row after the last column, appending a
    // step after the last cell. Nothing when the table is full there (the
    // value is still checked).
    std::optional<GridCell> enterAndAdvance(GridCell cell);
    void gridFocusLost(int row, ListColumn column);
    void ValidateStepCell();
    bool validating() const { return validating_; }

    // The copy panel.
    void copyOk(const std::string& start, const std::string& end, const std::string& destination);
    void copyCancel();

    // The nominal panel: leaving its edit or Enter in it, "Ok", "Cancel".
    bool nominalEditDone(const std::string& text, int unitIndex);
    void nominalOk(const std::string& text, int unitIndex);
    void nominalCancel();

  private:
    void addStepDialogue();
    void openCopyPanel();
    void openNominalPanel(int row);
    void reject(int row, ListColumn column, const std::string& message);
    std::string topKHz() const;

    ListSetupModel& model_;
    session::RunState& run_;
    seams::Dialogs& dialogs_;
    ListSetupView noView_;
    ListSetupView* view_ = &noView_;
    std::string folder_;
    seams::FileTimes fileTimes_;
    std::function<std::string()> modelName_;

    // PendingCheck by kCheckedColumns, each with its EditRow, and OpenError.
    std::array<std::optional<int>, kCheckedColumns.size()> pendingRow_{};
    struct OpenError {
        int row = 0;
        ListColumn column = ListColumn::FreqValue;
        std::string message;
        bool open = false;
    } openError_;
    bool validating_ = false;  // the check's own warnings and selection start no other check

    std::optional<int> nominalRow_;
    bool nominalRejected_ = false;  // the panel's check refused the typed nominal
    bool copyPanelOpen_ = false;
};

}  // namespace kvx::list
