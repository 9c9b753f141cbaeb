// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/cp437.h"

#include <array>

namespace kw::platform {

namespace {

// Code page 437, code by code. Code 0 is shown as a space.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00
    U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    // 0x10
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 0x20
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~',
    U'\u2302',
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// An array takes fewer initialisers than its size without complaint and fills the rest with zeros,
// so a dropped glyph would silently shift all that follow. Codes 127 and 128 pin the seam between
// the halves and 255 the end; two glyphs swapped elsewhere would still pass.
static_assert(kGlyphs[127] == U'\u2302' && kGlyphs[128] == U'\u00C7' && kGlyphs[255] == U'\u00A0',
              "the glyph table must hold 256 codes in order");

// ASCII stand-ins, 0x00-0x1F, 0x80-0xAF and 0xE0-0xFF; 0xB0-0xDF are lines
// and blocks, worked out below.
constexpr char kLowAscii[] = " ooo***o*o*??**o><|!PS#|^v><L-^v";
constexpr char kAccentAscii[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>";
constexpr char kGreekAscii[] = "aBGpSsutFTOd8fen=+><()/~o..vn2# ";

}  // namespace

// No range check is needed: a byte cannot exceed 255 and the table has 256 entries.
char32_t Cp437ToUnicode(std::uint8_t code) noexcept { return kGlyphs[code]; }

// Matching is by exact code point: U+00B5 (micro sign) gives 0xE6, while the Greek mu U+03BC gives
// -1.
int UnicodeToCp437(char32_t ch) noexcept {
  if (ch >= 32 && ch < 127) return static_cast<int>(ch);
  if (ch < 128) return -1;
  // The index of the match is the code itself, so U+00C7 gives 128.
  for (int code = 128; code < 256; ++code) {
    if (kGlyphs[code] == ch) return code;
  }
  // Test for this before narrowing to a byte, where -1 would become 255, a real code.
  return -1;
}

// The tests run in an order that matters: each table index relies on the earlier returns having
// removed the lower codes.
char Cp437ToAscii(std::uint8_t code) noexcept {
  if (code < 32) return kLowAscii[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  if (code < 0xB0) return kAccentAscii[code - 0x80];
  // Must come before the block test below, whose open-ended >= 0xDB would otherwise turn these
  // codes into '#'.
  if (code >= 0xE0) return kGreekAscii[code - 0xE0];
  // Shades 0xB0-0xB2 and blocks 0xDB-0xDF.
  if (code <= 0xB2 || code >= 0xDB) return '#';
  // Single and double vertical lines; the next test does the same for horizontal ones.
  if (code == 0xB3 || code == 0xBA) return '|';
  if (code == 0xC4 || code == 0xCD) return '-';
  // What remains within 0xB4-0xDA is corners, tees and crossings, such as 0xC9.
  return '+';
}

}  // namespace kw::platform
