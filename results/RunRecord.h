#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx::results {

enum class RunKind { List, Sweep };
// The texts of the `kind` column: "list", "sweep".
QString RunKindText(RunKind kind);
std::optional<RunKind> RunKindFromText(const QString& text);

// How a run ended. Running is the state of a run still being recorded; at
// start a run left in it (the program died) becomes Interrupted.
enum class RunStatus { Running, Complete, Terminated, OffLine, Interrupted };
// The texts of the `status` column: "running", "complete", "terminated",
// "off-line", "interrupted".
QString RunStatusText(RunStatus status);
std::optional<RunStatus> RunStatusFromText(const QString& text);

// What a run is, known when it starts. Texts are stored as given; empty
// optional fields stay empty.
struct RunInfo {
    RunKind kind = RunKind::List;
    QString programVersion;
    QString instrumentModel;
    QString instrumentId;  // the identification answer
    QString port;
    QString station;
    QString operatorName;
    QString dutSerial;
    QString dutLot;
    QString listFile;    // the list file's name (list runs)
    QString listSha256;  // of the list file's content, lower-case hex
    // The sweep's setup fields, name and value as the panel shows them.
    std::vector<std::pair<QString, QString>> sweepSetup;
    int loops = 1;
};

// One measured step or sweep point, its settings and readings as the result
// grid shows them. Numbers in SI units are worked out from the texts when
// the row is written.
struct Reading {
    int loop = 1;
    int step = 0;  // the list step, or the sweep point
    QString function;
    QString monitor1;
    QString monitor2;
    QString frequency;  // as shown ("1.000 kHz", or "1.000" under Freq(kHz))
    double frequencyHz = 0.0;
    QString level;  // as shown ("1.00 V")
    double levelValue = 0.0;
    QString levelUnit;  // "V" or "A"
    // The step's limits as entered (list runs; empty for a sweep point).
    QString limitType;
    QString primaryLower;
    QString primaryUpper;
    QString primaryLimitUnit;
    QString secondLower;
    QString secondUpper;
    QString secondLimitUnit;
    // Primary, secondary, monitor 1, monitor 2, each as shown.
    std::array<QString, 4> shown;
    QString verdict;  // the grid's text; empty for a sweep point or an unjudged step
};

struct RunCounts {
    int passed = 0;
    int failed = 0;
};

// A verdict cell that passes: "PASS" or "PASS,PASS". Empty is no verdict.
bool IsPassingVerdict(const QString& verdict);

// A reading as shown ("100.020 nF", " 1.50000 Kohm", "-1.234568E+007  ohm",
// " 0.01234") as a number in the unit without its prefix. No value for a
// text that holds no number ("--------").
struct SiValue {
    double value = 0.0;
    QString unit;  // "F", "ohm", "A" ...; empty when the reading has none
};
std::optional<SiValue> ShownToSi(std::string_view shown);

// A time as the database holds it: ISO 8601 in UTC with milliseconds,
// "2024-05-01T12:34:56.789Z", so texts sort and compare as the times do.
QString IsoUtcText(std::int64_t msSinceEpoch);

// The lower-case hex SHA-256 of a list file's content.
QString ContentSha256(const QByteArray& content);

// Defaults of the station and operator settings: the host name and the
// system user.
QString DefaultStation();
QString DefaultOperator();

}  // namespace kvx::results
