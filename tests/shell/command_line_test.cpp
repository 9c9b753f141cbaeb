// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace kw::shell {
namespace {

// Feeds command tails to ReadCommandLine and compares the list switch, the input spec and the path
// taken from it. A tail is upper-cased, loses its first "/I" and its outer spaces, and an empty
// rest becomes "*.*"; the last test uses long tails and odd bytes.
struct Case {
  std::string tail;
  bool writeGedList;
  std::string inputSpec;
  std::string inputPath;
};

TEST(ReadCommandLineTest, Cases) {
  // For "c:\igi\*.ged /i" the switch is taken out and the blank before it trimmed: spec
  // "C:\IGI\*.GED", path up to the last backslash. Without a backslash the path is the drive, so
  // "B:SMITH.GED" gives "B:".
  const Case cases[] = {
      {"", false, "*.*", ""},
      {"   ", false, "*.*", ""},
      {"a:", false, "A:*.*", "A:"},
      {" a: ", false, "A:*.*", "A:"},
      {"/i", true, "*.*", ""},
      {"/I", true, "*.*", ""},
      {"*.ged/I", true, "*.GED", ""},
      {"*.ged /i", true, "*.GED", ""},
      {"/i *.ged", true, "*.GED", ""},
      {"C:\\IGI\\*.GED", false, "C:\\IGI\\*.GED", "C:\\IGI\\"},
      {"c:\\igi\\*.ged /i", true, "C:\\IGI\\*.GED", "C:\\IGI\\"},
      {"\\DATA\\*.TXT", false, "\\DATA\\*.TXT", "\\DATA\\"},
      {"..\\x", false, "..\\X", "..\\"},
      {"B:SMITH.GED", false, "B:SMITH.GED", "B:"},
      {"smith.ged", false, "SMITH.GED", ""},
      {"1:", false, "1:*.*", ""},           // a bare "drive" that is no letter
      {"/i/i", true, "/I", ""},             // only the first "/I" goes
      {"a/ib", true, "AB", ""},             // the two characters only
      {"/ix", true, "X", ""},
      {"x /", false, "X /", ""},
      {"C:\\", false, "C:\\", "C:\\"},
      {"C:\\IGI", false, "C:\\IGI", "C:\\"},
      {"a:b:", false, "A:B:", "A:"},
      {"\t*.ged", false, "\t*.GED", ""},  // only spaces are trimmed
  };
  for (const auto& c : cases) {
    const CommandLine line = ReadCommandLine(c.tail);
    EXPECT_EQ(line.writeGedList, c.writeGedList) << "tail '" << c.tail << "'";
    EXPECT_EQ(line.inputSpec, c.inputSpec) << "tail '" << c.tail << "'";
    EXPECT_EQ(line.inputPath, c.inputPath) << "tail '" << c.tail << "'";
  }
}

TEST(ReadCommandLineTest, AnyTailIsRead) {
  std::string tail;
  // 300 characters cover the 256 byte values and then start over.
  for (int i = 0; i < 300; ++i) tail += static_cast<char>(i % 256);
  const CommandLine line = ReadCommandLine(tail);
  EXPECT_FALSE(line.inputSpec.empty());
  EXPECT_NE(line.inputSpec.find("ABC"), std::string::npos);  // a..c were upper-cased

  const CommandLine spaces = ReadCommandLine(std::string(300, ' '));
  EXPECT_EQ(spaces.inputSpec, "*.*");
  const CommandLine slashes = ReadCommandLine(std::string(300, '\\'));
  EXPECT_EQ(slashes.inputSpec.size(), 300u);
  EXPECT_EQ(slashes.inputPath.size(), 300u);
  // The length is given because the text holds zero bytes. Taking out the switch leaves those two,
  // which are neither trimmed nor taken as the end.
  const CommandLine nul = ReadCommandLine(std::string("\0/i\0", 4));
  EXPECT_TRUE(nul.writeGedList);
  EXPECT_EQ(nul.inputSpec, std::string("\0\0", 2));
}

}  // namespace
}  // namespace kw::shell
