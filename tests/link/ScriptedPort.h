#pragma once

#include "seams/Port.h"
#include "seams/VirtualClock.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvx::test {

// A serial line in virtual time that answers written lines from a script.
// An answer arrives in chunks, each after its delay counted from the write;
// arrived characters wait until read, and the characters-received
// notification fires when the clock's event loop runs. Unscripted lines get
// no answer. Every line written is recorded with its time.
class ScriptedPort final : public seams::Port {
  public:
    struct Chunk {
        int delayMs;
        std::string text;
    };
    struct Written {
        std::int64_t time;
        std::string line;  // without its line feed
    };

    explicit ScriptedPort(seams::VirtualClock& clock) : clock_(clock) {}

    // Answers every write of `line`.
    void reply(const std::string& line, const std::string& text, int delayMs = 5);
    // Answers the next write of `line` only, before any standing reply.
    void replyOnce(const std::string& line, std::vector<Chunk> chunks);
    void replyOnce(const std::string& line, const std::string& text, int delayMs = 5) {
        replyOnce(line, {{delayMs, text}});
    }
    // Characters that arrive unasked at `delayMs` from now.
    void arrive(const std::string& text, int delayMs);

    std::vector<std::string> lines() const;
    std::vector<std::int64_t> times() const;
    const std::vector<Written>& written() const { return written_; }
    void clearWritten() { written_.clear(); }

    // The next open fails with this text.
    std::string failOpenWith;
    // The instrument's side is gone while this is set.
    bool lost = false;
    int openCount = 0;

    bool open(int number, std::string& errorText) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int number() const override { return number_; }
    void setBaudRate(int baud) override { baud_ = baud; }
    int baudRate() const override { return baud_; }
    void write(std::string_view text) override;
    std::string readAll() override;
    int waitingCount() override;
    std::string deviceName(int number) const override;
    bool lineLost() override { return open_ && lost; }

  private:
    void collectArrived();
    void deliver();

    struct Arrival {
        std::int64_t due;
        std::string text;
    };

    seams::VirtualClock& clock_;
    bool open_ = false;
    int number_ = 0;
    int baud_ = 9600;
    std::map<std::string, std::vector<Chunk>> standing_;
    std::map<std::string, std::deque<std::vector<Chunk>>> once_;
    std::vector<Arrival> pending_;
    std::string input_;
    std::vector<Written> written_;
    std::vector<std::unique_ptr<seams::Timer>> deliveries_;
};

}  // namespace kvx::test
