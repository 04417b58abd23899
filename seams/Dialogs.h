#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::seams {

// Every modal question and message the program asks or shows. Logic calls
// these; the program shows real dialogs, tests script the answers.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // Caption "Warning", the warning icon and one OK button.
    virtual void warning(const std::string& text) = 0;
    // A plain box with one OK button and the given caption.
    virtual void message(const std::string& caption, const std::string& text) = 0;
    // OK and Cancel; true for OK. The caption is "Warning" unless given.
    virtual bool askOkCancel(const std::string& text, const std::string& caption = "Warning") = 0;
    // Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption = "Warning") = 0;
    // File dialogs start in `folder`; filter is a Qt name filter such as
    // "Text files (*.txt)", several joined by ";;". No value when the user
    // cancels; the chosen file as a path, so any name reaches the file as it
    // is. saveFile completes a name typed without suffix (CompleteSaveName)
    // and asks nothing about an existing file: the caller decides.
    virtual std::optional<std::filesystem::path> openFile(const std::string& caption,
                                                          const std::string& folder,
                                                          const std::string& filter) = 0;
    virtual std::optional<std::filesystem::path> saveFile(const std::string& caption,
                                                          const std::string& folder,
                                                          const std::string& filter,
                                                          const std::string& suggestedName,
                                                          const std::string& defaultSuffix) = 0;
    virtual std::optional<std::string> inputText(const std::string& caption,
                                                 const std::string& prompt,
                                                 const std::string& initial) = 0;
    // Colour as 0xRRGGBB.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
};

// The suffix a save dialog's name filter stands for: "png" for "PNG (*.png)";
// empty when its first pattern names none ("All (*)").
std::string FilterSuffix(std::string_view filter);
// A name typed without suffix gets the one of the filter the user chose,
// or `defaultSuffix` when that filter names none; other names stay.
std::filesystem::path CompleteSaveName(std::filesystem::path chosen, std::string_view chosenFilter,
                                       std::string_view defaultSuffix);

// A path as UTF-8 text (messages, name rules, Qt's strings) and back.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(std::string_view utf8);

}  // namespace kvx::seams
