#pragma once

#include "seams/Clock.h"
#include "seams/Port.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvx::run {

// Sits between the program and the line: records every write the program
// makes (also those that go nowhere) and everything it reads, and lets a
// test act while a line is written, as something that comes in during a
// transaction would.
class SpyPort final : public seams::Port {
  public:
    struct Written {
        std::int64_t atMs;
        std::string text;
    };

    SpyPort(seams::Port& line, seams::Clock& clock)
        : line_(line),
          clock_(clock),
          received_(line.charactersReceived.subscribe(
              [this](int count) { charactersReceived.notify(count); })),
          changed_(line.lineChanged.subscribe([this] { lineChanged.notify(); })) {}

    // Called with each text written, after the line has it.
    std::function<void(const std::string&)> onWrite;
    std::vector<Written> written;
    std::string read;

    bool open(int number, std::string& errorText) override { return line_.open(number, errorText); }
    void close() override { line_.close(); }
    bool isOpen() const override { return line_.isOpen(); }
    int number() const override { return line_.number(); }
    void setBaudRate(int baud) override { line_.setBaudRate(baud); }
    int baudRate() const override { return line_.baudRate(); }
    void write(std::string_view text) override {
        written.push_back({clock_.nowMs(), std::string(text)});
        line_.write(text);
        // A copy: the call may replace onWrite.
        if (const auto call = onWrite) call(written.back().text);
    }
    std::string readAll() override {
        std::string text = line_.readAll();
        read += text;
        return text;
    }
    int waitingCount() override { return line_.waitingCount(); }
    std::string deviceName(int number) const override { return line_.deviceName(number); }
    bool lineLost() override { return line_.lineLost(); }

  private:
    seams::Port& line_;
    seams::Clock& clock_;
    seams::Subscription received_;
    seams::Subscription changed_;
};

}  // namespace kvx::run
