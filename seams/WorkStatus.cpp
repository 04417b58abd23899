/*
 * Tracks one outermost Operation at a time: its constructor records name and start, progress sets
 * the detail, and progress calls and clock waits refresh. Text shows only after kShowAfterMs;
 * changed fires only on real text changes.
 */
#include "seams/WorkStatus.h"

#include <utility>

namespace kvx::seams {

WorkStatus::WorkStatus(Clock& clock)
    : clock_(clock), waited_(clock.waited.subscribe([this] { refresh(); })) {}

WorkStatus::Operation::Operation(WorkStatus& status, std::string name)
    : status_(status), outermost_(!status.running_) {
    if (!outermost_) return;
    status_.running_ = true;
    status_.name_ = std::move(name);
    status_.detail_.clear();
    status_.startedMs_ = status_.clock_.nowMs();
}

WorkStatus::Operation::~Operation() {
    if (!outermost_) return;
    status_.running_ = false;
    status_.show({});
}

void WorkStatus::progress(const std::string& what, int done, int total) {
    detail_ = ": " + what + " " + std::to_string(done) + " of " + std::to_string(total);
    refresh();
}

void WorkStatus::progress(int done, int total) {
    detail_ = " " + std::to_string(done) + " of " + std::to_string(total);
    refresh();
}

void WorkStatus::refresh() {
    if (running_ && clock_.nowMs() - startedMs_ >= kShowAfterMs) show(name_ + detail_);
}

void WorkStatus::show(std::string text) {
    if (text == shown_) return;
    shown_ = std::move(text);
    changed.notify();
}

}  // namespace kvx::seams
