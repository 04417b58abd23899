#pragma once

#include "results/Recorder.h"
#include "results/RunRecord.h"
#include "results/Schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <ostream>

namespace kvx::test {

inline results::RunInfo ListRunInfo(const QString& serial, const QString& station = "ST-1") {
    results::RunInfo info;
    info.kind = results::RunKind::List;
    info.programVersion = "1.150703";
    info.instrumentModel = "KVX-4200";
    info.instrumentId = "KVX,KVX-4200,0,1.0";
    info.port = "COM1";
    info.station = station;
    info.operatorName = "ann";
    info.dutSerial = serial;
    info.dutLot = "L7";
    info.listFile = "caps.txt";
    info.listSha256 = results::ContentSha256("steps");
    info.loops = 1;
    return info;
}

// A Cs-Rs step at 1 kHz with primary limits in nF.
inline results::Reading ListReading(int step, const QString& primary, const QString& verdict) {
    results::Reading reading;
    reading.loop = 1;
    reading.step = step;
    reading.function = "Cs-Rs";
    reading.monitor1 = "OFF";
    reading.monitor2 = "OFF";
    reading.frequency = "1.000 kHz";
    reading.frequencyHz = 1000.0;
    reading.level = "1.00 V";
    reading.levelValue = 1.0;
    reading.levelUnit = "V";
    reading.limitType = "Primary";
    reading.primaryLower = "90";
    reading.primaryUpper = "110";
    reading.primaryLimitUnit = "nF";
    reading.shown = {primary, " 1.50000 Kohm", "", ""};
    reading.verdict = verdict;
    return reading;
}

// Milliseconds since 1970 that move on by one second at every call.
struct SteppingUtc {
    std::int64_t next = 1714566896000;  // 2024-05-01T12:34:56Z
    std::int64_t operator()() {
        const std::int64_t now = next;
        next += 1000;
        return now;
    }
};

// Writes what is queued and delivers the notices posted meanwhile.
inline void Settle(results::Recorder& recorder) {
    recorder.flush();
    QCoreApplication::processEvents();
}

// The first column of every row a query gives, as texts.
inline QStringList Column(results::Connection& connection, const QString& sql) {
    QSqlQuery query(connection.database());
    QStringList values;
    if (!query.exec(sql)) return {"error: " + sql};
    while (query.next()) values << query.value(0).toString();
    return values;
}

}  // namespace kvx::test

QT_BEGIN_NAMESPACE
// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
