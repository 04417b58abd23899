#pragma once

#include "seams/Clock.h"
#include "seams/Notifier.h"

#include <cstdint>
#include <string>

namespace kvx::seams {

// What a long handler is doing, for the status line at the bottom of the
// window: "Switching on: start settings 7 of 21", "List step 12 of 40".
// The text shows once the operation has lasted kShowAfterMs and goes when it
// ends, so a quick key press never flashes a status. The clock's waits tell
// it that time passed.
class WorkStatus {
  public:
    static constexpr std::int64_t kShowAfterMs = 1000;

    explicit WorkStatus(Clock& clock);

    // An operation for as long as it lives. Nested operations add their
    // progress to the outer one's name.
    class Operation {
      public:
        Operation(WorkStatus& status, std::string name);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

      private:
        WorkStatus& status_;
        bool outermost_;
    };

    // "start settings", 7, 21 under "Switching on".
    void progress(const std::string& what, int done, int total);
    // The operation's own name with its count, without a part name:
    // "List step 12 of 40".
    void progress(int done, int total);

    // Empty while nothing long is going on.
    const std::string& text() const { return shown_; }
    Notifier<> changed;

  private:
    // The text shows once the operation is old enough.
    void refresh();
    void show(std::string text);

    Clock& clock_;
    std::string name_;
    std::string detail_;
    std::int64_t startedMs_ = 0;
    bool running_ = false;
    std::string shown_;
    Subscription waited_;
};

}  // namespace kvx::seams
