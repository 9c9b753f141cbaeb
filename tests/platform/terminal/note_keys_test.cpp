// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/note_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kw::platform::terminal {
namespace {

using std::chrono::milliseconds;

std::vector<std::string> Drain(NoteKeys& keys) {
  std::vector<std::string> out;
  while (keys.HasKey()) out.push_back(keys.NextKey());
  return out;
}

const std::string kF1 = ExtendedKey(59);
const std::string kDown = ExtendedKey(80);

TEST(NoteKeysTest, NoKeyTypedOnTheNoteReachesTheProgram) {
  NoteKeys keys;
  keys.Feed("t", milliseconds(0), false);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{"t"});

  // On the note: letters, Enter, an arrow, F1 (two ways), an accented letter
  // and a lone Esc that only becomes a key once its delay has passed.
  keys.Feed("tF\r\x1b[B\x1bOP\x1b" "1\xc3\xa9", milliseconds(10), true);
  keys.Feed("\x1b", milliseconds(20), true);
  keys.Tick(milliseconds(100), true);
  EXPECT_FALSE(keys.HasKey());
  EXPECT_EQ(keys.Ignored(), 8);
  EXPECT_FALSE(keys.QuitAsked());

  // The window is large enough again: keys act as before, and the count is over.
  keys.Feed("\x1b[B" "e", milliseconds(200), false);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kDown, "e"}));
  EXPECT_EQ(keys.Ignored(), 0);
  keys.Feed("x", milliseconds(300), true);
  EXPECT_EQ(keys.Ignored(), 1);
}

TEST(NoteKeysTest, ASequenceBegunOnTheNoteIsDroppedWhenItEndsAfterIt) {
  struct Case {
    const char* name;
    std::string before, after;  // bytes on the note, bytes once the window fits
    bool tick;                  // the escape delay runs out once the window fits
  };
  const Case cases[] = {
      {"arrow split", "\x1b[", "B", false},
      {"F1 split", "\x1bO", "P", false},
      {"lone Esc timed out", "\x1b", "", true},
  };
  for (const Case& c : cases) {
    NoteKeys keys;
    keys.Feed(c.before, milliseconds(0), true);
    if (!c.after.empty()) keys.Feed(c.after, milliseconds(5), false);
    if (c.tick) keys.Tick(milliseconds(100), false);
    EXPECT_FALSE(keys.HasKey()) << c.name;
    // What follows is the user's again.
    keys.Feed("\x1bOP", milliseconds(200), false);
    EXPECT_EQ(Drain(keys), std::vector<std::string>{kF1}) << c.name;
  }
}

TEST(NoteKeysTest, KeysTypedBeforeTheNoteCameAreKept) {
  NoteKeys keys;
  keys.Feed("tt", milliseconds(0), false);
  keys.Feed("x", milliseconds(5), true);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{"t", "t"}));
}

TEST(NoteKeysTest, CtrlCQuitsFromTheNoteOnly) {
  NoteKeys keys;
  keys.Feed("\x03", milliseconds(0), false);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{"\x03"});
  EXPECT_FALSE(keys.QuitAsked());
  keys.Feed("a\x03", milliseconds(10), true);
  EXPECT_FALSE(keys.HasKey());
  EXPECT_TRUE(keys.QuitAsked());
  EXPECT_EQ(keys.Ignored(), 1);
}

}  // namespace
}  // namespace kw::platform::terminal
