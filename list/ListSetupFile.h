#pragma once

#include "list/ListTable.h"
#include "seams/FileTimes.h"

#include <QIODevice>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::list {

// What the header of a list file records besides the table.
struct ListFileStamp {
    std::string date;         // "2014/12/18"
    std::string time;         // "09:05:00"
    std::string fileName;     // the file's full path, in the system's 8-bit encoding
    std::string exeDateTime;  // "2014/12/18-09:05:00"; empty when unknown
};

// The whole list file: six header lines, the heading, one line per step and
// the end marker, each line ending in CR LF.
std::string ListSetupText(const ListTable& table, const ListFileStamp& stamp);
// The same without the end marker: the first blocks of the result file.
std::string ListSetupHeaderAndSteps(const ListTable& table, const ListFileStamp& stamp);
// The heading and the step lines alone, as the file holds them: what the
// steps are, whenever and wherever they were saved.
std::string ListStepsText(const ListTable& table);

// The stamp for a file written now under `path`: the date and time of the
// clock, and (line 5) the time of the program's file.
ListFileStamp StampNow(const std::filesystem::path& path, const seams::FileTimes& times);

// Writes the file atomically, up to three attempts; the old file stays as it
// was when all fail. Empty on success, otherwise the system's reason.
std::string WriteListSetup(const ListTable& table, const std::filesystem::path& path,
                           const seams::FileTimes& times);

// The outcome of reading a list file: the complete steps read (at most
// 1000) and, when the file cannot serve as it is, the one warning to show.
// The table takes the steps only when `steps` is not empty; a warning with
// steps (a cut record) still loads them.
struct ListReadResult {
    std::vector<ListStep> steps;
    std::string warning;
};

// Reads the tokens of a list file from `input` in chunks. `name` names the
// file in warnings.
ListReadResult ReadListSetup(QIODevice& input, const std::string& name);
// Opens the file and reads it; "File open Error !" when it cannot be opened.
ListReadResult ReadListSetup(const std::filesystem::path& path);

// Name rules: a name opens when its last nine characters, or the nine before
// the last four, are "ListSetup"; a name to save gets "_ListSetup.txt" unless
// it already ends in "ListSetup.txt" or "ListSetup".
bool IsListSetupName(std::string_view path);
// The save rule of the list files: `chosen` as it is when it already ends in
// tag + ".txt" or in the tag, else with "_" + tag + ".txt" (a ".txt" of its
// own replaced).
std::string TaggedSaveName(std::string_view chosen, std::string_view tag);
std::string ListSetupSaveName(std::string_view chosen);

}  // namespace kvx::list
