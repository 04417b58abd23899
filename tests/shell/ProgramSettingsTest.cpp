/*
 * Tests reading the Results section of the settings file in the program's folder. A missing file
 * leaves every field empty. Values are trimmed of surrounding blanks, CRLF lines are accepted, and
 * the same key under another section is ignored.
 */
#include "shell/ProgramSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace kvx::shell {
namespace {

TEST(ProgramSettingsTest, ReadsTheResultsSectionOfTheFileInTheProgramsFolder) {
    QTemporaryDir root;
    const std::string folder = root.path().toStdString();
    EXPECT_EQ(SettingsFilePath(folder), folder + "/KVX4000.ini");

    // No file: every field empty, so the defaults apply.
    ResultsSettings none = ReadResultsSettings(folder);
    EXPECT_EQ(none.url, "");
    EXPECT_EQ(none.station, "");
    EXPECT_EQ(none.operatorName, "");

    QFile file(QString::fromStdString(SettingsFilePath(folder)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Blanks around "=" and after the URL check trimming. The operator value with a comma checks
    // that commas stay within a value, and the later Station line checks that only the Results
    // section is read.
    file.write(
        "[Results]\r\nUrl = postgresql://kvx@db.example/results \r\nStation=Line 2\r\n"
        "Operator=Smith, Ann\r\n[Other]\r\nStation=elsewhere\r\n");
    file.close();
    const ResultsSettings read = ReadResultsSettings(folder);
    EXPECT_EQ(read.url, "postgresql://kvx@db.example/results");
    EXPECT_EQ(read.station, "Line 2");
    EXPECT_EQ(read.operatorName, "Smith, Ann");
}

}  // namespace
}  // namespace kvx::shell
