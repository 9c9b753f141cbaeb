// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <set>

#include "platform/screen.h"
#include "platform/colour.h"
#include "platform/cp437.h"

namespace kw::platform::terminal {
namespace {

TEST(Cp437, SpotChecks) {
  const struct {
    int code;
    char32_t glyph;
  } cases[] = {
      {0, U' '},         {1, U'\u263A'},   {4, U'\u2666'},   {7, U'\u2022'},
      {13, U'\u266A'},   {16, U'\u25BA'},  {24, U'\u2191'},  {25, U'\u2193'},
      {26, U'\u2192'},   {27, U'\u2190'},  {31, U'\u25BC'},  {32, U' '},
      {65, U'A'},        {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'},
      {130, U'\u00E9'},  {176, U'\u2591'}, {179, U'\u2502'}, {186, U'\u2551'},
      {187, U'\u2557'},  {188, U'\u255D'}, {196, U'\u2500'}, {200, U'\u255A'},
      {201, U'\u2554'},  {205, U'\u2550'}, {219, U'\u2588'}, {225, U'\u00DF'},
      {254, U'\u25A0'},  {255, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(c.code))),
              static_cast<std::uint32_t>(c.glyph))
        << "code " << c.code;
  }
}

TEST(Cp437, EveryCodeHasItsOwnGlyphAndRoundTrips) {
  std::set<char32_t> seen;
  // Code 0 is left out because it shows the same blank as 32. Code 255 stays in: its U+00A0 is a
  // character apart from the space.
  for (int code = 1; code < 256; ++code) {
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_NE(g, 0u) << code;
    if (code != 32) {
      EXPECT_TRUE(seen.insert(g).second) << "glyph of " << code << " repeats";
    }
    // Typed characters come back as the same byte (control codes excepted).
    if ((code >= 32 && code < 127) || code >= 128) {
      // Codes 1 to 31 and 127 have glyphs too, but the way back is not asserted for them.
      EXPECT_EQ(UnicodeToCp437(g), code) << code;
    }
  }
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro sign is not in the set
  // A tab is a control character, not the glyph of code 9. The answer -1 lies outside 0 to 255, so
  // it cannot be taken for a code.
  EXPECT_EQ(UnicodeToCp437(U'\t'), -1);
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    const char c = Cp437ToAscii(static_cast<std::uint8_t>(code));
    // A byte of 128 or more fails here whether char is signed (below 32) or unsigned (above 126).
    EXPECT_TRUE(c >= 32 && c < 127) << code;
  }
  EXPECT_EQ(Cp437ToAscii(201), '+');
  EXPECT_EQ(Cp437ToAscii(205), '-');
  EXPECT_EQ(Cp437ToAscii(186), '|');
  EXPECT_EQ(Cp437ToAscii(24), '^');
  EXPECT_EQ(Cp437ToAscii(25), 'v');
  EXPECT_EQ(Cp437ToAscii('K'), 'K');
}

TEST(Colour, EgaValues) {
  // Bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55 in the same order. So 20 =
  // 16 + 4 is red 0xAA with green 0x55, and 62 lacks just the 0xAA of blue. Bits above the six are
  // ignored: 64 + 7 gives the same as 7.
  const struct {
    int ega;
    Rgb rgb;
  } cases[] = {
      {0, {0, 0, 0}},           {1, {0, 0, 0xAA}},       {2, {0, 0xAA, 0}},
      {4, {0xAA, 0, 0}},        {7, {0xAA, 0xAA, 0xAA}}, {20, {0xAA, 0x55, 0}},  // brown
      {16, {0, 0x55, 0}},       {42, {0x55, 0xAA, 0x55}}, {56, {0x55, 0x55, 0x55}},
      {63, {0xFF, 0xFF, 0xFF}}, {62, {0xFF, 0xFF, 0x55}}, {64 + 7, {0xAA, 0xAA, 0xAA}},
  };
  for (const auto& c : cases) {
    const Rgb got = EgaToRgb(c.ega);
    EXPECT_TRUE(got == c.rgb) << "EGA " << c.ega << " gave " << int(got.r) << "," << int(got.g)
                              << "," << int(got.b);
  }
}

TEST(Colour, NearestXterm256) {
  // A cube index is 16 + 36r + 6g + b over the levels 0, 95, 135, 175, 215, 255. Brown lands on
  // levels 3, 1, 0, hence 16 + 108 + 6 = 130. Greys may do better on the ramp: 170 is 2 away from
  // 168 there but 5 away from the cube's 175.
  const struct {
    int ega;
    int xterm;
  } cases[] = {
      {0, 16},    // black: the cube's, not the theme's colour 0
      {63, 231},  // white
      {56, 240},  // dark grey (85) -> grey ramp 88
      {7, 248},   // light grey (170) -> grey ramp 168
      {1, 19},    // blue (0,0,170) -> cube (0,0,175)
      {2, 34},    // green -> cube (0,175,0)
      {20, 130},  // brown (170,85,0) -> cube (175,95,0)
      {16, 22},   // dark green (0,85,0) -> cube (0,95,0)
      {42, 71},   // grey-green (85,170,85) -> cube (95,175,95)
      {62, 227},  // yellow (255,255,85) -> cube (255,255,95)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearestXterm256(EgaToRgb(c.ega)), c.xterm) << "EGA " << c.ega;
  }
  // Every palette value maps into the fixed part of the 256 colours.
  for (int ega = 0; ega < 64; ++ega) {
    const int x = NearestXterm256(EgaToRgb(ega));
    // Indexes 0 to 15 are ruled out because a terminal's theme may repaint them.
    EXPECT_GE(x, 16);
    EXPECT_LE(x, 255);
  }
}

TEST(Colour, PcToAnsiSwapsRedAndBlue) {
  // Bits 0 and 2 trade places, while green (2) and bright (8) stay: 6 = 4 + 2 becomes 1 + 2 = 3,
  // and 9 = 8 + 1 becomes 8 + 4 = 12.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcToAnsi(pc), expected[pc]) << pc;
}

TEST(Colour, DirectColourAvoidsTheIndexedRange) {
  // Black would pack to 0, which a direct-colour terminal can read as a palette index, so it is
  // nudged to a near-black. Blue, at 170, is already clear of that range.
  EXPECT_EQ(DirectColour(EgaToRgb(0)), 0x010101);
  EXPECT_EQ(DirectColour(EgaToRgb(63)), 0xFFFFFF);
  EXPECT_EQ(DirectColour(EgaToRgb(1)), 0x0000AA);
}

TEST(Colour, StyleOfAnAttribute) {
  using M = ColourMeans;
  // The low four bits of attr are the foreground, the next three the background, the top one
  // blink. A style lists fg, bg, bold, blink, reverse. For 0x9E with 16 colours, 14 becomes 11, 1
  // becomes 4, and blink is set. With 8 colours the bright bit turns into bold; with none both
  // colours are -1.
  const struct {
    const char* what;
    int attr;
    ColourMeans means;
    TextStyle style;
  } cases[] = {
      {"palette: entries as they stand", 0x2F, M::kIndexed256, {15, 2, false, false, false}},
      {"palette: brown title bar", 0x6F, M::kDirect, {15, 6, false, false, false}},
      {"palette: blink keeps the colours", 0xAF, M::kIndexed256, {15, 2, false, true, false}},
      {"16 colours: red and blue swap", 0x14, M::kAnsi16, {1, 4, false, false, false}},
      {"16 colours: bright foreground", 0x3F, M::kAnsi16, {15, 6, false, false, false}},
      {"16 colours: blink", 0x9E, M::kAnsi16, {11, 4, false, true, false}},
      {"8 colours: bright is bold", 0x2A, M::kAnsi8, {2, 2, true, false, false}},
      {"8 colours: dark grey is bold black", 0x08, M::kAnsi8, {0, 0, true, false, false}},
      {"8 colours: blink is not a bright background", 0xC7, M::kAnsi8, {7, 1, false, true, false}},
      {"no colour: light background reversed", 0x07, M::kNone, {-1, -1, false, false, true}},
      {"no colour: bright text bold", 0x2F, M::kNone, {-1, -1, true, false, false}},
      {"no colour: black on black plain", 0x00, M::kNone, {-1, -1, false, false, false}},
  };
  for (const auto& c : cases) {
    const TextStyle got = StyleOf(static_cast<std::uint8_t>(c.attr), c.means);
    EXPECT_TRUE(got == c.style) << c.what << ": fg " << got.fg << " bg " << got.bg << " bold "
                                << got.bold << " blink " << got.blink << " reverse "
                                << got.reverse;
  }
  // Blink never changes a colour, whatever the terminal.
  for (M means : {M::kDirect, M::kIndexed256, M::kAnsi16, M::kAnsi8, M::kNone}) {
    // Below 128 the blink bit is clear, so this runs through each pair of foreground and
    // background once.
    for (int attr = 0; attr < 128; ++attr) {
      TextStyle plain = StyleOf(static_cast<std::uint8_t>(attr), means);
      TextStyle blinking = StyleOf(static_cast<std::uint8_t>(attr | 0x80), means);
      EXPECT_TRUE(blinking.blink);
      // With the flag cleared, comparing the whole style proves that blink was the sole
      // difference.
      blinking.blink = false;
      EXPECT_TRUE(plain == blinking) << "attribute " << attr;
    }
  }
}

TEST(Colour, DefaultPaletteIsTheEgaTextPalette) {
  // The sixteen text colours as the EGA shows them, brown included.
  const Rgb brown{0xAA, 0x55, 0};
  // Entry 6 must hold an EGA value such as 20; the value 6 itself would give red and green both
  // 0xAA, a dark yellow.
  EXPECT_TRUE(EgaToRgb(Screen::kDefaultPalette[6]) == brown);
  EXPECT_TRUE(EgaToRgb(Screen::kDefaultPalette[8]) == (Rgb{0x55, 0x55, 0x55}));
  EXPECT_TRUE(EgaToRgb(Screen::kDefaultPalette[15]) == (Rgb{0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace kw::platform::terminal
