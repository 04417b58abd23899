/*
 * Tests FixProgramLocale. The Qt default locale and, where installed, the C library locale are
 * first set to German with its comma decimals. Numbers must still format and parse with a point,
 * and dates must follow kDateFormat and kTimeFormat.
 */
#include "shell/ProgramLocale.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <sstream>

namespace kvx::shell {
namespace {

// The program must write and read "." whatever the user's regional settings.
TEST(ProgramLocale, NumbersAndDatesIgnoreACommaDecimalSystemLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Setting the C locale fails where the German locale is not installed, and this result decides
    // the skip at the end.
    const bool haveGermanC = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;

    FixProgramLocale();

    QLocale locale;
    EXPECT_EQ(locale.toString(1.5, 'f', 2), "1.50");
    bool ok = false;
    EXPECT_DOUBLE_EQ(locale.toDouble("2.25", &ok), 2.25);
    EXPECT_TRUE(ok);
    // No group separator appears in a whole number of five digits.
    EXPECT_EQ(locale.toString(12345.0, 'f', 0), "12345");

    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", 1.25);
    EXPECT_STREQ(buffer, "1.250");
    std::ostringstream stream;
    stream << 0.5;
    EXPECT_EQ(stream.str(), "0.5");

    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(at.toString(QString::fromLatin1(kDateFormat) + " " + kTimeFormat),
              "03/04/2026 05:06:07");

    // The C locale is put back to "C" before the possible skip, so later tests run under it either
    // way.
    std::setlocale(LC_ALL, "C");
    if (!haveGermanC) GTEST_SKIP() << "de_DE.UTF-8 not installed: only Qt's locale was checked";
}

}  // namespace
}  // namespace kvx::shell
