#pragma once

#include <QString>
#include <optional>

namespace kvx::results {

// A PostgreSQL server named by `postgresql://user@host[:port]/database`. The
// host may be a percent-encoded socket folder ("%2Fvar%2Frun%2Fpostgresql").
// No password: the server's client library takes it from the standard
// environment variables or password file, and the program never sees it.
struct ServerAddress {
    QString user;
    QString host;
    int port = 5432;
    QString database;

    // The address as given, for messages (it holds no secret).
    QString text() const;
};

struct ParsedUrl {
    std::optional<ServerAddress> address;
    QString error;  // why the text is not a results URL, when address is empty
};

// Reads a results URL; "postgres://" is taken as well. A URL that carries a
// password or options is refused with the reason.
ParsedUrl ParseResultsUrl(const QString& text);

}  // namespace kvx::results
