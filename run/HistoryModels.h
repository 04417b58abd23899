#pragma once

#include "results/History.h"
#include "run/RunRecording.h"
#include "seams/Dialogs.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx::run {

// How many runs or rows the history reads at a time.
constexpr int kHistoryPageSize = 200;

// The History window's filter as its controls hold it: dates are local and
// both ends are included; a choice of 0 lets every run through.
struct HistoryFilterFields {
    std::optional<QDate> from;
    std::optional<QDate> to;
    int kind = 0;  // KindChoices()
    QString serialContains;
    int status = 0;   // StatusChoices()
    int verdict = 0;  // VerdictChoices()
    QString station;
};

QStringList KindChoices();  // "All", "List", "Sweep"
QStringList
StatusChoices();  // "All", "complete", "terminated", "off-line", "interrupted", "running"
QStringList VerdictChoices();  // "All", "Passed", "Failed", "Not judged"
results::RunFilter FilterOf(const HistoryFilterFields& fields);

// A run in one line: kind, start, status, DUT, station, operator,
// instrument, list file or sweep, loops and counts.
QString RunSummaryText(const results::RunRecord& run);
// "PASS" (no failed step), "FAIL" (one or more), or empty (nothing judged).
QString RunVerdictText(const results::RunRecord& run);
// A time of the database (UTC) in local time, "2024/05/01 14:34:56".
QString LocalTimeText(const QString& isoUtc);

// The runs a filter lets through, newest first, read a page at a time as a
// view scrolls to the end (canFetchMore / fetchMore), never all at once.
class RunListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        kStartedColumn,
        kKindColumn,
        kStatusColumn,
        kVerdictColumn,
        kSerialColumn,
        kLotColumn,
        kListFileColumn,
        kPassedColumn,
        kFailedColumn,
        kStationColumn,
        kOperatorColumn,
        kModelColumn,
        kColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    // The runs of `history` (none when it is null) that the filter lets
    // through; the first page is read at once.
    void show(results::History* history, const results::RunFilter& filter);
    // How many runs the filter lets through; -1 when the count failed.
    int total() const { return total_; }
    const results::RunRecord& run(int row) const { return runs_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    results::History* history_ = nullptr;
    results::RunFilter filter_;
    std::vector<results::RunRecord> runs_;
    int total_ = 0;
    bool complete_ = true;
};

// The rows of one run as its tab showed them: the twelve columns of the
// List Meas grid with its verdict colours and hints, or the eight of the
// sweep's result grid; read a page at a time as a view scrolls.
class RunRowsModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // The rows of `run`, or none.
    void show(results::History* history, const std::optional<results::RunRecord>& run);
    bool listRun() const { return kind_ == results::RunKind::List; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    QString cellText(const results::StoredReading& stored, int column) const;

    results::History* history_ = nullptr;
    QString uuid_;
    results::RunKind kind_ = results::RunKind::List;
    QStringList headings_;
    std::vector<results::StoredReading> rows_;
    bool complete_ = true;
};

// The yield of each list file (name and steps) among the runs a filter lets
// through: runs, how many passed, and the step that failed most often.
class YieldModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(results::History* history, const results::RunFilter& filter);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::vector<results::YieldSummary> rows_;
};

// The History window without its widgets: the recorded runs read through
// the recording's store, the three models, the run opened, CSV export.
class HistoryBrowser {
  public:
    HistoryBrowser(RunRecording& recording, seams::Dialogs& dialogs, std::string exportFolder);

    // Lists what the filter lets through, as the store holds it now. False
    // when the store cannot be read (status() says why).
    bool find(const HistoryFilterFields& fields);
    // The yield of the runs found, worked out when asked for: it reads every
    // failed row of them.
    void showYield();
    // Shows the rows of the listed run in `row`.
    void openRun(int row);
    // "Export CSV": the runs listed in `rows` into a file the user names.
    void exportCsv(const std::vector<int>& rows);

    RunListModel& runs() { return runs_; }
    RunRowsModel& rows() { return rows_; }
    YieldModel& yield() { return yield_; }
    // "1,234 runs", or why the store cannot be read.
    const QString& status() const { return status_; }
    // What the opened run is, in one line; empty when none is open.
    const QString& openedRun() const { return openedRun_; }
    // Where the runs are read from.
    QString source() const { return recording_.destination(); }

  private:
    RunRecording& recording_;
    seams::Dialogs& dialogs_;
    std::string exportFolder_;
    std::unique_ptr<results::History> history_;
    bool storeReadable_ = false;
    results::RunFilter filter_;
    RunListModel runs_;
    RunRowsModel rows_;
    YieldModel yield_;
    QString status_;
    QString openedRun_;
};

}  // namespace kvx::run
