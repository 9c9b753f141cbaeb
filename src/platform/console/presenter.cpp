// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/console/presenter.h"

#include <windows.h>

#include <algorithm>

#include "platform/console/session.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/view.h"

namespace kw::platform::console {

// Draws by comparing the screen with a record of what the console was last given. Present finds
// the screen's place in the window, sets the colour table if the palette changed, writes the runs
// of changed cells and sees to the cursor last. The record is shown_, shownPalette_ and the last
// position; repaintAll_ overrides the cell comparison and is set at the start, by Resize and
// whenever the position changes.
ConsolePresenter::ConsolePresenter(ConsoleSession& session) : session_(session) {}

void ConsolePresenter::SetColourTable(const Screen& screen) {
  HANDLE out = session_.Output();
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  // Leaves the palette record as it was, so the next Present finds the same difference and tries
  // again.
  if (!::GetConsoleScreenBufferInfoEx(out, &info)) return;
  for (int entry = 0; entry < 16; ++entry) {
    const Rgb rgb = EgaToRgb(screen.Palette(entry));
    info.ColorTable[entry] = RGB(rgb.r, rgb.g, rgb.b);
    shownPalette_[entry] = screen.Palette(entry);
  }
  // The window given back is one row and one column short of the one read.
  info.srWindow.Right += 1;
  info.srWindow.Bottom += 1;
  ::SetConsoleScreenBufferInfoEx(out, &info);
  paletteSet_ = true;
}

void ConsolePresenter::Present(const Screen& screen) {
  HANDLE out = session_.Output();
  int rows = 0, columns = 0, windowTop = 0, windowLeft = 0;
  session_.WindowSize(rows, columns, windowTop, windowLeft);
  TerminalView view = ViewFor(rows, columns);
  if (!view.fits) {
    view = TerminalView{};
    // Without the window's offset the drawing stays at a fixed place in the buffer while the user
    // scrolls over it.
    windowTop = windowLeft = 0;
  }
  const int top = windowTop + view.top;
  const int left = windowLeft + view.left;
  // shown_ is indexed by screen cell, not by console position, so after a move it no longer tells
  // what stands at the new place.
  if (top != shownTop_ || left != shownLeft_ || view.firstRow != shownFirstRow_) repaintAll_ = true;

  bool paletteChanged = !paletteSet_;
  for (int entry = 0; entry < 16 && !paletteChanged; ++entry) paletteChanged = shownPalette_[entry] != screen.Palette(entry);
  if (paletteChanged) SetColourTable(screen);

  if (repaintAll_) {
    // Whatever lies around the screen is blank.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(out, &info)) {
      const DWORD all = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
      DWORD done = 0;
      ::FillConsoleOutputCharacterW(out, L' ', all, COORD{0, 0}, &done);
      ::FillConsoleOutputAttribute(out, 0x07, all, COORD{0, 0}, &done);
    }
  }
  const auto& cells = screen.Cells();
  CHAR_INFO run[Screen::kColumns];
  for (int row = view.firstRow; row <= Screen::kRows; ++row) {
    const int base = (row - 1) * Screen::kColumns;
    int column = 0;
    while (column < Screen::kColumns) {
      if (!repaintAll_ && cells[base + column] == shown_[base + column]) {
        ++column;
        continue;
      }
      int end = column;
      // Gathers neighbouring changed cells for a single write, recording them on the way. If cells
      // 3 to 5 of a row changed, end stops at 6 and the write covers left + 3 to left + 5.
      while (end < Screen::kColumns && (repaintAll_ || !(cells[base + end] == shown_[base + end]))) {
        const Cell cell = cells[base + end];
        run[end - column].Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell.ch));
        run[end - column].Attributes = static_cast<WORD>(cell.attr & 0x7F);
        shown_[base + end] = cell;
        ++end;
      }
      // The first row shown lands on top: with firstRow 2, row 2 goes to top and row 25 to top +
      // 23.
      const SHORT y = static_cast<SHORT>(top + row - view.firstRow);
      SMALL_RECT target{static_cast<SHORT>(left + column), y, static_cast<SHORT>(left + end - 1), y};
      ::WriteConsoleOutputW(out, run, COORD{static_cast<SHORT>(end - column), 1}, COORD{0, 0}, &target);
      column = end;
    }
  }
  // Cleared only after the last row, since the loops above test it for every cell.
  repaintAll_ = false;
  shownTop_ = top;
  shownLeft_ = left;
  shownFirstRow_ = view.firstRow;

  const int row = std::clamp(screen.CursorRow(), 1, Screen::kRows);
  // A cursor in a row that the view leaves out is hidden, not moved to another row.
  const bool visible = screen.CursorVisible() && row >= view.firstRow;
  if (visible) {
    const int column = std::clamp(screen.CursorColumn(), 1, Screen::kColumns);
    ::SetConsoleCursorPosition(out, COORD{static_cast<SHORT>(left + column - 1), static_cast<SHORT>(top + row - view.firstRow)});
  }
  // cursorShown_ starts at -1, which matches neither state, so the first Present sets the cursor
  // either way.
  if (cursorShown_ != (visible ? 1 : 0)) {
    CONSOLE_CURSOR_INFO cursor{25, visible ? TRUE : FALSE};
    ::SetConsoleCursorInfo(out, &cursor);
    cursorShown_ = visible ? 1 : 0;
  }
}

}  // namespace kw::platform::console
