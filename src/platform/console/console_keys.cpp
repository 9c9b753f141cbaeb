// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/console/console_keys.h"

#include "platform/cp437.h"
#include "platform/keys.h"

namespace kw::platform::console {

namespace {

// Virtual-key codes.
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkMenu = 0x12;  // Alt
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF12 = 0x7B;

// The PC scan code of a key of the cursor block, 0 for any other key.
std::uint8_t CursorBlockScan(std::uint16_t vk) {
  switch (vk) {
    case 0x21: return scan::kPgUp;
    case 0x22: return scan::kPgDn;
    case 0x23: return scan::kEnd;
    case 0x24: return scan::kHome;
    case 0x25: return scan::kLeft;
    case 0x26: return scan::kUp;
    case 0x27: return scan::kRight;
    case 0x28: return scan::kDown;
    case 0x2D: return scan::kIns;
    case 0x2E: return scan::kDel;
    default: return 0;
  }
}

std::string Character(char16_t ch) {
  if (ch == 0) return {};
  if (ch < 0x20 || ch == 0x7F) return std::string(1, static_cast<char>(ch == 0x7F ? kVkBack : ch));
  const int code = UnicodeToCp437(static_cast<char32_t>(ch));
  if (code < 0) return {};
  return std::string(1, static_cast<char>(code));
}

}  // namespace

std::string KeyOfEvent(const ConsoleKeyEvent& e) {
  const bool alt = (e.controlState & (keystate::kLeftAlt | keystate::kRightAlt)) != 0;
  const bool ctrl = (e.controlState & (keystate::kLeftCtrl | keystate::kRightCtrl)) != 0;
  const bool shift = (e.controlState & keystate::kShift) != 0;
  if (!e.down) {
    // Alt held while digits were typed on the number pad: the character
    // comes with Alt's release.
    if (e.virtualKey == kVkMenu) return Character(e.ch);
    return {};
  }
  if (e.virtualKey == kVkShift || e.virtualKey == kVkControl || e.virtualKey == kVkMenu) return {};
  if (e.virtualKey >= kVkF1 && e.virtualKey <= kVkF12) {
    const int i = e.virtualKey - kVkF1;
    const std::uint8_t base = i < 10 ? static_cast<std::uint8_t>(scan::kF1 + i) : (i == 10 ? scan::kF11 : scan::kF12);
    return ExtendedKey(ModifiedScan(base, shift, ctrl, alt));
  }
  // The cursor block, and the number pad with Num Lock off (no character).
  if (const std::uint8_t base = CursorBlockScan(e.virtualKey); base != 0 && e.ch == 0)
    return ExtendedKey(ModifiedScan(base, shift, ctrl, alt));
  const bool altGr = alt && ctrl && e.ch != 0 && (e.controlState & keystate::kRightAlt) != 0;
  if (alt && !altGr) {
    if (e.virtualKey >= 'A' && e.virtualKey <= 'Z')
      return ExtendedKey(AltLetterScan(static_cast<char>(e.virtualKey)));
    if (e.virtualKey >= '1' && e.virtualKey <= '3')
      return ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + (e.virtualKey - '1')));
    return {};  // Alt with anything else has no use here
  }
  if (e.virtualKey == kVkTab && shift) return ExtendedKey(scan::kShiftTab);
  if (e.virtualKey == '2' && ctrl && shift && e.ch == 0) return ExtendedKey(scan::kCtrlAt);
  if (e.ch == 0) {
    // Windows gives these keys their control characters; some consoles
    // (Wine's on a terminal) give the key alone.
    switch (e.virtualKey) {
      case kVkEscape: return std::string(1, '\x1B');
      case kVkReturn: return std::string(1, '\r');
      case kVkBack: return std::string(1, '\b');
      case kVkTab: return std::string(1, '\t');
      default: return {};
    }
  }
  return Character(e.ch);
}

}  // namespace kw::platform::console
