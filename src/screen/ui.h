// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// What the screen toolkit works on: the text screen, the keyboard and speaker,
// the window save buffer and the frame style and shadow of window bodies.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/screen.h"
#include "platform/services.h"

namespace kw::screen {

// 4,001 saved cells (indices 0 to 4,000), each the character in its low byte
// and the attribute in its high byte. Windows use the save slots 1, 2001, 3001.
using ScreenSaveBuffer = std::array<std::uint16_t, 4001>;

inline constexpr int kTitleSlot = 1;
inline constexpr int kDialogSlot = 2001;
inline constexpr int kErrorSlot = 3001;

// A rectangle of the screen by its rows and columns (counted from 1): the
// inside of a box or a window.
struct Rect {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The frames of DrawBox, in code page 437 line characters.
enum class FrameStyle : std::int16_t {
  kBlank = 0,
  kSingle = 1,
  kDouble = 2,
  kDoubleVertical = 3,    // double vertical, single horizontal lines
  kDoubleHorizontal = 4,  // single vertical, double horizontal lines
};

// The shadow of DrawBox: none, or a dark strip to the lower left.
enum class Shadow : std::int16_t {
  kNone = 0,
  kLowerLeft = -2,
};

struct Ui {
  Ui(platform::Screen& s, platform::Keyboard& k, platform::Speaker& sp)
      : screen(s), keyboard(k), speaker(sp) {}

  platform::Screen& screen;
  platform::Keyboard& keyboard;
  platform::Speaker& speaker;
  std::unique_ptr<ScreenSaveBuffer> saveBuffer;  // allocated at start-up
  FrameStyle windowFrameStyle = FrameStyle::kBlank;
  Shadow windowShadow = Shadow::kLowerLeft;
  std::uint8_t currentAttribute = 0x07;  // the colour in force for EditField

  // The window that last used the dialog slot (2001) and whether it is still
  // open, so that the error trap can put back exactly what it covered.
  Rect dialog;
  bool dialogOpen = false;
};

}  // namespace kw::screen
