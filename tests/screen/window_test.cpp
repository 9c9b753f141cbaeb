// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "screen/window.h"

#include <gtest/gtest.h>

#include <random>

#include "screen/primitives.h"
#include "support/fake_services.h"
#include "support/screen_picture.h"

namespace kw::screen {
namespace {

using kw::test::AttrPicture;
using kw::test::TextPicture;

// Draws boxes and windows on a fake 25 by 80 screen and compares the resulting characters and
// attributes cell by cell. A test first puts known or seeded random content on the screen, calls
// DrawBox, OpenWindow or CloseWindow through the shared Ui, then reads the fake screen back.
// Random content matters for the restore tests, where a cell that was not put back must stand out.
// TitleColumn is plain arithmetic and is tested without the fixture. Rectangles are given as top,
// bottom, left, right of the inside, with rows and columns counted from 1 and the frame one cell
// further out.
class WindowTest : public ::testing::Test {
 protected:
  // The same seed gives the same screen on each run, so a failing cell can be reproduced. Both
  // bytes of a cell take values from the full 0-255 range, control codes included, so a restore
  // that filters or translates characters would show.
  void FillRandom(unsigned seed) {
    std::mt19937 rng(seed);
    for (auto& cell : fake.screen.Cells())
      cell = platform::Cell{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
  }
  kw::test::FakeServices fake;
  // Holds on to the fakes above it, so it has to be declared after them.
  Ui ui{fake.screen, fake.keyboard, fake.speaker};
};

TEST_F(WindowTest, DrawBoxStyles) {
  struct Case {
    // An int rather than a FrameStyle, so that the table can hold values such as -1 and 200.
    int style;
    std::vector<std::string> picture;  // rows 2-5, columns 2-7
  };
  // Styles outside 1 to 4 draw a blank frame, but the box is still painted and cleared. In the
  // mixed styles 3 and 4 the sides and the horizontal lines differ: 3 has single sides' opposite,
  // double ones, under single lines, and 4 has single sides between double lines.
  const Case cases[] = {
      {0, {"      ", "      ", "      ", "      "}},
      {1, {"┌────┐", "│    │", "│    │", "└────┘"}},
      {2, {"╔════╗", "║    ║", "║    ║", "╚════╝"}},
      {3, {"╓────╖", "║    ║", "║    ║", "╙────╜"}},
      {4, {"╒════╕", "│    │", "│    │", "╘════╛"}},
      {5, {"      ", "      ", "      ", "      "}},
      {-1, {"      ", "      ", "      ", "      "}},
      {200, {"      ", "      ", "      ", "      "}},
  };
  for (const auto& c : cases) {
    // Wipes the box of the previous style, which would otherwise still be there to match.
    ClearScreen(ui, 0x37);
    PutText(ui, std::string(80, 'x'), 3, 1, 0x37);  // the inside is cleared
    // Switched on again in each pass, because DrawBox hides the cursor and the check at the end
    // would otherwise hold from the second style on.
    fake.screen.ShowCursor(true);
    DrawBox(ui, {3, 4, 3, 6}, static_cast<FrameStyle>(c.style), ColourRole::kPanel, Shadow::kNone);
    SCOPED_TRACE("style " + std::to_string(c.style));
    EXPECT_EQ(TextPicture(fake.screen, 2, 5, 2, 7), c.picture);
    // One cell wider than the box on each side: inside rows 3-4 and columns 3-6 give a painted
    // area of rows 2-5 and columns 2-7, and the ring of dots shows that nothing beyond it was
    // recoloured.
    EXPECT_EQ(AttrPicture(fake.screen, 1, 6, {{0x27, 'g'}, {0x37, '.'}}, 1, 8),
              (std::vector<std::string>{"........", ".gggggg.", ".gggggg.", ".gggggg.", ".gggggg.", "........"}));
    // Columns 1 and 8 are the nearest neighbours of the frame on row 3, so the x there must
    // survive while those between them are cleared.
    EXPECT_EQ(fake.screen.At(3, 1).ch, 'x');
    EXPECT_EQ(fake.screen.At(3, 8).ch, 'x');
    EXPECT_FALSE(fake.screen.CursorVisible());
  }
}

TEST_F(WindowTest, DrawBoxShadowDarkensTheLowerLeftAndKeepsCharacters) {
  // Letters under the shadow tell a shadow that only changes attributes from one that writes
  // spaces.
  for (int r = 1; r <= 25; ++r) PutText(ui, std::string(80, 'o'), r, 1, 0x37);
  DrawBox(ui, {5, 7, 10, 14}, FrameStyle::kDouble, ColourRole::kPanel, Shadow::kLowerLeft);
  const kw::test::AttrLegend legend{{0x27, 'g'}, {0x37, '.'}, {0x08, 's'}};
  // The shadow is the box moved one row down and two columns left. The box covers rows 4-8 and
  // columns 9-15, so the shadow covers rows 5-9 and columns 7-13, and what shows of it is columns
  // 7-8 beside the box and the whole strip on row 9.
  EXPECT_EQ(AttrPicture(fake.screen, 3, 10, legend, 5, 17), (std::vector<std::string>{
                                                                 ".............",
                                                                 "....ggggggg..",
                                                                 "..ssggggggg..",
                                                                 "..ssggggggg..",
                                                                 "..ssggggggg..",
                                                                 "..ssggggggg..",
                                                                 "..sssssss....",
                                                                 ".............",
                                                             }));
  EXPECT_EQ(TextPicture(fake.screen, 3, 10, 5, 17), (std::vector<std::string>{
                                                        "ooooooooooooo",
                                                        "oooo╔═════╗oo",
                                                        "oooo║     ║oo",
                                                        "oooo║     ║oo",
                                                        "oooo║     ║oo",
                                                        "oooo╚═════╝oo",
                                                        "ooooooooooooo",
                                                        "ooooooooooooo",
                                                    }));
}

TEST_F(WindowTest, DrawBoxWithoutShadowTouchesOnlyTheBox) {
  // On a random background a stray write is very unlikely to leave a cell as it was, which a
  // uniform background could hide.
  FillRandom(7);
  const platform::Screen before = fake.screen;
  DrawBox(ui, {5, 7, 10, 14}, FrameStyle::kSingle, ColourRole::kPanel, Shadow::kNone);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (r < 4 || r > 8 || c < 9 || c > 15) {
        // The excluded area, rows 4-8 and columns 9-15, is the inside grown by one cell for the
        // frame.
        EXPECT_EQ(fake.screen.At(r, c), before.At(r, c)) << r << "," << c;
      }
}

TEST(TitleColumnTest, CentresWithHalvesRoundedToEven) {
  struct Case {
    int left, right;
    long length;
    int expected;
  };
  // The expected column is (left + right) / 2 - length / 2, rounded once at the end: 35, 77 and 15
  // give 56 - 7.5 = 48.5. Rounding the halves up would turn 48 into 49, rounding them down would
  // turn 50 into 49. The result is not limited to the screen, as the last case shows: 56 - 156 =
  // -100.
  const Case cases[] = {
      {22, 58, 18, 31},  // the message window with "Converting file(s)"
      {35, 77, 15, 48},  // the file list with a 15-character title: 48.5 -> 48
      {35, 77, 13, 50},  // 49.5 -> 50
      {5, 29, 8, 13},    // the banner window with " KINWEFT"
      {4, 77, 16, 32},   // "Help Information": 32.5 -> 32
      {20, 60, 5, 38},   // "Error": 37.5 -> 38
      {11, 69, 0, 40},   // an empty title
      {10, 12, 7, 8},    // wider than the window: 7.5 -> 8
      {10, 12, 9, 6},    // 6.5 -> 6
      {35, 77, 312, -100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TitleColumn(c.left, c.right, c.length), c.expected)
        << c.left << "," << c.right << "," << c.length;
}

// Every window of the program, in colour and in monochrome.
struct WindowCase {
  const char* name;
  Window window;
  const char* title;
};
const WindowCase kWindows[] = {
    {"title screen", kTitleWindow, ""},
    {"banner", kBannerWindow, " KINWEFT"},
    {"actions", kActionsWindow, " Actions"},
    {"file list", kFileListWindow, "Input Spec: *.*"},
    {"message", kMessageWindow, "Converting file(s)"},
    {"error box", kErrorBoxWindow, "Error"},
    {"help", kHelpWindow, "Help Information"},
    {"configuration", kConfigurationWindow, "Configuration Options"},
    {"file paths", kFilePathsWindow, "Display or Set File Paths"},
};

TEST_F(WindowTest, OpenThenCloseRestoresEveryCell) {
  for (const bool colour : {true, false}) {
    // The two looks touch different cells: only the colour one has a shadow, which reaches outside
    // the frame and must be saved and restored too.
    ui.windowFrameStyle = colour ? FrameStyle::kBlank : FrameStyle::kSingle;
    ui.windowShadow = colour ? Shadow::kLowerLeft : Shadow::kNone;
    for (const auto& w : kWindows) {
      SCOPED_TRACE(std::string(w.name) + (colour ? " colour" : " mono"));
      // The seed comes from the window's corner, so the background differs between windows with
      // different corners.
      FillRandom(static_cast<unsigned>(w.window.inside.top * 100 + w.window.inside.left));
      const platform::Screen before = fake.screen;
      OpenWindow(ui, w.window, w.title);
      // Without this check an OpenWindow that drew nothing would pass the restore check below.
      EXPECT_NE(kw::test::CellDiff(before, fake.screen), "");
      CloseWindow(ui, w.window);
      EXPECT_EQ(kw::test::CellDiff(before, fake.screen), "");
    }
  }
}

TEST_F(WindowTest, NestedWindowsInTheirOwnSlotsCloseInReverseOrder) {
  FillRandom(3);
  const platform::Screen before = fake.screen;
  OpenWindow(ui, kConfigurationWindow, "Configuration Options");
  // The state between the two openings, which closing the inner window must bring back exactly.
  const platform::Screen withDialog = fake.screen;
  OpenWindow(ui, kErrorBoxWindow, "Error");
  // The error box lies over the dialog, so the cells saved for it are dialog cells. Closing it
  // last would paste them back onto a screen the dialog has already left.
  CloseWindow(ui, kErrorBoxWindow);
  EXPECT_EQ(kw::test::CellDiff(withDialog, fake.screen), "");
  CloseWindow(ui, kConfigurationWindow);
  EXPECT_EQ(kw::test::CellDiff(before, fake.screen), "");
}

TEST_F(WindowTest, ColourWindowLooksAsDrawn) {
  ClearScreen(ui, 0x37);
  fake.screen.ShowCursor(true);
  // Neither frame style nor shadow is set here, so the picture also pins the defaults of Ui: a
  // blank frame and a lower-left shadow.
  OpenWindow(ui, kMessageWindow, "Converting file(s)");
  // Title at column 31 of row 12 in 15 on 6, on a brown bar from column 21 to 59.
  EXPECT_EQ(kw::test::TextRow(fake.screen, 12, 31, 48), "Converting file(s)");
  EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, 12, 31, 18, 0x6F));
  EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, 12, 21, 10, 0x67));
  EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, 12, 49, 11, 0x67));
  const kw::test::AttrLegend legend{{0x37, '.'}, {0x67, 'b'}, {0x6F, 'T'}, {0x27, 'g'}, {0x08, 's'}};
  const std::string bar = "..bbbbbbbbbbTTTTTTTTTTTTTTTTTTbbbbbbbbbbb.";
  const std::string body = "ssggggggggggggggggggggggggggggggggggggggg.";
  const std::string under = std::string(39, 's') + "...";
  // The shadow belongs to the whole window, title bar included: rows 12-18 moved down one and left
  // two give rows 13-19 and columns 19-57, hence the 39 cells in the last strip.
  EXPECT_EQ(AttrPicture(fake.screen, 11, 20, legend, 19, 60),
            (std::vector<std::string>{std::string(42, '.'), bar, body, body, body, body, body, body, under,
                                      std::string(42, '.')}));
  // Blank frame: every cell of the window is a space.
  for (int r = 12; r <= 18; ++r) EXPECT_EQ(kw::test::TextRow(fake.screen, r, 21, 59).find_first_not_of(' '),
                                           r == 12 ? 10u : std::string::npos);
  EXPECT_FALSE(fake.screen.CursorVisible());
  // The title's attribute stays current after the window is open.
  EXPECT_EQ(ui.currentAttribute, 0x6F);
}

// The line glyphs take several bytes in UTF-8, so the fill constructor of std::string, which
// repeats a single char, cannot build these rows.
std::string Repeat(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

TEST_F(WindowTest, MonochromeWindowHasASingleLineFrameAndNoShadow) {
  ui.windowFrameStyle = FrameStyle::kSingle;
  ui.windowShadow = Shadow::kNone;
  ClearScreen(ui, 0x37);
  OpenWindow(ui, kErrorBoxWindow, "Error");
  const std::string side = "  │" + std::string(41, ' ') + "│ ";
  // The title stands on row 12, above the frame and not in it. The picture starts at column 17, so
  // 21 spaces put "Error" at column 38, which is 40 - 2.5 rounded to even.
  EXPECT_EQ(TextPicture(fake.screen, 12, 19, 17, 62),
            (std::vector<std::string>{
                std::string(21, ' ') + "Error" + std::string(20, ' '),
                "  ┌" + Repeat("─", 41) + "┐ ",
                side, side, side, side,
                "  └" + Repeat("─", 41) + "┘ ",
                std::string(46, ' '),
            }));
  // Covers the full width and one row above and below the window, so a shadow on either side would
  // fail here.
  for (int r = 11; r <= 20; ++r)
    for (int c = 1; c <= 80; ++c) {
      const auto attr = fake.screen.At(r, c).attr;
      std::uint8_t expected = 0x37;
      if (r == 12 && c >= 19 && c <= 61) expected = (c >= 38 && c <= 42) ? 0x6F : 0x67;
      if (r >= 13 && r <= 18 && c >= 19 && c <= 61) expected = 0x27;
      EXPECT_EQ(attr, expected) << r << "," << c;
    }
}

}  // namespace
}  // namespace kw::screen
