#pragma once

#include "sim/SimulatedInstrument.h"

#include <chrono>
#include <csignal>
#include <deque>
#include <ostream>
#include <string>

namespace kvx::sim {

// Serves the simulated instrument in real time on an open file descriptor
// (the master side of a pseudo-terminal, or a serial device): lines read
// from it go to the instrument, its answers are written back when they are
// ready. POSIX only.
class LineServer {
  public:
    // transcript may be null.
    LineServer(SimulatedInstrument& instrument, int fd, std::ostream* transcript);

    // Runs until `stop` becomes non-zero or, when stopAfterMs is not
    // negative, that many milliseconds have passed. Returns false when the
    // line failed.
    bool run(const volatile std::sig_atomic_t& stop, std::int64_t stopAfterMs);

  private:
    SimTime elapsed() const;
    bool readLines();
    void writeDueAnswers();
    void record(char direction, std::string_view text);

    SimulatedInstrument& instrument_;
    int fd_;
    std::ostream* transcript_;
    std::chrono::steady_clock::time_point start_;
    std::string partialLine_;
    bool afterCarriageReturn_ = false;
    std::deque<SimulatedAnswer> answers_;
};

}  // namespace kvx::sim
