// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Where the 80 x 25 screen stands in a terminal window of a given size. Row 1
// of the screen only ever holds the blank background, so a window of 24 rows
// (the usual default) shows rows 2 to 25 and loses nothing; a larger window
// shows the whole screen in its middle. A smaller one cannot show it and gets
// the size note instead.
namespace kw::platform {

inline constexpr int kLeastRows = 24;
inline constexpr int kLeastColumns = 80;

struct TerminalView {
  bool fits = false;  // false: too small, the size note is shown
  int firstRow = 1;   // the first screen row shown (counted from 1)
  int top = 0;        // the window row (from 0) that shows `firstRow`
  int left = 0;       // the window column (from 0) that shows column 1

  // The window position of screen cell (row, column), both counted from 1.
  // Only meaningful for row >= firstRow.
  int WindowRow(int row) const { return top + row - firstRow; }
  int WindowColumn(int column) const { return left + column - 1; }
  friend bool operator==(const TerminalView&, const TerminalView&) = default;
};

// The view for a window of `lines` rows and `columns` columns.
TerminalView ViewFor(int lines, int columns);

}  // namespace kw::platform
