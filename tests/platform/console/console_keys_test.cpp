// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The Windows console's key events as the program's keys.
#include "platform/console/console_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace kw::platform::console {
namespace {

using namespace keystate;

// The two-character form of a key without a character: a zero, then a code. The braces build the
// string from its characters, so the leading zero counts; taken from a plain literal, the string
// would end at it.
std::string Ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The event lists, in order, whether the key went down, its virtual key code, its scan code, its
// character and the modifiers held. An empty `key` means that the event gives the program nothing.
struct Case {
  const char* what;
  ConsoleKeyEvent event;
  std::string key;
};

TEST(ConsoleKeys, EventsBecomeTheKeysTheProgramReads) {
  // Modifiers can change the code that follows the zero: F1 is 59 but 84 with Shift, and Left is
  // 75 but 115 with Ctrl. Alt puts the scan code in place of the character, except that right Alt
  // with left Ctrl, which is AltGr, keeps it. Characters come out in code page 437, so U+00FC
  // becomes 0x81.
  const Case cases[] = {
      {"a letter", {true, 'A', 30, u'a', 0}, "a"},
      {"a capital", {true, 'A', 30, u'A', kShift}, "A"},
      {"Enter", {true, 0x0D, 28, u'\r', 0}, "\r"},
      {"Enter without its character", {true, 0x0D, 28, 0, 0}, "\r"},
      {"Esc at once", {true, 0x1B, 1, 0x1B, 0}, "\x1B"},
      {"Esc without its character (Wine on a terminal)", {true, 0x1B, 1, 0, 0}, "\x1B"},
      {"Backspace", {true, 0x08, 14, 0x08, 0}, "\b"},
      {"Down", {true, 0x28, 80, 0, 0}, Ext(80)},
      {"Up with Num Lock off", {true, 0x26, 72, 0, 0}, Ext(72)},
      {"PgDn", {true, 0x22, 81, 0, 0}, Ext(81)},
      {"Ctrl-Left", {true, 0x25, 75, 0, kLeftCtrl}, Ext(115)},
      {"F1", {true, 0x70, 59, 0, 0}, Ext(59)},
      {"F2", {true, 0x71, 60, 0, 0}, Ext(60)},
      {"Shift-F1", {true, 0x70, 59, 0, kShift}, Ext(84)},
      {"Alt-F10", {true, 0x79, 68, 0, kLeftAlt}, Ext(113)},
      {"F12", {true, 0x7B, 88, 0, 0}, Ext(134)},
      {"Alt-T", {true, 'T', 20, u't', kLeftAlt}, Ext(20)},
      {"Alt-T, character withheld", {true, 'T', 20, 0, kLeftAlt}, Ext(20)},
      {"Alt-1 is F1", {true, '1', 2, u'1', kLeftAlt}, Ext(59)},
      {"Alt-3 is F3", {true, '3', 4, u'3', kRightAlt}, Ext(61)},
      {"Alt-9 has no use", {true, '9', 10, u'9', kLeftAlt}, ""},
      {"AltGr gives its character", {true, 'Q', 16, u'@', kRightAlt | kLeftCtrl}, "@"},
      {"Ctrl-C is a key", {true, 'C', 46, 3, kLeftCtrl}, "\x03"},
      {"Shift-Tab", {true, 0x09, 15, 0, kShift}, Ext(15)},
      {"a code page 437 letter", {true, 0xDC, 0x1A, u'\u00FC', 0}, "\x81"},
      {"a character code page 437 lacks", {true, 'A', 30, u'\u0100', 0}, ""},
      {"a release", {false, 'A', 30, u'a', 0}, ""},
      {"Shift alone", {true, 0x10, 42, 0, kShift}, ""},
      {"Alt alone", {true, 0x12, 56, 0, kLeftAlt}, ""},
      {"Alt and the number pad: the character comes with Alt's release", {false, 0x12, 56, u'\u00E9', 0}, "\x82"},
  };
  // The strings are compared over their full length, zeros included.
  for (const Case& c : cases) EXPECT_EQ(KeyOfEvent(c.event), c.key) << c.what;
}

}  // namespace
}  // namespace kw::platform::console
