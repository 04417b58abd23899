#pragma once

#include "results/ResultsUrl.h"
#include "results/RunRecord.h"
#include "seams/Clock.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kvx::results {

struct RecorderSettings {
    // The local results file (Results.sqlite in the program's folder); with
    // a server it is the spool.
    QString localFile;
    std::optional<ServerAddress> server;
    // The station whose runs left open on the server are marked
    // "interrupted" at start; every station needs a name of its own.
    QString station;
};

// Records runs as they are measured, without ever waiting for a database:
// each call puts a row in a queue and returns; a writer thread writes the
// queue in small transactions. It starts by marking the runs a crash left
// open as "interrupted". With a server, runs go there; while it cannot be
// reached they go to the local file and are sent at start and every few
// minutes, each once (its UUID; rows and runs already there are kept).
class Recorder {
  public:
    static constexpr int kResendIntervalMs = 5 * 60 * 1000;

    // Milliseconds since 1970 (UTC): the time stamps of runs and readings.
    using UtcClock = std::function<std::int64_t()>;
    // Notices reach onNotice on the thread that made the recorder, through
    // its event loop; none of them holds a password.
    Recorder(RecorderSettings settings, seams::Clock& clock,
             std::function<void(const QString&)> onNotice = {}, UtcClock utcNow = {});
    // Writes everything queued, then stops the writer.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts a run and returns its UUID. A run still open is ended first as
    // "interrupted".
    QString beginRun(const RunInfo& info);
    // A measured step or point of the open run; ignored when none is open.
    void addReading(const Reading& reading);
    // Ends the open run, at `endedAtMs` (milliseconds since 1970, UTC) when
    // it ended before now.
    void endRun(RunStatus status, RunCounts counts,
                std::optional<std::int64_t> endedAtMs = std::nullopt);
    bool runOpen() const { return !openRun_.isEmpty(); }

    // Waits until everything queued so far is written (or spooled).
    void flush();
    // The local file in use: the one asked for or the one beside it that
    // replaced it. Empty until the writer has opened it (see flush).
    QString recordingFile() const;

  private:
    class Writer;

    UtcClock utcNow_;
    QObject noticeContext_;
    std::unique_ptr<Writer> writer_;
    std::unique_ptr<seams::Timer> resendTimer_;
    QString openRun_;
    int nextSeq_ = 1;
};

}  // namespace kvx::results
