/*
 * Subscribes to the list and sweep runs' start, per-row or per-point and end notifiers, and turns
 * each into calls on a results::Recorder. The recorder exists only after open, and every handler
 * returns at once before then. A run begins with info taken from the link, port, settings and DUT.
 * Each completed row or point is read back from its result grid as texts and parsed numbers, and
 * its verdict feeds the pass and fail counts written at the end. openKind_ ties readings and ends
 * to the kind of run that began. A sweep terminated mid-point keeps its end pending until that
 * point arrives, or until the next begin or destruction writes it.
 */
#include "run/RunRecording.h"

#include "list/ListSetupFile.h"
#include "measure/Vocabulary.h"
#include "sweep/NumberField.h"

#include <QDateTime>
#include <QFileInfo>
#include <charconv>
#include <string_view>

namespace kvx::run {

namespace {

using results::Reading;
using results::RunKind;
using results::RunStatus;

// The size is passed explicitly, so the view needs no terminating null.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The number a grid cell starts with ("1.000" of "1.000 kHz"); 0 for none.
double LeadingNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Starting at 0 matters: from_chars leaves the value untouched when no number leads the text,
    // so an empty or non-numeric cell gives 0.
    double value = 0.0;
    // from_chars accepts no leading blanks, hence the loop above, and it stops at the first
    // non-number character: " 1.000 kHz" yields 1.0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

QString Trimmed(const std::string& text) { return Q(text).trimmed(); }

// "COM3 (/dev/ttyUSB0)": the number the user chose and what it stands for.
QString PortText(const seams::Port& port) {
    // A port number of 0 records no port text. Number 3 with device "/dev/ttyUSB0" gives "COM3
    // (/dev/ttyUSB0)", and an empty device name gives just "COM3".
    if (port.number() == 0) return {};
    QString text = QStringLiteral("COM%1").arg(port.number());
    const std::string device = port.deviceName(port.number());
    if (!device.empty()) text += QStringLiteral(" (%1)").arg(Q(device));
    return text;
}

RunStatus StatusOf(session::RunEnd end) {
    switch (end) {
        case session::RunEnd::Complete:
            return RunStatus::Complete;
        case session::RunEnd::Terminated:
            return RunStatus::Terminated;
        case session::RunEnd::OffLine:
            return RunStatus::OffLine;
    }
    // Only a RunEnd value outside the three cases above reaches here, and it is recorded as
    // Interrupted.
    return RunStatus::Interrupted;
}

// The applied setup as the "Sweep Parameter" page names its fields.
std::vector<std::pair<QString, QString>> SweepSetupFields(const sweep::SweepSetup& setup) {
    // Indexed by the sweep type's numeric value, so these entries must follow the order of its
    // enumerators.
    static constexpr std::array<const char*, 3> kTypeItems{"Freq(kHz)", "Leve(V)", "Level(mA)"};
    const auto number = [](double value) { return Q(sweep::GeneralNumberText(value)); };
    std::vector<std::pair<QString, QString>> fields{
        {"Sweep Type", kTypeItems[static_cast<std::size_t>(setup.type)]},
        {"Start", number(setup.start)},
        {"End", number(setup.end)},
        {"Point", QString::number(setup.pointCount)},
        {"Function", Q(measure::FunctionName(setup.function))},
        {"Mon1", Q(measure::MonitorName(setup.monitor1))},
        {"Mon2", Q(measure::MonitorName(setup.monitor2))},
        {"Freq Value", number(setup.fixedFrequency)},
        {"Level Type", Q(sweep::LevelTypeText(setup.levelType))},
        {"Level Value", Q(setup.fixedLevelText)},
    };
    // The nominal value and its unit are added only for setups that use one, so other setups
    // record ten fields.
    if (setup.usesNominal()) {
        fields.emplace_back("Nominal", Q(setup.nominalText));
        fields.emplace_back("Unit", Q(setup.nominalUnitText()).trimmed());
    }
    return fields;
}

}  // namespace

// Every handler below checks recorder_ (or calls one that does), so events before open write
// nothing.
RunRecording::RunRecording(const RecordingParts& parts) : p_(parts) {
    subscriptions_.push_back(p_.listRun.runStarted.subscribe([this] { listStarted(); }));
    subscriptions_.push_back(
        p_.listRun.rowMeasured.subscribe([this](int row) { listRowMeasured(row); }));
    subscriptions_.push_back(
        p_.listRun.runEnded.subscribe([this](session::RunEnd end) { ended(RunKind::List, end); }));
    subscriptions_.push_back(p_.sweepRun.runStarted.subscribe([this] { sweepStarted(); }));
    subscriptions_.push_back(
        p_.sweepRun.pointMeasured.subscribe([this](int point) { sweepPointMeasured(point); }));
    subscriptions_.push_back(p_.sweepRun.runEnded.subscribe(
        [this](session::RunEnd end) { ended(RunKind::Sweep, end); }));
}

// Only a sweep end still waiting for its point is written here, stamped with the time of
// termination.
RunRecording::~RunRecording() { finishPendingEnd(); }

void RunRecording::open(RecordingSettings settings) {
    settings_ = std::move(settings);
    // A blank station or operator falls back to the results library's default, so every run
    // carries both names.
    if (settings_.store.station.trimmed().isEmpty()) {
        settings_.store.station = results::DefaultStation();
    }
    if (settings_.operatorName.trimmed().isEmpty()) {
        settings_.operatorName = results::DefaultOperator();
    }
    // Resetting first destroys the old recorder before the new one is constructed, so two
    // recorders never exist at once.
    recorder_.reset();
    recorder_ = std::make_unique<results::Recorder>(
        settings_.store, p_.clock, [this](const QString& text) { notice.notify(text); },
        settings_.utcNow);
}

QString RunRecording::destination() const {
    if (!recorder_) return {};
    // A configured server is shown by its text. Otherwise the recorder's file is shown, or the
    // configured local file while the recorder reports none.
    if (settings_.store.server) return settings_.store.server->text();
    const QString file = recorder_->recordingFile();
    return file.isEmpty() ? settings_.store.localFile : file;
}

std::unique_ptr<results::History> RunRecording::openHistory(QString& error) const {
    if (!recorder_) {
        error = QStringLiteral("Runs are not recorded in this session.");
        return nullptr;
    }
    // The local history reads from the same path destination() reports.
    if (settings_.store.server) return results::History::OpenServer(*settings_.store.server, error);
    return results::History::OpenLocal(destination(), error);
}

void RunRecording::flush() {
    if (recorder_) recorder_->flush();
}

QString RunRecording::station() const { return settings_.store.station; }

QString RunRecording::operatorName() const { return settings_.operatorName; }

void RunRecording::setDut(const DutIdentity& dut) {
    // Comparing after trimming means a change of surrounding blanks alone neither stores nor
    // notifies.
    const DutIdentity trimmed{dut.serial.trimmed(), dut.lot.trimmed()};
    if (trimmed == dut_) return;
    dut_ = trimmed;
    dutChanged.notify();
}

std::int64_t RunRecording::utcNowMs() const {
    // This is the same clock the Recorder is given, so a deferred end time matches its other
    // stamps.
    return settings_.utcNow ? settings_.utcNow() : QDateTime::currentMSecsSinceEpoch();
}

results::RunInfo RunRecording::commonInfo(RunKind kind) const {
    results::RunInfo info;
    info.kind = kind;
    info.programVersion = settings_.programVersion;
    info.instrumentModel = Q(p_.link.state().ModelName);
    info.instrumentId = Q(p_.link.state().IdnAnswer);
    info.port = PortText(p_.port);
    info.station = settings_.store.station;
    info.operatorName = settings_.operatorName;
    info.dutSerial = dut_.serial;
    info.dutLot = dut_.lot;
    return info;
}

void RunRecording::begin(const results::RunInfo& info) {
    // A pending sweep end must be written before counts_ is cleared below, since it carries the
    // previous run's counts. Its caller has already checked recorder_.
    finishPendingEnd();
    lastRunUuid_ = recorder_->beginRun(info);
    openKind_ = info.kind;
    counts_ = {};
}

void RunRecording::listStarted() {
    if (!recorder_) return;
    results::RunInfo info = commonInfo(RunKind::List);
    const std::string& file = p_.listTable.fileName();
    // Only the file's name, without its folder, is recorded. A list with no file name records
    // none.
    if (!file.empty()) info.listFile = QFileInfo(Q(file)).fileName();
    // The hash covers the steps as they stand at the start, so the record identifies the list's
    // content whatever its file name.
    info.listSha256 =
        results::ContentSha256(QByteArray::fromStdString(list::ListStepsText(p_.listTable)));
    info.loops = p_.listRun.loops();
    begin(info);
}

void RunRecording::listRowMeasured(int row) {
    // Rows arriving before open, during a sweep record, or after the list run's end are dropped.
    if (!recorder_ || openKind_ != RunKind::List || !recorder_->runOpen()) return;
    const std::vector<list::ListResultRow>& rows = p_.listResults.rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    const list::ListResultRow& measured = rows[static_cast<std::size_t>(row)];
    const auto cell = [&](list::ResultColumn column) {
        return Q(measured.cellText(static_cast<int>(column)));
    };
    Reading reading;
    reading.loop = measured.loop;
    reading.step = measured.step;
    reading.function = cell(list::ResultColumn::Function);
    reading.monitor1 = cell(list::ResultColumn::Monitor1);
    reading.monitor2 = cell(list::ResultColumn::Monitor2);
    reading.frequency = cell(list::ResultColumn::FreqValue);
    // Frequency is stored in hertz: a cell starting "1.000" gives 1000 Hz when in kHz and 1 Hz
    // when in hertz.
    reading.frequencyHz =
        LeadingNumber(measured.frequency.view()) * (measured.frequencyInHertz ? 1.0 : 1000.0);
    reading.level = cell(list::ResultColumn::LevelValue);
    // A current level is stored in amperes (a 10 mA cell gives 0.01) and a voltage level in volts.
    // levelUnit below follows the same flag.
    reading.levelValue =
        LeadingNumber(measured.level.view()) * (measured.levelInMilliAmp ? 1e-3 : 1.0);
    reading.levelUnit = measured.levelInMilliAmp ? QStringLiteral("A") : QStringLiteral("V");
    // Steps count from 1 while table rows count from 0. A step outside the table leaves the limit
    // fields unset.
    const int stepRow = measured.step - 1;
    if (stepRow >= 0 && stepRow < p_.listTable.stepCount()) {
        const auto limit = [&](list::ListColumn column) {
            return Trimmed(p_.listTable.cellText(column, stepRow));
        };
        reading.limitType = limit(list::ListColumn::LimitType);
        reading.primaryLower = limit(list::ListColumn::PrimaryLower);
        reading.primaryUpper = limit(list::ListColumn::PrimaryUpper);
        reading.primaryLimitUnit = limit(list::ListColumn::PrimaryUnit);
        reading.secondLower = limit(list::ListColumn::SecondLower);
        reading.secondUpper = limit(list::ListColumn::SecondUpper);
        reading.secondLimitUnit = limit(list::ListColumn::SecondUnit);
    }
    reading.shown = {cell(list::ResultColumn::Primary), cell(list::ResultColumn::Second),
                     cell(list::ResultColumn::MonitorValue1),
                     cell(list::ResultColumn::MonitorValue2)};
    reading.verdict = cell(list::ResultColumn::Verdict);
    record(reading);
}

void RunRecording::sweepStarted() {
    if (!recorder_) return;
    results::RunInfo info = commonInfo(RunKind::Sweep);
    if (const std::optional<sweep::SweepSetup>& setup = p_.sweepTable.applied()) {
        info.sweepSetup = SweepSetupFields(*setup);
    }
    info.loops = 1;
    begin(info);
}

void RunRecording::sweepPointMeasured(int point) {
    if (!recorder_ || openKind_ != RunKind::Sweep || !recorder_->runOpen()) return;
    const std::optional<sweep::SweepSetup>& setup = p_.sweepTable.applied();
    // A missing setup, or a point that maps to no data row for this run's slot, drops the reading.
    const int row = p_.sweepTable.rowOf(point, p_.run.runSlot);
    if (!setup || row < 0 || row >= p_.sweepTable.dataRows()) return;
    const auto cell = [&](int column) { return Q(p_.sweepTable.cell(row, column)); };
    const bool milliAmp = setup->levelType == sweep::LevelType::MilliAmp;
    Reading reading;
    reading.step = point;
    reading.function = cell(sweep::kFunctionColumn);
    reading.monitor1 = Q(measure::MonitorName(setup->monitor1));
    reading.monitor2 = Q(measure::MonitorName(setup->monitor2));
    reading.frequency = cell(sweep::kFrequencyColumn);
    // The sweep grid's frequency is always scaled by 1000 to hertz, so "1.000" becomes 1000.
    reading.frequencyHz = LeadingNumber(p_.sweepTable.cell(row, sweep::kFrequencyColumn)) * 1000.0;
    reading.level = cell(sweep::kLevelColumn);
    reading.levelValue =
        LeadingNumber(p_.sweepTable.cell(row, sweep::kLevelColumn)) * (milliAmp ? 1e-3 : 1.0);
    reading.levelUnit = milliAmp ? QStringLiteral("A") : QStringLiteral("V");
    reading.shown = {cell(sweep::kPrimaryColumn), cell(sweep::kSecondColumn),
                     cell(sweep::kMonitor1Column), cell(sweep::kMonitor2Column)};
    record(reading);
    // The point under way at "Terminate" was the run's last.
    if (pendingEnd_) {
        recorder_->endRun(pendingEnd_->status, counts_);
        pendingEnd_.reset();
        openKind_.reset();
    }
}

void RunRecording::record(const Reading& reading) {
    if (!reading.verdict.isEmpty()) {
        // A reading without a verdict changes neither count.
        ++(results::IsPassingVerdict(reading.verdict) ? counts_.passed : counts_.failed);
    }
    recorder_->addReading(reading);
}

void RunRecording::ended(RunKind kind, session::RunEnd end) {
    // An end for a kind other than the open run's, or with no run open, is ignored.
    if (!recorder_ || openKind_ != kind || !recorder_->runOpen()) return;
    const RunStatus status = StatusOf(end);
    // A sweep terminated while a point is still measuring keeps its record open so that the point
    // can be written. The termination time is saved in case the point never arrives.
    if (kind == RunKind::Sweep && end == session::RunEnd::Terminated &&
        p_.sweepRun.pointUnderWay()) {
        pendingEnd_ = PendingEnd{status, utcNowMs()};
        return;
    }
    recorder_->endRun(status, counts_);
    openKind_.reset();
}

// The point under way at "Terminate" never came in: the run ended when it
// was terminated.
void RunRecording::finishPendingEnd() {
    if (!pendingEnd_) return;
    // The saved termination time is passed, not the time of this call.
    if (recorder_) recorder_->endRun(pendingEnd_->status, counts_, pendingEnd_->atMs);
    pendingEnd_.reset();
    // Clearing openKind_ stops later rows or points from being recorded into a run already ended.
    openKind_.reset();
}

}  // namespace kvx::run
