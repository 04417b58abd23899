/*
 * Runs a single-threaded poll loop on one descriptor. Bytes read are cut into lines and handed to
 * the instrument, whose timed answers queue in arrival order. Each answer is written once its
 * ready time has passed. Times count from construction on the steady clock, the same time base
 * passed to the instrument with each line. Each line in and answer out can be logged to a
 * transcript with a timestamp.
 */
#include "sim/LineServer.h"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

namespace kvx::sim {

LineServer::LineServer(SimulatedInstrument& instrument, int fd, std::ostream* transcript)
    : instrument_(instrument),
      fd_(fd),
      transcript_(transcript),
      start_(std::chrono::steady_clock::now()) {}

SimTime LineServer::elapsed() const { return std::chrono::steady_clock::now() - start_; }

bool LineServer::run(const volatile std::sig_atomic_t& stop, std::int64_t stopAfterMs) {
    const SimTime limit = std::chrono::milliseconds(stopAfterMs);
    while (stop == 0) {
        const SimTime now = elapsed();
        if (stopAfterMs >= 0 && now >= limit) return true;
        SimTime wait = std::chrono::hours(1);
        // Poll sleeps until the front answer is due, at most an hour and no longer than the stop
        // time. Only the front matters, since answers go out in order.
        if (!answers_.empty()) wait = std::max(SimTime{}, answers_.front().ready - now);
        if (stopAfterMs >= 0) wait = std::min(wait, limit - now);
        pollfd descriptor{fd_, POLLIN, 0};
        // Rounding up keeps poll from waking early and spinning with a zero timeout; for example,
        // 0.4 ms becomes a 1 ms wait.
        const auto timeoutMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        const int ready = ::poll(&descriptor, 1, static_cast<int>(timeoutMs));
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) {
            if ((descriptor.revents & (POLLERR | POLLNVAL)) != 0) return false;
            if ((descriptor.revents & (POLLIN | POLLHUP)) != 0 && !readLines()) return false;
        }
        writeDueAnswers();
    }
    return true;
}

bool LineServer::readLines() {
    std::array<char, 4096> buffer{};
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    // A non-blocking descriptor with nothing to read is not a failure, but zero bytes means end of
    // file and is one.
    if (count < 0) return errno == EAGAIN || errno == EINTR;
    if (count == 0) return false;
    for (char c : std::string_view(buffer.data(), static_cast<std::size_t>(count))) {
        // Terminal programs end a line with a carriage return, or with both.
        const bool lineFeedAfterReturn = c == '\n' && afterCarriageReturn_;
        afterCarriageReturn_ = c == '\r';
        if (lineFeedAfterReturn) continue;
        if (c != '\n' && c != '\r') {
            partialLine_ += c;
            continue;
        }
        record('<', partialLine_);
        for (SimulatedAnswer& answer : instrument_.receiveLine(partialLine_, elapsed())) {
            answers_.push_back(std::move(answer));
        }
        partialLine_.clear();
    }
    return true;
}

void LineServer::writeDueAnswers() {
    // The line carries one answer after the other: a late one holds up the rest.
    while (!answers_.empty() && answers_.front().ready <= elapsed()) {
        const std::string& text = answers_.front().text;
        record('>', text);
        std::size_t written = 0;
        // Partial writes continue where the last one stopped. Any other error drops the rest of
        // this answer, and the queue still moves on.
        while (written < text.size()) {
            const ssize_t count = ::write(fd_, text.data() + written, text.size() - written);
            // Nobody reading and the buffer full: like a real line, the characters are lost.
            if (count <= 0 && errno != EINTR) break;
            if (count > 0) written += static_cast<std::size_t>(count);
        }
        answers_.pop_front();
    }
}

void LineServer::record(char direction, std::string_view text) {
    if (transcript_ == nullptr) return;
    // A trailing line feed is not printed. Instead, answers without one are marked "(no line
    // feed)".
    const bool whole = !text.empty() && text.back() == '\n';
    if (whole) text.remove_suffix(1);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%11.3f %c ",
                  std::chrono::duration<double>(elapsed()).count(), direction);
    *transcript_ << stamp;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            *transcript_ << c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            *transcript_ << escaped;
        }
    }
    if (direction == '>' && !whole) *transcript_ << "  (no line feed)";
    *transcript_ << '\n' << std::flush;
}

}  // namespace kvx::sim
