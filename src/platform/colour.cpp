// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/colour.h"

namespace kw::platform {

namespace {

// Computes the colour numbers and text styles a terminal needs. EgaToRgb gives an Rgb, the form
// that NearestXterm256 and DirectColour take, while StyleOf works from the attribute byte alone
// and calls PcToAnsi where ANSI numbers are wanted. The functions share no changing state.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Gives 0 to 3: the two-thirds bit counts 2, the one-third bit 1.
int Level(int ega, int twoThirdsBit, int oneThirdBit) {
  return ((ega >> twoThirdsBit) & 1) * 2 + ((ega >> oneThirdBit) & 1);
}

int Distance(Rgb a, int r, int g, int b) {
  const int dr = a.r - r, dg = a.g - g, db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

Rgb EgaToRgb(int ega) noexcept {
  // Bits above the six are dropped. For example 20 (binary 010100) has red at two thirds and green
  // at one third, which gives 0xAA, 0x55, 0x00.
  ega &= 63;
  auto scale = [](int level) { return static_cast<std::uint8_t>(level * 0x55); };
  return {scale(Level(ega, 2, 5)), scale(Level(ega, 1, 4)), scale(Level(ega, 0, 3))};
}

int NearestXterm256(Rgb rgb) noexcept {
  int best = 16;
  int bestDistance = 1 << 30;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        const int d = Distance(rgb, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
        if (d < bestDistance) {
          bestDistance = d;
          best = 16 + 36 * r + 6 * g + b;
        }
      }
    }
  }
  // A grey replaces the cube's best only when strictly nearer. For 85, 85, 85 the cube offers 95
  // (index 59, distance 300), but the ramp's 88 is at distance 27, so the result is 240.
  for (int k = 0; k < 24; ++k) {
    const int level = 8 + 10 * k;
    const int d = Distance(rgb, level, level, level);
    if (d < bestDistance) {
      bestDistance = d;
      best = 232 + k;
    }
  }
  return best;
}

int PcToAnsi(int pc) noexcept {
  // Bits 0 and 2 change places, bits 1 and 3 stay: 6 becomes 3, and 14 becomes 11.
  return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

int DirectColour(Rgb rgb) noexcept {
  const int value = (rgb.r << 16) | (rgb.g << 8) | rgb.b;
  return value < 8 ? 0x010101 : value;
}

TextStyle StyleOf(std::uint8_t attr, ColourMeans means) noexcept {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  TextStyle style;
  style.blink = (attr & 0x80) != 0;
  switch (means) {
    case ColourMeans::kDirect:
    case ColourMeans::kIndexed256:
      style.fg = fg;
      style.bg = bg;
      break;
    case ColourMeans::kAnsi16:
      style.fg = PcToAnsi(fg);
      style.bg = PcToAnsi(bg);
      break;
    case ColourMeans::kAnsi8:
      // The bright bit is taken off the number and comes back as bold: attribute 0x1E gives
      // foreground 3 in bold on background 4.
      style.fg = PcToAnsi(fg & 7);
      style.bg = PcToAnsi(bg);
      style.bold = (fg & 8) != 0;
      break;
    case ColourMeans::kNone:
      // The program's monochrome set-up makes background 0 light and 2
      // dark, so text on background 0 is shown reversed.
      style.reverse = bg == 0 && (fg & 7) != 0;
      style.bold = (fg & 8) != 0;
      break;
  }
  return style;
}

}  // namespace kw::platform
