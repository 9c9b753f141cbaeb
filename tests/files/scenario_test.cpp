// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The file list through the whole program, on fake services whose file
// system is the DOS view of a scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "files/file_entry.h"
#include "files_fixture.h"
#include "shell/program.h"
#include "shell/state.h"
#include "support/screen_picture.h"

namespace kw::files {
namespace {

using test::TextRow;

// Runs the whole program over a scripted keyboard and a scratch folder, then checks the screens
// and list positions it went through. A test writes its files, queues the keys, calls Track if it
// needs positions, and only then calls Run. Seen and positions share one index, the number of the
// key read counted from 0, and both show the state just before that key is taken. The effect of
// key n is therefore found at n + 1.
class FileScenario : public ::testing::Test {
 protected:
  // Fixes the time zone so that the hours on the rows do not depend on the machine: SetLocalTime
  // goes through mktime, which uses the zone. The tzset call makes the C library take up the
  // changed variable.
  void SetUp() override {
#ifdef _WIN32
    ::_putenv_s("TZ", "UTC0");
    ::_tzset();
#else
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
#endif
  }
  void MakeFiles(int n, const std::string& dir = "") {
    if (!dir.empty()) std::filesystem::create_directories(f.folder.path() / dir);
    for (int i = 0; i < n; ++i) f.folder.Write((dir.empty() ? "" : dir + "/") + "F" + std::to_string(100 + i) + ".GED", "0 HEAD\r\n");
  }
  // Runs the program over the key script; -1 when the script ran out.
  int Run(std::string_view tail = "") {
    // A script that lacks its final Esc ends here with -1 instead of waiting for a key, so the
    // usual check for 0 fails at once.
    try {
      return shell::RunProgram(state, tail);
    } catch (const test::KeysExhausted&) {
      return -1;
    }
  }
  const platform::Screen& Seen(std::size_t n) const { return f.fake.keyboard.snapshots.at(n); }
  // Records (listTop, listBottom, cursorIndex, taggedCount) before every key.
  void Track() {
    // Copies the four numbers at each read, because the list object itself keeps changing. The
    // hook holds a pointer to the fixture and has to be in place before Run.
    f.fake.keyboard.beforeRead = [this](int) {
      const files::FileList& list = state.fileList;
      positions.push_back({list.listTop, list.listBottom, list.cursorIndex, list.taggedCount});
    };
  }
  struct Pos {
    int top, bottom, cursor, tagged;
    friend bool operator==(const Pos&, const Pos&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Pos& p) {
      return os << "top " << p.top << " bottom " << p.bottom << " cursor " << p.cursor << " tagged " << p.tagged;
    }
  };
  // The stem shown on the list row of screen row `row`.
  std::string StemAt(const platform::Screen& s, int row) const { return TextRow(s, row, 37, 44); }

  test::DosFakes f;
  // Built from f.services, so it must be declared after f; it is also destroyed before f.
  shell::AppState state{f.services};
  std::vector<Pos> positions;
};

TEST_F(FileScenario, OneFile) {
  MakeFiles(1);
  f.fake.keyboard.Type("x").Push(test::kUp).Push(test::kDown).Push(test::kPgUp).Push(test::kPgDn).Push(test::kEsc);
  Track();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(f.fake.speaker.tones.size(), 4u);
  for (const auto& t : f.fake.speaker.tones) EXPECT_EQ(t, (test::Tone{100, 2}));
  EXPECT_EQ(positions.back(), (Pos{1, 1, 1, 0}));
  // Read 5 is the Esc, after the four moves that could only beep. Column 77 holds the scroll
  // indicators on rows 4 and 22, both blank because the whole list is in view.
  const platform::Screen& s = Seen(5);
  EXPECT_EQ(StemAt(s, 4), "F100    ");
  EXPECT_EQ(s.At(4, 40).attr, 0x0F);
  EXPECT_EQ(s.At(4, 77).ch, ' ');
  EXPECT_EQ(s.At(22, 77).ch, ' ');
}

TEST_F(FileScenario, TwentyFiles) {
  MakeFiles(20);
  f.fake.keyboard.Type("x");
  for (int i = 0; i < 18; ++i) f.fake.keyboard.Push(test::kDown);
  f.fake.keyboard.Push(test::kDown).Push(test::kDown).Push(test::kPgUp).Push(test::kPgDn).Push(test::kEsc);
  Track();
  EXPECT_EQ(Run(), 0);
  // Key reads: 0 title, 1 first Down ... 19 the 19th Down, 20 the 20th, 21 PgUp, 22 PgDn, 23 Esc.
  EXPECT_EQ(Seen(1).At(22, 77).ch, 25) << "down indicator from the start";
  EXPECT_EQ(Seen(1).At(4, 77).ch, ' ');
  EXPECT_EQ(positions.at(19), (Pos{1, 19, 19, 0}));
  EXPECT_EQ(positions.at(20), (Pos{2, 20, 20, 0}));
  // Character 24 on the top row tells of entries above the window, 25 on the bottom row of entries
  // below. At 2..20 of 20, only the first applies.
  EXPECT_EQ(Seen(20).At(4, 77).ch, 24);
  EXPECT_EQ(Seen(20).At(22, 77).ch, ' ');
  EXPECT_EQ(StemAt(Seen(20), 4), "F101    ");
  EXPECT_EQ(StemAt(Seen(20), 22), "F119    ");
  EXPECT_EQ(Seen(20).At(22, 40).attr, 0x0F);
  EXPECT_EQ(Seen(20).At(21, 40).attr, 0x27);
  EXPECT_EQ(f.fake.speaker.tones.size(), 1u);
  EXPECT_EQ(positions.at(22), (Pos{1, 19, 19, 0}));
  EXPECT_EQ(StemAt(Seen(22), 4), "F100    ");
  EXPECT_EQ(Seen(22).At(22, 40).attr, 0x0F);
  EXPECT_EQ(positions.at(23), (Pos{2, 20, 20, 0}));
}

TEST_F(FileScenario, FortyFiveFilesPageDown) {
  MakeFiles(45);
  f.fake.keyboard.Type("x");
  for (int i = 0; i < 4; ++i) f.fake.keyboard.Push(test::kDown);
  for (int i = 0; i < 4; ++i) f.fake.keyboard.Push(test::kPgDn);
  f.fake.keyboard.Push(test::kEsc);
  Track();
  EXPECT_EQ(Run(), 0);
  // Read 5 is the first PgDn, so this is the position after the four Down keys; reads 6 to 9 show
  // the result of each page.
  EXPECT_EQ(positions.at(5), (Pos{1, 19, 5, 0}));
  EXPECT_EQ(positions.at(6), (Pos{20, 38, 24, 0}));
  EXPECT_EQ(StemAt(Seen(6), 4), "F119    ");
  // The cursor was on row 5 - 1 + 4 = 8 before the page and is on 24 - 20 + 4 = 8 after it.
  EXPECT_EQ(Seen(6).At(8, 40).attr, 0x0F) << "the highlight stays on its screen row";
  EXPECT_EQ(positions.at(7), (Pos{27, 45, 31, 0}));
  EXPECT_EQ(positions.at(8), (Pos{27, 45, 45, 0}));
  EXPECT_EQ(positions.at(9), (Pos{27, 45, 45, 0}));
  EXPECT_EQ(f.fake.speaker.tones.size(), 1u) << "only the last PgDn beeps";
}

// One file more than the table takes: the scan stops at 1001 entries and the program goes on
// normally.
TEST_F(FileScenario, ATableOfAThousandAndOne) {
  MakeFiles(1002);
  f.fake.keyboard.Type("x").Push(test::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(state.fileList.fileCount, 1001);
}

TEST_F(FileScenario, RowLayout) {
  struct File {
    const char* name;
    std::size_t size;
    int hour, minute;
    const char* row;
  };
  const File files[] = {
      {"A.GED", 10, 0, 5, "  A        GED       10   14-03-95 12:05a  "},
      {"B.GED", 200, 12, 30, "  B        GED      200   14-03-95 12:30p  "},
      {"C.GED", 3000, 13, 7, "  C        GED     3000   14-03-95  1:07p  "},
      {"D.GED", 10'000'000, 23, 59, "  D        GED  %10000000   14-03-95 11:59p"},
  };
  for (const File& file : files) {
    const auto path = f.folder.path() / file.name;
    // The size must be set before the time, because resizing a file changes its last-write time.
    std::filesystem::resize_file(f.folder.Write(file.name, ""), file.size);
    test::SetLocalTime(path, 1995, 3, 14, file.hour, file.minute, 0);
  }
  f.fake.keyboard.Type("x").Push(test::kDown).Push(test::kEsc);
  EXPECT_EQ(Run(), 0);
  const platform::Screen& s = Seen(2);
  EXPECT_EQ(TextRow(s, 4, 35, 77), files[0].row);
  EXPECT_EQ(TextRow(s, 5, 35, 77), files[1].row) << "the cursor row";
  EXPECT_EQ(s.At(5, 50).attr, 0x0F);
  EXPECT_EQ(TextRow(s, 6, 35, 77), files[2].row);
  EXPECT_EQ(TextRow(s, 7, 35, 77), files[3].row) << "the row moves right, cut at the list's last column";
  // The fourth row is 45 characters long and the list only 43 columns wide. Row 8 has no file, so
  // its frame cells serve as the pattern for an undamaged border.
  EXPECT_EQ(s.At(7, 78), s.At(8, 78)) << "the frame beside the wide row is untouched";
  EXPECT_EQ(s.At(7, 79), s.At(8, 79));
}

TEST_F(FileScenario, AltTTwiceAndRefusedTypes) {
  MakeFiles(3);
  f.folder.Write("PROG.EXE", "MZ");
  f.fake.keyboard.Type("x").Push(test::kAltT).Push(test::kAltT).Type("t").Push(test::kEsc);
  Track();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(positions.at(2).tagged, 3);
  // TextRow gives the mark as a printable diamond, while the raw cell holds kTagMark.
  EXPECT_EQ(TextRow(Seen(2), 4, 35, 35), "♦");
  EXPECT_EQ(StemAt(Seen(2), 7), "PROG    ");
  EXPECT_EQ(TextRow(Seen(2), 7, 35, 35), " ") << "PROG.EXE is never tagged";
  EXPECT_EQ(positions.at(3).tagged, 0);
  EXPECT_EQ(TextRow(Seen(3), 4, 35, 35), " ");
  EXPECT_EQ(positions.at(4).tagged, 1);
}

// The failure takes the place of a key at read 32, the "k" at 33 closes the message box, and read
// 34 sees the list again. By then the cursor is back on the first entry, the 45 tags are gone from
// count and screen, and the scroll indicators fit the first window.
TEST_F(FileScenario, ErrorBringsTheListBackToTheTop) {
  MakeFiles(45);
  f.fake.keyboard.Type("x");
  for (int i = 0; i < 30; ++i) f.fake.keyboard.Push(test::kDown);
  f.fake.keyboard.Push(test::kAltT).PushFailure(61).Type("k").Push(test::kEsc);
  Track();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(positions.at(32), (Pos{13, 31, 31, 45}));
  const platform::Screen& box = Seen(33);
  EXPECT_EQ(TextRow(box, 15, 25, 39), "Program Problem");
  EXPECT_EQ(TextRow(box, 16, 25, 33), "Disk full");
  EXPECT_EQ(positions.at(34), (Pos{1, 19, 1, 0}));
  const platform::Screen& after = Seen(34);
  EXPECT_EQ(StemAt(after, 4), "F100    ");
  EXPECT_EQ(after.At(4, 40).attr, 0x0F);
  for (int r = 4; r <= 22; ++r) EXPECT_EQ(after.At(r, 35).ch, ' ') << r;
  EXPECT_EQ(after.At(4, 77).ch, ' ');
  EXPECT_EQ(after.At(22, 77).ch, 25);
}

// The message is already up at read 0, so "m" closes it before "x" is read. With no entries, Down
// and the two tagging keys do nothing, not even beep.
TEST_F(FileScenario, EmptyDirectory) {
  f.fake.keyboard.Type("mx").Push(test::kDown).Type("t").Push(test::kAltT).Push(test::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(TextRow(Seen(0), 15, 25, 56), "No files found in this directory");
  EXPECT_EQ(f.fake.speaker.tones.size(), 0u);
  const platform::Screen& s = Seen(2);
  for (int r = 4; r <= 22; ++r) EXPECT_EQ(TextRow(s, r, 35, 77), std::string(43, ' ')) << r;
}

TEST_F(FileScenario, FilePathsRescan) {
#ifdef _WIN32
  GTEST_SKIP() << "the folder has the short name Windows gives it, not our alias";
#endif
  MakeFiles(2);
  // The root has two files and this folder three, so the number of rows shows which one was
  // scanned. Its name contains a blank, so the script types the DOS form SUBDIR~1.
  MakeFiles(3, "Sub Dir");
  f.fake.keyboard.Type("x").Push(test::kF3);
  f.fake.keyboard.Type("isubdir~1\r").Push(test::kEsc);  // key reads 2..12
  f.fake.keyboard.Push(test::kF3).Type("Ia:\r").Type("k").Push(test::kEsc);  // 13..19, the message at 18
  f.fake.keyboard.Type("m");  // 20: "No files found" after the rescan of A:
  f.fake.keyboard.Push(test::kF3).Type("Inone\r").Type("k").Push(test::kEsc);  // 21..29, the message at 28
  f.fake.keyboard.Type("m");  // 30
  f.fake.keyboard.Push(test::kF3).Type("O\\SUBDIR~1\r").Push(test::kEsc);  // 31..43
  f.fake.keyboard.Push(test::kEsc);  // 44
  EXPECT_EQ(Run(), 0);
  // The path was typed in small letters and is shown in capitals, with the *.* pattern added.
  EXPECT_EQ(TextRow(Seen(13), 2, 35, 77).find("Input Spec: SUBDIR~1\\*.*"), 9u);
  EXPECT_EQ(StemAt(Seen(13), 4), "F100    ");
  EXPECT_EQ(StemAt(Seen(13), 6), "F102    ");
  EXPECT_EQ(TextRow(Seen(13), 7, 35, 77), std::string(43, ' '));
  EXPECT_EQ(TextRow(Seen(18), 15, 30, 44), "  Invalid drive");
  EXPECT_EQ(TextRow(Seen(20), 15, 25, 56), "No files found in this directory");
  EXPECT_EQ(TextRow(Seen(28), 15, 30, 48), "Directory not found");
  EXPECT_EQ(TextRow(Seen(30), 15, 25, 56), "No files found in this directory");
  // A refused path still replaces the spec, which is why the list is empty after it, but inputPath
  // changes only when the folder is accepted.
  EXPECT_EQ(state.paths.inputSpec, "NONE\\*.*");
  EXPECT_EQ(state.paths.inputPath, "SUBDIR~1\\") << "kept from the last accepted spec";
  EXPECT_EQ(state.paths.outputPath, "\\SUBDIR~1\\");
}

TEST_F(FileScenario, OddNamesNeverReachTheScreenRaw) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names cannot hold control characters";
#endif
  f.folder.Write("a very long family name.ged", "x");
  f.folder.Write("lower.ged", "x");
  f.folder.Write("evil\x1b[2J\x1b]0;pwned\x07.ged", "x");
  f.folder.Write("M\xc3\xbcller.ged", "x");
  // The literal is split because a hex escape takes in every hex digit that follows, here the 3
  // and the 1.
  f.folder.Write("\x9b" "31m.ged", "x");
  f.fake.keyboard.Type("x").Push(test::kEsc);
  EXPECT_EQ(Run(), 0);
  const platform::Screen& s = Seen(1);
  // A set, so the test does not depend on the order in which the rows are listed.
  std::set<std::string> stems;
  for (int r = 4; r <= 8; ++r) {
    stems.insert(TextRow(s, r, 37, 48));
    for (int c = 37; c <= 48; ++c) {
      const int ch = s.At(r, c).ch;
      EXPECT_TRUE(ch >= 32 && ch < 127) << "row " << r << " column " << c << " holds " << ch;
    }
  }
  // A name that fits eight and three is only put in capitals. The others are cut to a short form
  // with ~1: blanks are dropped, and control characters, the bracket and the non-ASCII bytes turn
  // into underscores. The two bytes of the accented letter in the fourth name give a single one.
  EXPECT_EQ(stems, (std::set<std::string>{"AVERYL~1 GED", "EVIL__~1 GED", "LOWER    GED", "M_LLER~1 GED",
                                          "_31M~1   GED"}));
}

}  // namespace
}  // namespace kw::files
