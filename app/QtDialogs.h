/*
 * Declares QtDialogs, the Qt implementation of seams::Dialogs. It keeps a raw, non-owning pointer
 * to the window that every dialog is parented to. setParent can swap that window later. A null
 * parent is handled by the activation guard in the implementation.
 */
#pragma once

#include "seams/Dialogs.h"

class QWidget;

namespace kvx::app {

// The real dialogs: message boxes, file dialogs, input box and colour dialog,
// all modal over the main window.
class QtDialogs final : public seams::Dialogs {
  public:
    // explicit keeps a bare QWidget* from converting implicitly into a dialogs object.
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    // Dialogs open centred over this window.
    void setParent(QWidget* parent) { parent_ = parent; }

    void warning(const std::string& text) override;
    void message(const std::string& caption, const std::string& text) override;
    bool askOkCancel(const std::string& text, const std::string& caption) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::filesystem::path> openFile(const std::string& caption,
                                                  const std::string& folder,
                                                  const std::string& filter) override;
    std::optional<std::filesystem::path> saveFile(const std::string& caption,
                                                  const std::string& folder,
                                                  const std::string& filter,
                                                  const std::string& suggestedName,
                                                  const std::string& defaultSuffix) override;
    std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                         const std::string& initial) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;

  private:
    // Not owned; read on each call, so it must point to a live widget or be null whenever a dialog
    // opens.
    QWidget* parent_;
};

}  // namespace kvx::app
