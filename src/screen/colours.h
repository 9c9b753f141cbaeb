// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The program's colours by what they are for, and the display set-up that
// gives them their look on a colour or a monochrome monitor.
#include <array>
#include <cstdint>

#include "screen/ui.h"

namespace kw::screen {

// (fg AND 15) + 16 * (bg AND 15), plus 128 (blink) when fg has the bit of 16.
std::uint8_t MakeAttribute(int fg, int bg);

enum class ColourRole : std::uint8_t {
  kScreen,      // 7 on 3: the screen behind the windows
  kPanel,       // 7 on 2: window bodies and their texts
  kKeyLetter,   // 10 on 2: key names and letters
  kValue,       // 15 on 2: values, headings and messages
  kTitleBar,    // 7 on 6: the bar over a window
  kTitleText,   // 15 on 6: the title on it
  kListCursor,  // 15 on 0: the highlighted list row
  kStatusLine,  // 15 on 3: row 25
  kShadow,      // 8 on 0: the shadow of a window
  kExit,        // 7 on 0: the screen left behind at the end
};

struct Colour {
  int fg = 7;
  int bg = 0;
};

// MakeAttribute of the role's colour.
std::uint8_t Attribute(ColourRole role);
// Sets the colour in force (what EditField types in) to the role's colour.
void SetColour(Ui& ui, ColourRole role);

// The monitor setting: colour or monochrome.
enum class MonitorType : std::uint8_t {
  kColour,
  kMonochrome,
};

// The roles keep their colour numbers on both monitors; the set-up makes them
// look right by reprogramming palette entries, and picks the window frame and
// shadow. Colour: the screen (3) dark grey, panels (2) dark green, title bars
// (6) grey-green, blank frames with a shadow. Monochrome: black (0) shows
// light grey and green (2) black, single-line frames, no shadow.
struct PaletteChange {
  int entry = 0;
  int value = 0;  // 6-bit rgbRGB
};

struct DisplaySetUp {
  std::array<PaletteChange, 3> palette{};
  int paletteChanges = 0;
  FrameStyle frame = FrameStyle::kBlank;
  Shadow shadow = Shadow::kLowerLeft;
};

const DisplaySetUp& DisplaySetUpFor(MonitorType monitor);

}  // namespace kw::screen
