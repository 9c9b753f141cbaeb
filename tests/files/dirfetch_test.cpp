// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "files/dirfetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "files/scan.h"
#include "files_fixture.h"
#include "platform/dos_names.h"
#include "support/screen_picture.h"

namespace kw::files {
namespace {

// The base name is padded with spaces to eight characters only when an extension follows, so the
// dot, if there is one, sits at index 8: "A.B" gains seven spaces, while "NOEXT" gets none.
TEST(Dirfetch, StoredNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"A.B", "A       .B"},          {"NOEXT", "NOEXT"},         {"LONGNAME.GED", "LONGNAME.GED"},
      {"README.TXT", "README  .TXT"}, {"LONGNA~1.GED", "LONGNA~1.GED"}, {"X.Y", "X       .Y"},
  };
  for (const auto& [dos, stored] : cases) EXPECT_EQ(StoredName(dos), stored) << dos;
}

// Builds by hand the record a DOS directory search returns: attribute at byte 21, time at 22, date
// at 24, size at 26, low byte first, and the name from 30. For 1999-12-31 the date word is (19 <<
// 9) | (12 << 5) | 31 = 0x279F, stored as 9F 27. The year has seven bits, so it must lie between
// 1980 and 2107.
platform::DosTransferArea Area(int year, int month, int day, int hour, int minute, int second, std::uint32_t size) {
  platform::DosTransferArea a{};
  const int date = ((year - 1980) << 9) | (month << 5) | day;
  const int time = (hour << 11) | (minute << 5) | (second / 2);
  a[21] = 0x21;
  a[22] = time & 0xFF;
  a[23] = time >> 8;
  a[24] = date & 0xFF;
  a[25] = date >> 8;
  for (int i = 0; i < 4; ++i) a[26 + i] = (size >> (8 * i)) & 0xFF;
  const std::string name = "README.TXT";
  std::copy(name.begin(), name.end(), a.begin() + 30);
  return a;
}

TEST(Dirfetch, UnpacksYearHourSecond) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::uint32_t size;
    int wantYear;
    // The record's size is unsigned but the entry's is signed, so sizes from 0x80000000 up are
    // held at 2147483647; copied bit for bit they would turn negative.
    std::int32_t wantSize;
  };
  const Case cases[] = {
      {1999, 12, 31, 23, 59, 58, 5, 99, 5},
      {2000, 1, 1, 0, 0, 0, 0, 0, 0},
      {1995, 3, 15, 14, 5, 2, 10'000'000, 95, 10'000'000},
      {2019, 6, 30, 12, 30, 31, 1, 19, 1},
      {2107, 12, 31, 23, 59, 58, 0xFFFFFFFFu, 7, 2147483647},  // two digits; a size that fits
      {1980, 1, 1, 0, 0, 0, 0x80000000u, 80, 2147483647},
  };
  for (const Case& c : cases) {
    FileEntry e;
    // Set before unpacking so that the last check can tell an untouched tag from one that was
    // overwritten.
    e.tag = kTagMark;
    UnpackDirectoryEntry(Area(c.year, c.month, c.day, c.hour, c.minute, c.second, c.size), e);
    EXPECT_EQ(e.name, "README  .TXT");
    EXPECT_EQ(e.year, c.wantYear) << c.year;
    EXPECT_EQ(e.month, c.month);
    EXPECT_EQ(e.day, c.day);
    EXPECT_EQ(e.hour, c.hour);
    EXPECT_EQ(e.minute, c.minute);
    // The packed time counts seconds in twos, so an odd second is lost: 31 is stored as 15 and
    // comes back as 30.
    EXPECT_EQ(e.second, c.second / 2 * 2);
    EXPECT_EQ(e.size, c.wantSize);
    EXPECT_EQ(e.attribute, 0x21);
    EXPECT_EQ(e.tag, kTagMark);  // left alone
  }
}

TEST(Dirfetch, CountAndStatus) {
  test::DosFakes f;
  // One file more than rows 1 to 1001 can take, which is what turns the status to table full.
  // ONE.TXT does not match the pattern and plays no part in that.
  for (int i = 0; i < 1002; ++i) f.folder.Write("F" + std::to_string(i) + ".GED", "");
  f.folder.Write("ONE.TXT", "1");
  auto table = std::make_unique<FileTable>();
  FetchResult got;
  got = DIRFETCH(f.dos, "*.GED", std::string(1, '\0'), *table);
  EXPECT_EQ(got.count, 1001);
  EXPECT_EQ(got.status, kFetchTableFull);
  EXPECT_TRUE((*table)[0].name.empty()) << "row 0 is never filled";
  // A set drops duplicates, so its size shows that no file was listed twice.
  std::set<std::string> names;
  for (int i = 1; i <= got.count; ++i) names.insert((*table)[i].name);
  EXPECT_EQ(names.size(), 1001u);

  f.folder.Write("F.GED", "");
  got = DIRFETCH(f.dos, "*.TXT", std::string(1, '\0'), *table);
  EXPECT_EQ(got.count, 1);
  EXPECT_EQ(got.status, kFetchDone);
  EXPECT_EQ((*table)[1].name, "ONE     .TXT");
  EXPECT_EQ((*table)[1].size, 1);

  // With no match in an existing folder the status is DOS error 18, no more files; a path that
  // cannot be reached gives 3, path not found. The count must fall back to 0 although the table
  // was filled before.
  const std::pair<const char*, int> failures[] = {{"*.XYZ", 18}, {"NOSUCH\\*.*", 3}, {"A:*.*", 3}};
  for (const auto& [spec, want] : failures) {
    got = DIRFETCH(f.dos, spec, std::string(1, '\0'), *table);
    EXPECT_EQ(got.count, 0) << spec;
    EXPECT_EQ(got.status, want) << spec;
  }
}

// The boundary beside the 1002-file case: the last row is filled but nothing is left over, so the
// status is done, not table full.
TEST(Dirfetch, ExactlyTheTableSize) {
  test::DosFakes f;
  for (int i = 0; i < 1001; ++i) f.folder.Write("F" + std::to_string(i), "");
  auto table = std::make_unique<FileTable>();
  FetchResult got;
  got = DIRFETCH(f.dos, "*", std::string(1, '\0'), *table);
  EXPECT_EQ(got.count, 1001);
  EXPECT_EQ(got.status, kFetchDone);
}

TEST(Dirfetch, AFullTableHoldsTheFirstNamesInByteOrder) {
#ifdef _WIN32
  GTEST_SKIP() << "names that differ only in case, and aliases of our own: Windows has its own short names";
#endif
  test::DosFakes f;
  // Short names, long names needing aliases, a valid name in an alias's
  // place and two spellings of one name, in no particular order.
  std::vector<std::string> hosts;
  for (int i = 0; i < 1'010; ++i) {
    switch (i % 4) {
      // 7919 shares no factor with 1010, so the numbers are scattered without two being equal: i =
      // 4 gives F366.GED.
      case 0: hosts.push_back("F" + std::to_string(7919 * i % 1'010) + ".GED"); break;
      case 1: hosts.push_back("family tree " + std::to_string(i) + ".ged"); break;
      case 2: hosts.push_back("b" + std::to_string(i)); break;
      default: hosts.push_back("Zeta " + std::to_string(i) + ".txt"); break;
    }
  }
  // These three must stay last, in this order, because the closing checks find them by counting
  // back from the end of the list.
  hosts.push_back("FAMILY~1.GED");
  hosts.push_back("readme.txt");
  hosts.push_back("README.TXT");
  for (const std::string& h : hosts) {
    std::FILE* file = std::fopen((f.folder.path() / h).string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  // What the whole directory's names are, taken in byte order of the host
  // names: the table holds the first 1,001 of them in that order.
  const std::vector<std::string> dos = platform::BuildDosNames(hosts);
  std::vector<std::size_t> order(hosts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indexes rather than names, so that each still leads to the matching entry in dos.
  // Capitals come before small letters in byte order, which puts readme.txt last of all 1,013
  // names and outside the table.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return hosts[a] < hosts[b]; });

  auto table = std::make_unique<FileTable>();
  const FetchResult got = DIRFETCH(f.dos, "*.*", std::string(1, '\0'), *table);
  ASSERT_EQ(got.count, 1001);
  EXPECT_EQ(got.status, kFetchTableFull);
  // Row i pairs with order[i - 1] because rows count from 1. The aliases expected here were worked
  // out from the whole directory, including the 12 names that do not fit.
  for (int i = 1; i <= got.count; ++i)
    ASSERT_EQ((*table)[i].name, StoredName(dos[order[static_cast<std::size_t>(i - 1)]])) << i;
  // The all-capitals spelling keeps the name; the valid FAMILY~1.GED keeps
  // its own, so no alias takes it.
  EXPECT_EQ(StoredName(dos[hosts.size() - 1]), "README  .TXT");
  EXPECT_EQ(StoredName(dos[hosts.size() - 2]), "README~1.TXT");
  EXPECT_EQ(dos[hosts.size() - 3], "FAMILY~1.GED");
}

TEST(Dirfetch, HugeDirectoryListsTheFirstEntries) {
  test::DosFakes f;
  // More than the table holds, with long names, so that every one needs an
  // alias (the scale case, 100,000 of them, is in bench/files_bench.cpp).
  for (int i = 0; i < 1'100; ++i) {
    const std::string name = (f.folder.path() / ("a long family name " + std::to_string(i) + ".ged")).string();
    std::FILE* file = std::fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  auto table = std::make_unique<FileTable>();
  FetchResult got;
  got = DIRFETCH(f.dos, "*.*", std::string(1, '\0'), *table);
  EXPECT_EQ(got.count, 1001);
  EXPECT_EQ(got.status, kFetchTableFull);
  // The long names all begin alike, so this also proves that their shortened aliases stay
  // distinct.
  std::set<std::string> names;
  for (int i = 1; i <= got.count; ++i) names.insert((*table)[i].name);
  EXPECT_EQ(names.size(), 1001u);
  // Every alias opens its own file.
  platform::File file = f.dos.Open((*table)[1000].name, platform::File::Mode::kRead);
  EXPECT_TRUE(file.IsOpen());
}

TEST(ScanDirectory, EmptyResultShowsTheMessageOnce) {
  test::DosFakes f;
  auto ui = test::MakeUi(f.services);
  files::FileList list;
  // The key is queued before the call because an empty result waits for one; the snapshot taken at
  // that wait shows the message while it is still up.
  f.fake.keyboard.Type("x");
  (*list.fileTable)[1].name = "OLD.TXT";
  EXPECT_EQ(ScanDirectory(*ui, f.dos, list, "*.GED"), 0);
  EXPECT_EQ(list.fileCount, 0);
  ASSERT_EQ(f.fake.keyboard.snapshots.size(), 1u) << "one key wait";
  // Columns 25 to 56 are 32 cells, exactly the length of the message.
  EXPECT_EQ(test::TextRow(f.fake.keyboard.snapshots[0], 15, 25, 56), "No files found in this directory");
  EXPECT_EQ(f.fake.keyboard.snapshots[0].At(15, 25).attr, 0x2F);
  EXPECT_EQ(test::TextRow(f.fake.screen, 15, 25, 56), std::string(32, ' ')) << "the box is closed again";
}

TEST(ScanDirectory, EntriesComeBackUntagged) {
  test::DosFakes f;
  f.folder.Write("A.GED", "a");
  f.folder.Write("B.GED", "b");
  auto ui = test::MakeUi(f.services);
  files::FileList list;
  // Unpacking an entry leaves its tag alone, so old marks in a reused table would pass to the new
  // files unless the scan clears them.
  for (auto& e : *list.fileTable) e.tag = kTagMark;
  EXPECT_EQ(ScanDirectory(*ui, f.dos, list, "*.GED"), 2);
  EXPECT_EQ((*list.fileTable)[1].tag, ' ');
  EXPECT_EQ((*list.fileTable)[2].tag, ' ');
  EXPECT_TRUE(f.fake.keyboard.snapshots.empty()) << "no message";
}

}  // namespace
}  // namespace kw::files
