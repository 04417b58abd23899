#pragma once

#include <string>

namespace kvx::shell {

// The program's fixed folders. They keep their names under one root: the
// drive's "KVX-4000" folder on Windows, "KVX-4000" in the home folder
// elsewhere; KVX4000_HOME moves the root (tests never write into a real home).
struct FixedFolders {
    std::string root;
    std::string imageFolder;  // ends with a separator: a picture path is folder + name
    std::string liveLogFolder;
    std::string listSetupFolder;
    std::string listResultFolder;
    std::string sweepResultFolder;
};

constexpr const char* kHomeVariable = "KVX4000_HOME";

FixedFolders ResolveFixedFolders();
FixedFolders FixedFoldersUnder(const std::string& root);

// Creates every folder that is missing; false names the first that could not be made.
bool CreateFixedFolders(const FixedFolders& folders, std::string& failedFolder);

}  // namespace kvx::shell
