/*
 * Turns results-server URLs into ServerAddress values and back. ParseResultsUrl splits the text at
 * its first '@' and first '/' into user, host with optional port, and database, percent-decoding
 * the parts. It refuses each malformed form with a reason that ends in the expected form. text()
 * rebuilds a URL for messages.
 */
#include "results/ResultsUrl.h"

#include <QByteArray>
#include <QUrl>

namespace kvx::results {

namespace {

// An empty address with the reason; the caller tells success by whether the address is set.
ParsedUrl Refused(const QString& reason) { return {std::nullopt, reason}; }

QString Decoded(const QString& part) { return QUrl::fromPercentEncoding(part.toUtf8()); }

}  // namespace

QString ServerAddress::text() const {
    QString encodedHost = host;
    // A socket folder is percent-encoded so its slashes do not end the host; a host holding ':' is
    // an IPv6 address and gets brackets, so "::1" becomes "[::1]".
    if (host.startsWith(QLatin1Char('/'))) {
        encodedHost = QString::fromLatin1(QUrl::toPercentEncoding(host));
    } else if (host.contains(QLatin1Char(':'))) {
        encodedHost = QLatin1Char('[') + host + QLatin1Char(']');
    }
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(user, encodedHost, QString::number(port), database);
}

ParsedUrl ParseResultsUrl(const QString& text) {
    const QString usage = QStringLiteral("the form is postgresql://user@host[:port]/database");
    QString rest;
    for (const QLatin1String scheme :
         {QLatin1String("postgresql://"), QLatin1String("postgres://")}) {
        if (text.startsWith(scheme)) rest = text.mid(scheme.size());
    }
    if (rest.isEmpty()) return Refused(QStringLiteral("Not a results server address: ") + usage);
    if (rest.contains(QLatin1Char('?')) || rest.contains(QLatin1Char('#'))) {
        return Refused(QStringLiteral("A results server address takes no options: ") + usage);
    }
    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    // The '@' must come before the first '/' and leave a non-empty user: "u@h/db" gives at 1 and
    // slash 3.
    if (at <= 0 || slash < at) return Refused(QStringLiteral("The user is missing: ") + usage);
    const QString user = rest.left(at);
    if (user.contains(QLatin1Char(':'))) {
        return Refused(QStringLiteral(
            "A results server address must not hold a password; the PostgreSQL password "
            "file or environment gives it"));
    }
    QString hostPort = rest.mid(at + 1, slash - at - 1);
    const QString database = Decoded(rest.mid(slash + 1));
    if (database.isEmpty() || database.contains(QLatin1Char('/'))) {
        return Refused(QStringLiteral("The database name is missing: ") + usage);
    }

    ServerAddress address;
    address.user = Decoded(user);
    address.database = database;
    QString portText;
    // A bracketed host is kept undecoded: "[::1]:5433" gives host "::1" and port text "5433".
    // Otherwise "%2Ftmp:5433" gives host "/tmp".
    if (hostPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0) return Refused(QStringLiteral("The host is not closed by ']': ") + usage);
        address.host = hostPort.mid(1, close - 1);
        const QString after = hostPort.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':'))) {
            return Refused(QStringLiteral("Unexpected text after the host: ") + usage);
        }
        if (after == QLatin1String(":")) {
            return Refused(QStringLiteral("The port is missing after ':': ") + usage);
        }
        portText = after.mid(1);
    } else {
        const qsizetype colon = hostPort.indexOf(QLatin1Char(':'));
        address.host = Decoded(colon < 0 ? hostPort : hostPort.left(colon));
        if (colon >= 0) portText = hostPort.mid(colon + 1);
        if (colon >= 0 && portText.isEmpty()) {
            return Refused(QStringLiteral("The port is missing after ':': ") + usage);
        }
    }
    if (address.host.isEmpty()) return Refused(QStringLiteral("The host is missing: ") + usage);
    // Without port text the struct's default port 5432 stays.
    if (!portText.isEmpty()) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        // The first-character test refuses texts such as "+5432" that toInt reads as a number.
        if (!ok || port < 1 || port > 65535 || !portText.front().isDigit()) {
            return Refused(QStringLiteral("The port must be a number from 1 to 65535: ") + usage);
        }
        address.port = port;
    }
    return {address, {}};
}

}  // namespace kvx::results
