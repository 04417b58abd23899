/*
 * Implements seams::Dialogs with modal Qt dialogs shown over parent_. Each dialog runs inside a
 * GivesActivationBack scope, whose destructor reactivates the window that was active before, but
 * only when no window is active by then. Message boxes all go through runBox, which gives each box
 * an object name so that it can be found by that name. The file, input and colour dialogs turn a
 * cancel into std::nullopt.
 */
#include "app/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace kvx::app {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }

// Where no window manager hands the activation back when a modal dialog
// closes (a bare X server), the window it was shown over stays inactive: it
// still takes keys, but its focus moves without focus events, so a field
// left then would go unchecked. The window that was active is made so again.
class GivesActivationBack {
  public:
    // Only an active parent's top-level window is remembered; a null or inactive parent leaves
    // window_ empty, so the destructor does nothing.
    explicit GivesActivationBack(QWidget* parent)
        : window_(parent != nullptr && parent->isActiveWindow() ? parent->window() : nullptr) {}
    ~GivesActivationBack() {
        // QPointer becomes null if the window was destroyed meanwhile. A window the window manager
        // has already reactivated, or any other active window, is left alone.
        if (window_ && window_->isVisible() && QApplication::activeWindow() == nullptr) {
            window_->activateWindow();
        }
    }
    GivesActivationBack(const GivesActivationBack&) = delete;
    GivesActivationBack& operator=(const GivesActivationBack&) = delete;

  private:
    QPointer<QWidget> window_;
};

// Returns the value of exec(), the standard button that closed the box; callers compare it with Ok
// or Yes.
int runBox(QWidget* parent, QMessageBox::Icon icon, const std::string& caption,
           const std::string& text, QMessageBox::StandardButtons buttons, const char* name) {
    // The guard is declared before the box, so it is destroyed after the box and reactivates the
    // window only once the box is gone.
    const GivesActivationBack activation(parent);
    QMessageBox box(icon, q(caption), q(text), buttons, parent);
    box.setObjectName(QString::fromLatin1(name));
    return box.exec();
}
}  // namespace

void QtDialogs::warning(const std::string& text) {
    runBox(parent_, QMessageBox::Warning, "Warning", text, QMessageBox::Ok, "WarningBox");
}

void QtDialogs::message(const std::string& caption, const std::string& text) {
    runBox(parent_, QMessageBox::NoIcon, caption, text, QMessageBox::Ok, "MessageBox");
}

bool QtDialogs::askOkCancel(const std::string& text, const std::string& caption) {
    // Both question boxes share the object name "QuestionBox"; any result but Ok counts as false.
    return runBox(parent_, QMessageBox::Warning, caption, text,
                  QMessageBox::Ok | QMessageBox::Cancel, "QuestionBox") == QMessageBox::Ok;
}

bool QtDialogs::askYesNo(const std::string& text, const std::string& caption) {
    return runBox(parent_, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                  "QuestionBox") == QMessageBox::Yes;
}

std::optional<std::filesystem::path> QtDialogs::openFile(const std::string& caption,
                                                         const std::string& folder,
                                                         const std::string& filter) {
    const GivesActivationBack activation(parent_);
    const QString path = QFileDialog::getOpenFileName(parent_, q(caption), q(folder), q(filter));
    // An empty path is what the static dialog returns on cancel.
    if (path.isEmpty()) return std::nullopt;
    // The path is converted to native separators before it is built from text, so Windows gets
    // backslashes.
    return seams::PathFromText(QDir::toNativeSeparators(path).toStdString());
}

std::optional<std::filesystem::path> QtDialogs::saveFile(const std::string& caption,
                                                         const std::string& folder,
                                                         const std::string& filter,
                                                         const std::string& suggestedName,
                                                         const std::string& defaultSuffix) {
    const GivesActivationBack activation(parent_);
    QFileDialog dialog(parent_, q(caption), q(folder), q(filter));
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog asks nothing before an existing file is chosen for overwriting.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!suggestedName.empty()) dialog.selectFile(q(suggestedName));
    // A cancel, or an accept with no selected file, gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The dialog's own default suffix would ignore the type the user chose.
    return seams::CompleteSaveName(
        seams::PathFromText(QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString()),
        dialog.selectedNameFilter().toStdString(), defaultSuffix);
}

std::optional<std::string> QtDialogs::inputText(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& initial) {
    const GivesActivationBack activation(parent_);
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent_, q(caption), q(prompt), QLineEdit::Normal, q(initial), &ok);
    // Only a cancel gives nullopt; an accepted empty text returns an empty string.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<std::uint32_t> QtDialogs::chooseColour(std::uint32_t initial) {
    const GivesActivationBack activation(parent_);
    // QColor::fromRgb(QRgb) ignores the alpha byte of initial, so a 0xRRGGBB value opens as an
    // opaque colour.
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(initial), parent_);
    if (!chosen.isValid()) return std::nullopt;
    // The mask drops the alpha byte that QColor::rgb sets; for example, opaque red 0xFFFF0000 is
    // returned as 0xFF0000.
    return chosen.rgb() & 0xFFFFFFu;
}

}  // namespace kvx::app
