#pragma once

#include "link/Link.h"
#include "list/ListResults.h"
#include "list/ListRun.h"
#include "list/ListTable.h"
#include "results/History.h"
#include "results/Recorder.h"
#include "seams/Clock.h"
#include "seams/Notifier.h"
#include "seams/Port.h"
#include "session/RunState.h"
#include "sweep/SweepResultTable.h"
#include "sweep/SweepRun.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kvx::run {

// Where runs are recorded, and by whom.
struct RecordingSettings {
    // The local results file, the server (the local file is then its spool)
    // and the station's name; an empty station is the host name.
    results::RecorderSettings store;
    QString operatorName;  // empty: the system user
    QString programVersion;
    // Milliseconds since 1970 (UTC) for the time stamps; the system clock
    // when empty.
    results::Recorder::UtcClock utcNow = {};
};

// The part on the fixture, as the List Meas and Sweep Graph tabs give it:
// one for both tabs (the bench has one fixture), kept until changed.
struct DutIdentity {
    QString serial;
    QString lot;
    bool operator==(const DutIdentity&) const = default;
};

// What the recording listens to and reads a run from.
struct RecordingParts {
    seams::Clock& clock;
    seams::Port& port;
    const link::Link& link;
    const session::RunState& run;
    list::ListRun& listRun;
    const list::ListTable& listTable;
    const list::ListResultModel& listResults;
    sweep::SweepRun& sweepRun;
    const sweep::SweepResultTable& sweepTable;
};

// Records every list run and every sweep into the results store as it is
// measured: the run when it starts (instrument, port, station, operator,
// DUT, the list's file and steps or the sweep's setup), each step's or
// point's row as the grid shows it once it is complete, and how the run
// ended with its counts. Recording only queues work for the store's writer
// thread, so a run never waits for it and a failing store never stops one;
// a failure is told once through `notice`. Until `open` nothing is recorded.
class RunRecording {
  public:
    explicit RunRecording(const RecordingParts& parts);
    // An end still waiting for the point under way is written now; a run
    // still measuring stays open and is found interrupted at the next start.
    ~RunRecording();
    RunRecording(const RunRecording&) = delete;
    RunRecording& operator=(const RunRecording&) = delete;

    // Runs from now on go to the store the settings name.
    void open(RecordingSettings settings);
    bool isOpen() const { return recorder_ != nullptr; }
    // Where runs go, for the user: the server's address (no secret in it) or
    // the local file. Empty while not recording.
    QString destination() const;
    // The recorded runs to look through, on this thread: the server's, or the
    // local file's. None, and why, when they cannot be read.
    std::unique_ptr<results::History> openHistory(QString& error) const;
    // Waits until everything recorded so far is written (or spooled).
    void flush();
    // The UUID of the run recorded last; empty before the first.
    const QString& lastRunUuid() const { return lastRunUuid_; }

    // The station and operator runs are recorded with.
    QString station() const;
    QString operatorName() const;

    const DutIdentity& dut() const { return dut_; }
    // Blanks around the texts are dropped.
    void setDut(const DutIdentity& dut);
    seams::Notifier<> dutChanged;

    // Milliseconds since 1970 (UTC) from the clock runs are stamped with, so
    // what reports a run beside the store tells the same times.
    std::int64_t utcNowMs() const;

    // What went wrong with the store, once for each trouble; never a secret.
    seams::Notifier<const QString&> notice;

  private:
    struct PendingEnd {
        results::RunStatus status;
        std::int64_t atMs;
    };

    results::RunInfo commonInfo(results::RunKind kind) const;
    void begin(const results::RunInfo& info);
    void listStarted();
    void listRowMeasured(int row);
    void sweepStarted();
    void sweepPointMeasured(int point);
    void ended(results::RunKind kind, session::RunEnd end);
    void record(const results::Reading& reading);
    void finishPendingEnd();

    RecordingParts p_;
    RecordingSettings settings_;
    std::unique_ptr<results::Recorder> recorder_;
    DutIdentity dut_;
    QString lastRunUuid_;
    std::optional<results::RunKind> openKind_;
    results::RunCounts counts_;
    // A sweep ended by "Terminate" while its point was under way: the end is
    // written once that point is in.
    std::optional<PendingEnd> pendingEnd_;
    std::vector<seams::Subscription> subscriptions_;
};

}  // namespace kvx::run
