// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The PC character set (code page 437) as Unicode. The screen model holds
// code page 437 bytes; only the presenter turns them into glyphs, and only the
// keyboard turns typed Unicode characters back into bytes.
#include <cstdint>

namespace kw::platform {

// The glyph of a code page 437 byte. Every code has one, the control codes
// 1-31 and 127 included (code 4 is the diamond, 24 and 25 the arrows); codes 0
// and 32 are a space.
char32_t Cp437ToUnicode(std::uint8_t code) noexcept;

// The code page 437 byte showing `ch`, or -1 when the character set has none.
// ASCII characters from 32 to 126 are themselves; control characters have no
// code here (they arrive as keys of their own).
int UnicodeToCp437(char32_t ch) noexcept;

// A stand-in from printable ASCII for a terminal that cannot show Unicode
// (a locale that is not UTF-8): lines become - | +, shades #, arrows ^ v < >.
char Cp437ToAscii(std::uint8_t code) noexcept;

}  // namespace kw::platform
