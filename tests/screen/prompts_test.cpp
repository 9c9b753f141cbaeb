// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "screen/prompts.h"

#include <gtest/gtest.h>

#include "screen/primitives.h"
#include "screen/window.h"
#include "support/fake_services.h"
#include "support/screen_picture.h"

namespace kw::screen {
namespace {

using kw::test::TextRow;

// Checks the prompts from the keys typed to the cells drawn: the status line on row 25, the wait
// for a key, the message window and the edit field. Keys are queued on fake.keyboard before the
// call that reads them; afterwards the tests look at the screen, the returned text and the keys
// left over. The colour travels in ui.currentAttribute, which ShowStatusLine sets and EditField
// draws with.
class PromptsTest : public ::testing::Test {
 protected:
  kw::test::FakeServices fake;
  Ui ui{fake.screen, fake.keyboard, fake.speaker};
};

TEST(KeyCodeTest, ExtendedKeysGiveTheirScanCode) {
  EXPECT_EQ(KeyCode(kw::test::kF1), 59);
  EXPECT_EQ(KeyCode(kw::test::kAltT), 20);
  EXPECT_EQ(KeyCode("t"), 116);
  EXPECT_EQ(KeyCode(""), 0);
  EXPECT_TRUE(IsExtendedKey(kw::test::kDown));
  // P is character 80, and the down arrow's scan code is 80 too, so the number alone cannot tell
  // them apart. A zero byte with nothing after it is no extended key either.
  EXPECT_FALSE(IsExtendedKey("P"));
  EXPECT_FALSE(IsExtendedKey(std::string(1, '\0')));
}

TEST_F(PromptsTest, StatusLineIsPaddedToColumn28InWhiteOnCyan) {
  ClearScreen(ui, 0x07);
  PutText(ui, std::string(80, 'x'), 25, 1, 0x07);
  fake.screen.ShowCursor(true);
  ShowStatusLine(ui, "hit any key");
  // 11 characters and 17 spaces make 28; the x in column 29 is the first cell left alone.
  EXPECT_EQ(TextRow(fake.screen, 25, 1, 30), "hit any key" + std::string(17, ' ') + "xx");
  EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, 25, 1, 28, 0x3F));
  EXPECT_EQ(fake.screen.At(25, 29).attr, 0x07);
  EXPECT_FALSE(fake.screen.CursorVisible());
  EXPECT_EQ(ui.currentAttribute, 0x3F);

  // An empty text still writes all 28 columns, which wipes the prompt shown before.
  ShowStatusLine(ui, "");
  EXPECT_EQ(TextRow(fake.screen, 25, 1, 29), std::string(28, ' ') + "x");
  EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, 25, 1, 28, 0x3F));
}

TEST_F(PromptsTest, LongStatusTextIsWrittenWholeWithoutPadding) {
  PutText(ui, std::string(80, 'x'), 25, 1, 0x07);
  const std::string text = "A prompt that is longer than twenty-eight";
  ShowStatusLine(ui, text);
  EXPECT_EQ(TextRow(fake.screen, 25, 1, static_cast<int>(text.size()) + 1), text + "x");
  ShowStatusLine(ui, std::string(300, 'p'));  // runs off the screen's end
  EXPECT_EQ(TextRow(fake.screen, 25), std::string(80, 'p'));
}

TEST_F(PromptsTest, WaitForKeyTakesOneKeyWholeAndHidesTheCursor) {
  fake.keyboard.Push(kw::test::kF1).Type("a");
  fake.screen.ShowCursor(true);
  WaitForKey(ui);
  EXPECT_FALSE(fake.screen.CursorVisible());
  EXPECT_EQ(fake.keyboard.Remaining(), 1u);
  // The a still waiting shows that no part of F1 was left behind to pass for the next key.
  EXPECT_EQ(fake.keyboard.ReadKey(), "a");
}

TEST_F(PromptsTest, MessageWindowOpensInTheDialogSlotAndCloses) {
  ClearScreen(ui, 0x37);
  const platform::Screen before = fake.screen;
  OpenMessageWindow(ui, "Converting file(s)");
  EXPECT_EQ(TextRow(fake.screen, 12, 31, 48), "Converting file(s)");
  EXPECT_TRUE(ui.dialogOpen);
  ASSERT_TRUE(ui.saveBuffer);
  // The low byte 0x20 is a space and the high byte 0x37 the attribute ClearScreen gave it.
  EXPECT_EQ((*ui.saveBuffer)[2001], 0x3720);  // the cell at row 12, column 19
  CloseMessageWindow(ui);
  EXPECT_EQ(kw::test::CellDiff(before, fake.screen), "");
  EXPECT_FALSE(ui.dialogOpen);
}

struct EditCase {
  const char* name;
  std::vector<std::string> keys;
  std::string text;   // the text returned
  std::string field;  // the 26 columns of the field afterwards
};

TEST_F(PromptsTest, EditFieldRules) {
  const std::string blank(26, ' ');
  // The subtraction is unsigned, so s may not be longer than 26 characters.
  auto field = [](const std::string& s) { return s + std::string(26 - s.size(), ' '); };
  const EditCase cases[] = {
      {"typed and Enter", {"a", "b", "c", "\r"}, "ABC", field("ABC")},
      {"lower case shown upper", {"s", "m", "i", "t", "h", ".", "d", "b", "f", "\r"}, "SMITH.DBF", field("SMITH.DBF")},
      {"Esc blanks but keeps the text", {"a", "b", "c", "\x1b"}, "ABC", blank},
      {"Enter on an empty field", {"\r"}, "", blank},
      {"Enter on spaces only", {" ", " ", "\r"}, "  ", blank},
      {"Backspace", {"a", "b", "\b", "c", "\r"}, "AC", field("AC")},
      {"Backspace at the start", {"\b", "\b", "x", "\r"}, "X", field("X")},
      {"Backspace to empty", {"a", "\b", "\r"}, "", blank},
      {"extended keys dropped", {"a", kw::test::kUp, kw::test::kF1, "b", "\r"}, "AB", field("AB")},
      {"control characters ignored", {"a", "\t", "\x01", "\x7f", "b", "\r"}, "AB", field("AB")},
      {"codes above 126 ignored", {"\x81", "a", "\r"}, "A", field("A")},
      {"inner and trailing spaces kept", {"a", " ", "b", " ", "\r"}, "A B ", field("A B ")},
      {"digits and punctuation", {"c", ":", "\\", "1", "~", "\r"}, "C:\\1~", field("C:\\1~")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Dots across the row wipe out the previous case, and those in columns 29 and 56 show whether
    // the field, 30 to 55, was overrun.
    PutText(ui, std::string(80, '.'), 10, 1, 0x37);
    ui.currentAttribute = 0x2F;
    for (const auto& k : c.keys) fake.keyboard.Push(k);
    // What the caller passes in is not offered for editing: Enter alone returns an empty text, not
    // this one.
    std::string text = "old";
    EditField(ui, 10, 30, text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(TextRow(fake.screen, 10, 30, 55), c.field);
    EXPECT_TRUE(kw::test::AttrRunIs(fake.screen, 10, 30, 26, 0x2F));
    EXPECT_EQ(TextRow(fake.screen, 10, 29, 29), ".");
    EXPECT_EQ(TextRow(fake.screen, 10, 56, 56), ".");
    EXPECT_FALSE(fake.screen.CursorVisible());
    // Ignored keys are consumed as well, and reading stops at Enter or Esc.
    EXPECT_EQ(fake.keyboard.Remaining(), 0u);
  }
}

TEST_F(PromptsTest, EditFieldRefusesTheTwentySeventhCharacter) {
  for (char c = 'a'; c <= 'z'; ++c) fake.keyboard.Type(std::string(1, c));
  fake.keyboard.Type("xyz\b!\r");
  std::string text;
  // The letters fill all 26 places and x, y, z are refused, so the one backspace removes Z and the
  // ! takes its place. From column 55 the field ends at column 80, where one character more would
  // run on to row 6.
  EditField(ui, 5, 55, text);
  EXPECT_EQ(text, "ABCDEFGHIJKLMNOPQRSTUVWXY!");
  EXPECT_EQ(TextRow(fake.screen, 5, 55, 80), "ABCDEFGHIJKLMNOPQRSTUVWXY!");
  EXPECT_EQ(TextRow(fake.screen, 6, 1, 1), " ");  // nothing ran past the field
}

TEST_F(PromptsTest, EditFieldShowsTheCursorAtTheTypingPosition) {
  std::vector<std::pair<bool, int>> seen;
  // Runs before each read, so it records where the cursor waits: 12 at the start, 13 and 14 after
  // a and b, and 13 again after the backspace, when Enter is read.
  fake.keyboard.beforeRead = [&](int) { seen.emplace_back(fake.screen.CursorVisible(), fake.screen.CursorColumn()); };
  fake.keyboard.Type("ab\b\r");
  std::string text;
  EditField(ui, 7, 12, text);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{true, 12}, {true, 13}, {true, 14}, {true, 13}}));
  EXPECT_EQ(fake.screen.CursorRow(), 1);
  EXPECT_EQ(fake.screen.CursorColumn(), 1);
  EXPECT_FALSE(fake.screen.CursorVisible());
}

}  // namespace
}  // namespace kw::screen
