// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/keys.h"

#include <array>

namespace kw::platform {

namespace {

// Turns a plain key and its Shift, Ctrl and Alt state into a one-byte scan code: by offset from
// the first code for function keys, by table for the cursor block and the Alt-letters. ExtendedKey
// then makes a code into key text. Nothing here keeps state, so calls may come in any order.
struct CursorKey {
  std::uint8_t base, ctrl, alt;
};
// The PC's codes of the cursor block with Ctrl and with Alt. Shift leaves them
// unchanged.
constexpr std::array<CursorKey, 10> kCursorBlock = {{
    {scan::kUp, 141, 152},
    {scan::kDown, 145, 160},
    {scan::kLeft, 115, 155},
    {scan::kRight, 116, 157},
    {scan::kHome, 119, 151},
    {scan::kEnd, 117, 159},
    {scan::kPgUp, 132, 153},
    {scan::kPgDn, 118, 161},
    {scan::kIns, 146, 162},
    {scan::kDel, 147, 163},
}};

// Alt-letter scan codes, "A" to "Z".
constexpr std::array<std::uint8_t, 26> kAltLetters = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};

}  // namespace

// The braced list gives two characters; a string literal starting with NUL would give an empty
// string.
std::string ExtendedKey(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

std::uint8_t AltLetterScan(char letter) noexcept {
  const auto c = static_cast<std::uint8_t>(letter);
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
  // Setting bit 0x20 folds upper case onto lower: 'T' (84) becomes 't' (116), index 19, code 20.
  return kAltLetters[(c | 0x20) - 'a'];
}

// With several modifiers held, Ctrl wins over Alt and Alt over Shift. Ctrl-F3 is 61 - 59 + 94 =
// 96.
std::uint8_t ModifiedScan(std::uint8_t base, bool shift, bool ctrl, bool alt) noexcept {
  if (base >= scan::kF1 && base < scan::kF1 + 10) {
    if (ctrl) return base - scan::kF1 + scan::kCtrlF1;
    if (alt) return base - scan::kF1 + scan::kAltF1;
    if (shift) return base - scan::kF1 + scan::kShiftF1;
    return base;
  }
  if (base == scan::kF11 || base == scan::kF12) {
    const int i = base - scan::kF11;
    if (ctrl) return static_cast<std::uint8_t>(137 + i);
    if (alt) return static_cast<std::uint8_t>(139 + i);
    if (shift) return static_cast<std::uint8_t>(135 + i);
    return base;
  }
  for (const auto& k : kCursorBlock) {
    if (k.base != base) continue;
    if (ctrl) return k.ctrl;
    if (alt) return k.alt;
    return base;
  }
  return base;
}

}  // namespace kw::platform
