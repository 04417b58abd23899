/*
 * Answers the dialog calls from queues a test fills, and records each box shown as its kind,
 * caption and a text. Empty queues fall back: questions answer true, while file, text and colour
 * prompts answer none. whileOpen runs while each box is open; stayOpenFor makes every box advance
 * a VirtualClock.
 */
#include "seams/ScriptedDialogs.h"

#include <algorithm>

namespace kvx::seams {

namespace {
template <typename T>
T takeFront(std::deque<T>& queue, T fallback) {
    // An unscripted call gets the fallback.
    if (queue.empty()) return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
}
}  // namespace

void ScriptedDialogs::show(Shown box) {
    shown.push_back(box);
    // A copy: boxes opened meanwhile grow the record.
    if (whileOpen) whileOpen(box);
}

void ScriptedDialogs::stayOpenFor(VirtualClock& clock, std::int64_t ms) {
    // The clock is captured by reference, so it has to outlive every box shown afterwards; each
    // box calls clock.runFor(ms) before its answer is taken.
    whileOpen = [&clock, ms](const Shown&) { clock.runFor(ms); };
}

void ScriptedDialogs::warning(const std::string& text) { show({"warning", "Warning", text}); }

void ScriptedDialogs::message(const std::string& caption, const std::string& text) {
    show({"message", caption, text});
}

bool ScriptedDialogs::askOkCancel(const std::string& text, const std::string& caption) {
    show({"okcancel", caption, text});
    return takeFront(questionAnswers, true);
}

bool ScriptedDialogs::askYesNo(const std::string& text, const std::string& caption) {
    show({"yesno", caption, text});
    return takeFront(questionAnswers, true);
}

std::optional<std::filesystem::path> ScriptedDialogs::openFile(const std::string& caption,
                                                               const std::string& folder,
                                                               const std::string& /*filter*/) {
    // The folder goes into the record's text field and into lastFolder.
    show({"open", caption, folder});
    lastFolder = folder;
    return takeFront(fileAnswers, std::optional<std::filesystem::path>{});
}

std::optional<std::filesystem::path> ScriptedDialogs::saveFile(const std::string& caption,
                                                               const std::string& folder,
                                                               const std::string& filter,
                                                               const std::string& suggestedName,
                                                               const std::string& defaultSuffix) {
    // A save box records the suggested name as its text.
    show({"save", caption, suggestedName});
    lastDefaultSuffix = defaultSuffix;
    lastFolder = folder;
    // With no scripted filter, the first of the ;;-joined ones: "Text (*.txt);;All (*)" gives
    // "Text (*.txt)"; without ";;", find gives npos and min keeps the whole filter.
    const std::string picked =
        takeFront(filterAnswers, filter.substr(0, std::min(filter.find(";;"), filter.size())));
    std::optional<std::filesystem::path> answer =
        takeFront(fileAnswers, std::optional<std::filesystem::path>{});
    // As the real dialog completes a name typed without suffix.
    if (answer) *answer = CompleteSaveName(*answer, picked, defaultSuffix);
    return answer;
}

std::optional<std::string> ScriptedDialogs::inputText(const std::string& caption,
                                                      const std::string& prompt,
                                                      const std::string& /*initial*/) {
    show({"input", caption, prompt});
    return takeFront(inputAnswers, std::optional<std::string>{});
}

std::optional<std::uint32_t> ScriptedDialogs::chooseColour(std::uint32_t /*initial*/) {
    show({"colour", "", ""});
    return takeFront(colourAnswers, std::optional<std::uint32_t>{});
}

// Texts of warning boxes only, in the order shown; message and question boxes are left out.
std::vector<std::string> ScriptedDialogs::warnings() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown) {
        if (s.kind == "warning") texts.push_back(s.text);
    }
    return texts;
}

}  // namespace kvx::seams
