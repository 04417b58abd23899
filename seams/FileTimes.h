#pragma once

#include "seams/Clock.h"

#include <optional>
#include <string>

namespace kvx::seams {

// The file the program runs from: list and sweep files record its time.
class ProgramFile {
  public:
    virtual ~ProgramFile() = default;
    // When it was last changed; none when it cannot be found.
    virtual std::optional<WallTime> modified() const = 0;
};

// The running program's own file.
class RunningProgramFile final : public ProgramFile {
  public:
    std::optional<WallTime> modified() const override;
};

// A program file of a set time, or of none.
class FixedProgramFile final : public ProgramFile {
  public:
    explicit FixedProgramFile(std::optional<WallTime> modified) : modified_(modified) {}
    std::optional<WallTime> modified() const override { return modified_; }

  private:
    std::optional<WallTime> modified_;
};

// Where a file written now takes its times from: the date and time of the
// clock, and the time of the program file.
struct FileTimes {
    const Clock& clock;
    const ProgramFile& programFile;
};

// "2024/03/01", "14:05:09" and "2024/02/28-09:30:00".
std::string DateText(const WallTime& time);
std::string TimeText(const WallTime& time);
std::string DateTimeText(const WallTime& time);

}  // namespace kvx::seams
