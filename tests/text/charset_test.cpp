// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Decoding the inputs' character sets to UTF-8 and Windows-1252.
#include "text/charset.h"

#include <gtest/gtest.h>

#include <string>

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
      {"0 HEAD\r1 CHAR IBMPC\r", Charset::kCp437},
      {"0 HEAD\n1 CHAR IBM PC\n", Charset::kCp437},
      {"0 HEAD\n  1 char ascii\n", Charset::kAscii},
      {"0 HEAD\n1 CHAR UTF-8\n", Charset::kUtf8},
      {"\xEF\xBB\xBF" "0 HEAD\n1 CHAR ANSEL\n", Charset::kUtf8},
      {"0 HEAD\n1 SOUR X\n", Charset::kAnsel},                        // none: ANSEL
      {"0 HEAD\n0 @I1@ INDI\n1 CHAR ANSI\n", Charset::kAnsel},        // not in the head
      {"0 HEAD\n1 CHARACTER ANSI\n", Charset::kAnsel},
      {"0 HEAD\n1 CHAR MACINTOSH\n", Charset::kAnsel},
  };
  for (const auto& [head, set] : cases) EXPECT_EQ(CharsetOfGedcomHead(head), set) << head;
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
