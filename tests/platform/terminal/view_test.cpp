// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/view.h"

#include <gtest/gtest.h>

namespace kw::platform::terminal {
namespace {

struct ViewCase {
  int lines, columns;
  TerminalView view;
};

TEST(TerminalViewTest, WhereTheScreenStandsInTheWindow) {
  const ViewCase cases[] = {
      {25, 80, {true, 1, 0, 0}},    // exactly the screen
      {24, 80, {true, 2, 0, 0}},    // the usual default: rows 2 to 25
      {24, 100, {true, 2, 0, 10}},  // 24 rows, wider: rows 2 to 25, centred across
      {30, 100, {true, 1, 2, 10}},  // larger: centred
      {26, 81, {true, 1, 0, 0}},    // one spare row and column: the odd one goes below and right
      {27, 82, {true, 1, 1, 1}},
      {50, 200, {true, 1, 12, 60}},
      {23, 80, {false, 1, 0, 0}},  // too small: the note
      {24, 79, {false, 1, 0, 0}},
      {60, 40, {false, 1, 0, 0}},
      {0, 0, {false, 1, 0, 0}},
  };
  for (const ViewCase& c : cases) {
    EXPECT_EQ(ViewFor(c.lines, c.columns), c.view) << c.columns << " x " << c.lines;
  }
}

TEST(TerminalViewTest, TheShownScreenFillsTheWindowWithoutRunningOver) {
  for (int lines = kLeastRows; lines <= 60; ++lines) {
    for (int columns = kLeastColumns; columns <= 140; columns += 7) {
      const TerminalView v = ViewFor(lines, columns);
      ASSERT_TRUE(v.fits);
      EXPECT_EQ(v.firstRow, lines == 24 ? 2 : 1);
      EXPECT_GE(v.WindowRow(v.firstRow), 0);
      EXPECT_LT(v.WindowRow(25), lines) << columns << " x " << lines;
      EXPECT_GE(v.WindowColumn(1), 0);
      EXPECT_LT(v.WindowColumn(80), columns);
      // Centred: the margins above and below (left and right) differ by one at most.
      const int above = v.WindowRow(v.firstRow), below = lines - 1 - v.WindowRow(25);
      const int leftMargin = v.WindowColumn(1), rightMargin = columns - 1 - v.WindowColumn(80);
      EXPECT_LE(below - above, 1);
      EXPECT_GE(below - above, 0);
      EXPECT_LE(rightMargin - leftMargin, 1);
      EXPECT_GE(rightMargin - leftMargin, 0);
    }
  }
}

}  // namespace
}  // namespace kw::platform::terminal
