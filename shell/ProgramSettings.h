#pragma once

#include <string>

namespace kvx::shell {

// The settings file in the program's folder (the root of the fixed folders).
// It holds only what a station keeps between sessions about its results;
// everything else starts from its defaults, as ever. Never a password.
constexpr const char* kSettingsFileName = "KVX4000.ini";

// Section [Results].
struct ResultsSettings {
    std::string url;           // Url: a PostgreSQL server to record on; empty for none
    std::string station;       // Station: the station's name; empty for the host name
    std::string operatorName;  // Operator: empty for the system user
};

// What the file under `root` says; empty fields where it says nothing or
// does not exist.
ResultsSettings ReadResultsSettings(const std::string& root);
std::string SettingsFilePath(const std::string& root);

}  // namespace kvx::shell
