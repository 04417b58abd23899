/*
 * Reads the running executable's modification time and formats WallTime values as fixed-width date
 * and time text.
 */
#include "seams/FileTimes.h"

#include "seams/QtClock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace kvx::seams {

std::optional<WallTime> RunningProgramFile::modified() const {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // A missing program file gives none rather than an invalid time.
    if (!program.exists()) return std::nullopt;
    return WallTimeOf(program.lastModified());
}

std::string DateText(const WallTime& time) {
    char text[16];
    // Zero padding keeps widths fixed: 9 May 2023 gives 2023/05/09, and the same padding gives
    // 07:04:00 in TimeText.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", time.year, time.month, time.day);
    return text;
}

std::string TimeText(const WallTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

std::string DateTimeText(const WallTime& time) { return DateText(time) + "-" + TimeText(time); }

}  // namespace kvx::seams
