// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "screen/window.h"

#include <array>
#include <string>

#include "screen/primitives.h"

namespace kw::screen {

namespace {

// Draws framed boxes and builds windows from them. OpenWindow saves the cells it will cover before
// drawing, and CloseWindow puts them back, so both need the same Window, and overlapping windows
// must close in reverse order. The window in the dialog slot is also noted in the Ui, so that
// CloseOpenDialog can close it without being told which it was.
struct Frame {
  char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

// Code page 437 characters of the five frame styles.
constexpr std::array<Frame, 5> kFrames = {{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'},
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'},
    {'\xD6', '\xC4', '\xB7', '\xBA', '\xD3', '\xBD'},
    {'\xD5', '\xCD', '\xB8', '\xB3', '\xD4', '\xBE'},
}};

// Floor division, for titles wider than their window.
long FloorDiv2(long v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

void DrawBox(Ui& ui, const Rect& inside, FrameStyle style, ColourRole colour, Shadow shadow) {
  ui.screen.ShowCursor(false);
  auto index = static_cast<std::size_t>(static_cast<int>(style));
  // A negative style turns into a huge index, so this one test catches both ends and falls back to
  // the blank frame.
  if (index >= kFrames.size()) index = 0;
  const Frame& f = kFrames[index];
  const std::uint8_t a = Attribute(colour);
  const auto [top, bottom, left, right] = inside;

  const long inner = static_cast<long>(right) - left + 1;
  const std::size_t width = inner > 0 ? static_cast<std::size_t>(inner) : 0;
  const std::string topLine = f.topLeft + std::string(width, f.horizontal) + f.topRight;
  const std::string middleLine = f.vertical + std::string(width, ' ') + f.vertical;
  const std::string bottomLine = f.bottomLeft + std::string(width, f.horizontal) + f.bottomRight;

  PutText(ui, topLine, top - 1, left - 1, a);
  for (int row = top; row <= bottom; ++row) PutText(ui, middleLine, row, left - 1, a);
  PutText(ui, bottomLine, bottom + 1, left - 1, a);

  if (shadow == Shadow::kLowerLeft) {
    const std::uint8_t dark = Attribute(ColourRole::kShadow);
    // Inside rows 5 to 8 and columns 10 to 30, this darkens columns 7 and 8 on rows 5 to 9, then
    // row 10 from column 7 to 29. The characters underneath stay.
    PaintAttribute(ui, top, left - 3, bottom + 1, left - 2, dark);
    PaintAttribute(ui, bottom + 2, left - 3, bottom + 2, right - 1, dark);
  }
}

int TitleColumn(int left, int right, long titleLength) {
  // left + (right - left - length) / 2 in halves, rounded half to even.
  const long twice = 2L * left + (static_cast<long>(right) - left - titleLength);
  // Left 10, right 30 and length 5 give 35, so 17.5 becomes 18; length 7 gives 33, and 16.5 stays
  // at 16.
  long column = FloorDiv2(twice);
  if ((twice & 1) != 0 && (column & 1) != 0) ++column;  // x.5 goes to the even neighbour
  return static_cast<int>(column);
}

void OpenWindow(Ui& ui, const Window& window, std::string_view title) {
  const auto [top, bottom, left, right] = window.inside;
  // The margins take in the frame, the shadow's two columns on the left and its row below.
  SaveScreenRect(ui, window.saveSlot, top - 1, left - 3, bottom + 2, right + 1);
  DrawBox(ui, {top, top, left, right}, FrameStyle::kBlank, ColourRole::kTitleBar, ui.windowShadow);
  // The body must come second: its frame starts on row top and covers the bar's lower rows,
  // leaving the bar visible on row top - 1, where the title goes.
  DrawBox(ui, {top + 1, bottom, left, right}, ui.windowFrameStyle, ColourRole::kPanel, ui.windowShadow);
  const std::uint8_t titleColour = Attribute(ColourRole::kTitleText);
  PutText(ui, title, top - 1, TitleColumn(left, right, static_cast<long>(title.size())), titleColour);
  ui.screen.ShowCursor(false);
  ui.currentAttribute = titleColour;
  if (window.saveSlot == kDialogSlot) {
    ui.dialog = window.inside;
    ui.dialogOpen = true;
  }
}

void CloseWindow(Ui& ui, const Window& window) {
  const auto [top, bottom, left, right] = window.inside;
  RestoreScreenRect(ui, window.saveSlot, top - 1, left - 3, bottom + 2, right + 1);
  if (window.saveSlot == kDialogSlot) ui.dialogOpen = false;
}

void CloseOpenDialog(Ui& ui) {
  // Without this test a second call would put old saved cells over whatever has been drawn since.
  if (!ui.dialogOpen) return;
  CloseWindow(ui, Window{ui.dialog, kDialogSlot});
}

}  // namespace kw::screen
