#include "results/ResultsUrl.h"
#include "results/RunRecord.h"
#include "tests/results/ResultsSamples.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <string>

namespace kvx::results {
namespace {

TEST(ShownToSi, ReadsTheNumberItsPrefixAndItsUnit) {
    struct Case {
        const char* shown;
        double value;
        const char* unit;
    };
    const Case cases[] = {
        {" 100.020 nF", 100.020e-9, "F"},
        {" 1.50000 Kohm", 1500.0, "ohm"},
        {" 1.50000  ohm", 1.5, "ohm"},  // the prefix's place left blank
        {"-1.234568E+007  ohm", -1.234568e7, "ohm"},
        {" 12.345 mA", 0.012345, "A"},
        {" 0.01234", 0.01234, ""},  // a dissipation factor has no unit
        {" 0.01234   ", 0.01234, ""},
        {" 4.70000 uH", 4.7e-6, "H"},
        {" 1.00000 MOhm", 1.0e6, "Ohm"},
        {"+1.25 %", 1.25, "%"},
        {" -12.3450  d", -12.345, "d"},
    };
    for (const Case& c : cases) {
        const std::optional<SiValue> si = ShownToSi(c.shown);
        ASSERT_TRUE(si) << c.shown;
        // The double nearest to the text, as a reader of the number expects.
        EXPECT_EQ(si->value, c.value) << c.shown;
        EXPECT_EQ(si->unit.toStdString(), c.unit) << c.shown;
    }
}

TEST(ShownToSi, ATextWithoutANumberHasNoValue) {
    for (const char* shown : {"--------  ", "", "   ", "1.2.3 nF", "nF", "1e999 F"}) {
        EXPECT_FALSE(ShownToSi(shown)) << shown;
    }
}

TEST(RunTexts, KindAndStatusRoundTripThroughTheirColumnTexts) {
    for (RunStatus status : {RunStatus::Running, RunStatus::Complete, RunStatus::Terminated,
                             RunStatus::OffLine, RunStatus::Interrupted}) {
        EXPECT_EQ(RunStatusFromText(RunStatusText(status)), status);
    }
    EXPECT_EQ(RunStatusText(RunStatus::OffLine), "off-line");
    EXPECT_EQ(RunKindText(RunKind::Sweep), "sweep");
    EXPECT_EQ(RunKindFromText("list"), RunKind::List);
    EXPECT_FALSE(RunStatusFromText("offline"));
}

TEST(RunTexts, OnlyAllPassingVerdictsPass) {
    EXPECT_TRUE(IsPassingVerdict("PASS"));
    EXPECT_TRUE(IsPassingVerdict("PASS,PASS"));
    for (const char* verdict : {"", "P-L", "PASS,S-H", "P-H,PASS", "pass"}) {
        EXPECT_FALSE(IsPassingVerdict(verdict)) << verdict;
    }
}

TEST(ResultsUrl, ReadsUserHostPortAndDatabase) {
    struct Case {
        const char* url;
        const char* user;
        const char* host;
        int port;
        const char* database;
    };
    const Case cases[] = {
        {"postgresql://line@db.example:5433/results", "line", "db.example", 5433, "results"},
        {"postgresql://line@db.example/results", "line", "db.example", 5432, "results"},
        {"postgres://line@10.0.0.7/kvx", "line", "10.0.0.7", 5432, "kvx"},
        {"postgresql://line@[fe80::1]:6000/kvx", "line", "fe80::1", 6000, "kvx"},
        {"postgresql://line@%2Fvar%2Frun%2Fpostgresql/kvx", "line", "/var/run/postgresql", 5432,
         "kvx"},
    };
    for (const Case& c : cases) {
        const ParsedUrl parsed = ParseResultsUrl(c.url);
        ASSERT_TRUE(parsed.address) << c.url << ": " << parsed.error.toStdString();
        EXPECT_EQ(parsed.address->user.toStdString(), c.user);
        EXPECT_EQ(parsed.address->host.toStdString(), c.host);
        EXPECT_EQ(parsed.address->port, c.port);
        EXPECT_EQ(parsed.address->database.toStdString(), c.database);
        EXPECT_EQ(ParseResultsUrl(parsed.address->text()).address->host, parsed.address->host);
    }
}

TEST(ResultsUrl, RefusesWhatIsNotAPlainServerAddress) {
    const char* refused[] = {
        "",
        "mysql://line@host/db",
        "postgresql://host/db",
        "postgresql://line@host",
        "postgresql://line@host/",
        "postgresql://line@/db",
        "postgresql://line@host:/db",
        "postgresql://line@host:99999/db",
        "postgresql://line@host:5x/db",
        "postgresql://line@host/db?sslmode=disable",
        "postgresql://line@[fe80::1/db",
    };
    for (const char* url : refused) EXPECT_FALSE(ParseResultsUrl(url).address) << url;
}

TEST(ResultsUrl, APasswordInTheAddressIsRefusedAndNotRepeated) {
    const ParsedUrl parsed = ParseResultsUrl("postgresql://line:s3cret@host/db");
    EXPECT_FALSE(parsed.address);
    EXPECT_TRUE(parsed.error.contains("password"));
    EXPECT_FALSE(parsed.error.contains("s3cret"));
}

TEST(RunRecord, TheOperatorDefaultsToTheSystemUserAlsoWithoutTheUsualVariables) {
    const char* const variables[] = {"USER", "USERNAME", "LOGNAME"};
    std::vector<QByteArray> kept;
    for (const char* variable : variables) kept.push_back(qgetenv(variable));
    for (const char* variable : variables) qunsetenv(variable);
    const QString withoutAny = DefaultOperator();
    qputenv("LOGNAME", "kim");
    const QString fromLogName = DefaultOperator();
    qputenv("USER", "ann");
    const QString fromUser = DefaultOperator();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].isNull()) {
            qunsetenv(variables[i]);
        } else {
            qputenv(variables[i], kept[i]);
        }
    }
    EXPECT_EQ(withoutAny, QDir::home().dirName());
    EXPECT_FALSE(withoutAny.isEmpty());
    EXPECT_EQ(fromLogName, "kim");
    EXPECT_EQ(fromUser, "ann");
}

}  // namespace
}  // namespace kvx::results
