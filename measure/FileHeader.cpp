/*
 * Builds the six CR LF header lines of a result file, each label with its value right-aligned in a
 * fixed width.
 */
#include "measure/FileHeader.h"

namespace kvx::measure {

std::string RightAligned(std::string_view text, int width) {
    std::string aligned;
    if (static_cast<int>(text.size()) < width) {
        aligned.assign(static_cast<std::size_t>(width) - text.size(), ' ');
    }
    aligned += text;
    return aligned;
}

std::string FileHeaderLines(const FileHeaderFacts& facts, std::string_view title) {
    std::string lines;
    // "Date:" with a ten-character date such as "2024/03/01" fills the 15 columns exactly, and
    // "Time:" with "14:05:09" likewise fills 13.
    lines += RightAligned("Date:" + facts.date, 15) + "\r\n";
    lines += RightAligned("Time:" + facts.time, 13) + "\r\n";
    lines += RightAligned("File_Name:" + facts.path, 20) + "\r\n";
    lines += RightAligned("Version:1.141218", 16) + "\r\n";
    // A missing program file leaves one blank, which the width spreads to 19.
    lines += RightAligned("Exe_DateTime=", 13);
    lines += RightAligned(facts.programDateTime.empty() ? " " : facts.programDateTime, 19) + "\r\n";
    lines += std::string(title) + "\r\n";
    return lines;
}

}  // namespace kvx::measure
