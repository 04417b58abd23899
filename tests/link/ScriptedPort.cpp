/*
 * Implements the scripted serial line. write records each line with its virtual time and passes
 * the chunks of its scripted answer to arrive, which queues each one with a due time and starts a
 * single-shot timer. When a timer fires, deliver moves every due arrival into the input buffer and
 * notifies charactersReceived with the number of characters waiting. readAll and waitingCount
 * collect due arrivals first, so a read made between timer ticks still sees them. One-time replies
 * are used before standing ones.
 */
#include "tests/link/ScriptedPort.h"

#include <algorithm>

namespace kvx::test {

void ScriptedPort::reply(const std::string& line, const std::string& text, int delayMs) {
    // Replaces any earlier standing reply for the line with a single chunk.
    standing_[line] = {{delayMs, text}};
}

void ScriptedPort::replyOnce(const std::string& line, std::vector<Chunk> chunks) {
    // Several calls for the same line answer its successive writes in the order they were queued.
    once_[line].push_back(std::move(chunks));
}

void ScriptedPort::arrive(const std::string& text, int delayMs) {
    // The due time is counted from the current virtual time, so each chunk's delay counts from the
    // write that scheduled it.
    pending_.push_back({clock_.nowMs() + delayMs, text});
    auto timer = clock_.createTimer();
    timer->setSingleShot(true);
    timer->setInterval(delayMs);
    timer->onTimeout = [this] { deliver(); };
    timer->start();
    // Each timer is kept in deliveries_ so that it stays alive until it fires.
    deliveries_.push_back(std::move(timer));
}

std::vector<std::string> ScriptedPort::lines() const {
    std::vector<std::string> result;
    // Same order as times(), so the two vectors pair up entry by entry.
    for (const Written& w : written_) result.push_back(w.line);
    return result;
}

std::vector<std::int64_t> ScriptedPort::times() const {
    std::vector<std::int64_t> result;
    for (const Written& w : written_) result.push_back(w.time);
    return result;
}

bool ScriptedPort::open(int number, std::string& errorText) {
    // The number is recorded even when the open fails, and openCount counts failed attempts too.
    number_ = number;
    ++openCount;
    if (!failOpenWith.empty()) {
        errorText = failOpenWith;
        // Cleared, so only the next open fails.
        failOpenWith.clear();
        return false;
    }
    open_ = true;
    return true;
}

void ScriptedPort::write(std::string_view text) {
    // A write to a closed port is neither recorded nor answered.
    if (!open_) return;
    std::string line(text);
    // One trailing line feed is removed, so script keys and recorded lines carry none.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    written_.push_back({clock_.nowMs(), line});
    std::vector<Chunk> chunks;
    // An empty queue of one-time replies counts as none and falls through to the standing reply.
    if (auto once = once_.find(line); once != once_.end() && !once->second.empty()) {
        chunks = std::move(once->second.front());
        once->second.pop_front();
    } else if (auto standing = standing_.find(line); standing != standing_.end()) {
        // Copied, so the standing reply stays in place for every later write.
        chunks = standing->second;
    }
    for (const Chunk& chunk : chunks) arrive(chunk.text, chunk.delayMs);
}

void ScriptedPort::collectArrived() {
    // stable_sort keeps arrivals with equal due times in the order they were queued, so chunks due
    // at the same moment join in order.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Arrival& a, const Arrival& b) { return a.due < b.due; });
    auto it = pending_.begin();
    // Only arrivals due by now move into the input; later ones stay pending.
    for (; it != pending_.end() && it->due <= clock_.nowMs(); ++it) input_ += it->text;
    pending_.erase(pending_.begin(), it);
}

void ScriptedPort::deliver() {
    collectArrived();
    // The count covers all characters waiting, including those left unread from earlier
    // deliveries; nothing is sent while the input is empty.
    if (!input_.empty()) charactersReceived.notify(static_cast<int>(input_.size()));
}

std::string ScriptedPort::readAll() {
    collectArrived();
    std::string text;
    // Swapping empties the input, so each character is read once.
    text.swap(input_);
    return text;
}

int ScriptedPort::waitingCount() {
    collectArrived();
    return static_cast<int>(input_.size());
}

std::string ScriptedPort::deviceName(int number) const {
    return "scripted " + std::to_string(number);
}

}  // namespace kvx::test
