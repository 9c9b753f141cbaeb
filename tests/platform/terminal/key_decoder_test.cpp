// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kw::platform::terminal {
namespace {

using std::chrono::milliseconds;

// Readable key names, so a failure says "Alt-T" rather than two bytes.
std::string Name(const std::string& key) {
  // Keyed by the second byte of an extended key. A code that is not listed prints as "scan N", so
  // an unexpected key still shows its number in the failure.
  static const std::map<int, std::string> kNames = {
      {3, "Ctrl-@"}, {15, "Shift-Tab"}, {16, "Alt-Q"}, {17, "Alt-W"}, {18, "Alt-E"},
      {19, "Alt-R"}, {20, "Alt-T"}, {21, "Alt-Y"}, {22, "Alt-U"}, {23, "Alt-I"},
      {24, "Alt-O"}, {25, "Alt-P"}, {30, "Alt-A"}, {31, "Alt-S"}, {32, "Alt-D"},
      {33, "Alt-F"}, {34, "Alt-G"}, {35, "Alt-H"}, {36, "Alt-J"}, {37, "Alt-K"},
      {38, "Alt-L"}, {44, "Alt-Z"}, {45, "Alt-X"}, {46, "Alt-C"}, {47, "Alt-V"},
      {48, "Alt-B"}, {49, "Alt-N"}, {50, "Alt-M"}, {59, "F1"}, {60, "F2"}, {61, "F3"},
      {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"},
      {71, "Home"}, {72, "Up"}, {73, "PgUp"}, {75, "Left"}, {77, "Right"}, {79, "End"},
      {80, "Down"}, {81, "PgDn"}, {82, "Ins"}, {83, "Del"}, {84, "Shift-F1"},
      {94, "Ctrl-F1"}, {104, "Alt-F1"}, {115, "Ctrl-Left"}, {118, "Ctrl-PgDn"},
      {132, "Ctrl-PgUp"}, {133, "F11"}, {134, "F12"}, {141, "Ctrl-Up"}, {152, "Alt-Up"},
      {160, "Alt-Down"}};
  if (key.size() == 2 && key[0] == '\0') {
    // Without the cast, codes from 128 up, such as 133 for F11, would be negative where char is
    // signed and miss the table.
    const int code = static_cast<unsigned char>(key[1]);
    auto it = kNames.find(code);
    return it != kNames.end() ? it->second : "scan " + std::to_string(code);
  }
  if (key == "\x1b") return "Esc";
  if (key == "\r") return "Enter";
  if (key == "\x08") return "Backspace";
  if (key.size() == 1) {
    const int code = static_cast<unsigned char>(key[0]);
    // The quotes keep a typed character apart from the key names and make a space visible.
    if (code >= 32 && code < 127) return std::string("'") + key + "'";
    return "char " + std::to_string(code);
  }
  // Neither shape of key, an empty one included, so the text is sure to differ from what a case
  // expects.
  return "?" + std::to_string(key.size()) + " bytes";
}

// No keys give an empty string, which is what the cases for dropped sequences expect.
std::string Names(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : " ") + Name(k);
  return out;
}

std::vector<std::string> Drain(KeyDecoder& d) {
  std::vector<std::string> keys;
  while (d.HasKey()) keys.push_back(d.NextKey());
  return keys;
}

// Feeds `bytes` at once, lets the escape delay pass, and names the keys.
std::string Decode(const std::string& bytes, KeyDecoderOptions options = {}) {
  KeyDecoder d(options);
  d.Feed(bytes, milliseconds(1000));
  // The tick falls exactly on the end of the delay, so the decoder has to treat the deadline
  // itself as passed.
  d.Tick(milliseconds(1000) + options.escapeDelay);
  EXPECT_FALSE(d.Deadline().has_value()) << "bytes left waiting after the delay";
  return Names(Drain(d));
}

// The same, one byte at a time 1 ms apart, as a slow terminal line brings
// them: the keys must not depend on how the bytes were split.
std::string DecodeByteByByte(const std::string& bytes, KeyDecoderOptions options = {}) {
  KeyDecoder d(options);
  std::vector<std::string> keys;
  milliseconds t(1000);
  for (char b : bytes) {
    // The view points at the loop's own copy of the byte, so the decoder must have stored whatever
    // it still needs before the next round.
    d.Feed(std::string_view(&b, 1), t);
    // One step is far below the default delay of 25 ms, but a sequence of over 40 bytes lasts
    // longer than that in all. Such cases pass only if the wait is renewed as bytes arrive.
    t += milliseconds(1);
    while (d.HasKey()) keys.push_back(d.NextKey());
  }
  d.Tick(t + options.escapeDelay);
  while (d.HasKey()) keys.push_back(d.NextKey());
  return Names(keys);
}

// The input is a std::string so that it can hold a NUL, as for Ctrl-Space, and be built from
// repeated parts. The expected keys are in the form Names gives.
struct Case {
  const char* what;
  std::string bytes;
  const char* keys;
};

TEST(KeyDecoder, TerminalSequences) {
  // In ESC [ 1 ; 5 A the second parameter is 1 plus the modifiers (Shift 1, Alt 2, Ctrl 4), so 5
  // is Ctrl and 3 is Alt. Shift is dropped on the cursor keys but kept on F1. Literals such as
  // "\x1b" "a" are split because a hex escape takes in each hex digit that follows. A sequence
  // that is too long is swallowed up to its final byte, or up to a control byte, which then counts
  // as a key itself: hence "Enter 'x'".
  const Case cases[] = {
      // xterm, normal and application cursor keys
      {"xterm Up", "\x1b[A", "Up"},
      {"xterm Down", "\x1b[B", "Down"},
      {"xterm Right", "\x1b[C", "Right"},
      {"xterm Left", "\x1b[D", "Left"},
      {"xterm app Up", "\x1bOA", "Up"},
      {"xterm app Down", "\x1bOB", "Down"},
      {"xterm Home", "\x1b[H", "Home"},
      {"xterm End", "\x1b[F", "End"},
      {"xterm app Home", "\x1bOH", "Home"},
      {"xterm app End", "\x1bOF", "End"},
      {"xterm PgUp", "\x1b[5~", "PgUp"},
      {"xterm PgDn", "\x1b[6~", "PgDn"},
      {"xterm Ins", "\x1b[2~", "Ins"},
      {"xterm Del", "\x1b[3~", "Del"},
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "F1 F2 F3 F4"},
      {"xterm F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "F5 F6 F7 F8 F9 F10"},
      {"xterm F11 F12", "\x1b[23~\x1b[24~", "F11 F12"},
      {"xterm Shift-Up is Up", "\x1b[1;2A", "Up"},
      {"xterm Ctrl-Up", "\x1b[1;5A", "Ctrl-Up"},
      {"xterm Alt-Up", "\x1b[1;3A", "Alt-Up"},
      {"xterm Ctrl-Left", "\x1b[1;5D", "Ctrl-Left"},
      {"xterm Ctrl-PgDn", "\x1b[6;5~", "Ctrl-PgDn"},
      {"xterm Shift-F1", "\x1b[1;2P", "Shift-F1"},
      {"xterm Ctrl-F1", "\x1b[1;5P", "Ctrl-F1"},
      {"old xterm Ctrl-F1", "\x1bO5P", "Ctrl-F1"},
      {"xterm Alt-F1 as ~", "\x1b[11;3~", "Alt-F1"},
      {"xterm Shift-Tab", "\x1b[Z", "Shift-Tab"},
      // Linux console
      {"linux F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "F1 F2 F3 F4 F5"},
      {"linux F6", "\x1b[17~", "F6"},
      {"linux Home End", "\x1b[1~\x1b[4~", "Home End"},
      {"linux arrows", "\x1b[A\x1b[B", "Up Down"},
      {"linux PgUp PgDn", "\x1b[5~\x1b[6~", "PgUp PgDn"},
      // tmux and screen
      {"tmux Home End", "\x1b[1~\x1b[4~", "Home End"},
      {"tmux F1 F2 F3", "\x1bOP\x1bOQ\x1bOR", "F1 F2 F3"},
      {"tmux app arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "Up Down Right Left"},
      {"tmux Ctrl-Up", "\x1b[1;5A", "Ctrl-Up"},
      // rxvt
      {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "F1 F2 F3 F4"},
      {"rxvt Home End", "\x1b[7~\x1b[8~", "Home End"},
      {"rxvt Ctrl-PgDn", "\x1b[6^", "Ctrl-PgDn"},
      {"rxvt Shift-PgDn", "\x1b[6$", "PgDn"},
      {"rxvt Shift-Up", "\x1b[a", "Up"},
      {"rxvt Ctrl-Up", "\x1bOa", "Ctrl-Up"},
      // Alt via ESC
      {"ESC t", "\x1bt", "Alt-T"},
      {"ESC T", "\x1bT", "Alt-T"},
      {"ESC t ESC t", "\x1bt\x1bt", "Alt-T Alt-T"},
      {"Alt rows", "\x1bq\x1bp\x1b" "a\x1bl\x1bz\x1bm", "Alt-Q Alt-P Alt-A Alt-L Alt-Z Alt-M"},
      {"ESC ESC [A is Alt-Up", "\x1b\x1b[A", "Alt-Up"},
      {"ESC O alone is Alt-O", "\x1bO", "Alt-O"},
      // Esc + digit for the function keys the desktop keeps
      {"Esc 1 2 3", "\x1b" "1\x1b" "2\x1b" "3", "F1 F2 F3"},
      {"Esc 4 is dropped", "\x1b" "4x", "'x'"},
      // lone Esc
      {"lone Esc", "\x1b", "Esc"},
      {"Esc Esc", "\x1b\x1b", "Esc Esc"},
      // ordinary keys
      {"letters", "aZ ", "'a' 'Z' ' '"},
      {"Enter CR", "\r", "Enter"},
      {"Enter LF", "\n", "Enter"},
      {"Backspace DEL", "\x7f", "Backspace"},
      {"Backspace ^H", "\x08", "Backspace"},
      {"Tab", "\t", "char 9"},
      {"Ctrl-Space", std::string(1, '\0'), "Ctrl-@"},
      // unknown or broken sequences are dropped whole
      {"unknown CSI final", "\x1b[99x", ""},
      {"unknown tilde code", "\x1b[99~a", "'a'"},
      {"private CSI (a terminal report)", "\x1b[?62;22cb", "'b'"},
      {"intermediate bytes", "\x1b[1 qc", "'c'"},
      {"unknown SS3", "\x1bOz", ""},
      {"incomplete CSI at the delay", "\x1b[1;5", ""},
      {"overlong CSI", "\x1b[" + std::string(40, '1') + "A", ""},
      {"overlong CSI, a parameter after an intermediate", "\x1b[" + std::string(40, '1') + "!33\rx", "Enter 'x'"},
      {"overlong CSI ending in a control byte", "\x1b[" + std::string(40, '1') + "\rx", "Enter 'x'"},
      {"overlong SS3", "\x1bO" + std::string(40, '5') + "P\rx", "Enter 'x'"},
      {"CSI broken by ESC", "\x1b[1\x1bt", "Alt-T"},
      {"Alt with punctuation", "\x1b.", ""},
      {"kitty CSI u", "\x1b[97;3u", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
    // If this fails while the line above passes, the fault lies in how a sequence is carried from
    // one Feed to the next.
    EXPECT_EQ(DecodeByteByByte(c.bytes), c.keys) << c.what << ", byte by byte";
  }
}

TEST(KeyDecoder, HighBytes) {
  // The default options have utf8 on, so the cases with {} read high bytes as UTF-8 first and as
  // meta keys second.
  KeyDecoderOptions latin;
  latin.utf8 = false;
  // A meta key is the letter with the top bit set: 0xf4 is 0x74, 't', plus 0x80. It is also a
  // UTF-8 lead byte, so it is settled as meta once no valid continuation follows. Meta keys act
  // like ESC and the character: 0xb1 is '1', hence F1, and 0xae is '.', hence nothing. With utf8
  // off, 0x82 has no letter behind it and stands as code 130.
  const struct {
    const char* what;
    std::string bytes;
    KeyDecoderOptions options;
    const char* keys;
  } cases[] = {
      {"meta t", "\xf4", {}, "Alt-T"},
      {"meta T", "\xd4", {}, "Alt-T"},
      {"meta t twice", "\xf4\xf4", {}, "Alt-T Alt-T"},
      {"meta a then b", "\xe1" "b", {}, "Alt-A 'b'"},
      {"meta 1", "\xb1", {}, "F1"},
      {"meta punctuation", "\xae", {}, ""},
      {"UTF-8 e-acute is code 130", "\xc3\xa9", {}, "char 130"},
      {"UTF-8 box corner is 201", "\xe2\x95\x94", {}, "char 201"},
      {"UTF-8 without a code page 437 form", "\xe2\x82\xac", {}, ""},
      {"UTF-8 emoji", "\xf0\x9f\x98\x80", {}, ""},
      {"stray continuation byte", "\x80x", {}, "'x'"},
      {"not UTF-8: meta t", "\xf4", latin, "Alt-T"},
      {"not UTF-8: code page 437 byte", "\x82", latin, "char 130"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.bytes, c.options), c.keys) << c.what;
    EXPECT_EQ(DecodeByteByByte(c.bytes, c.options), c.keys) << c.what << ", byte by byte";
  }
}

TEST(KeyDecoder, EraseByteFromTheTerminal) {
  KeyDecoderOptions options;
  options.eraseByte = 0x15;  // a terminal whose VERASE is ^U
  // The terminal's own erase byte is added to DEL and ^H, which keep their meaning.
  EXPECT_EQ(Decode("\x15\x7f\x08", options), "Backspace Backspace Backspace");
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
  KeyDecoder d;
  d.Feed("\x1b", milliseconds(100));
  EXPECT_FALSE(d.HasKey());
  ASSERT_TRUE(d.Deadline().has_value());
  // Fed at 100 with the default delay of 25 ms. The ticks below pin the edge: undecided at 124, a
  // lone Esc at 125.
  EXPECT_EQ(*d.Deadline(), milliseconds(125));
  d.Tick(milliseconds(124));
  EXPECT_FALSE(d.HasKey()) << "Esc after 24 ms is still undecided";
  d.Tick(milliseconds(125));
  EXPECT_EQ(Names(Drain(d)), "Esc");
  EXPECT_FALSE(d.Deadline().has_value());
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
  KeyDecoder d;
  d.Feed("\x1b", milliseconds(0));
  d.Feed("[", milliseconds(3));
  d.Feed("1;5", milliseconds(6));
  // The parameters received so far must not come out as the keys '1', ';' and '5'.
  EXPECT_FALSE(d.HasKey());
  d.Feed("A", milliseconds(9));
  EXPECT_EQ(Names(Drain(d)), "Ctrl-Up");
}

TEST(KeyDecoder, EscThenLateLetterIsTwoKeys) {
  KeyDecoder d;
  d.Feed("\x1b", milliseconds(0));
  // No Tick comes in between, so Feed itself must settle what is overdue before it looks at the
  // new byte. Otherwise this would read as Alt-T.
  d.Feed("t", milliseconds(40));  // the delay passed before the letter came
  EXPECT_EQ(Names(Drain(d)), "Esc 't'");
}

TEST(KeyDecoder, EscThenQuickLetterIsAlt) {
  KeyDecoder d;
  d.Feed("\x1b", milliseconds(0));
  // Within the 25 ms delay, so the pair is one key; compare the test above, where 40 ms make it
  // two.
  d.Feed("t", milliseconds(10));
  EXPECT_EQ(Names(Drain(d)), "Alt-T");
}

TEST(KeyDecoder, UnfinishedUtf8WaitsThenIsMeta) {
  KeyDecoder d;
  // E1 opens a three-byte character, so nothing can be decided before the delay or a byte that
  // does not fit.
  d.Feed("\xe1", milliseconds(0));
  EXPECT_FALSE(d.HasKey());
  d.Feed("\xbc", milliseconds(2));  // still a possible character
  EXPECT_FALSE(d.HasKey());
  // Past the delay whether it is counted from the first byte (25) or from the second (27).
  d.Tick(milliseconds(30));
  // E1 BC is no whole character: the lead byte is meta-a and the rest, a
  // lone continuation byte, is dropped.
  EXPECT_EQ(Names(Drain(d)), "Alt-A");
}

TEST(KeyDecoder, OverlongSequenceAcrossReadsIsDroppedWhole) {
  KeyDecoder d;
  // The forty digits are already too many, yet the sequence has no final byte. The decoder must
  // remember across the next two reads that it is skipping, until 'A' ends the sequence and 'x' is
  // a key again.
  d.Feed("\x1b[" + std::string(40, '1'), milliseconds(0));
  d.Feed("11;5", milliseconds(1));
  d.Feed("Ax", milliseconds(2));
  EXPECT_EQ(Names(Drain(d)), "'x'");
  // After a pause, digits are keys again.
  d.Feed("\x1b[" + std::string(40, '1'), milliseconds(10));
  // 90 ms after the last byte, so the skipping has ended without a final byte; no Tick is needed
  // for that.
  d.Feed("7", milliseconds(100));
  EXPECT_EQ(Names(Drain(d)), "'7'");
}

TEST(KeyDecoder, AltLetterScanCodes) {
  const std::string rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const int firsts[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      // Scan codes run along each keyboard row: T is the fifth key of the first, 16 + 4 = 20.
      EXPECT_EQ(AltLetterScan(rows[r][i]), firsts[r] + static_cast<int>(i)) << rows[r][i];
    }
  }
  EXPECT_EQ(AltLetterScan('t'), 20);
  // 0 means there is no Alt scan code for the character.
  EXPECT_EQ(AltLetterScan('1'), 0);
}

TEST(KeyDecoder, AnyBytesGiveOnlyWellFormedKeys) {
  // Random bytes (a line-noise burst): no crash, nothing left waiting after
  // the delay, and every key one character or NUL + scan code.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // The fixed seed and the wrap of unsigned arithmetic give the same bytes on each run, so a
    // failing round can be repeated. The result is taken from bits 16 to 23, as the low bits of
    // such a generator repeat after a short period.
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>((seed >> 16) & 0xFF);
  };
  for (int round = 0; round < 200; ++round) {
    KeyDecoder d;
    std::string bytes;
    const int n = 1 + round % 40;
    // Lengths run from 1 to 40. In each third round every fourth byte is ESC, since purely random
    // bytes would seldom start a sequence.
    for (int i = 0; i < n; ++i) bytes += (round % 3 == 0 && i % 4 == 0) ? '\x1b' : next();
    d.Feed(bytes, milliseconds(0));
    d.Tick(milliseconds(25));
    EXPECT_FALSE(d.Deadline().has_value());
    while (d.HasKey()) {
      const std::string key = d.NextKey();
      // A single NUL is not accepted: that byte must come out as the extended key Ctrl-@.
      const bool ordinary = key.size() == 1 && key[0] != '\0';
      const bool extended = key.size() == 2 && key[0] == '\0';
      EXPECT_TRUE(ordinary || extended) << "round " << round << ": " << Name(key);
    }
  }
}

TEST(KeyDecoder, KeyFloodIsBounded) {
  KeyDecoder d;
  // One Feed with no key taken in between, so the decoder has to limit the queue by itself.
  d.Feed(std::string(10000, 'x'), milliseconds(0));
  std::size_t n = 0;
  while (d.HasKey()) {
    EXPECT_EQ(d.NextKey(), "x");
    ++n;
  }
  // The keys that fit must survive the flood; dropping the whole burst would be wrong too.
  EXPECT_GT(n, 0u);
  EXPECT_LE(n, 256u);
}

}  // namespace
}  // namespace kw::platform::terminal
