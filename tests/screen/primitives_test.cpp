// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "screen/primitives.h"

#include <gtest/gtest.h>

#include "support/fake_services.h"
#include "support/screen_picture.h"

namespace kw::screen {
namespace {

using kw::test::TextRow;

// Checks the drawing primitives on an in-memory screen: text, attributes, saved rectangles,
// scrolling and clearing. Each screen test draws through ui and reads the cells back from
// fake.screen, with rows from 1 to 25 and columns from 1 to 80. Where a test must show what stayed
// untouched, it copies the whole Screen first and compares with that copy.
class PrimitivesTest : public ::testing::Test {
 protected:
  // A screen where every cell differs: character and attribute from its index.
  void FillPattern() {
    auto& cells = fake.screen.Cells();
    // 26 and 251 have no common factor, so a pair of character and attribute comes back only after
    // 6,526 cells, more than the 2,000 on the screen.
    for (std::size_t i = 0; i < cells.size(); ++i)
      cells[i] = platform::Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 251)};
  }
  kw::test::FakeServices fake;
  // Built from members of fake, so it has to be declared after it.
  Ui ui{fake.screen, fake.keyboard, fake.speaker};
};

TEST(MakeAttributeTest, Table) {
  struct Case {
    int fg, bg, expected;
  };
  // The foreground gives the low four bits and the background the next four; 16 in the foreground
  // adds 0x80. So 20 on 1 is 4 + 0x10 + 0x80 = 0x94.
  const Case cases[] = {
      {7, 2, 0x27},  {10, 2, 0x2A}, {15, 6, 0x6F}, {8, 0, 0x08},  {15, 3, 0x3F}, {15, 0, 0x0F},
      {7, 0, 0x07},  {0, 15, 0xF0}, {16, 0, 0x80}, {20, 1, 0x94}, {31, 2, 0xAF},  // fg 16-31 blink
      {47, 2, 0x2F},  // 47 = 32 + 15: no blink bit
      {7, 18, 0x27},  // background taken AND 15
      {23, 7, 0xF7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MakeAttribute(c.fg, c.bg), c.expected) << "fg " << c.fg << " bg " << c.bg;
}

TEST_F(PrimitivesTest, PutTextWritesCellsWithoutMovingTheCursor) {
  fake.screen.SetCursor(7, 9);
  PutText(ui, "Hello", 3, 10, 0x27);
  EXPECT_EQ(TextRow(fake.screen, 3, 9, 16), " Hello  ");
  EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, 3, 10, 5, 0x27));
  EXPECT_EQ(fake.screen.At(3, 9).attr, 0x07);
  EXPECT_EQ(fake.screen.At(3, 15).attr, 0x07);
  EXPECT_EQ(fake.screen.CursorRow(), 7);
  EXPECT_EQ(fake.screen.CursorColumn(), 9);
}

TEST_F(PrimitivesTest, PutTextRunsOnToTheNextRowAndStopsAtTheEndOfTheScreen) {
  // Columns 78 to 80 take ABC, so D and E land in columns 1 and 2 of row 5.
  PutText(ui, "ABCDE", 4, 78, 0x1E);
  EXPECT_EQ(TextRow(fake.screen, 4, 78, 80), "ABC");
  EXPECT_EQ(TextRow(fake.screen, 5, 1, 3), "DE ");
  EXPECT_EQ(fake.screen.At(5, 2).attr, 0x1E);

  const platform::Screen before = fake.screen;
  PutText(ui, "XYZW", 25, 79, 0x70);  // the last two characters fall off the screen
  EXPECT_EQ(TextRow(fake.screen, 25, 79, 80), "XY");
  PutText(ui, "far away", 40, 1, 0x70);
  PutText(ui, "before", -3, 1, 0x70);
  PutText(ui, "", 10, 10, 0x70);
  EXPECT_EQ(fake.screen.At(10, 10), before.At(10, 10));
  // The differences must begin with the X at 25,79: the texts at rows 40 and -3 and the empty one
  // may not put another cell ahead of it.
  EXPECT_EQ(kw::test::CellDiff(before, fake.screen, 3).find("25,79"), 0u);
}

TEST_F(PrimitivesTest, PutTextKeepsEveryByte) {
  // The length is given because the first byte is zero, where a plain C string would end.
  const std::string bytes = std::string("\x00\x04\x18\x19\x7F\xC9\xFF", 7);
  PutText(ui, bytes, 1, 1, 0x07);
  EXPECT_EQ(kw::test::BytesAt(fake.screen, 1, 1, 7), bytes);
}

TEST_F(PrimitivesTest, PaintAttributeKeepsTheCharacters) {
  FillPattern();
  const platform::Screen before = fake.screen;
  // Top, left, bottom, right, with both ends included: rows 2 to 4, columns 3 to 6.
  PaintAttribute(ui, 2, 3, 4, 6, 0x08);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(fake.screen.At(r, c).ch, before.At(r, c).ch);
      const bool inside = r >= 2 && r <= 4 && c >= 3 && c <= 6;
      EXPECT_EQ(fake.screen.At(r, c).attr, inside ? 0x08 : before.At(r, c).attr) << r << "," << c;
    }
}

TEST_F(PrimitivesTest, SaveAndRestoreUseConsecutiveCellsFromTheSlot) {
  FillPattern();
  const platform::Screen before = fake.screen;
  SaveScreenRect(ui, 2001, 5, 10, 6, 12);
  ASSERT_TRUE(ui.saveBuffer);
  const auto& buf = *ui.saveBuffer;
  // Row by row, left to right; the character low, the attribute high.
  int index = 2001;
  for (int r = 5; r <= 6; ++r)
    for (int c = 10; c <= 12; ++c, ++index)
      EXPECT_EQ(buf[index], before.At(r, c).ch | (before.At(r, c).attr << 8));
  // Two rows of three cells fill 2001 to 2006 and the loop leaves index at 2007, so the cells on
  // either side of the block must still be 0.
  EXPECT_EQ(buf[2000], 0);
  EXPECT_EQ(buf[index], 0);

  // Six characters from column 8 reach column 13, past the saved columns 10 to 12 on both sides;
  // the # left at 9 and 13 shows that the restore keeps to its rectangle.
  PutText(ui, "######", 5, 8, 0x4F);
  PutText(ui, "######", 6, 8, 0x4F);
  RestoreScreenRect(ui, 2001, 5, 10, 6, 12);
  for (int c = 10; c <= 12; ++c) {
    EXPECT_EQ(fake.screen.At(5, c), before.At(5, c));
    EXPECT_EQ(fake.screen.At(6, c), before.At(6, c));
  }
  EXPECT_EQ(fake.screen.At(5, 9).ch, '#');
  EXPECT_EQ(fake.screen.At(6, 13).ch, '#');
}

TEST_F(PrimitivesTest, SaveBeyondTheBufferOrTheScreenIsSkipped) {
  FillPattern();
  SaveScreenRect(ui, 3990, 1, 1, 25, 80);  // runs far past cell 4,000
  // Rows 0 to 26 by columns 0 to 81 are 2,214 cells, which fit in the buffer from slot 1, so only
  // the screen's edges are tested here. Save and restore must pass over the outside cells in the
  // same way, or the picture would come back shifted.
  SaveScreenRect(ui, 1, 0, 0, 26, 81);      // around the whole screen
  const platform::Screen saved = fake.screen;
  ClearScreen(ui, 0x07);
  RestoreScreenRect(ui, 1, 0, 0, 26, 81);
  EXPECT_EQ(kw::test::CellDiff(saved, fake.screen), "");
}

struct ScrollCase {
  bool up;
  int lines;
  std::vector<std::string> expected;  // rows 2-5, columns 2-4 afterwards
};

TEST_F(PrimitivesTest, ScrollsMoveTheRectangleAndFillWithTheTopLeftAttribute) {
  // A count of 0, or one that reaches the rectangle's four rows, blanks all of it.
  const ScrollCase cases[] = {
      {true, 1, {"bbb", "ccc", "ddd", "   "}},
      {true, 2, {"ccc", "ddd", "   ", "   "}},
      {false, 1, {"   ", "aaa", "bbb", "ccc"}},
      {false, 3, {"   ", "   ", "   ", "aaa"}},
      {true, 0, {"   ", "   ", "   ", "   "}},
      {true, 4, {"   ", "   ", "   ", "   "}},
      {false, 9, {"   ", "   ", "   ", "   "}},
  };
  for (const auto& sc : cases) {
    ClearScreen(ui, 0x07);
    PutText(ui, "xaaax", 2, 1, 0x11);
    PutText(ui, "xbbbx", 3, 1, 0x22);
    PutText(ui, "xcccx", 4, 1, 0x33);
    PutText(ui, "xdddx", 5, 1, 0x44);
    // The rest of the row has 0x11, so filled rows in 0x5A show that the attribute comes from this
    // one cell, and is read before scrolling up overwrites it.
    fake.screen.At(2, 2).attr = 0x5A;  // the top-left cell of the rectangle
    if (sc.up)
      ScrollRegionUp(ui, 2, 2, 5, 4, sc.lines);
    else
      ScrollRegionDown(ui, 2, 2, 5, 4, sc.lines);
    SCOPED_TRACE((sc.up ? "up " : "down ") + std::to_string(sc.lines));
    EXPECT_EQ(kw::test::TextPicture(fake.screen, 2, 5, 2, 4), sc.expected);
    for (int r = 2; r <= 5; ++r) {
      if (sc.expected[r - 2] == "   ") {
        EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, r, 2, 3, 0x5A)) << r;
      }
      EXPECT_EQ(fake.screen.At(r, 1).ch, 'x');  // outside the rectangle
      EXPECT_EQ(fake.screen.At(r, 5).ch, 'x');
    }
  }
}

TEST_F(PrimitivesTest, ScrollOfTheFileListAreaByOneLine) {
  ClearScreen(ui, 0x37);
  // Row 4 is all A and row 22 all S, each over columns 35 to 76.
  for (int r = 4; r <= 22; ++r) PutText(ui, std::string(42, static_cast<char>('A' + r - 4)), r, 35, 0x27);
  fake.screen.At(4, 35).attr = 0x0F;  // e.g. the highlighted row
  ScrollRegionUp(ui, 4, 35, 22, 76, 1);
  EXPECT_EQ(TextRow(fake.screen, 4, 35, 76), std::string(42, 'B'));
  EXPECT_EQ(TextRow(fake.screen, 21, 35, 76), std::string(42, 'S'));
  EXPECT_EQ(TextRow(fake.screen, 22, 35, 76), std::string(42, ' '));
  EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, 22, 35, 42, 0x0F));
  EXPECT_EQ(fake.screen.At(22, 77).attr, 0x37);
}

TEST_F(PrimitivesTest, ClearScreenFillsEveryCellAndHidesTheCursor) {
  FillPattern();
  fake.screen.SetCursor(9, 9);
  ClearScreen(ui, 0x37);
  for (const auto& cell : fake.screen.Cells()) EXPECT_EQ(cell, (platform::Cell{' ', 0x37}));
  EXPECT_FALSE(fake.screen.CursorVisible());
  EXPECT_EQ(fake.screen.CursorRow(), 1);
}

}  // namespace
}  // namespace kw::screen
