/*
 * Converts run fields between enums and the texts stored in the database. It reads a grid's shown
 * reading into a value in the unprefixed unit, and gives the time, hash and default station and
 * operator texts that a run row needs. The two tables pair each enum value with its column text
 * and serve both directions of the lookup.
 */
#include "results/RunRecord.h"

#include "measure/NumberText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QSysInfo>
#include <QTimeZone>
#include <QtGlobal>
#include <charconv>
#include <cmath>
#include <string>

namespace kvx::results {

namespace {

constexpr std::array<std::pair<RunKind, const char*>, 2> kKindTexts{{
    {RunKind::List, "list"},
    {RunKind::Sweep, "sweep"},
}};

constexpr std::array<std::pair<RunStatus, const char*>, 5> kStatusTexts{{
    {RunStatus::Running, "running"},
    {RunStatus::Complete, "complete"},
    {RunStatus::Terminated, "terminated"},
    {RunStatus::OffLine, "off-line"},
    {RunStatus::Interrupted, "interrupted"},
}};

// Only blanks are trimmed; an all-blank text gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The number text times ten to `exponent`, read as one decimal text so the
// value is the double nearest to it (100.020 n is 1.0002e-07 exactly as
// written, which a division by 1e9 misses).
std::optional<double> WithExponent(std::string_view number, double value, int exponent) {
    if (number.find_first_of("eE") != std::string_view::npos) {
        return measure::ShiftDecimal(value, exponent);
    }
    // Example: "100.020" with exponent -9 becomes "100.020e-9", which from_chars reads as the
    // double nearest to that decimal.
    const std::string text = std::string(number) + 'e' + std::to_string(exponent);
    double scaled = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scaled);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return scaled;
}

}  // namespace

// Linear scans of the table. A value not listed gives an empty text. The from-text lookups match
// exactly, case included, and give no value otherwise.
QString RunKindText(RunKind kind) {
    for (const auto& [value, text] : kKindTexts) {
        if (value == kind) return QString::fromLatin1(text);
    }
    return {};
}

std::optional<RunKind> RunKindFromText(const QString& text) {
    for (const auto& [value, name] : kKindTexts) {
        if (text == QLatin1String(name)) return value;
    }
    return std::nullopt;
}

QString RunStatusText(RunStatus status) {
    for (const auto& [value, text] : kStatusTexts) {
        if (value == status) return QString::fromLatin1(text);
    }
    return {};
}

std::optional<RunStatus> RunStatusFromText(const QString& text) {
    for (const auto& [value, name] : kStatusTexts) {
        if (text == QLatin1String(name)) return value;
    }
    return std::nullopt;
}

bool IsPassingVerdict(const QString& verdict) {
    return verdict == QLatin1String("PASS") || verdict == QLatin1String("PASS,PASS");
}

std::optional<SiValue> ShownToSi(std::string_view shown) {
    const std::string_view text = Trimmed(shown);
    const auto blank = text.find(' ');
    std::string_view number = text.substr(0, blank);
    // from_chars refuses a leading '+', so it is dropped here. The whole number text must be
    // consumed and finite, so "--------" gives no value.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    SiValue result{value, {}};
    // A number alone, like " 0.01234", has an empty unit.
    if (blank == std::string_view::npos) return result;
    // After the number's blank comes the prefix letter (a blank for none),
    // then the unit.
    std::string_view rest = text.substr(blank + 1);
    // A blank right after the number's blank means no prefix: "-1.234568E+007  ohm" keeps its
    // value with unit "ohm". A letter PrefixExponent does not know is left as the start of the
    // unit.
    if (!rest.empty() && rest.front() != ' ') {
        const std::optional<int> exponent = measure::PrefixExponent(rest.front());
        if (exponent) {
            // If the scaled text cannot be read, the unscaled number is kept.
            result.value = WithExponent(number, value, *exponent).value_or(value);
            rest.remove_prefix(1);
        }
    }
    const std::string_view unit = Trimmed(rest);
    result.unit = QString::fromLatin1(unit.data(), static_cast<qsizetype>(unit.size()));
    return result;
}

// The quoted 'T' and 'Z' are literal characters of the format.
QString IsoUtcText(std::int64_t msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QString ContentSha256(const QByteArray& content) {
    return QString::fromLatin1(
        QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

QString DefaultStation() { return QSysInfo::machineHostName(); }

QString DefaultOperator() {
    // The first non-empty of these variables wins, in this order.
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"}) {
        const QString user = qEnvironmentVariable(variable);
        if (!user.isEmpty()) return user;
    }
    // A session without them (a service, a bare shell): the home folder is
    // named after its user.
    return QDir::home().dirName();
}

}  // namespace kvx::results
