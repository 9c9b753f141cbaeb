// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Text-screen primitives: they write the cells of the screen model directly and
// never move the cursor. Rows and columns are counted from 1. Cells that fall
// off the 80 x 25 screen are skipped (a text running past column 80 goes on at
// column 1 of the next row, and past row 25 it is dropped).
#include <cstdint>
#include <string_view>

#include "screen/colours.h"
#include "screen/ui.h"

namespace kw::screen {

// Writes `text` (code page 437 bytes) from (row, column) in `attribute`.
void PutText(Ui& ui, std::string_view text, int row, int column, std::uint8_t attribute);

// Sets the attribute of every cell of the rectangle, keeping the characters.
void PaintAttribute(Ui& ui, int row1, int column1, int row2, int column2, std::uint8_t attribute);

// Copy the rectangle's cells, row by row, to ScreenSaveBuffer from index
// `saveSlot` on, and back.
void SaveScreenRect(Ui& ui, int saveSlot, int row1, int column1, int row2, int column2);
void RestoreScreenRect(Ui& ui, int saveSlot, int row1, int column1, int row2, int column2);

// Move the rectangle's contents up (down) by `lines` rows; uncovered rows get
// spaces in the attribute that (row1, column1) had before. `lines` 0 or not
// less than the height blanks the whole rectangle.
void ScrollRegionUp(Ui& ui, int row1, int column1, int row2, int column2, int lines);
void ScrollRegionDown(Ui& ui, int row1, int column1, int row2, int column2, int lines);

// Fills the whole screen with spaces in `attribute`, cursor home and hidden.
void ClearScreen(Ui& ui, std::uint8_t attribute);

}  // namespace kw::screen
