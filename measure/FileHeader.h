#pragma once

#include <string>
#include <string_view>

namespace kvx::measure {

// The facts the first lines of every list and sweep file carry.
struct FileHeaderFacts {
    std::string date;             // "2024/03/01"
    std::string time;             // "14:05:09"
    std::string path;             // the file being written, in the system's 8-bit encoding
    std::string programDateTime;  // "2024/02/28-09:30:00"; empty when the program file is missing
};

// `text` right-aligned in `width` characters; a longer text takes more room.
std::string RightAligned(std::string_view text, int width);

// Lines 1 to 6 of a result file, each ending in CR LF: date, time, file name,
// version, the program file's date and the block title ("**********...").
std::string FileHeaderLines(const FileHeaderFacts& facts, std::string_view title);

}  // namespace kvx::measure
