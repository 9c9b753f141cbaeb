// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Decoding the inputs' character sets to UTF-8 and Windows-1252.
#include "text/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace kw::text {
namespace {

struct DecodeCase {
  Charset set;
  std::string bytes;
  std::string utf8;
  std::size_t bad;
};

TEST(Charset, DecodesEachSetToUtf8) {
  const DecodeCase cases[] = {
      // ANSEL: the mark before its letter goes after it, composed where Unicode can.
      {Charset::kAnsel, "Jos\xE2" "e", "Jos\u00E9", 0},
      {Charset::kAnsel, "M\xE8" "uller", "M\u00FCller", 0},
      {Charset::kAnsel, "\xF0" "c\xE2" "a", "\u00E7\u00E1", 0},
      {Charset::kAnsel, "\xE9" "C", "\u010C", 0},
      {Charset::kAnsel, "\xE2\xE8" "a", "\u00E1\u0308", 0},          // two marks: the first composes
      {Charset::kAnsel, "\xE6" "x", "x\u0306", 0},                   // no composed form
      {Charset::kAnsel, "\xA1\xB1\xA5\xB5\xC3\xCF", "\u0141\u0142\u00C6\u00E6\u00A9\u00DF", 0},
      {Charset::kAnsel, "a\xE2", "a\u0301", 0},                      // a mark at the end stands alone
      {Charset::kAnsel, "\x80\xAF\xFF", "\uFFFD\uFFFD\uFFFD", 3},
      {Charset::kWindows1252, "Ren\xE9 \x80\x9Cq\x9D", "Ren\u00E9 \u20AC\u0153q\uFFFD", 1},
      {Charset::kCp437, "M\x81ller \x82 \xE1\xB3", "M\u00FCller \u00E9 \u00DF\u2502", 0},
      {Charset::kAscii, "ab\xE9", "ab\uFFFD", 1},
      {Charset::kUtf8, "Jos\xC3\xA9 \xE2\x82\xAC", "Jos\u00E9 \u20AC", 0},
      {Charset::kUtf8, "a\xC3(\xC0\x80\xED\xA0\x80", "a\uFFFD(\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 6},  // broken, overlong, surrogate
      // Latin-1: every byte is its own code point (0x80-0x9F the C1 controls).
      {Charset::kLatin1, "Jos\xE9 M\xDCller \x80\xFF", "Jos\u00E9 M\u00DCller \u0080\u00FF", 0},
      // Mac Roman.
      {Charset::kMacRoman, "Jos\x8E M\x86ller \x8A\xA7\xDB\xF0\xFF",
       "Jos\u00E9 M\u00DCller \u00E4\u00DF\u20AC\uF8FF\u02C7", 0},
  };
  for (const DecodeCase& c : cases) {
    std::string out = "<";
    EXPECT_EQ(AppendUtf8(c.bytes, c.set, out), c.bad) << c.bytes;
    EXPECT_EQ(out, "<" + c.utf8) << c.bytes;
  }
}

TEST(Charset, GedcomHeadNamesTheSet) {
  const std::pair<std::string, Charset> cases[] = {
      {"0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n", Charset::kAnsel},
      {"0 HEAD\n1 SOUR X\n1 CHAR ANSI\n", Charset::kWindows1252},
      {"0 HEAD\n1 CHAR WINDOWS-1252\n", Charset::kWindows1252},
      {"0 HEAD\r1 CHAR IBMPC\r", Charset::kCp437},
      {"0 HEAD\n1 CHAR IBM PC\n", Charset::kCp437},
      {"0 HEAD\n  1 char ascii\n", Charset::kAscii},
      {"0 HEAD\n1 CHAR UTF-8\n", Charset::kUtf8},
      {"0 HEAD\n1 CHAR ISO-8859-1\n", Charset::kLatin1},
      {"0 HEAD\n1 CHAR MACINTOSH\n", Charset::kMacRoman},
      // A file in UTF-16 reaches the readers in UTF-8.
      {"0 HEAD\n1 CHAR UNICODE\n", Charset::kUtf8},
      {"\xEF\xBB\xBF" "0 HEAD\n1 CHAR ANSEL\n", Charset::kUtf8},
      {"0 HEAD\n1 SOUR X\n", Charset::kAnsel},                        // none: ANSEL
      {"0 HEAD\n0 @I1@ INDI\n1 CHAR ANSI\n", Charset::kAnsel},        // not in the head
      {"0 HEAD\n1 CHARACTER ANSI\n", Charset::kAnsel},
  };
  for (const auto& [head, set] : cases) {
    const GedcomHeadSet found = GedcomSetOfHead(head);
    EXPECT_EQ(found.charset, set) << head;
    EXPECT_TRUE(found.known) << head;
  }
}

// A name not known here is ANSEL, and said: its value and its line.
TEST(Charset, AnUnknownNameIsTold) {
  const std::tuple<std::string, std::string, std::int64_t> cases[] = {
      {"0 HEAD\r\n1 SOUR IGI\r\n1 CHAR KOI8-R\r\n", "KOI8-R", 3},
      {"0 HEAD\n\n1 SOUR IGI\n1 CHAR  EBCDIC \n", "EBCDIC", 3},  // a blank line is not counted
      {"0 HEAD\n1 CHAR \n", "", 2},
  };
  for (const auto& [head, name, line] : cases) {
    const GedcomHeadSet found = GedcomSetOfHead(head);
    EXPECT_FALSE(found.known) << head;
    EXPECT_EQ(found.charset, Charset::kAnsel) << head;
    EXPECT_EQ(found.unknownName, name) << head;
    EXPECT_EQ(found.unknownLine, line) << head;
  }
  bool known = true;
  EXPECT_EQ(GedcomCharset("x", &known), Charset::kAnsel);
  EXPECT_FALSE(known);
}

TEST(Charset, Utf16BecomesUtf8) {
  struct Case {
    std::string units;  // little-endian
    std::string utf8;
  };
  const Case cases[] = {
      {std::string("A\0\xE9\0", 4), "A\u00E9"},
      {std::string("\xAC\x20", 2), "\u20AC"},
      {std::string("\x3D\xD8\x00\xDE", 4), "\U0001F600"},          // a pair
      {std::string("\x00\xDE" "A\0", 4), "\uFFFD" "A"},             // a second half alone
      {std::string("\x3D\xD8" "A\0", 4), "\uFFFD" "A"},             // a first half alone
  };
  for (const Case& c : cases) {
    std::string out;
    char16_t pending = 0;
    AppendUtf16AsUtf8(c.units, false, pending, out);
    EXPECT_EQ(out, c.utf8);
    // The same units big-endian, and split between two pieces.
    std::string big = c.units;
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    out.clear();
    pending = 0;
    AppendUtf16AsUtf8(big.substr(0, 2), true, pending, out);
    AppendUtf16AsUtf8(big.substr(2), true, pending, out);
    EXPECT_EQ(out, c.utf8);
  }
}

TEST(Charset, Windows1252KeepsWhatItHasAndMarksTheRest) {
  const std::tuple<std::string, std::string, std::size_t> cases[] = {
      {"Jos\u00E9 M\u00FCller", "Jos\xE9 M\xFCller", 0},
      {"\u20AC\u0153\u0160\u017E\u0178", "\x80\x9C\x8A\x9E\x9F", 0},
      {"\u0141\u0301\uFFFD", "???", 3},
      {"a\xFF", "a?", 1},
  };
  for (const auto& [utf8, bytes, replaced] : cases) {
    std::string out;
    EXPECT_EQ(AppendWindows1252(utf8, out), replaced) << utf8;
    EXPECT_EQ(out, bytes) << utf8;
  }
}

TEST(Charset, CharactersAreCountedAndCutWhole) {
  EXPECT_EQ(Utf8Length("M\u00FCller \u20AC"), 8u);
  EXPECT_EQ(Utf8Prefix("M\u00FCller", 2), "M\u00FC");
  EXPECT_EQ(Utf8Prefix("\u20AC\u20AC", 1), "\u20AC");
  EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
  EXPECT_EQ(Utf8Prefix("ab", 0), "");
}

}  // namespace
}  // namespace kw::text
