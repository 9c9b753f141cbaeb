// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/help.h"

#include <gtest/gtest.h>

#include <random>

#include "screen/toolkit.h"
#include "support/fake_services.h"
#include "support/screen_picture.h"

namespace kw::settings {
namespace {

using kw::test::TextRow;

// Draws the help page over a screen full of random cells and checks it twice: while ShowHelp waits
// for its key, by the keyboard's snapshot, and after it returns, when the old screen must be back
// cell for cell. The table kPage is the page as expected, row by row with its attribute; the
// letters T, F, C and D within it are checked apart, because they have the heading's attribute.
struct PageLine {
  int row;
  std::uint8_t attr;
  std::string text;
};

const PageLine kPage[] = {
    {4, 0x2F, "Program Function"},
    {5, 0x27, "KINWEFT extracts entries from one or more files created by the IGI"},
    {6, 0x27, "on CD-ROM, and creates a single ASCII, comma delimited or DBF file"},
    {7, 0x27, ""},
    {8, 0x2F, "Running Instructions"},
    {9, 0x27, "-  At the DOS prompt, type  KINWEFT and hit the Enter key. KINWEFT"},
    {10, 0x27, "   will display all the files in that directory."},
    {11, 0x27, "-  Move the highlight bar down the list of files using the arrow keys,"},
    {12, 0x27, "   and/or the PgUp/PgDn keys.  Tag the files you want to convert by"},
    {13, 0x27, "   typing T.  A diamond appears next to each tagged entry. You can tag"},
    {14, 0x27, "   any number of files. Then select the output option you require:"},
    {15, 0x27, "     either    F   Formatted text (spaces separating columns)"},
    {16, 0x27, "               C   Comma-delimited text, with all strings in quotes"},
    {17, 0x27, "               D   DBF format, as used by dBase III/IV etc."},
    {18, 0x27, ""},
    {19, 0x27, "-  Type a name for your output file.  If creating a DBF output file,"},
    {20, 0x27, "   remember to add a .DBF extension, e.g. SMITH.DBF"},
    {21, 0x27, "-  Hit Enter and watch the program generate your output file."},
    {22, 0x27, ""},
    {23, 0x27, "For more information, see the on-line documentation file KINWEFT.DOC."},
};

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Random cells make an unpainted spot of the page or an unrestored cell stand out, which blank
    // ones could hide. The fixed seed gives the same screen on each run.
    std::mt19937 rng(11);
    for (auto& cell : fake.screen.Cells())
      cell = platform::Cell{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
    ui.saveBuffer = std::make_unique<screen::ScreenSaveBuffer>();
  }
  // ui is built from parts of fake, so fake has to stay declared first.
  kw::test::FakeServices fake;
  screen::Ui ui{fake.screen, fake.keyboard, fake.speaker};
};

TEST_F(HelpTest, ShowsThePageUntilAKeyAndPutsBackTheScreen) {
  const platform::Screen before = fake.screen;
  fake.keyboard.Type("z");
  ShowHelp(ui);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 1u);
  const platform::Screen& s = fake.keyboard.snapshots[0];

  EXPECT_EQ(TextRow(s, 2, 32, 47), "Help Information");
  for (const auto& line : kPage) {
    SCOPED_TRACE(line.row);
    // Columns 6 to 77 are 72 characters, so a row in kPage may have no more than that: a longer
    // one would wrap the unsigned subtraction.
    const std::string expected = line.text + std::string(72 - line.text.size(), ' ');
    EXPECT_EQ(TextRow(s, line.row, 5, 5), " ");
    EXPECT_EQ(TextRow(s, line.row, 6, 77), expected);
    for (int c = 6; c < 6 + static_cast<int>(line.text.size()); ++c) {
      // Row 13 has T after 10 characters, at column 6 + 10 = 16; the three option letters follow
      // 15 characters, at column 21.
      const bool key = (line.row == 13 && c == 16) || (line.row == 15 && c == 21) || (line.row == 16 && c == 21) ||
                       (line.row == 17 && c == 21);
      EXPECT_EQ(s.At(line.row, c).attr, key ? 0x2F : line.attr) << "column " << c;
    }
  }
  // The key letters stand where the body text has them.
  EXPECT_EQ(TextRow(s, 13, 16, 16), "T");
  EXPECT_EQ(TextRow(s, 15, 21, 21), "F");
  EXPECT_EQ(TextRow(s, 16, 21, 21), "C");
  EXPECT_EQ(TextRow(s, 17, 21, 21), "D");
  // The longest lines end at column 75, inside the window.
  EXPECT_EQ(TextRow(s, 11, 75, 77), ",  ");
  EXPECT_EQ(TextRow(s, 13, 73, 77), "tag  ");
  EXPECT_FALSE(s.CursorVisible());
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.CursorColumn(), 1);

  EXPECT_EQ(kw::test::CellDiff(before, fake.screen), "");
  EXPECT_EQ(fake.keyboard.Remaining(), 0u);
}

TEST_F(HelpTest, AnyKeyClosesIt) {
  for (const std::string& key : {std::string("\r"), kw::test::kEsc, kw::test::kF1, kw::test::kDown, std::string(" ")}) {
    const platform::Screen before = fake.screen;
    // The n stays behind to prove that ShowHelp takes exactly one key, whichever it is; it is read
    // off below so that the next round starts with an empty script.
    fake.keyboard.Push(key).Type("n");
    ShowHelp(ui);
    EXPECT_EQ(kw::test::CellDiff(before, fake.screen), "");
    EXPECT_EQ(fake.keyboard.Remaining(), 1u);
    fake.keyboard.ReadKey();
  }
}

}  // namespace
}  // namespace kw::settings
