/*
 * Handles the List Setup tab's commands and cell edits on the step table model: new, open and save
 * files, add, copy, insert and delete steps, and checking of typed cells and the nominal panel.
 * Cells typed or entered are queued per checked column in pendingRow_, and ValidateStepCell checks
 * one per call. A refused value blanks its cell, is kept in openError_ and sets
 * run_.entryErrorPending, which makes the button commands return until it is put right. Insert and
 * delete shift the queued and refused row numbers so they follow their steps, and the copy and
 * nominal panels lock the view while open.
 */
#include "list/ListSetupEditor.h"

#include "link/InstrumentModel.h"
#include "list/ListSetupFile.h"

#include <QFileInfo>
#include <charconv>

namespace kvx::list {

namespace {

constexpr const char* kOpenCaption = "Open List Setup Procedure Data";
constexpr const char* kSaveCaption = "Save List Setup Data";
constexpr const char* kOpenFilter = "Text(*.txt);;All files (*)";
constexpr const char* kSaveFilter = "Text(*.txt)";
constexpr const char* kStepCountWarning = " 1 <= Step Count <= 1000 ";

// A whole number, or nothing for any other text.
std::optional<long long> wholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Clears a flag when the scope ends.
struct Busy {
    // Sets the flag for the scope and clears it at its end, on early returns too; it always clears
    // rather than restoring the earlier value.
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    bool& flag_;
};

}  // namespace

ListSetupEditor::ListSetupEditor(ListSetupModel& model, session::RunState& run,
                                 seams::Dialogs& dialogs, std::string listSetupFolder,
                                 std::function<std::string()> modelName, seams::FileTimes fileTimes)
    : model_(model),
      run_(run),
      dialogs_(dialogs),
      folder_(std::move(listSetupFolder)),
      fileTimes_(fileTimes),
      modelName_(std::move(modelName)) {}

void ListSetupEditor::newTable() {
    // Each button command returns silently while a refused entry is pending.
    if (run_.entryErrorPending) return;
    model_.resetTable();
}

void ListSetupEditor::openFile() {
    if (run_.entryErrorPending) return;
    const std::optional<std::filesystem::path> name =
        dialogs_.openFile(kOpenCaption, folder_, kOpenFilter);
    // A name IsListSetupName refuses is not read; a read with no steps leaves table and file name
    // as they were, and any warning is shown either way.
    if (name && !IsListSetupName(seams::PathText(*name))) {
        dialogs_.warning("File name format Error !");
    } else if (name) {
        ListReadResult read = ReadListSetup(*name);
        if (!read.steps.empty()) {
            model_.replaceSteps(std::move(read.steps));
            model_.setFileName(seams::PathText(*name));
        }
        if (!read.warning.empty()) dialogs_.warning(read.warning);
    }
    view_->focusPanel();
}

void ListSetupEditor::saveFile() {
    if (run_.entryErrorPending) return;
    const std::optional<std::filesystem::path> chosen =
        dialogs_.saveFile(kSaveCaption, folder_, kSaveFilter, "", "txt");
    if (chosen) {
        // The file name is recorded only when the write succeeds.
        const std::string name = ListSetupSaveName(seams::PathText(*chosen));
        if (!QFileInfo::exists(QString::fromStdString(name)) ||
            dialogs_.askOkCancel("Overwrite the exists file !")) {
            const std::string failure =
                WriteListSetup(model_.table(), seams::PathFromText(name), fileTimes_);
            if (failure.empty()) {
                model_.setFileName(name);
            } else {
                dialogs_.warning("File save Error ! ''" + name + "'' " + failure);
            }
        }
    }
    view_->focusPanel();
}

void ListSetupEditor::addStepButton() {
    // The button honours a pending entry error; the key path below does not.
    if (run_.entryErrorPending) return;
    addStepDialogue();
}

void ListSetupEditor::addStepKey() { addStepDialogue(); }

void ListSetupEditor::addStepDialogue() {
    // At the step limit the dialog is not even shown.
    if (model_.table().stepCount() >= kMaxSteps) {
        dialogs_.warning(kStepCountWarning);
        return;
    }
    while (true) {
        const std::optional<std::string> answer =
            dialogs_.inputText("Add Step", "Please key in Step", "");
        // Cancel or an empty answer ends quietly; any other refused text shows both warnings and
        // asks again.
        if (!answer || answer->empty()) return;
        const std::optional<long long> count = wholeNumber(*answer);
        if (count && *count >= 1 && *count <= 100) {
            model_.addDefaultSteps(static_cast<int>(*count));
            view_->focusGrid();
            return;
        }
        dialogs_.warning("Wrong 1 <= key in step <=100 !");
        dialogs_.warning(kStepCountWarning);
    }
}

void ListSetupEditor::copyStepButton() {
    if (run_.entryErrorPending) return;
    openCopyPanel();
}

void ListSetupEditor::copyKey() { openCopyPanel(); }

void ListSetupEditor::openCopyPanel() {
    // The view stays locked until copyCancel, which a successful copy also calls.
    view_->setLocked(true);
    copyPanelOpen_ = true;
    view_->showCopyPanel();
}

void ListSetupEditor::copyOk(const std::string& start, const std::string& end,
                             const std::string& destination) {
    // A non-number becomes 0 and CheckCopy refuses it; the 1-based numbers become 0-based indices
    // only after the check passes.
    const long long s = wholeNumber(start).value_or(0);
    const long long e = wholeNumber(end).value_or(0);
    const long long d = wholeNumber(destination).value_or(0);
    const CopyCheck check = CheckCopy(s, e, d, model_.table().stepCount());
    if (!check.warning.empty()) {
        dialogs_.warning(check.warning);
        if (check.focus != CopyField::None) view_->focusCopyField(check.focus);
        return;
    }
    model_.copySteps(static_cast<int>(s - 1), static_cast<int>(e - 1), static_cast<int>(d - 1));
    copyCancel();
}

void ListSetupEditor::copyCancel() {
    copyPanelOpen_ = false;
    view_->hideCopyPanel();
    view_->setLocked(false);
    view_->focusGrid();
}

void ListSetupEditor::insertKey(int row) {
    // When the insert is refused nothing shifts; otherwise queued and refused rows at or after it
    // move down one, e.g. a pending row 4 becomes 5 after an insert at 2.
    if (!model_.insertDefaultStep(row)) {
        dialogs_.warning(" 1 <= Step <= 1000 !");
        return;
    }
    for (std::optional<int>& pending : pendingRow_) {
        if (pending && *pending >= row) ++*pending;
    }
    if (openError_.row >= row) ++openError_.row;
}

void ListSetupEditor::deleteKey(int row) {
    // Counted before the removal: a one-step table is treated as nothing removed, and no row
    // numbers change.
    const bool removed = model_.table().stepCount() > 1;
    model_.removeStep(row);
    if (!removed) return;
    for (std::optional<int>& pending : pendingRow_) {
        if (pending && *pending == row) {
            pending.reset();  // the typed value went with its step
        } else if (pending && *pending > row) {
            --*pending;
        }
    }
    // A refused value in the deleted step no longer blocks anything.
    if (openError_.open && openError_.row == row) {
        openError_.open = false;  // the rejected value went with its step
        run_.entryErrorPending = false;
    } else if (openError_.row > row) {
        --openError_.row;
    }
}

bool ListSetupEditor::appendStep() { return model_.appendEmptyStep(); }

void ListSetupEditor::pick(int row, ListColumn column, const std::string& text) {
    // Opening the nominal panel skips validation; any other pick is validated as the cell is left.
    const PickEffect effect = model_.pick(row, column, text);
    if (effect == PickEffect::OpenNominal) {
        openNominalPanel(row);
        return;
    }
    if (effect == PickEffect::CloseNominal && nominalRow_) {
        nominalRow_.reset();
        view_->hideNominalPanel();
    }
    gridFocusLost(row, column);
    view_->focusGrid();
}

void ListSetupEditor::typed(int row, ListColumn column) {
    // A column not checked gives a negative index; typing keeps the first row queued, while Enter
    // below overwrites it with the current row.
    const int index = CheckedColumnIndex(column);
    if (index < 0 || pendingRow_[static_cast<std::size_t>(index)]) return;
    pendingRow_[static_cast<std::size_t>(index)] = row;
}

void ListSetupEditor::enterPressed(int row, ListColumn column) {
    const int index = CheckedColumnIndex(column);
    if (index < 0) return;
    pendingRow_[static_cast<std::size_t>(index)] = row;
}

std::optional<GridCell> ListSetupEditor::enterAndAdvance(GridCell cell) {
    enterPressed(cell.row, cell.column);
    // Enter moves right, and past the last column to Function in the next row, appending a step if
    // needed; when the append fails the queue is validated at once and no cell is returned.
    const int next = static_cast<int>(cell.column) + 1;
    if (next < kListColumnCount) return GridCell{cell.row, columnAt(next)};
    const GridCell below{cell.row + 1, ListColumn::Function};
    if (below.row >= model_.rowCount() && !appendStep()) {
        ValidateStepCell();
        return std::nullopt;
    }
    return below;
}

void ListSetupEditor::gridFocusLost(int row, ListColumn column) {
    // A value already queued in this column moves to the row being left.
    if (validating_) return;
    const int index = CheckedColumnIndex(column);
    if (index >= 0 && pendingRow_[static_cast<std::size_t>(index)]) {
        pendingRow_[static_cast<std::size_t>(index)] = row;
    }
    ValidateStepCell();
}

void ListSetupEditor::ValidateStepCell() {
    if (validating_) return;
    Busy busy(validating_);
    std::size_t index = 0;
    while (index < pendingRow_.size() && !pendingRow_[index]) ++index;
    if (index == pendingRow_.size()) {
        if (openError_.open) reject(openError_.row, openError_.column, openError_.message);
        return;
    }
    openError_.open = false;
    const ListColumn column = kCheckedColumns[index];
    const int row = *pendingRow_[index];
    pendingRow_[index].reset();
    // A queued row past the table's end is dropped unchecked.
    if (row >= model_.table().stepCount()) return;

    const ListStep& step = model_.table().step(row);
    const StepValueCheck check = CheckStepValue(step, column, step.numberOrZero(column), topKHz());
    if (!check.accepted) {
        // Rows show 1-based, e.g. row 2 gives "Step3" and the check's text.
        reject(row, column, "Step" + std::to_string(row + 1) + check.message);
        return;
    }
    // The accepted value is written back as check.written in fixed form, clearing the pending
    // error.
    model_.setCellText(row, column, FixedText(check.written));
    run_.entryErrorPending = false;
}

void ListSetupEditor::reject(int row, ListColumn column, const std::string& message) {
    // The cell is selected before and after the warning, and the error is stored so
    // ValidateStepCell can raise it again.
    view_->selectCell(row, column);
    dialogs_.warning(message);
    model_.setCellText(row, column, "");
    openError_ = {row, column, message, true};
    view_->selectCell(row, column);
    run_.entryErrorPending = true;
}

std::string ListSetupEditor::topKHz() const {
    // Empty when no model-name source is set or the model is not found.
    const std::optional<link::InstrumentModel> model =
        link::FindModel(modelName_ ? modelName_() : "");
    return model ? std::string(model->topKHz) : std::string();
}

void ListSetupEditor::openNominalPanel(int row) {
    const ListStep& step = model_.table().step(row);
    std::vector<std::string> units;
    // The unit choices follow the step's family; the title is the 1-based row with " :".
    for (LimitUnit unit : FamilyUnits(step.family())) units.emplace_back(LimitUnitText(unit));
    view_->setLocked(true);
    nominalRow_ = row;
    view_->showNominalPanel(std::to_string(row + 1) + " :", units, step.nominalUnitIndex,
                            NominalEditText(step));
}

bool ListSetupEditor::nominalEditDone(const std::string& text, int unitIndex) {
    // With no panel open there is nothing to check.
    if (!nominalRow_) return true;
    const NominalCheck check =
        CheckNominal(text, model_.table().step(*nominalRow_).family(), unitIndex);
    // A refusal keeps the panel and its focus and blocks other commands; acceptance shows the
    // rewritten text.
    if (!check.accepted) {
        dialogs_.warning(check.warning);
        run_.entryErrorPending = true;
        nominalRejected_ = true;
        view_->focusNominalEdit();
        return false;
    }
    run_.entryErrorPending = false;
    nominalRejected_ = false;
    view_->setNominalText(check.rewritten);
    return true;
}

void ListSetupEditor::nominalOk(const std::string& text, int unitIndex) {
    if (run_.entryErrorPending || !nominalRow_) return;
    // Checked here as well for its rewritten text; if nominalEditDone refuses, its warning is
    // shown but both flags are cleared again, so the panel stays open without blocking.
    const NominalCheck check =
        CheckNominal(text, model_.table().step(*nominalRow_).family(), unitIndex);
    if (!nominalEditDone(text, unitIndex)) {
        run_.entryErrorPending = false;
        nominalRejected_ = false;
        return;
    }
    const int row = *nominalRow_;
    view_->setLocked(false);
    nominalRow_.reset();
    view_->hideNominalPanel();
    // The panel closes and its row is cleared before the nominal is stored as the value times
    // 10000 with its unit index.
    model_.setNominal(row, NominalTimes10k(check.rewritten), unitIndex);
    view_->focusGrid();
}

void ListSetupEditor::nominalCancel() {
    // A nominal refused in the panel goes with the panel; it blocks nothing more.
    if (nominalRejected_) run_.entryErrorPending = false;
    nominalRejected_ = false;
    view_->setLocked(false);
    nominalRow_.reset();
    view_->hideNominalPanel();
    view_->focusGrid();
}

}  // namespace kvx::list
