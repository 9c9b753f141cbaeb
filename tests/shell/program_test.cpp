// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The whole program in-process: start-up, title and main screens, F1, exit.
#include <gtest/gtest.h>

#include "scenario_fixture.h"
#include "screen/primitives.h"
#include "shell/startup.h"

namespace kw::shell::testing {
namespace {

using kw::test::AttrPicture;
using kw::test::AttrRow;
using kw::test::TextRow;

// Builds the runs that expected rows are pieced together from, so their lengths must add up to the
// width read: R(28, 'c') + R(52, '.') is one full row of 80. A negative n would turn into a huge
// size, so callers keep it at 0 or more.
std::string R(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// Each row is 39 cells wide, the width of columns 20 to 58 that TitleScreen reads. The trailing
// blanks count, for a row read from the screen keeps its own.
const char* const kBannerPicture[] = {
    "║  ╔╝ ═╦═ ╔╗  ║ ║  ║  ║ ╔═══ ╔═══ ══╦══",
    "║ ╔╝   ║  ║║  ║ ║  ║  ║ ║    ║      ║  ",
    "╠═╣    ║  ║╚╗ ║ ║  ║  ║ ╠══  ╠══    ║  ",
    "║ ╚╗   ║  ║ ╚╗║ ║  ║  ║ ║    ║      ║  ",
    "║  ╚╗  ║  ║  ║║ ║  ║  ║ ║    ║      ║  ",
    "║   ║ ═╩═ ║  ╚╝ ╚══╩══╝ ╚═══ ║      ║  ",
};

// What the terminal was given to show, and what the file table held then.
struct RecordingPresenter : platform::Presenter {
  // Holds a reference, not a copy, so Present reads the count as it is at that moment. The state
  // must outlive the presenter.
  explicit RecordingPresenter(const AppState& s) : state(s) {}
  void Present(const platform::Screen& screen) override {
    // Columns 18 to 59 are the 42 cells of the second title line, enough to tell that the title
    // screen is up. Both vectors grow together, so an index means the same presentation in each.
    shown.push_back(TextRow(screen, 16, 18, 59));
    filesThen.push_back(state.fileList.fileCount);
  }
  const AppState& state;
  std::vector<std::string> shown;
  std::vector<int> filesThen;
};

// With no key scripted the run stops at the title's key wait, after the scan. The final state
// could not show which came first, so the presenter notes the file count at each presentation and
// the first note decides.
TEST_F(ScenarioTest, TheTitleScreenIsShownBeforeTheFolderIsRead) {
  MakeFiles(3);
  RecordingPresenter presenter(state);
  fake.screen.SetPresenter(&presenter);
  EXPECT_EQ(Run(), -1);
  // The presenter is local to this test while the screen belongs to the fixture, so it is detached
  // before it goes out of scope.
  fake.screen.SetPresenter(nullptr);
  // An ASSERT, because the next lines index element 0, which an empty vector does not have.
  ASSERT_FALSE(presenter.shown.empty());
  EXPECT_EQ(presenter.shown[0], "International Genealogical Index on CD-ROM");
  EXPECT_EQ(presenter.filesThen[0], 0) << "shown before the scan";
}

TEST_F(ScenarioTest, TitleScreen) {
  MakeFiles(3);
  EXPECT_EQ(Run(), -1);  // stops at the "hit any key" wait
  // A snapshot is taken at each key wait, the one that finds no key left included. So a run of n
  // keys leaves n + 1 snapshots, and Seen(n) is the screen after n keys.
  ASSERT_EQ(fake.keyboard.snapshots.size(), 1u);
  const platform::Screen& s = Seen(0);

  for (int i = 0; i < 6; ++i) EXPECT_EQ(TextRow(s, 8 + i, 20, 58), kBannerPicture[i]) << "banner row " << i;
  EXPECT_EQ(TextRow(s, 15, 18, 54), "     File Conversion Utility for the ");
  EXPECT_EQ(TextRow(s, 16, 18, 59), "International Genealogical Index on CD-ROM");
  // The wording of the three credit lines is left open: each must hold some text and be centred in
  // its 42 columns.
  for (int r = 18; r <= 20; ++r) {
    const std::string line = TextRow(s, r, 18, 59);
    EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << r;
    const auto first = line.find_first_not_of(' ');
    const auto last = line.find_last_not_of(' ');
    // The blanks before the text are `first`, those after it 41 - last; they may differ by one
    // when the length is odd. A text of 21 characters has 10 before and 11 after. The larger is on
    // the left of each subtraction because the type is unsigned and would wrap below zero.
    EXPECT_LE(first > 41 - last ? first - (41 - last) : (41 - last) - first, 1u) << "row " << r << " centred";
  }
  // The status line is 28 cells wide; the last blank is column 29, just beyond it.
  EXPECT_EQ(TextRow(s, 25, 1, 29), "hit any key" + R(17, ' ') + " ");

  // Attributes: the window with its bar and shadow on the background.
  std::vector<std::string> expected;
  // The picture starts at column 7, so the three dots are columns 7 to 9 and the bar is columns 10
  // to 70.
  expected.push_back(R(3, '.') + R(61, 'b') + ".");  // row 5
  for (int r = 6; r <= 21; ++r) {
    std::string inside = R(61, 'g');  // columns 10-70
    // Takes a screen column and turns it into an index of the inside, which starts at column 10:
    // mark(20, 39, 'w') overwrites indexes 10 to 48. The replacement is as long as what it
    // replaces, so the row keeps its 61 cells.
    auto mark = [&](int from, int length, char c) { inside.replace(static_cast<std::size_t>(from - 10), static_cast<std::size_t>(length), R(length, c)); };
    if (r >= 8 && r <= 13) mark(20, 39, 'w');
    if (r == 15) mark(18, 37, 'w');
    if (r == 16) mark(18, 42, 'w');
    expected.push_back(".ss" + inside + ".");
  }
  // The shadow falls to the lower left: it covers columns 8 to 68, two to the left of the window's
  // own 10 to 70.
  expected.push_back("." + R(61, 's') + "...");  // row 22
  auto rows = AttrPicture(s, 5, 22, kLegend, 7, 71);
  // The credit lines (10 on 2) are checked apart: their length is free.
  for (int r = 18; r <= 20; ++r) {
    // A reference, so that resetting cells below changes the picture that is compared as a whole
    // afterwards. Row 5 is element 0.
    std::string& row = rows[static_cast<std::size_t>(r - 5)];
    const std::string text = TextRow(s, r, 18, 59);
    for (std::size_t i = 0; i < 42; ++i) {
      // The text colour starts at column 18, with the leading blanks of the centred line, and ends
      // at its last character. The cells after that keep the panel colour.
      const bool written = i <= text.find_last_not_of(' ');
      // Column 18 is index 11 in a picture that starts at column 7.
      const char seen = row[11 + i];
      EXPECT_EQ(seen, written ? 'k' : 'g') << "row " << r << " column " << 18 + i;
      // Checked, the cell is put back to plain panel, so the comparison below needs no knowledge
      // of the credits' length.
      row[11 + i] = 'g';
    }
  }
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(AttrRow(s, 25, kLegend), R(28, 'c') + R(52, '.'));
  EXPECT_EQ(AttrRow(s, 1, kLegend), R(80, '.'));
  EXPECT_EQ(TextRow(s, 5), R(80, ' '));  // the title bar has no title
  EXPECT_FALSE(s.CursorVisible());

  // The colour set-up: background dark grey, panels dark green, bars grey-green.
  EXPECT_EQ(fake.screen.Palette(3), 56);
  EXPECT_EQ(fake.screen.Palette(2), 16);
  EXPECT_EQ(fake.screen.Palette(6), 42);
  EXPECT_EQ(fake.screen.Palette(0), 0);
  EXPECT_EQ(fake.screen.Palette(7), 7);
}

// Element r - 10 is screen row r. The first and last are empty because they are the frame rows,
// which are blank in the colour set-up.
const char* const kActionTexts[] = {
    "",  // row 10
    "f1  Help",
    "f2  Configure",
    "f3  File spec",
    "",
    "Input    Tag/Untag file",
    "file(s)  Alt-T All files",
    "",
    "Output   Formatted ASCII",
    "file     Comma delimited",
    "option   DBase III/IV",
    "",
    "Esc      Exit program",
    "",  // row 23, the frame
};

// One key leaves the title, so the second snapshot is the main screen, taken before any command
// has changed it.
TEST_F(ScenarioTest, MainScreen) {
  MakeFiles(3);
  fake.keyboard.Type("x");
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 2u);
  const platform::Screen& s = Seen(1);

  // Actions window.
  EXPECT_EQ(TextRow(s, 9, 13, 20), " Actions");
  for (int r = 10; r <= 23; ++r) {
    const std::string text = kActionTexts[r - 10];
    // Two blanks, then the text padded to 25, make the 27 columns of the window: "f1  Help" has 8
    // characters and gets 17 blanks. A text longer than 25 would make the count negative.
    EXPECT_EQ(TextRow(s, r, 4, 30), "  " + text + R(25 - static_cast<int>(text.size()), ' ')) << "row " << r;
  }
  // Columns 1 to 31: a background cell, two of shadow, 27 of window and one more of background.
  const std::string plain = ".ss" + R(27, 'g') + ".";
  // Text starts at column 6, so a highlighted key sits at 6 plus its offset in the text. In "Input
  // Tag/Untag file" the T has offset 9, which puts its 'k' at column 15.
  EXPECT_EQ(AttrPicture(s, 9, 24, kLegend, 1, 31), (std::vector<std::string>{
                                                       "..." + R(9, 'b') + R(8, 'T') + R(10, 'b') + ".",  // 9
                                                       plain,                                              // 10
                                                       ".ssggkk" + R(23, 'g') + ".",                       // 11 f1
                                                       ".ssggkk" + R(23, 'g') + ".",                       // 12 f2
                                                       ".ssggkk" + R(23, 'g') + ".",                       // 13 f3
                                                       plain,                                              // 14
                                                       ".ssggwwwwwggggk" + R(15, 'g') + ".",               // 15
                                                       ".ssggwwwwwwwggkkkkk" + R(11, 'g') + ".",           // 16
                                                       plain,                                              // 17
                                                       ".ssggwwwwwwgggk" + R(15, 'g') + ".",               // 18
                                                       ".ssggwwwwgggggk" + R(15, 'g') + ".",               // 19
                                                       ".ssggwwwwwwgggk" + R(15, 'g') + ".",               // 20
                                                       plain,                                              // 21
                                                       ".ssggkkk" + R(22, 'g') + ".",                      // 22
                                                       plain,                                              // 23
                                                       "." + R(27, 's') + "...",                           // 24
                                                   }));
  // Column 13 of rows 18-20 is free for the output mark.
  for (int r = 18; r <= 20; ++r) EXPECT_EQ(TextRow(s, r, 13, 13), " ");

  // Banner window.
  EXPECT_EQ(TextRow(s, 2, 13, 20), " KINWEFT");
  EXPECT_EQ(AttrRow(s, 2, kLegend, 1, 31), "..." + R(9, 'b') + R(8, 'T') + R(10, 'b') + ".");
  EXPECT_EQ(TextRow(s, 4, 8, 18), "Version 1.0");
  EXPECT_EQ(AttrRow(s, 4, kLegend, 8, 18), R(11, 'k'));
  EXPECT_NE(TextRow(s, 5, 8, 29).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(AttrRow(s, 7, kLegend, 1, 31), "." + R(27, 's') + "...");

  // File window: the title "Input Spec: *.*" at column 48 (48.5 to even).
  EXPECT_EQ(TextRow(s, 2, 34, 78), R(14, ' ') + "Input Spec: *.*" + R(16, ' '));
  EXPECT_EQ(AttrRow(s, 2, kLegend, 32, 80), ".." + R(14, 'b') + R(15, 'T') + R(16, 'b') + "..");
  EXPECT_EQ(AttrRow(s, 24, kLegend, 31, 80), "." + R(45, 's') + "....");
  for (int r = 3; r <= 23; ++r) EXPECT_EQ(AttrRow(s, r, kLegend, 32, 33), "ss") << r;
  // Three files: no scroll indicators.
  EXPECT_EQ(TextRow(s, 4, 77, 77), " ");
  EXPECT_EQ(TextRow(s, 22, 77, 77), " ");

  // The status line is blank; the cursor hidden.
  EXPECT_EQ(TextRow(s, 25, 1, 28), R(28, ' '));
  EXPECT_EQ(AttrRow(s, 25, kLegend), R(28, 'c') + R(52, '.'));
  EXPECT_FALSE(s.CursorVisible());

  // List positions count from 1 and listBottom is the last entry shown, so three files give 1 to
  // 3.
  EXPECT_EQ(state.fileList.fileCount, 3);
  EXPECT_EQ(state.fileList.listTop, 1);
  EXPECT_EQ(state.fileList.listBottom, 3);
  EXPECT_EQ(state.fileList.cursorIndex, 1);
  EXPECT_EQ(state.fileList.taggedCount, 0);
  EXPECT_EQ(state.paths.inputSpec, "*.*");
  EXPECT_EQ(state.paths.inputPath, "");
  EXPECT_EQ(state.paths.outputPath, "");
  EXPECT_FALSE(state.settings.conversion.writeGedList);
}

// The list has 19 rows, 4 to 22. Nineteen files fill it exactly and twenty are the first to leave
// one out of sight, so the two counts sit on either side of the limit.
TEST_F(ScenarioTest, DownIndicatorFromTwentyFiles) {
  for (const int n : {19, 20}) {
    SCOPED_TRACE(n);
    // Each round has its own folder, services and state, so the files and the list of the first
    // cannot reach the second.
    kw::test::TempDirectory here(true);
    for (int i = 0; i < n; ++i) here.Write(NumberedName("G", 10 + i, ".TXT"), "x");
    kw::test::FakeServices f;
    AppState st(f.services);
    f.keyboard.Type("x");
    // RunProgram is called without the fixture's Run, so running out of keys shows up as the
    // exception and not as -1.
    EXPECT_THROW(RunProgram(st, ""), kw::test::KeysExhausted);
    ASSERT_EQ(f.keyboard.snapshots.size(), 2u);
    // Compared as a raw byte: 19 hex is the down arrow of the PC character set, 18 hex the up
    // arrow.
    EXPECT_EQ(kw::test::BytesAt(f.keyboard.snapshots[1], 22, 77, 1), n >= 20 ? "\x19" : " ");
    EXPECT_EQ(kw::test::BytesAt(f.keyboard.snapshots[1], 4, 77, 1), " ");
    // The attribute is the same whether the arrow is shown or blank.
    EXPECT_EQ(f.keyboard.snapshots[1].At(22, 77).attr, 0x2F);
    EXPECT_EQ(st.fileList.listBottom, 19 < n ? 19 : n);
  }
}

TEST_F(ScenarioTest, UpIndicatorWhenTheListIsScrolled) {
  MakeFiles(25);
  fake.keyboard.Type("xz");
  // While the program waits for "z", the list is scrolled as if by keys.
  ActBetweenKeys(fake.keyboard, state, [](AppState& s, const std::string& key) {
    if (key == "x") {
      // The three values move together: 3 to 21 is again 19 entries, with the cursor on the first
      // of them. Of 25 files, two are then above the list and four below, so both arrows are due.
      s.fileList.listTop = 3;
      s.fileList.listBottom = 21;
      s.fileList.cursorIndex = 3;
    }
  });
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 3u);
  // Seen(1) was taken before the change; only the redraw after "z" can show it.
  EXPECT_EQ(kw::test::BytesAt(Seen(1), 4, 77, 1), " ");
  EXPECT_EQ(kw::test::BytesAt(Seen(2), 4, 77, 1), "\x18");
  EXPECT_EQ(kw::test::BytesAt(Seen(2), 22, 77, 1), "\x19");
}

// The four snapshots are title, main screen, help and main screen again. The second and fourth are
// compared cell by cell, so a trace of the help window left anywhere fails.
TEST_F(ScenarioTest, HelpAndBackLeavesTheScreenExactlyAsBefore) {
  MakeFiles(3);
  fake.keyboard.Type("x").Push(kw::test::kF1).Type("q");
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 4u);
  EXPECT_EQ(TextRow(Seen(2), 2, 32, 47), "Help Information");
  EXPECT_EQ(TextRow(Seen(2), 4, 6, 21), "Program Function");
  EXPECT_FALSE(Seen(2).CursorVisible());
  EXPECT_EQ(kw::test::CellDiff(Seen(1), Seen(3)), "");
  EXPECT_FALSE(state.ui.dialogOpen);
}

TEST_F(ScenarioTest, KeysReachTheirHandlers) {
  MakeFiles(3);
  std::vector<std::pair<int, int>> seen;  // taggedCount, cursorIndex at each read
  // Runs before each read, so an entry of `seen` holds the effect of the key before it. Ten keys
  // give eleven entries, the last from the read that finds none left.
  fake.keyboard.beforeRead = [&](int) { seen.emplace_back(state.fileList.taggedCount, state.fileList.cursorIndex); };
  fake.keyboard.Type("xTt ").Push(kw::test::kAltT).Push(kw::test::kAltT);
  fake.keyboard.Push(kw::test::kDown).Push(kw::test::kUp).Push(kw::test::kUp).Type("e");
  EXPECT_EQ(Run(), -1);
  const std::vector<std::pair<int, int>> expected = {
      {0, 1},  // the title screen
      {0, 1},  // x
      {1, 1},  // T tags the entry under the cursor
      {0, 1},  // t untags it
      {1, 1},  // space tags it
      {0, 1},  // Alt-T with the cursor entry tagged clears all
      {3, 1},  // Alt-T tags all
      {3, 2},  // Down
      {3, 1},  // Up
      {3, 1},  // Up at the top: a beep
      {3, 1},  // e sorts by extension; the cursor stays
  };
  EXPECT_EQ(seen, expected);
  // Exactly one tone in the whole run: the second Up, pressed with the cursor already on the first
  // entry.
  EXPECT_EQ(fake.speaker.tones, (std::vector<kw::test::Tone>{{100, 2}}));
  // The cursor entry is drawn highlighted, 15 on 0.
  EXPECT_NE(AttrRow(Seen(1), 4, kLegend, 35, 76).find('h'), std::string::npos);
  // Row 4 is the first entry and row 5 the second. Seven keys in, after Down, the highlight must
  // be on row 5.
  EXPECT_EQ(AttrRow(Seen(1), 5, kLegend, 35, 76).find('h'), std::string::npos);
  EXPECT_NE(AttrRow(Seen(7), 5, kLegend, 35, 76).find('h'), std::string::npos);
}

TEST_F(ScenarioTest, WithNoFilesTheListKeysDoNothing) {
  // The scan reports the empty directory in a box that waits for a key.
  fake.keyboard.Type("ab").Push(kw::test::kUp).Push(kw::test::kDown).Push(kw::test::kPgUp);
  // The first two keys get past the box and the title, keys 3 to 10 are the list keys, then F1 and
  // a key to close help: 12 keys, 13 snapshots.
  fake.keyboard.Push(kw::test::kPgDn).Type("Tt ").Push(kw::test::kAltT).Push(kw::test::kF1).Type("q");
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 13u);
  EXPECT_EQ(TextRow(Seen(0), 15, 25, 56), "No files found in this directory");  // over the title screen
  const platform::Screen& main = Seen(2);
  EXPECT_EQ(TextRow(main, 4, 35, 77), R(43, ' '));
  EXPECT_EQ(TextRow(main, 22, 77, 77), " ");
  // Snapshots 3 to 10 follow the eight list keys; each must equal the untouched main screen.
  for (std::size_t i = 3; i <= 10; ++i) EXPECT_EQ(kw::test::CellDiff(main, Seen(i)), "") << "key " << i;
  EXPECT_EQ(TextRow(Seen(11), 2, 32, 47), "Help Information");  // F1 still works
  EXPECT_EQ(kw::test::CellDiff(main, Seen(12)), "");
  // With an empty list even Up is silent, though it beeps at the top of a filled one.
  EXPECT_TRUE(fake.speaker.tones.empty());
  EXPECT_EQ(state.fileList.fileCount, 0);
  EXPECT_EQ(state.fileList.listBottom, 0);
  // The cursor stays at 1 with listBottom at 0, so code that uses it as an index must look at
  // fileCount first.
  EXPECT_EQ(state.fileList.cursorIndex, 1);
  EXPECT_EQ(state.fileList.taggedCount, 0);
}

TEST_F(ScenarioTest, EscClearsTheScreenAndEnds) {
  MakeFiles(3);
  fake.keyboard.Type("x").Push(kw::test::kEsc);
  // 0 is the status of a normal end, -1 that of a script that ran out of keys.
  EXPECT_EQ(Run(), 0);
  // ASSERT stops at the first wrong cell instead of reporting the whole screen.
  for (const auto& cell : fake.screen.Cells()) ASSERT_EQ(cell, (platform::Cell{' ', 0x07}));
  EXPECT_EQ(fake.keyboard.Remaining(), 0u);
  EXPECT_TRUE(state.quitRequested);
}

// 25 files are more than the 19 rows, so a letter mistaken for an arrow or page key would have
// somewhere to move and would show.
TEST_F(ScenarioTest, OnlyEscEndsAndLettersAreNotScanCodes) {
  MakeFiles(25);
  // H, P, I, Q have the codes of the arrow and page keys' scan codes, ';' that
  // of F1, and an extended key with the code of T or F is not T or F.
  fake.keyboard.Type("xHPIQ;<=q1\r\t");
  // 84 and 70 are the codes of T and F, and 27 is that of Esc: as an extended key it must not end
  // the program.
  fake.keyboard.Push(kw::test::Extended(84)).Push(kw::test::Extended(27)).Push(kw::test::Extended(70));
  // A program that looked only at the first character would take the doubled Esc for a real one
  // and end. The zero byte is built with a count because the literal "\0" would give an empty
  // string.
  fake.keyboard.Push("\x1b\x1b").Push("").Push(std::string(1, '\0'));
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(fake.keyboard.snapshots.size(), 19u);  // 18 keys, then the read that ran out
  EXPECT_EQ(state.fileList.cursorIndex, 1);
  EXPECT_EQ(state.fileList.listTop, 1);
  EXPECT_EQ(state.fileList.taggedCount, 0);
  EXPECT_FALSE(state.ui.dialogOpen);
  // Seen(1) is the main screen before the first of these keys, hence the start at 2.
  for (std::size_t i = 2; i < fake.keyboard.snapshots.size(); ++i)
    EXPECT_EQ(kw::test::CellDiff(Seen(1), Seen(i)), "") << "after key " << i;
}

TEST_F(ScenarioTest, NotEnoughMemoryEndsBeforeTheScreenIsTouched) {
  // One byte below the limit; the next test runs with exactly 128000.
  fake.memory.freeBytes = 127999;
  // A copy taken before the run, to compare the screen with afterwards.
  const platform::Screen untouched = fake.screen;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Insufficient memory to run KINWEFT\n");
  EXPECT_EQ(kw::test::CellDiff(untouched, fake.screen), "");
  // The colour set-up must not have run either, which the cells alone would not show.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fake.screen.Palette(i), platform::Screen::kDefaultPalette[i]);
  EXPECT_EQ(fake.keyboard.snapshots.size(), 0u);
}

TEST_F(ScenarioTest, JustEnoughMemoryRuns) {
  MakeFiles(1);
  fake.memory.freeBytes = 128000;
  fake.keyboard.Type("x").Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  // The engine's working table was made at start-up and lives with the state.
  EXPECT_NE(state.entryTable, nullptr);
}

// The tail is split into spec and option, and the spec is put in upper case. NOTES.TXT is there to
// be left out: the count of 2 shows that the spec was used in the scan.
TEST_F(ScenarioTest, CommandLineSetsTheSpecPathAndListing) {
  MakeFiles(2);
  dir.Write("NOTES.TXT", "x");
  fake.keyboard.Type("x");
  EXPECT_EQ(Run("*.ged /i"), -1);
  EXPECT_EQ(state.paths.inputSpec, "*.GED");
  EXPECT_EQ(state.paths.inputPath, "");
  EXPECT_TRUE(state.settings.conversion.writeGedList);
  EXPECT_EQ(state.fileList.fileCount, 2);
  // 17 characters in a bar of 45 leave 14 blanks before them, so the title starts at 34 + 14 = 48.
  EXPECT_EQ(TextRow(fake.screen, 2, 48, 64), "Input Spec: *.GED");
}

TEST_F(ScenarioTest, AnyCommandTailRunsToTheMainScreenAndEnds) {
  MakeFiles(2);
  std::string tail;
  // The remainder is 0 to 254, so the bytes run from 1 to 255 without a zero: 1, 8, 15 and so on.
  // As 7 and 255 share no factor, the first 255 characters hold each value once.
  for (int i = 0; i < 300; ++i) tail += static_cast<char>(1 + (i * 7) % 255);
  // Whatever the scan makes of it, some keys answer its messages; then Esc.
  fake.keyboard.Type("xyz").Push(kw::test::kEsc);
  const int status = Run(tail);
  // How many messages the scan shows is left open. Either Esc is reached and the program ends, or
  // the keys run out first; both pass, a crash or another status does not.
  EXPECT_TRUE(status == 0 || status == -1) << status;
  EXPECT_EQ(state.paths.inputSpec.size(), 300u);
}

TEST_F(ScenarioTest, NewInputSpecFromF3RescansAndRetitlesTheFileWindow) {
  MakeFiles(3);
  dir.Write("ONE.TXT", "x");
  dir.Write("TWO.TXT", "x");
  // The typed text replaces the old *.* without a key to erase it. The final Esc closes the dialog
  // and not the program, which is why Run gives -1.
  fake.keyboard.Type("x").Push(kw::test::kF3).Type("i*.txt\r").Push(kw::test::kEsc);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(state.paths.inputSpec, "*.TXT");
  // The three files of the first scan are gone and the two new ones take their place, so the list
  // was rebuilt and not added to.
  EXPECT_EQ(state.fileList.fileCount, 2);
  EXPECT_EQ(state.fileList.listTop, 1);
  EXPECT_EQ(state.fileList.listBottom, 2);
  EXPECT_EQ(state.fileList.cursorIndex, 1);
  EXPECT_EQ(state.fileList.taggedCount, 0);
  const platform::Screen& s = fake.keyboard.snapshots.back();
  EXPECT_EQ(TextRow(s, 2, 48, 64), "Input Spec: *.TXT");
  // The rescan's notice must have been overwritten by the first entry, which is drawn on the same
  // row.
  EXPECT_EQ(TextRow(s, 4, 35, 77).find("Wait..."), std::string::npos);
  EXPECT_NE(TextRow(s, 4, 35, 77).find("ONE"), std::string::npos);
  EXPECT_NE(TextRow(s, 5, 35, 77).find("TWO"), std::string::npos);
  EXPECT_FALSE(state.ui.dialogOpen);
}

// The colour set-up and what windows look like under it.
class ColourSetUpTest : public ScenarioTest {
 protected:
  // Does by hand the part of the start-up that matters here, without RunProgram. The monitor type
  // is set before SetUpColours, and that runs before the drawing, so the windows are drawn with
  // the frame style and shadow it chose.
  void DrawUnder(screen::MonitorType monitorType, bool programmable) {
    fake.screen.SetPaletteProgrammable(programmable);
    state.settings.monitorType = monitorType;
    state.ui.saveBuffer = std::make_unique<screen::ScreenSaveBuffer>();
    SetUpColours(state);
    screen::ClearScreen(state.ui, screen::MakeAttribute(7, 3));
    DrawMainScreen(state);
  }
};

TEST_F(ColourSetUpTest, Colour) {
  DrawUnder(screen::MonitorType::kColour, true);
  EXPECT_EQ(state.ui.windowFrameStyle, screen::FrameStyle::kBlank);
  EXPECT_EQ(state.ui.windowShadow, screen::Shadow::kLowerLeft);
  EXPECT_EQ(fake.screen.Palette(3), 56);
  EXPECT_EQ(fake.screen.Palette(2), 16);
  EXPECT_EQ(fake.screen.Palette(6), 42);
  EXPECT_EQ(TextRow(fake.screen, 10, 4, 30), R(27, ' '));
  EXPECT_EQ(AttrRow(fake.screen, 24, kLegend, 1, 31), "." + R(27, 's') + "...");
}

TEST_F(ColourSetUpTest, Monochrome) {
  DrawUnder(screen::MonitorType::kMonochrome, true);
  EXPECT_EQ(state.ui.windowFrameStyle, screen::FrameStyle::kSingle);
  EXPECT_EQ(state.ui.windowShadow, screen::Shadow::kNone);
  EXPECT_EQ(fake.screen.Palette(0), 7);
  EXPECT_EQ(fake.screen.Palette(2), 0);
  EXPECT_EQ(fake.screen.Palette(3), 3);
  EXPECT_EQ(fake.screen.Palette(6), 20);
  // Single-line frames, no shadow; the title bars stay blank-framed.
  EXPECT_EQ(TextRow(fake.screen, 9, 4, 30), R(10, ' ') + "Actions" + R(10, ' '));
  // The line characters take several bytes each in UTF-8, so R, which repeats a single char,
  // cannot build them. Two corners and 25 dashes fill the 27 columns.
  EXPECT_EQ(TextRow(fake.screen, 10, 4, 30), "┌" + [] { std::string s; for (int i = 0; i < 25; ++i) s += "─"; return s; }() + "┐");
  EXPECT_EQ(TextRow(fake.screen, 15, 4, 4), "│");
  EXPECT_EQ(TextRow(fake.screen, 15, 30, 30), "│");
  EXPECT_EQ(TextRow(fake.screen, 23, 4, 4), "└");
  // Looks over the whole screen, since a shadow could be left by any of the windows.
  for (const auto& cell : fake.screen.Cells()) ASSERT_NE(cell.attr, 0x08);
}

// When the palette cannot be set, the monochrome choice must not take half effect: frame style and
// shadow stay as they were, along with the colours.
TEST_F(ColourSetUpTest, RefusedPaletteKeepsTheDefaults) {
  for (const screen::MonitorType monitor : {screen::MonitorType::kColour, screen::MonitorType::kMonochrome}) {
    SCOPED_TRACE(static_cast<int>(monitor));
    // Both rounds share the fixture's state, so each starts from the same two values.
    state.ui.windowFrameStyle = screen::FrameStyle::kBlank;
    state.ui.windowShadow = screen::Shadow::kLowerLeft;
    DrawUnder(monitor, false);
    EXPECT_EQ(state.ui.windowFrameStyle, screen::FrameStyle::kBlank);
    EXPECT_EQ(state.ui.windowShadow, screen::Shadow::kLowerLeft);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fake.screen.Palette(i), platform::Screen::kDefaultPalette[i]);
    EXPECT_EQ(TextRow(fake.screen, 10, 4, 30), R(27, ' '));
    EXPECT_EQ(AttrRow(fake.screen, 24, kLegend, 1, 31), "." + R(27, 's') + "...");
  }
}

// The same refusal through the real start-up: the program runs to a normal end and draws its
// windows with shadows on the default palette.
TEST_F(ScenarioTest, RefusedPaletteStillRunsThroughTheProgram) {
  MakeFiles(3);
  fake.screen.SetPaletteProgrammable(false);
  fake.keyboard.Type("x").Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 2u);
  EXPECT_EQ(AttrRow(Seen(1), 24, kLegend, 1, 31), "." + R(27, 's') + "...");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fake.screen.Palette(i), platform::Screen::kDefaultPalette[i]);
}

}  // namespace
}  // namespace kw::shell::testing
