// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Turns the key events of a Windows console into the keys the program
// expects: an ordinary key is one character (its code page 437 byte), an
// extended key is a NUL followed by its PC scan code, as the BIOS gives them.
// The console's events are whole, so nothing waits (Esc is Esc at once).
// Pure: the event's fields go in, nothing here calls Windows.
#include <cstdint>
#include <string>

namespace kw::platform::console {

// The fields of a KEY_EVENT_RECORD.
struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t ch = 0;                 // the typed character (UTF-16), 0 for none
  std::uint32_t controlState = 0;  // dwControlKeyState
};

// dwControlKeyState bits.
namespace keystate {
inline constexpr std::uint32_t kRightAlt = 0x01;
inline constexpr std::uint32_t kLeftAlt = 0x02;
inline constexpr std::uint32_t kRightCtrl = 0x04;
inline constexpr std::uint32_t kLeftCtrl = 0x08;
inline constexpr std::uint32_t kShift = 0x10;
}  // namespace keystate

// The key of one event, or an empty text when it is none the program takes
// (a release, a lone Shift, Ctrl or Alt, a character code page 437 lacks).
// Alt-letters give their scan codes (Alt-T is 20), Alt-1, Alt-2 and Alt-3
// give F1, F2 and F3; a character typed with AltGr (Ctrl and right Alt
// together) is that character; a character made with Alt and the number pad
// arrives with the release of Alt.
std::string KeyOfEvent(const ConsoleKeyEvent& event);

}  // namespace kw::platform::console
