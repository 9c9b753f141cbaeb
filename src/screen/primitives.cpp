// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "screen/primitives.h"

#include <algorithm>

namespace kw::screen {

namespace {

using platform::Cell;
using platform::Screen;

// Changes the cells of the screen model, clipping in two ways. Painting and scrolling cut their
// rectangle to the screen first, while text, save and restore test each cell, because a skipped
// one must still use up its place in the sequence. Saved cells share one buffer in the Ui, so a
// restore needs the same slot and rectangle as its save.
constexpr long kCellCount = static_cast<long>(Screen::kRows) * Screen::kColumns;
constexpr long kSaveCells = static_cast<long>(std::tuple_size_v<ScreenSaveBuffer>);

bool OnScreen(long row, long column) {
  return row >= 1 && row <= Screen::kRows && column >= 1 && column <= Screen::kColumns;
}

ScreenSaveBuffer& SaveBuffer(Ui& ui) {
  // Allocated here if nothing did so earlier. It starts zeroed, so restoring a slot that was never
  // saved gives cells with character 0 and attribute 0.
  if (!ui.saveBuffer) ui.saveBuffer = std::make_unique<ScreenSaveBuffer>();
  return *ui.saveBuffer;
}

// The rectangle clipped to the screen; empty when nothing of it is on it.
struct Clipped {
  // Bounds are inclusive: a single row has row1 equal to row2, and only crossed bounds mean empty.
  int row1, column1, row2, column2;
  bool Empty() const { return row1 > row2 || column1 > column2; }
};

Clipped Clip(int row1, int column1, int row2, int column2) {
  return {std::max(row1, 1), std::max(column1, 1), std::min(row2, Screen::kRows),
          std::min(column2, Screen::kColumns)};
}

void BlankRows(Ui& ui, const Clipped& r, int fromRow, int toRow, std::uint8_t attribute) {
  for (int row = fromRow; row <= toRow; ++row)
    for (int column = r.column1; column <= r.column2; ++column) ui.screen.At(row, column) = Cell{' ', attribute};
}

void CopyRow(Ui& ui, const Clipped& r, int from, int to) {
  for (int column = r.column1; column <= r.column2; ++column) ui.screen.At(to, column) = ui.screen.At(from, column);
}

// The attribute the uncovered rows of a scroll get: that of the rectangle's
// top-left cell before the scroll.
std::uint8_t FillAttribute(Ui& ui, int row1, int column1) {
  // Tests the corner as the caller gave it, before clipping, so a rectangle starting off the
  // screen is filled with 0x07 even if part of it shows.
  return OnScreen(row1, column1) ? ui.screen.At(row1, column1).attr : std::uint8_t{0x07};
}

}  // namespace

void PutText(Ui& ui, std::string_view text, int row, int column, std::uint8_t attribute) {
  auto& cells = ui.screen.Cells();
  // Row 2, column 1 gives 80; row 2, column 0 gives 79, the end of row 1.
  long index = (static_cast<long>(row) - 1) * Screen::kColumns + (static_cast<long>(column) - 1);
  for (const char c : text) {
    if (index >= kCellCount) break;
    // Characters before the first cell are dropped but still counted, so the rest of the text
    // lands in its proper place.
    if (index >= 0) cells[static_cast<std::size_t>(index)] = Cell{static_cast<std::uint8_t>(c), attribute};
    ++index;
  }
}

void PaintAttribute(Ui& ui, int row1, int column1, int row2, int column2, std::uint8_t attribute) {
  const Clipped r = Clip(row1, column1, row2, column2);
  for (int row = r.row1; row <= r.row2; ++row)
    for (int column = r.column1; column <= r.column2; ++column) ui.screen.At(row, column).attr = attribute;
}

void SaveScreenRect(Ui& ui, int saveSlot, int row1, int column1, int row2, int column2) {
  auto& buffer = SaveBuffer(ui);
  // Nothing keeps slots apart: more than 1,000 cells saved from 2001 run on into the slot at 3001.
  long index = saveSlot;
  for (long row = row1; row <= row2; ++row) {
    for (long column = column1; column <= column2; ++column, ++index) {
      if (index < 0 || index >= kSaveCells) continue;
      std::uint16_t saved = 0x0720;  // a blank, for a cell off the screen
      if (OnScreen(row, column)) {
        const Cell& cell = ui.screen.At(static_cast<int>(row), static_cast<int>(column));
        // The character 0x41 in attribute 0x27 is saved as 0x2741.
        saved = static_cast<std::uint16_t>(cell.ch | (cell.attr << 8));
      }
      buffer[static_cast<std::size_t>(index)] = saved;
    }
  }
}

void RestoreScreenRect(Ui& ui, int saveSlot, int row1, int column1, int row2, int column2) {
  auto& buffer = SaveBuffer(ui);
  long index = saveSlot;
  for (long row = row1; row <= row2; ++row) {
    for (long column = column1; column <= column2; ++column, ++index) {
      if (index < 0 || index >= kSaveCells || !OnScreen(row, column)) continue;
      const std::uint16_t saved = buffer[static_cast<std::size_t>(index)];
      ui.screen.At(static_cast<int>(row), static_cast<int>(column)) =
          Cell{static_cast<std::uint8_t>(saved & 0xFF), static_cast<std::uint8_t>(saved >> 8)};
    }
  }
}

namespace {

// Moves the rectangle's contents `lines` rows up (or down) and blanks the
// rows uncovered, in the attribute of its top-left cell before the scroll.
void ScrollRegion(Ui& ui, int row1, int column1, int row2, int column2, int lines, bool up) {
  // Read before any row moves, since the copying below may overwrite the corner cell.
  const std::uint8_t fill = FillAttribute(ui, row1, column1);
  const Clipped r = Clip(row1, column1, row2, column2);
  if (r.Empty()) return;
  const int height = r.row2 - r.row1 + 1;
  // The height is that of the visible part, so scrolling by 5 blanks a rectangle with 4 rows on
  // the screen. A negative count also ends here.
  if (lines <= 0 || lines >= height) {
    BlankRows(ui, r, r.row1, r.row2, fill);
    return;
  }
  if (up) {
    // Going downwards reads each row before it is overwritten. Rows 5 to 10 moved up by 2 copy 7
    // to 5 through 10 to 8, then 9 and 10 are blanked.
    for (int row = r.row1; row <= r.row2 - lines; ++row) CopyRow(ui, r, row + lines, row);
    BlankRows(ui, r, r.row2 - lines + 1, r.row2, fill);
  } else {
    // Going upwards for the same reason: moved down by 2, rows 5 to 10 copy 8 to 10 through 5 to
    // 7, then 5 and 6 are blanked.
    for (int row = r.row2; row >= r.row1 + lines; --row) CopyRow(ui, r, row - lines, row);
    BlankRows(ui, r, r.row1, r.row1 + lines - 1, fill);
  }
}

}  // namespace

void ScrollRegionUp(Ui& ui, int row1, int column1, int row2, int column2, int lines) {
  ScrollRegion(ui, row1, column1, row2, column2, lines, true);
}

void ScrollRegionDown(Ui& ui, int row1, int column1, int row2, int column2, int lines) {
  ScrollRegion(ui, row1, column1, row2, column2, lines, false);
}

void ClearScreen(Ui& ui, std::uint8_t attribute) {
  ui.screen.Cells().fill(Cell{' ', attribute});
  ui.screen.SetCursor(1, 1);
  ui.screen.ShowCursor(false);
}

}  // namespace kw::screen
