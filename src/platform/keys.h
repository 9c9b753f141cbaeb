// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The keys as the program receives them: an ordinary key is one character,
// an extended key is a NUL followed by its PC scan code. These are the scan
// codes.
#include <cstdint>
#include <string>

namespace kw::platform {

// PC scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t kCtrlAt = 3;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltT = 20;  // Alt-letters: the table in the key decoder
inline constexpr std::uint8_t kF1 = 59;  // F1 .. F10 are 59 .. 68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift-F1 .. Shift-F10
inline constexpr std::uint8_t kCtrlF1 = 94;   // Ctrl-F1 .. Ctrl-F10
inline constexpr std::uint8_t kAltF1 = 104;   // Alt-F1 .. Alt-F10
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

// The key text of an extended key.
std::string ExtendedKey(std::uint8_t scanCode);
// The PC scan code of Alt + `letter` (either case), or 0 for a non-letter.
std::uint8_t AltLetterScan(char letter) noexcept;
// The PC scan code of an F-key or a key of the cursor block (`base`, its
// plain code) held with Shift, Ctrl or Alt; any other key keeps its code.
std::uint8_t ModifiedScan(std::uint8_t base, bool shift, bool ctrl, bool alt) noexcept;

}  // namespace kw::platform
