#pragma once

#include "measure/FileHeader.h"
#include "seams/Dialogs.h"
#include "seams/FileTimes.h"
#include "sweep/SweepResultTable.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kvx::sweep {

// "run1" and "run1.txt" become "run1_SweepGraphResult.txt"; a name that
// already ends so stays.
std::string SweepResultFileName(const std::string& chosen);

// A reading cell as the file writes it: the number and the unit, "(null)"
// for what is missing (" 1.23456 nF" gives "1.23456" and "nF").
struct ReadingFields {
    std::string number;
    std::string unit;
};
ReadingFields SplitReading(std::string_view cell);

// The whole SweepGraphResult file: header, headings, every row of the
// table, the end line; CR LF after every line.
std::string SweepResultFileBytes(const SweepResultTable& table,
                                 const measure::FileHeaderFacts& facts);

// The header facts of a file written now at `path`: the date and time of
// the clock, and the time of the program's file.
measure::FileHeaderFacts FileHeaderFactsNow(const std::filesystem::path& path,
                                            const seams::FileTimes& times);

// Writes `bytes` in place of `path` at once (a failure leaves an existing
// file whole); three attempts. The warning text when all fail.
std::optional<std::string> SaveFileBytes(const std::filesystem::path& path,
                                         const std::string& bytes);
// The warning of a failed save: "File save Error ! ''" + path + "'' " + reason.
std::string FileSaveError(const std::filesystem::path& path, const std::string& reason);

// The save dialog: a name (completed by `complete` when given) the user
// chose and, when it exists, agreed to overwrite. No value when cancelled.
struct SaveRequest {
    std::string caption;
    std::string folder;
    std::string filter;
    std::string defaultSuffix;
};
std::optional<std::filesystem::path> AskSavePath(
    seams::Dialogs& dialogs, const SaveRequest& request,
    const std::function<std::string(std::string)>& complete);

// "Save": asks for the name and writes the result file; a failure is shown.
void SaveSweepResult(seams::Dialogs& dialogs, const SweepResultTable& table,
                     const std::string& folder, const seams::FileTimes& times);

}  // namespace kvx::sweep
