// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/entry_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kw::input {
namespace {

// Checks the table of twenty entry slots that input records are kept in. The slots are numbered
// from 1 and form a ring, so stepping past either end comes back at the other. The text fields of
// a record have fixed widths, and an assigned value is cut or filled with blanks to fit. Blanking
// the table resets its numbers and texts and leaves no record due.
TEST(EntryTableTest, RingWrapsBothWays) {
  struct Case {
    int slot, next, previous;
  } const cases[] = {{1, 2, 20}, {2, 3, 1}, {10, 11, 9}, {19, 20, 18}, {20, 1, 19}};
  // Slot 0 does not exist, but it is accepted as the starting point for the first step.
  EXPECT_EQ(EntryTable::NextSlot(0), 1) << "before the first individual";
  for (const Case& c : cases) {
    EXPECT_EQ(EntryTable::NextSlot(c.slot), c.next) << "slot " << c.slot;
    EXPECT_EQ(EntryTable::PreviousSlot(c.slot), c.previous) << "slot " << c.slot;
  }
  // Twenty steps either way come back to the start.
  for (int start = 1; start <= 20; ++start) {
    int forward = start, backward = start;
    for (int i = 0; i < 20; ++i) {
      forward = EntryTable::NextSlot(forward);
      backward = EntryTable::PreviousSlot(backward);
      EXPECT_GE(forward, 1);
      EXPECT_LE(forward, 20);
      EXPECT_GE(backward, 1);
      EXPECT_LE(backward, 20);
    }
    EXPECT_EQ(forward, start);
    EXPECT_EQ(backward, start);
  }
}

TEST(EntryTableTest, TextFieldsAreCutOrPadded) {
  EntryRecord r;
  r.firstName = std::string(31, 'a') + "b";
  // 32 characters go in and the field keeps 30, so the "b" is lost.
  EXPECT_EQ(r.firstName.View(), std::string(30, 'a'));
  r.surname = "Smith";
  EXPECT_EQ(r.surname.View(), "Smith" + std::string(25, ' '));
  EXPECT_EQ(r.surname.Trimmed(), "Smith");
  r.place = std::string(120, 'p');
  EXPECT_EQ(r.place.View(), std::string(100, 'p'));
  // A shorter value replaces a longer one wholly.
  r.place = "Wells  ";
  EXPECT_EQ(r.place.View(), "Wells" + std::string(95, ' '));
  EXPECT_EQ(r.place.Trimmed(), "Wells");
  r.place = "  a  b ";
  // Only blanks at the end are trimmed; the leading and inner ones belong to the value.
  EXPECT_EQ(r.place.Trimmed(), "  a  b");
  r.place = "";
  EXPECT_EQ(r.place.View(), std::string(100, ' '));
  EXPECT_TRUE(r.place.IsBlank());
  r.relation = "CHIL";
  EXPECT_TRUE(r.relation == "CHIL");
  EXPECT_FALSE(r.relation == "CHI");
  r.eventType = "Bir";
  r.outputMark = "X";
  EXPECT_TRUE(r.IsDue());
  // Bytes of every value are kept, NUL included.
  r.sex = std::string_view("\0", 1);
  // The length is given explicitly because a plain literal would end at the NUL and give an empty
  // value.
  EXPECT_EQ(r.sex.View(), std::string_view("\0", 1));
}

TEST(EntryTableTest, BlankedSlotsAreNeverDue) {
  EntryTable t;
  // Values are put in the first and the last slot, so a loop that misses either end is noticed.
  t.Slot(20).outputMark = "X";
  t.Slot(20).individualNo = 7;
  t.Slot(1).familyNo = 40000;
  t.BlankAll();
  for (int k = 1; k <= 20; ++k) {
    const EntryRecord& r = t.Slot(k);
    EXPECT_FALSE(r.IsDue());
    EXPECT_EQ(r.individualNo, 0);
    EXPECT_EQ(r.familyNo, 0);
    EXPECT_EQ(r.relation.View(), "    ");
    EXPECT_EQ(r.source.View(), std::string(60, ' '));
  }
}

}  // namespace
}  // namespace kw::input
