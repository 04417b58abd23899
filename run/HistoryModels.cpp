/*
 * Backs the History window with three Qt table models over a results::History store and a
 * HistoryBrowser that owns the store and the models. The window's filter controls become a
 * results::RunFilter through FilterOf. The run list reads a page at a time, each page continuing
 * from the mark of the last run it holds. One opened run's readings are paged the same way by the
 * seq of the last reading held, while the yield summary is read in one call. The models keep raw
 * pointers into the browser's store, so find detaches them before the store can be replaced;
 * openRun and exportCsv work on rows of the current run list, which a successful find fills.
 */
#include "run/HistoryModels.h"

#include "list/ListJudgement.h"
#include "list/ListResults.h"
#include "sweep/SweepResultTable.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>
#include <array>

namespace kvx::run {

namespace {

using results::RunKind;
using results::RunStatus;
using results::RunVerdict;

// Same order as StatusChoices after "All": FilterOf takes entry status-1, so a choice of 4 is
// Interrupted and 5 is Running.
constexpr std::array<RunStatus, 5> kStatusChoices{RunStatus::Complete, RunStatus::Terminated,
                                                  RunStatus::OffLine, RunStatus::Interrupted,
                                                  RunStatus::Running};
// Same order as the texts of VerdictChoices after "All", which are written out there rather than
// built from this array, so the two change together: a choice of 3 is NotJudged.
constexpr std::array<RunVerdict, 3> kVerdictChoices{RunVerdict::Passed, RunVerdict::Failed,
                                                    RunVerdict::NotJudged};

// Passes the length explicitly, so the view needs no terminating null.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A verdict cell read back: each side by its text and place ("PASS" alone
// is the side the limit type judges; with "Both" the first is the primary).
list::StepVerdict VerdictOfText(const QString& text, const QString& limitType) {
    // A side that the text never names keeps the default StepVerdict holds.
    list::StepVerdict verdict;
    // SkipEmptyParts drops the empty pieces of a trailing or doubled comma; an empty text gives no
    // sides at all.
    const QStringList sides = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < sides.size(); ++i) {
        const QString side = sides[i].trimmed();
        const bool pass = side == QLatin1String("PASS");
        // With "Both" and "PASS,PASS", the first side fills primary and the second fills
        // secondary; "S-L" is always secondary and Low, and any other failing side not ending in
        // "L" (say "H") counts as High.
        const bool secondary = side.startsWith(QLatin1String("S-")) ||
                               (pass && (limitType == QLatin1String("Second") ||
                                         (limitType == QLatin1String("Both") && i == 1)));
        const list::Verdict value = pass                                ? list::Verdict::Pass
                                    : side.endsWith(QLatin1String("L")) ? list::Verdict::Low
                                                                        : list::Verdict::High;
        (secondary ? verdict.secondary : verdict.primary) = value;
    }
    return verdict;
}

// The C locale keeps the count's text the same whatever the system locale is.
QString CountText(int count) { return QLocale::c().toString(count); }

}  // namespace

// Its positions are the kind values FilterOf tests: 1 is List, 2 is Sweep, anything else lets both
// kinds through.
QStringList KindChoices() { return {"All", "List", "Sweep"}; }

// Built from kStatusChoices through RunStatusText, so the texts shown and the indices FilterOf
// uses cannot drift apart.
QStringList StatusChoices() {
    QStringList choices{"All"};
    for (const RunStatus status : kStatusChoices) choices << results::RunStatusText(status);
    return choices;
}

QStringList VerdictChoices() { return {"All", "Passed", "Failed", "Not judged"}; }

results::RunFilter FilterOf(const HistoryFilterFields& fields) {
    results::RunFilter filter;
    // Both dates are taken as local days: `from` becomes the start of its day, and `to` the start
    // of the following day, so runs made during the last chosen day still fall before it.
    if (fields.from) filter.from = fields.from->startOfDay();
    if (fields.to) filter.to = fields.to->addDays(1).startOfDay();
    if (fields.kind == 1) filter.kind = RunKind::List;
    if (fields.kind == 2) filter.kind = RunKind::Sweep;
    // Trimmed so that spaces typed around a serial or station do not make the filter match
    // nothing.
    filter.serialContains = fields.serialContains.trimmed();
    // Zero, negative or too-large choices leave the status unset, so every status passes; 5 picks
    // kStatusChoices[4], while 6 picks none.
    if (fields.status > 0 && fields.status <= int(kStatusChoices.size())) {
        filter.status = kStatusChoices[std::size_t(fields.status - 1)];
    }
    if (fields.verdict > 0 && fields.verdict <= int(kVerdictChoices.size())) {
        filter.verdict = kVerdictChoices[std::size_t(fields.verdict - 1)];
    }
    filter.station = fields.station.trimmed();
    return filter;
}

// Empty stays empty; a text that is not ISO with milliseconds is returned as stored, so a cell
// shows the raw value rather than nothing.
QString LocalTimeText(const QString& isoUtc) {
    if (isoUtc.isEmpty()) return {};
    QDateTime time = QDateTime::fromString(isoUtc, Qt::ISODateWithMs);
    if (!time.isValid()) return isoUtc;
    return time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// Any failed step wins: 3 passed and 1 failed gives "FAIL"; 0 passed and 0 failed gives an empty
// verdict.
QString RunVerdictText(const results::RunRecord& run) {
    if (run.counts.failed > 0) return QStringLiteral("FAIL");
    return run.counts.passed > 0 ? QStringLiteral("PASS") : QString();
}

// Station and operator are always listed, even when empty; loops and counts only for list runs,
// e.g. "…, 1 loop, 2 passed, 0 failed".
QString RunSummaryText(const results::RunRecord& run) {
    QStringList parts;
    parts << (run.kind == RunKind::List ? QStringLiteral("List run") : QStringLiteral("Sweep"))
          << LocalTimeText(run.startedAt) << results::RunStatusText(run.status);
    if (!run.info.dutSerial.isEmpty()) parts << QStringLiteral("DUT ") + run.info.dutSerial;
    if (!run.info.dutLot.isEmpty()) parts << QStringLiteral("lot ") + run.info.dutLot;
    parts << QStringLiteral("station ") + run.info.station
          << QStringLiteral("operator ") + run.info.operatorName;
    if (!run.info.instrumentModel.isEmpty()) {
        parts << run.info.instrumentModel +
                     (run.info.port.isEmpty() ? QString() : QStringLiteral(" on ") + run.info.port);
    }
    if (run.kind == RunKind::List) {
        parts
            << (run.info.listFile.isEmpty() ? QStringLiteral("no list file") : run.info.listFile)
            << QStringLiteral("%1 loop%2").arg(run.info.loops).arg(run.info.loops == 1 ? "" : "s")
            << QStringLiteral("%1 passed, %2 failed").arg(run.counts.passed).arg(run.counts.failed);
    }
    return parts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- runs

void RunListModel::show(results::History* history, const results::RunFilter& filter) {
    // The reset empties the model before the first page arrives through fetchMore's row insertion;
    // with a null history complete_ is set, so canFetchMore refuses and nothing is read.
    beginResetModel();
    history_ = history;
    filter_ = filter;
    runs_.clear();
    total_ = 0;
    complete_ = history_ == nullptr;
    endResetModel();
    if (!history_) return;
    fetchMore({});
    // A first page that is not full holds every run there is: counting them
    // would read the runs a second time (a serial "contains" reads them all).
    const bool pageRead = history_->lastError().isEmpty();
    // With 150 matching runs the first page comes back short, so total is 150 with no second
    // query; with exactly 200, or after a read error, count() is asked and may give -1.
    total_ = complete_ && pageRead ? rowCount() : history_->count(filter_);
}

int RunListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(runs_.size());
}

int RunListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant RunListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const results::RunRecord& r = run(index.row());
    // Only the verdict column carries a colour: Lime for "PASS", Red for "FAIL", Black when
    // nothing was judged.
    if (role == list::ListResultModel::kVerdictColourRole && index.column() == kVerdictColumn) {
        const QString verdict = RunVerdictText(r);
        return static_cast<int>(verdict.isEmpty()                  ? list::VerdictColour::Black
                                : verdict == QLatin1String("PASS") ? list::VerdictColour::Lime
                                                                   : list::VerdictColour::Red);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kStartedColumn:
            return LocalTimeText(r.startedAt);
        case kKindColumn:
            return results::RunKindText(r.kind);
        case kStatusColumn:
            return results::RunStatusText(r.status);
        case kVerdictColumn:
            return RunVerdictText(r);
        case kSerialColumn:
            return r.info.dutSerial;
        case kLotColumn:
            return r.info.dutLot;
        case kListFileColumn:
            // List-only columns stay blank for sweep runs rather than showing their unused fields.
            return r.kind == RunKind::List ? r.info.listFile : QString();
        case kPassedColumn:
            return r.kind == RunKind::List ? QVariant(r.counts.passed) : QVariant();
        case kFailedColumn:
            return r.kind == RunKind::List ? QVariant(r.counts.failed) : QVariant();
        case kStationColumn:
            return r.info.station;
        case kOperatorColumn:
            return r.info.operatorName;
        case kModelColumn:
            return r.info.instrumentModel;
        default:
            return {};
    }
}

QVariant RunListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Must stay in the order of the Column enum, since a section indexes it directly.
    static const std::array<const char*, kColumnCount> kHeadings{
        "Started",   "Kind",   "Status", "Verdict", "DUT Serial", "Lot",
        "List File", "Passed", "Failed", "Station", "Operator",   "Model"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount) {
        return {};
    }
    return QString::fromLatin1(kHeadings[std::size_t(section)]);
}

bool RunListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete_;
}

void RunListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    std::optional<results::PageMark> after;
    // The next page is keyed on the last run already held, so runs recorded meanwhile do not shift
    // the pages.
    if (!runs_.empty()) after = results::History::MarkOf(runs_.back());
    std::vector<results::RunRecord> page = history_->page(filter_, kHistoryPageSize, after);
    // A short page ends the list; with 400 runs the third read returns nothing and only then is
    // the list complete.
    complete_ = static_cast<int>(page.size()) < kHistoryPageSize;
    // Returns before beginInsertRows, since an empty page would give a last row below the first.
    if (page.empty()) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    for (results::RunRecord& run : page) runs_.push_back(std::move(run));
    endInsertRows();
}

// ---------------------------------------------------------------- rows

void RunRowsModel::show(results::History* history, const std::optional<results::RunRecord>& run) {
    beginResetModel();
    // Without a run the history is dropped too, which sets complete_ below so no readings are
    // fetched.
    history_ = run ? history : nullptr;
    rows_.clear();
    uuid_ = run ? run->uuid : QString();
    kind_ = run ? run->kind : RunKind::List;
    // No run open: no columns either.
    headings_.clear();
    if (run && kind_ == RunKind::List) {
        for (int c = 0; c < list::kResultColumnCount; ++c) headings_ << Q(list::ResultHeading(c));
    } else if (run) {
        // The sweep grid names its level and monitor columns after the setup.
        const QJsonObject setup = QJsonDocument::fromJson(run->sweepSetup.toUtf8()).object();
        const auto field = [&](const char* name, const char* otherwise) {
            const QString value = setup.value(QLatin1String(name)).toString();
            return value.isEmpty() ? QString::fromLatin1(otherwise) : value;
        };
        // Eight headings whose positions must match the sweep column constants cellText switches
        // on.
        headings_ << "Step"
                  << "Function"
                  << "Freq(kHz)" << field("Level Type", "Level(V)") << "Primary"
                  << "Second" << QStringLiteral("Monitor(1)_") + field("Mon1", "OFF")
                  << QStringLiteral("Monitor(2)_") + field("Mon2", "OFF");
    }
    complete_ = history_ == nullptr;
    endResetModel();
    if (history_) fetchMore({});
}

int RunRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RunRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QString RunRowsModel::cellText(const results::StoredReading& stored, int column) const {
    const results::Reading& r = stored.reading;
    if (kind_ == RunKind::List) {
        switch (static_cast<list::ResultColumn>(column)) {
            case list::ResultColumn::Loop:
                return QString::number(r.loop);
            case list::ResultColumn::Step:
                return QString::number(r.step);
            case list::ResultColumn::Function:
                return r.function;
            case list::ResultColumn::Monitor1:
                return r.monitor1;
            case list::ResultColumn::Monitor2:
                return r.monitor2;
            case list::ResultColumn::FreqValue:
                return r.frequency;
            case list::ResultColumn::LevelValue:
                return r.level;
            case list::ResultColumn::Primary:
            case list::ResultColumn::Second:
            case list::ResultColumn::MonitorValue1:
            case list::ResultColumn::MonitorValue2:
                // The four value columns index `shown` by their offset from Primary, so they must
                // stay adjacent and in this order in ResultColumn.
                return r.shown[std::size_t(column - int(list::ResultColumn::Primary))];
            case list::ResultColumn::Verdict:
                return r.verdict;
        }
        // A column outside ResultColumn shows nothing.
        return {};
    }
    switch (column) {
        case sweep::kStepColumn:
            return QString::number(r.step);
        case sweep::kFunctionColumn:
            return r.function;
        case sweep::kFrequencyColumn:
            return r.frequency;
        case sweep::kLevelColumn:
            return r.level;
        default:
            // Every sweep column from kPrimaryColumn on reads `shown` by its offset from that
            // column.
            return r.shown[std::size_t(column - sweep::kPrimaryColumn)];
    }
}

QVariant RunRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const results::StoredReading& stored = rows_[std::size_t(index.row())];
    // Colour and hint belong only to the Verdict column of list runs; sweep rows have no verdict
    // cell.
    const bool verdict =
        kind_ == RunKind::List && index.column() == int(list::ResultColumn::Verdict);
    switch (role) {
        case Qt::DisplayRole:
            return cellText(stored, index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        case list::ListResultModel::kVerdictColourRole:
            if (!verdict) return {};
            // The stored verdict text is parsed back with the reading's limit type to pick the
            // colour the live grid would have shown.
            return static_cast<int>(
                list::ColourOf(VerdictOfText(stored.reading.verdict, stored.reading.limitType)));
        case Qt::ToolTipRole:
            if (verdict) {
                return Q(list::VerdictHint(
                    VerdictOfText(stored.reading.verdict, stored.reading.limitType)));
            }
            // Every other cell's tip gives when the reading was measured, in local time.
            return QStringLiteral("Measured %1").arg(LocalTimeText(stored.measuredAt));
        default:
            return {};
    }
}

QVariant RunRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headings_.size()) {
        return {};
    }
    return headings_[section];
}

bool RunRowsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete_;
}

void RunRowsModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Readings are paged by the seq of the last one held, starting from 0 when none are held yet.
    const int afterSeq = rows_.empty() ? 0 : rows_.back().seq;
    std::vector<results::StoredReading> page =
        history_->readings(uuid_, afterSeq, kHistoryPageSize);
    complete_ = static_cast<int>(page.size()) < kHistoryPageSize;
    if (page.empty()) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    for (results::StoredReading& row : page) rows_.push_back(std::move(row));
    endInsertRows();
}

// ---------------------------------------------------------------- yield

void YieldModel::show(results::History* history, const results::RunFilter& filter) {
    beginResetModel();
    // The summary is read whole in one call, not paged; a null history clears it.
    rows_ = history ? history->yieldSummary(filter) : std::vector<results::YieldSummary>{};
    endResetModel();
}

int YieldModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// Six columns, matching kHeadings and the cases of data.
int YieldModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant YieldModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const results::YieldSummary& y = rows_[std::size_t(index.row())];
    switch (index.column()) {
        case 0:
            return y.listFile.isEmpty() ? QStringLiteral("(no file)") : y.listFile;
        case 1:
            // Only the first 12 characters of the steps' hash are shown.
            return y.listSha256.left(12);
        case 2:
            return y.runs;
        case 3:
            // One decimal place, e.g. 87.5.
            return QString::number(y.passedPercent, 'f', 1);
        case 4:
            // Both failing-step cells stay blank when no step failed.
            return y.mostFailingStep ? QVariant(*y.mostFailingStep) : QVariant();
        case 5:
            return y.mostFailingStep ? QVariant(y.mostFailingCount) : QVariant();
        default:
            return {};
    }
}

QVariant YieldModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const std::array<const char*, 6> kHeadings{"List File", "Steps (SHA-256)",   "Runs",
                                                      "Passed %",  "Most Failing Step", "Failures"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 6) {
        return {};
    }
    return QString::fromLatin1(kHeadings[std::size_t(section)]);
}

// ---------------------------------------------------------------- browser

HistoryBrowser::HistoryBrowser(RunRecording& recording, seams::Dialogs& dialogs,
                               std::string exportFolder)
    : recording_(recording), dialogs_(dialogs), exportFolder_(std::move(exportFolder)) {}

bool HistoryBrowser::find(const HistoryFilterFields& fields) {
    // The models read through the store they were given: they let go first.
    rows_.show(nullptr, std::nullopt);
    runs_.show(nullptr, {});
    yield_.show(nullptr, {});
    // The rows model was just emptied, so no run is open any more.
    openedRun_.clear();
    // The store stays open from one search to the next (a server's
    // connection takes longer than a search); one that failed is opened anew.
    if (!history_ || !storeReadable_) {
        QString error;
        history_ = recording_.openHistory(error);
        if (!history_) {
            status_ = error;
            return false;
        }
    }
    filter_ = FilterOf(fields);
    runs_.show(history_.get(), filter_);
    // A failed count (-1) marks the store unreadable, so the next find opens it anew.
    storeReadable_ = runs_.total() >= 0;
    if (!storeReadable_) {
        status_ = QStringLiteral("The runs cannot be read: ") + history_->lastError();
        return false;
    }
    status_ = runs_.total() == 1 ? QStringLiteral("1 run")
                                 : QStringLiteral("%1 runs").arg(CountText(runs_.total()));
    return true;
}

// Uses the filter of the last find; before any find the store is null and the yield is empty.
void HistoryBrowser::showYield() { yield_.show(history_.get(), filter_); }

void HistoryBrowser::openRun(int row) {
    // Rows outside the loaded run list are ignored.
    if (!history_ || row < 0 || row >= runs_.rowCount()) return;
    const results::RunRecord& run = runs_.run(row);
    openedRun_ = RunSummaryText(run);
    rows_.show(history_.get(), run);
}

void HistoryBrowser::exportCsv(const std::vector<int>& rows) {
    if (!history_) return;
    QStringList uuids;
    for (const int row : rows) {
        // Out-of-range rows are skipped without notice; the warning comes only when none remain.
        if (row >= 0 && row < runs_.rowCount()) uuids << runs_.run(row).uuid;
    }
    if (uuids.isEmpty()) {
        dialogs_.warning("Select the runs to export first.");
        return;
    }
    const std::optional<std::filesystem::path> chosen =
        dialogs_.saveFile("Export Runs as CSV", exportFolder_, "CSV (*.csv)", "", "csv");
    if (!chosen) return;
    const QString path = QString::fromStdString(seams::PathText(*chosen));
    // An existing file is overwritten only after the user confirms; cancelling ends the export.
    if (QFileInfo::exists(path) && !dialogs_.askOkCancel("Overwrite the exists file !")) return;
    // On failure the message includes the store's last error.
    if (!history_->exportCsvFile(uuids, path)) {
        dialogs_.warning("The runs could not be exported to ''" + seams::PathText(*chosen) +
                         "'': " + history_->lastError().toStdString());
    }
}

}  // namespace kvx::run
