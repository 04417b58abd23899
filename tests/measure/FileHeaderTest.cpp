/*
 * Checks that FileHeaderLines writes six CRLF-ended lines from the facts plus a closing title
 * line, with the file name padded on the left.
 */
#include "measure/FileHeader.h"

#include <gtest/gtest.h>

namespace kvx::measure {
namespace {

TEST(FileHeader, SixLinesRightAlignedWithCrLf) {
    FileHeaderFacts facts{"2024/03/01", "14:05:09", "/r/a.txt", "2024/02/28-09:30:00"};
    EXPECT_EQ(FileHeaderLines(facts, "**T**"),
              "Date:2024/03/01\r\n"
              "Time:14:05:09\r\n"
              "  File_Name:/r/a.txt\r\n"
              "Version:1.141218\r\n"
              "Exe_DateTime=2024/02/28-09:30:00\r\n"
              "**T**\r\n");
    // An empty program date-time still yields its line, padded with 19 spaces, and RightAligned
    // never cuts text wider than the width.
    facts.programDateTime.clear();
    EXPECT_NE(FileHeaderLines(facts, "x").find("Exe_DateTime=" + std::string(19, ' ') + "\r\n"),
              std::string::npos);
    EXPECT_EQ(RightAligned("abc", 2), "abc");
}

}  // namespace
}  // namespace kvx::measure
