// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The error trap on injected failures: the box, the screen under it, and the
// state the main loop restarts with.
#include <gtest/gtest.h>

#include <stdexcept>

#include "files/file_entry.h"
#include "platform/error.h"
#include "scenario_fixture.h"
#include "screen/toolkit.h"

namespace kw::shell::testing {
namespace {

using kw::test::TextRow;

// Makes the program fail on purpose and checks what the trap leaves behind. Mostly an action
// hooked in between keys throws when "!" is read; the trap then draws its box over the screen,
// waits for a key and starts the main loop again with the list on its first page and nothing
// tagged. The snapshot before the failure is compared with the one after the box, so a typical
// script "x!k" passes the title, fails and closes the box. Run() gives 0 when Esc ends the program
// and -1 when the keys run out.
class ErrorTrapTest : public ScenarioTest {
 protected:
  // Key "!" fails with `code` after `before` has run in the loop.
  void FailOnBang(int code, std::function<void(AppState&)> before = {}) {
    ActBetweenKeys(fake.keyboard, state, [code, before](AppState& s, const std::string& key) {
      if (key != "!") return;
      // An empty function must not be called. One that throws itself takes the place of the throw
      // below.
      if (before) before(s);
      throw RunError(code, "injected");
    });
  }

  // Columns 20 to 60 are 41 characters: 5 blanks, then 36 for the text, which second must not
  // exceed. The text thus starts at column 25, where the attribute runs are checked.
  void ExpectBox(const platform::Screen& s, const std::string& second) {
    EXPECT_EQ(TextRow(s, 12, 38, 42), "Error");
    EXPECT_EQ(s.At(12, 38).attr, 0x6F);
    EXPECT_EQ(TextRow(s, 15, 20, 60), "     Program Problem" + std::string(21, ' '));
    EXPECT_EQ(TextRow(s, 16, 20, 60), "     " + second + std::string(36 - second.size(), ' '));
    EXPECT_TRUE(kw::test::AttrRunIs(s, 15, 25, 15, 0x2F));
    EXPECT_TRUE(kw::test::AttrRunIs(s, 16, 25, static_cast<int>(second.size()), 0x2F));
    EXPECT_FALSE(s.CursorVisible());
  }

  void ExpectRestarted() {
    EXPECT_EQ(state.fileList.taggedCount, 0);
    EXPECT_EQ(state.fileList.listTop, 1);
    EXPECT_EQ(state.fileList.cursorIndex, 1);
    // The first page shows up to 19 files: with 45 files the bottom is 19, with 3 it is 3.
    EXPECT_EQ(state.fileList.listBottom, std::min<int>(19, state.fileList.fileCount));
    const files::FileList& list = state.fileList;
    for (int i = 1; i <= list.fileCount; ++i) EXPECT_EQ((*list.fileTable)[static_cast<std::size_t>(i)].tag, ' ') << i;
    EXPECT_FALSE(state.quitRequested);
  }
};

TEST_F(ErrorTrapTest, BoxTextsAndRestartState) {
  const std::pair<int, std::string> cases[] = {
      {52, "File Read Error"}, {61, "Disk full"}, {5, "Error Code =   5"}, {62, "Error Code =  62"}};
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    kw::test::TempDirectory here(true);
    // 30 files are more than a page, so the scrolled list set up below (8 to 26, again 19 rows)
    // can differ from the restarted one (1 to 19).
    for (int i = 0; i < 30; ++i) here.Write(NumberedName("H", 10 + i, ".GED"), "0 HEAD\r\n");
    kw::test::FakeServices f;
    AppState st(f.services);
    // code is a structured binding, which a lambda cannot capture by name before C++20, so it is
    // copied into a capture of its own.
    ActBetweenKeys(f.keyboard, st, [code = code](AppState& s, const std::string& key) {
      if (key != "!") return;
      // As if the list had been scrolled and entries tagged.
      s.fileList.listTop = 8;
      s.fileList.listBottom = 26;
      s.fileList.cursorIndex = 12;
      (*s.fileList.fileTable)[9].tag = files::kTagMark;
      (*s.fileList.fileTable)[12].tag = files::kTagMark;
      s.fileList.taggedCount = 2;
      throw RunError(code, "injected");
    });
    f.keyboard.Type("x!k");
    EXPECT_THROW(RunProgram(st, ""), kw::test::KeysExhausted);
    const auto& shots = f.keyboard.snapshots;
    ASSERT_EQ(shots.size(), 4u);  // title, main, the box, main again
    ExpectBox(shots[2], text);
    EXPECT_EQ(kw::test::CellDiff(shots[1], shots[3]), "");
    // Outside the box the screen stayed the main screen.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        if (r < 12 || r > 19 || c < 17 || c > 61) {
          ASSERT_EQ(shots[2].At(r, c), shots[1].At(r, c)) << r << "," << c;
        }
    EXPECT_EQ(st.fileList.taggedCount, 0);
    EXPECT_EQ(st.fileList.listTop, 1);
    EXPECT_EQ(st.fileList.cursorIndex, 1);
    EXPECT_EQ(st.fileList.listBottom, 19);
    EXPECT_EQ((*st.fileList.fileTable)[9].tag, ' ');
    EXPECT_EQ((*st.fileList.fileTable)[12].tag, ' ');
    EXPECT_EQ(st.fileList.fileCount, 30);
  }
}

TEST_F(ErrorTrapTest, ListScrolledWithTheKeysComesBackToItsFirstPage) {
  MakeFiles(45);
  FailOnBang(76);
  fake.keyboard.Type("x").Push(kw::test::kPgDn).Push(kw::test::kPgDn).Push(kw::test::kDown).Type("T!k");
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 8u);
  // Without this the later comparison could pass although the keys had not moved the list.
  EXPECT_NE(kw::test::CellDiff(Seen(1), Seen(5)), "");  // scrolled and tagged
  ExpectBox(Seen(6), "Error Code =  76");
  EXPECT_EQ(kw::test::CellDiff(Seen(1), Seen(7)), "");
  ExpectRestarted();
}

TEST_F(ErrorTrapTest, FailureDuringAConversionRemovesTheMessageWindow) {
  MakeFiles(3);
  // Draws what a running conversion shows, so that the trap has an open window to take away as
  // well as its own box.
  FailOnBang(61, [](AppState& s) {
    screen::OpenMessageWindow(s.ui, "Converting file(s)");
    screen::PutText(s.ui, "Writing record :     12", 15, 25, screen::MakeAttribute(15, 2));
  });
  fake.keyboard.Type("x!k");
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 4u);
  ExpectBox(Seen(2), "Disk full");
  EXPECT_EQ(kw::test::CellDiff(Seen(1), Seen(3)), "");
  EXPECT_FALSE(state.ui.dialogOpen);
}

TEST_F(ErrorTrapTest, FailureInADialogClosesTheDialog) {
  MakeFiles(3);
  // The trap has to put back what lay under this window too, or the restarted main screen would
  // keep a piece of it.
  FailOnBang(70, [](AppState& s) { screen::OpenWindow(s.ui, screen::kFilePathsWindow, "Display or Set File Paths"); });
  fake.keyboard.Type("x!k");
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 4u);
  ExpectBox(Seen(2), "Error Code =  70");
  EXPECT_EQ(kw::test::CellDiff(Seen(1), Seen(3)), "");
}

TEST_F(ErrorTrapTest, WithNoDialogOpenNothingStaleIsRestored) {
  MakeFiles(3);
  // The dialog slot holds the help page's save from an earlier F1.
  FailOnBang(5);
  // By the time of the failure the help page is closed. Putting back its old save regardless could
  // bring outdated cells to the screen.
  fake.keyboard.Type("x").Push(kw::test::kF1).Type("q!k");
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 6u);
  EXPECT_EQ(kw::test::CellDiff(Seen(1), Seen(5)), "");
}

TEST_F(ErrorTrapTest, FilesOpenAtTheFailureAreClosedWithWhatWasWritten) {
  MakeFiles(3);
  const std::string out = (dir.path() / "OUT.TXT").string();
  // This action throws before FailOnBang's own throw is reached. Leaving its scope destroys f, and
  // what was written must be in the file by then.
  FailOnBang(61, [](AppState& s) {
    platform::File f = s.services.files.Open("OUT.TXT", platform::File::Mode::kCreate);
    f.Write("written before the failure\r\n");
    throw RunError(61, "disk full");  // unwinds past the open file
  });
  fake.keyboard.Type("x!k");
  EXPECT_EQ(Run(), -1);
  ExpectBox(Seen(2), "Disk full");
  platform::File back = platform::File::Open(out, platform::File::Mode::kRead);
  std::string text(64, '\0');
  text.resize(back.Read(text.data(), text.size()));
  EXPECT_EQ(text, "written before the failure\r\n");
}

TEST_F(ErrorTrapTest, OtherFailuresOfAKeyHandlerAreTrappedToo) {
  MakeFiles(3);
  ActBetweenKeys(fake.keyboard, state, [](AppState&, const std::string& key) {
    // An out_of_range is shown as code 9 and an invalid_argument as code 5.
    if (key == "1") throw std::out_of_range("subscript");
    if (key == "2") throw std::invalid_argument("argument");
  });
  fake.keyboard.Type("x1k2k").Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 6u);
  ExpectBox(Seen(2), "Error Code =   9");
  ExpectBox(Seen(4), "Error Code =   5");
  EXPECT_EQ(kw::test::CellDiff(Seen(1), Seen(3)), "");
}

TEST_F(ErrorTrapTest, TheProgramGoesOnAndEndsWithEsc) {
  MakeFiles(3);
  FailOnBang(52);
  fake.keyboard.Type("x!k!k").Push(kw::test::kF1).Type("q").Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(fake.keyboard.Remaining(), 0u);
  for (const auto& cell : fake.screen.Cells()) ASSERT_EQ(cell, (platform::Cell{' ', 0x07}));
}

TEST_F(ErrorTrapTest, FailureAtTheTitleScreenStillLeadsToTheMainScreen) {
  MakeFiles(3);
  // A normal start for comparison.
  platform::Screen expected;
  {
    kw::test::FakeServices f;
    AppState st(f.services);
    f.keyboard.Type("x");
    EXPECT_THROW(RunProgram(st, ""), kw::test::KeysExhausted);
    ASSERT_EQ(f.keyboard.snapshots.size(), 2u);
    expected = f.keyboard.snapshots[1];
  }
  // The failure comes from the read at the title screen itself, so no "x" is needed; k closes the
  // box, and the main screen follows without the title coming back.
  fake.keyboard.PushFailure(57).Type("k");
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 3u);
  ExpectBox(Seen(1), "Error Code =  57");
  EXPECT_EQ(TextRow(Seen(1), 25, 1, 11), "hit any key");
  EXPECT_EQ(kw::test::CellDiff(expected, Seen(2)), "");
  ExpectRestarted();
}

}  // namespace
}  // namespace kw::shell::testing
