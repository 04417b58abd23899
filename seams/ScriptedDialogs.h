#pragma once

#include "seams/Dialogs.h"

#include <deque>
#include <vector>

namespace kvx::seams {

// Test double: records every dialog shown and answers from queues. An empty
// queue answers like a user pressing Cancel (questions: OK/Yes unless set).
class ScriptedDialogs final : public Dialogs {
  public:
    struct Shown {
        std::string kind;  // "warning", "message", "okcancel", "yesno", "open", ...
        std::string caption;
        std::string text;
    };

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

    // Texts of the warnings shown, in order.
    std::vector<std::string> warnings() const;

    std::vector<Shown> shown;
    std::deque<bool> questionAnswers;  // for askOkCancel and askYesNo; default true
    std::deque<std::optional<std::filesystem::path>> fileAnswers;
    // The filter the user picks in each save dialog; the dialog's first when none is left.
    std::deque<std::string> filterAnswers;
    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;
    std::string lastFolder;         // folder the last file dialog started in
    std::string lastDefaultSuffix;  // default suffix of the last save dialog
};

}  // namespace kvx::seams
