#pragma once

#include "list/ListResults.h"
#include "list/ListSetupFile.h"
#include "list/ListTable.h"

#include <QIODevice>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvx::list {

// A result cell of columns 5 to 10 as the file writes it: the number and the
// unit, each "(null)" when missing (" 1.23456 nF" gives "1.23456" and "nF").
struct ValueAndUnit {
    std::string value;
    std::string unit;
};
ValueAndUnit SplitResultCell(std::string_view cell);

// Writes the result file to `out`: the list file's header and steps (the
// table as it is now), the result marker, the headings, one line per result
// row and the end marker, every line ending in CR LF. Written in pieces as
// it goes; false when the device refuses a write.
bool WriteListResultText(QIODevice& out, const ListTable& table, const ListResultModel& results,
                         const ListFileStamp& stamp);

// WriteListResult: the file at `path` replaced at once, up to three attempts;
// an existing file stays whole when all fail. Empty on success, otherwise the
// system's reason.
std::string WriteListResult(const std::filesystem::path& path, const ListTable& table,
                            const ListResultModel& results, const seams::FileTimes& times);

// "run1" and "run1.txt" become "run1_ListMeasResult.txt"; a name already
// ending in "ListMeasResult.txt" or "ListMeasResult" stays.
std::string ListResultSaveName(std::string_view chosen);

}  // namespace kvx::list
