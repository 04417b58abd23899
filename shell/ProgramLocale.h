#pragma once

namespace kvx::shell {

// Formats every date, time and number of the program's files, edits and
// instrument answers relies on, whatever the system's regional settings.
constexpr const char* kDateFormat = "MM/dd/yyyy";  // shown to users as MM/DD/yyyy
constexpr const char* kTimeFormat = "HH:mm:ss";
constexpr char kDateSeparator = '/';
constexpr char kTimeSeparator = ':';
constexpr char kDecimalSeparator = '.';

// Fixes the program's locale: Qt's default locale and the C library's
// numeric conventions both use "." and the formats above, also after Qt has
// taken the environment's locale at start.
void FixProgramLocale();

}  // namespace kvx::shell
