// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "files/file_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "support/screen_picture.h"

namespace kw::files {
namespace {

// Checks sorting of the file table, the refused file types and the tagging of files. Fill writes
// names from row 1 on and numbers them in the size field, so a test can tell where a row came from
// even when names are equal. Names reads the same rows back. TagFixture puts such a table in a
// FileList with a fake screen, and its tests compare the tag count with the marks in the table or
// on the screen.
void Fill(FileTable& t, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    t[i + 1] = FileEntry{};
    t[i + 1].name = names[i];
    t[i + 1].size = static_cast<std::int32_t>(i + 1);  // remembers where it came from
  }
}

std::vector<std::string> Names(const FileTable& t, int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back(t[i].name);
  return out;
}

TEST(SortFiles, ByNameAndByExtension) {
  auto t = std::make_unique<FileTable>();
  struct Case {
    std::vector<std::string> before;
    int key;
    std::vector<std::string> after;
  };
  // The key is the position in the name, counted from 1, where comparison starts: 1 takes the
  // whole name, 10 the extension after an eight-character stem and the dot. A name shorter than
  // the key compares as empty and comes first. A blank is smaller than a letter, so "NO      .X"
  // precedes "NOEXT".
  const Case cases[] = {
      {{"B       .GED", "A       .TXT", "AB      .GED"}, 1, {"A       .TXT", "AB      .GED", "B       .GED"}},
      {{"A       .TXT", "AB      .GED", "B       .GED"}, 10, {"AB      .GED", "B       .GED", "A       .TXT"}},
      {{"ZED     .GED", "NOEXT", "A       .B"}, 10, {"NOEXT", "A       .B", "ZED     .GED"}},  // no extension first
      {{"NOEXT", "NOEXTS", "NO      .X"}, 1, {"NO      .X", "NOEXT", "NOEXTS"}},                // prefix is smaller
      {{"X       .GED"}, 1, {"X       .GED"}},
  };
  for (const Case& c : cases) {
    Fill(*t, c.before);
    SortFiles(*t, static_cast<int>(c.before.size()), c.key);
    EXPECT_EQ(Names(*t, static_cast<int>(c.before.size())), c.after) << c.before[0] << " key " << c.key;
  }
  // Zero rows: nothing is touched, not even row 1.
  Fill(*t, {"B", "A"});
  SortFiles(*t, 0, 1);
  EXPECT_EQ(Names(*t, 2), (std::vector<std::string>{"B", "A"}));
}

TEST(SortFiles, StableAndTagsMoveAlong) {
  auto t = std::make_unique<FileTable>();
  Fill(*t, {"C       .GED", "A       .TXT", "B       .GED", "D       .TXT", "E       .GED"});
  (*t)[2].tag = kTagMark;  // A.TXT
  (*t)[5].tag = kTagMark;  // E.GED
  SortFiles(*t, 5, 10);
  EXPECT_EQ(Names(*t, 5), (std::vector<std::string>{"C       .GED", "B       .GED", "E       .GED", "A       .TXT",
                                                     "D       .TXT"}));
  // A.TXT goes from row 2 to row 4 and E.GED from row 5 to row 3, so the marks belong on rows 3
  // and 4. Were only the names exchanged, they would still stand on 2 and 5.
  const char tags[] = {' ', ' ', kTagMark, kTagMark, ' '};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ((*t)[i].tag, tags[i - 1]) << i;
  EXPECT_EQ((*t)[3].size, 5) << "the whole row moves";
}

TEST(SortFiles, SameOrderAsAStableSort) {
  // Random tables of names with many equal keys, short and (for the plain
  // row-exchanging form) over-long ones; the result must be the stable order.
  std::mt19937 rng(11);
  // Names of fewer than ten characters, such as "NOEXT" and "A       .", all have an empty key
  // under key 10, which gives many ties.
  const std::vector<std::string> pool = {"A       .GED", "AB      .GED", "A       .TXT", "NOEXT",  "B",
                                         "B       .B",   "ZZZZZZZZ.ZZZ", "A",            "A       .", "~~      .~",
                                         "\x80      .X"};
  auto t = std::make_unique<FileTable>();
  for (int round = 0; round < 40; ++round) {
    const int n = 1 + static_cast<int>(rng() % 60);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      std::string name = pool[rng() % pool.size()];
      // Every fourth round, starting with round 3, puts one 26-character name in the first row.
      if (round % 4 == 3 && i == 0) name = "A NAME LONGER THAN SIXTEEN";
      names.push_back(name);
    }
    for (int key : {1, 10}) {
      Fill(*t, names);
      // The copy must be taken before SortFiles changes the table, and it starts at the second
      // element because row 0 is not in use.
      std::vector<FileEntry> want(t->begin() + 1, t->begin() + 1 + n);
      // The reference order cuts each name at the key in the same way. string_view compares bytes
      // as unsigned, so the name starting with byte 0x80 belongs after "~~" under key 1, not
      // before the letters.
      std::stable_sort(want.begin(), want.end(), [key](const FileEntry& a, const FileEntry& b) {
        const std::string_view ka = a.name.size() >= static_cast<std::size_t>(key) ? std::string_view(a.name).substr(key - 1) : "";
        const std::string_view kb = b.name.size() >= static_cast<std::size_t>(key) ? std::string_view(b.name).substr(key - 1) : "";
        return ka < kb;
      });
      SortFiles(*t, n, key);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ((*t)[i + 1].name, want[i].name) << "round " << round << " key " << key << " row " << i + 1;
        // Equal names hide a swap, but their sizes differ, so this is the check that catches an
        // unstable sort.
        ASSERT_EQ((*t)[i + 1].size, want[i].size) << "round " << round << " key " << key << " row " << i + 1;
      }
    }
  }
}

TEST(FileTable, RefusedTypes) {
  // The extension has to match in full and stand in its place after the stem: a file called just
  // "EXE" is accepted, and so are the two-letter endings EX, XE and WK.
  const std::pair<const char*, bool> cases[] = {
      {"PROG    .EXE", true},  {"CMD     .COM", true}, {"TABLE   .DBF", true}, {"SHEET   .WK1", true},
      {"X       .OBJ", true},  {"Y       .WK3", true}, {"FAMILY  .GED", false}, {"EXE", false},
      {"A       .EX", false},  {"A       .XE", false}, {"A       .WK", false},  {"A       .TXT", false},
  };
  for (const auto& [name, refused] : cases) {
    FileEntry e;
    e.name = name;
    EXPECT_EQ(IsRefusedType(e), refused) << name;
  }
  EXPECT_EQ(MinOf(19, 5), 5);
  EXPECT_EQ(MinOf(-3, 2), -3);
  EXPECT_EQ(MaxOf(-18, 1), 1);
  EXPECT_EQ(MaxOf(7, 7), 7);
}

struct TagFixture : ::testing::Test {
  test::DosFakes f;
  std::unique_ptr<screen::Ui> ui = test::MakeUi(f.services);
  FileList list;
  // Draws nothing, so marks found on the screen afterwards come from the tagging calls.
  void Load(const std::vector<std::string>& names) {
    Fill(*list.fileTable, names);
    list.fileCount = static_cast<std::int16_t>(names.size());
    list.listTop = 1;
    list.listBottom = MinOf(19, list.fileCount);
    list.cursorIndex = 1;
  }
  // Reads one character per listed file from row 4 down. It uses listBottom as the number of rows,
  // which holds only while listTop is 1.
  std::string TagColumn() {
    std::string s;
    for (int r = 4; r < 4 + list.listBottom; ++r) s += static_cast<char>(f.fake.screen.At(r, 35).ch);
    return s;
  }
};

// A refused file under the cursor does not stop Alt-T from tagging the others. Later the cursor is
// moved to row 2, which is already tagged, so the same call clears that mark and the count drops
// from 2 to 1.
TEST_F(TagFixture, TogglesSkipRefusedTypes) {
  Load({"PROG    .EXE", "A       .GED", "B       .GED"});
  TagFiles(*ui, list, 1, 1);  // T on PROG.EXE
  EXPECT_EQ(list.taggedCount, 0);
  EXPECT_EQ((*list.fileTable)[1].tag, ' ');
  TagAllFiles(*ui, list);  // Alt-T on PROG.EXE
  EXPECT_EQ(list.taggedCount, 2);
  EXPECT_EQ(TagColumn(), (std::string{' ', kTagMark, kTagMark}));
  EXPECT_EQ(f.fake.screen.At(5, 35).attr, 0x27);
  list.cursorIndex = 2;
  TagFiles(*ui, list, 2, 2);
  EXPECT_EQ(list.taggedCount, 1);
  EXPECT_EQ(TagColumn(), (std::string{' ', ' ', kTagMark}));
}

TEST_F(TagFixture, AltTTwiceTagsThenClears) {
  Load({"A       .GED", "B       .GED", "C       .DBF"});
  TagAllFiles(*ui, list);
  EXPECT_EQ(list.taggedCount, 2);
  TagAllFiles(*ui, list);
  EXPECT_EQ(list.taggedCount, 0);
  EXPECT_EQ(TagColumn(), "   ");
}

TEST_F(TagFixture, OneFileAltTThenT) {
  Load({"A       .GED"});
  (*list.fileTable)[1].tag = kTagMark;
  // The count has to be set together with the mark, since the tagging calls adjust it from its
  // present value.
  list.taggedCount = 1;
  TagAllFiles(*ui, list);
  EXPECT_EQ(list.taggedCount, 0);
  TagFiles(*ui, list, 1, 1);
  EXPECT_EQ(list.taggedCount, 1);
  EXPECT_EQ((*list.fileTable)[1].tag, kTagMark);
}

TEST_F(TagFixture, RangeKeepsTheCountTrue) {
  Load({"A       .GED", "B       .GED", "C       .GED", "D       .GED"});
  TagFiles(*ui, list, 2, 2);  // cursor on 1, untagged: tags row 2
  EXPECT_EQ(list.taggedCount, 1);
  TagFiles(*ui, list, 1, 4);  // rows already tagged are not counted twice
  EXPECT_EQ(list.taggedCount, 4);
  // ClearTags gets no Ui, so the check below reads the table and not the screen.
  ClearTags(list, 4);
  EXPECT_EQ(list.taggedCount, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ((*list.fileTable)[i].tag, ' ');
}

// The window 10..28 fills screen rows 4 to 22. The 11 files outside it are tagged and counted too,
// but row 23 must not receive a mark.
TEST_F(TagFixture, RedrawsOnlyTheVisibleRows) {
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("F" + std::to_string(100 + i) + "    .GED");
  Load(names);
  list.listTop = 10;
  list.listBottom = 28;
  list.cursorIndex = 12;
  TagAllFiles(*ui, list);
  EXPECT_EQ(list.taggedCount, 30);
  for (int r = 4; r <= 22; ++r) EXPECT_EQ(f.fake.screen.At(r, 35).ch, kTagMark) << r;
  EXPECT_NE(f.fake.screen.At(23, 35).ch, kTagMark);
}

}  // namespace
}  // namespace kw::files
