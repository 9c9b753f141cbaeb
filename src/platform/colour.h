// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Colours: the screen model's attribute bytes name 16 palette entries in the
// PC's order (bit 0 blue, bit 1 green, bit 2 red, bit 3 bright); each palette
// entry holds a 6-bit EGA value. These functions turn both into what a
// terminal understands. All colour arithmetic lives here.
#include <cstdint>

namespace kw::platform {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit EGA value (rgbRGB: bits 2-0 are red, green, blue at two thirds,
// bits 5-3 the same primaries at one third) as 8-bit red, green, blue, each
// primary one of 0x00, 0x55, 0xAA, 0xFF.
Rgb EgaToRgb(int ega) noexcept;

// The xterm 256-colour index (16-255, the colour cube and the grey ramp; the
// first 16 are left out since every terminal theme changes them) nearest to
// `rgb`.
int NearestXterm256(Rgb rgb) noexcept;

// A PC colour number (0-15) as an ANSI one (0-15): red and blue swap places.
int PcToAnsi(int pc) noexcept;

// The 24-bit colour number of `rgb` for a direct-colour terminal. Numbers
// below 8 select indexed colours there, so black is sent as 0x010101.
int DirectColour(Rgb rgb) noexcept;

// What the terminal offers for colour, best first.
enum class ColourMeans {
  kDirect,      // 24-bit colour: the palette shows exactly
  kIndexed256,  // xterm's 256 colours: the palette shows as the nearest ones
  kAnsi16,      // the 16 ANSI colours: the terminal's own, no palette
  kAnsi8,       // 8 ANSI colours: bright foregrounds in bold, no palette
  kNone,        // no colour: bold and reverse only
};

// How one attribute byte (bits 0-3 foreground, 4-6 background, 7 blink)
// is shown. With a palette (kDirect, kIndexed256) `fg` and `bg` are palette
// entries; with ANSI colours they are ANSI colour numbers; with kNone -1.
struct TextStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};
TextStyle StyleOf(std::uint8_t attr, ColourMeans means) noexcept;

}  // namespace kw::platform
