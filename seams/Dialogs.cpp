/*
 * Works out the suffix a save dialog's chosen filter stands for, adds it to names typed without
 * one, and converts paths to and from UTF-8 text by reinterpreting their bytes.
 */
#include "seams/Dialogs.h"

namespace kvx::seams {

std::string FilterSuffix(std::string_view filter) {
    const std::size_t pattern = filter.find("(*.");
    if (pattern == std::string_view::npos) return {};
    const std::string_view rest = filter.substr(pattern + 3);
    // The suffix ends at a space, bracket or semicolon: "Images (*.png *.jpg)" gives "png";
    // "(*.*)" leaves "*", which the wildcard check turns to empty.
    const std::string_view suffix = rest.substr(0, rest.find_first_of(" );"));
    if (suffix.find_first_of("*?[") != std::string_view::npos) return {};
    return std::string(suffix);
}

std::filesystem::path CompleteSaveName(std::filesystem::path chosen, std::string_view chosenFilter,
                                       std::string_view defaultSuffix) {
    if (chosen.has_extension()) return chosen;
    std::string suffix = FilterSuffix(chosenFilter);
    if (suffix.empty()) suffix = defaultSuffix;
    if (!suffix.empty()) chosen += PathFromText("." + suffix);
    return chosen;
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

std::filesystem::path PathFromText(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace kvx::seams
