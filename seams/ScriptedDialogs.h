#pragma once

#include "seams/Dialogs.h"
#include "seams/VirtualClock.h"

#include <deque>
#include <functional>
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

    // A real box is modal: until the user answers, the event loop runs, so
    // timers fire and the line's notifications arrive while it is open.
    // Called with each box as it opens, before its answer is taken; a box
    // opened meanwhile is recorded and calls it in turn. None by default:
    // a box then takes no time at all.
    std::function<void(const Shown&)> whileOpen;
    // The usual whileOpen: every box stays open for `ms` of virtual time on
    // `clock`, its timers firing.
    void stayOpenFor(VirtualClock& clock, std::int64_t ms);

    std::vector<Shown> shown;
    std::deque<bool> questionAnswers;  // for askOkCancel and askYesNo; default true
    std::deque<std::optional<std::filesystem::path>> fileAnswers;
    // The filter the user picks in each save dialog; the dialog's first when none is left.
    std::deque<std::string> filterAnswers;
    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;
    std::string lastFolder;         // folder the last file dialog started in
    std::string lastDefaultSuffix;  // default suffix of the last save dialog

  private:
    void show(Shown box);
};

}  // namespace kvx::seams
