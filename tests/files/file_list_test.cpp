// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "files/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_table.h"
#include "files_fixture.h"
#include "support/screen_picture.h"

namespace kw::files {
namespace {

// Checks how file entries turn into text rows and how the visible window and cursor move over a
// list drawn on a fake screen. Entry builds the rows. ListFixture loads a table, sends one
// navigation call per Press, and compares the positions and beep count from Now with literal
// values. Load must come before Press, and ExpectRowsMatchTable needs a Press first, because Press
// paints the cursor row that it looks for.
FileEntry Entry(const std::string& name, std::int32_t size, int day, int month, int year, int hour, int minute) {
  FileEntry e;
  e.name = name;
  e.size = size;
  e.day = static_cast<std::int16_t>(day);
  e.month = static_cast<std::int16_t>(month);
  e.year = static_cast<std::int16_t>(year);
  e.hour = static_cast<std::int16_t>(hour);
  e.minute = static_cast<std::int16_t>(minute);
  return e;
}

// The hour is shown on a twelve-hour clock: 0:05 gives 12:05a, 12:30 gives 12:30p and 13:07 gives
// 1:07p. Day and year are padded with a blank, the month with a zero, so year 5 reads "- 5".
TEST(FileRow, Layout) {
  struct Case {
    FileEntry entry;
    std::string row;
  };
  FileEntry tagged = Entry("FAMILY  .GED", 12345, 15, 3, 95, 14, 5);
  tagged.tag = kTagMark;
  const Case cases[] = {
      {Entry("README  .TXT", 1234, 1, 1, 0, 0, 5), "  README   TXT     1234    1-01- 0 12:05a  "},
      {Entry("A       .B", 7, 31, 12, 99, 12, 30), "  A        B          7   31-12-99 12:30p  "},
      {Entry("NOEXT", 0, 9, 10, 19, 13, 7), "  NOEXT               0    9-10-19  1:07p  "},
      {Entry("LONGNAME.GED", 9999999, 28, 2, 5, 23, 59), "  LONGNAME GED  9999999   28-02- 5 11:59p  "},
      {Entry("BIG     .DAT", 10000000, 2, 6, 26, 11, 0), "  BIG      DAT  %10000000    2-06-26 11:00a  "},
      {tagged, "\x04 FAMILY   GED    12345   15-03-95  2:05p  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFileRow(c.entry), c.row) << c.entry.name;
    // Eight digits do not fit the seven-column size field: 10000000 is written whole behind a
    // percent sign, which makes that row 45 characters long.
    if (c.entry.size < 10000000) {
      EXPECT_EQ(FormatFileRow(c.entry).size(), 43u) << c.entry.name;
    }
  }
}

struct ListFixture : ::testing::Test {
  test::DosFakes f;
  // Must stay below f, whose services it is built from; members are initialised in declaration
  // order.
  std::unique_ptr<screen::Ui> ui = test::MakeUi(f.services);
  FileList list;
  void Load(int n) {
    for (int i = 1; i <= n; ++i) {
      (*list.fileTable)[i] = Entry("F" + std::to_string(1000 + i) + "   .GED", i, 1, 1, 95, i % 24, 0);
    }
    list.fileCount = static_cast<std::int16_t>(n);
    list.listTop = 1;
    list.listBottom = MinOf(19, list.fileCount);
    list.cursorIndex = 1;
    DrawFileList(*ui, list);
  }
  // Presses a navigation key and highlights the cursor row as the main loop does.
  void Press(char key) {
    switch (key) {
      case 'u': CursorUp(*ui, list); break;
      case 'd': CursorDown(*ui, list); break;
      case 'U': PageUp(*ui, list); break;
      case 'D': PageDown(*ui, list); break;
    }
    // Paints only the new cursor row. The navigation call itself must have put the row it left
    // back to the normal colour, or ExpectRowsMatchTable finds two highlights.
    DrawFileRow(*ui, list, list.cursorIndex, screen::ColourRole::kListCursor);
  }
  struct Pos {
    int top, bottom, cursor;
    std::size_t beeps;
    friend bool operator==(const Pos&, const Pos&) = default;
  };
  Pos Now() const {
    return {list.listTop, list.listBottom, list.cursorIndex, f.fake.speaker.tones.size()};
  }
  // Every visible row shows its own entry, the cursor row highlighted.
  void ExpectRowsMatchTable() {
    for (int i = list.listTop; i <= list.listBottom; ++i) {
      const int row = i - list.listTop + 4;
      EXPECT_EQ(test::BytesAt(f.fake.screen, row, 35, 43), FormatFileRow((*list.fileTable)[i])) << "entry " << i;
      EXPECT_EQ(f.fake.screen.At(row, 40).attr, i == list.cursorIndex ? 0x0F : 0x27) << "entry " << i;
    }
  }
};

std::ostream& operator<<(std::ostream& os, const ListFixture::Pos& p) {
  return os << "top " << p.top << " bottom " << p.bottom << " cursor " << p.cursor << " beeps " << p.beeps;
}

TEST_F(ListFixture, OneEntryAllKeysBeep) {
  Load(1);
  for (char k : std::string("udUD")) Press(k);
  EXPECT_EQ(Now(), (Pos{1, 1, 1, 4}));
  for (const auto& tone : f.fake.speaker.tones) EXPECT_EQ(tone, (test::Tone{100, 2}));
}

// Eighteen steps reach row 19 without scrolling, the next scrolls by one, and the one after beeps.
// Paging then moves the window by the single row available, and the cursor stays 18 below the top.
TEST_F(ListFixture, TwentyEntries) {
  Load(20);
  for (int i = 0; i < 18; ++i) Press('d');
  EXPECT_EQ(Now(), (Pos{1, 19, 19, 0}));
  Press('d');
  EXPECT_EQ(Now(), (Pos{2, 20, 20, 0}));
  ExpectRowsMatchTable();
  Press('d');
  EXPECT_EQ(Now(), (Pos{2, 20, 20, 1}));
  Press('U');
  EXPECT_EQ(Now(), (Pos{1, 19, 19, 1}));
  ExpectRowsMatchTable();
  Press('D');
  EXPECT_EQ(Now(), (Pos{2, 20, 20, 1}));
  ExpectRowsMatchTable();
}

TEST_F(ListFixture, FortyFivePageDown) {
  Load(45);
  for (int i = 0; i < 4; ++i) Press('d');
  EXPECT_EQ(Now(), (Pos{1, 19, 5, 0}));
  // A page is 19 rows. From 1..19 with the cursor on 5, the first gives 20..38 and 24. The next
  // would pass the end, so the window stops at 27..45 with the cursor at 27 + 4 = 31. With the
  // window stuck, the third sends the cursor to 45, and only the fourth beeps.
  const Pos want[] = {{20, 38, 24, 0}, {27, 45, 31, 0}, {27, 45, 45, 0}, {27, 45, 45, 1}};
  for (const Pos& w : want) {
    Press('D');
    EXPECT_EQ(Now(), w);
    ExpectRowsMatchTable();
  }
  // And back: PgUp keeps the distance from the top.
  const Pos back[] = {{8, 26, 26, 1}, {1, 19, 19, 1}, {1, 19, 1, 1}, {1, 19, 1, 2}};
  for (const Pos& w : back) {
    Press('U');
    EXPECT_EQ(Now(), w);
    ExpectRowsMatchTable();
  }
}

TEST_F(ListFixture, ScrollsKeepEveryRowWhole) {
  Load(45);
  (*list.fileTable)[21].tag = kTagMark;
  DrawFileList(*ui, list);
  for (int i = 0; i < 30; ++i) Press('d');
  EXPECT_EQ(Now(), (Pos{13, 31, 31, 0}));
  ExpectRowsMatchTable();
  for (int i = 0; i < 25; ++i) Press('u');
  EXPECT_EQ(Now(), (Pos{6, 24, 6, 0}));
  ExpectRowsMatchTable();
  // Entry 21 lies below the first window, so its mark can only get here by scrolling. With the top
  // at 6 it stands on row 19.
  EXPECT_EQ(f.fake.screen.At(21 - 6 + 4, 35).ch, kTagMark);
  Press('u');
  EXPECT_EQ(Now(), (Pos{5, 23, 5, 0}));
  ExpectRowsMatchTable();
}

TEST_F(ListFixture, EmptyListDrawsNothing) {
  list.fileCount = 0;
  list.listBottom = 0;
  const platform::Screen before = f.fake.screen;
  DrawFileList(*ui, list);
  DrawFileRow(*ui, list, 1, screen::ColourRole::kListCursor);
  EXPECT_TRUE(f.fake.screen.Cells() == before.Cells());
}

}  // namespace
}  // namespace kw::files
