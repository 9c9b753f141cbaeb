// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Row 1 of the screen holds the blank background on every screen the program
// shows (every title bar is on row 2 or below), so a terminal of 24 rows can
// show rows 2 to 25 and lose nothing. Each case drives the program to one
// screen; every screen seen on the way, at each key wait, is checked.
//
// A screen added to the program gets a line in kScreens.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "scenario_fixture.h"

namespace kw::shell::testing {
namespace {

using Entry = kw::test::ScriptedKeyboard::Entry;
using kw::test::kAltT;
using kw::test::kBackspace;
using kw::test::kDown;
using kw::test::kEnter;
using kw::test::kEsc;
using kw::test::kF1;
using kw::test::kF2;
using kw::test::kF3;
using kw::test::kPgDn;

// An input spec of `length` characters (at least 10): a folder path ending
// in *.GED.
std::string LongSpec(std::size_t length) {
  std::string spec = "C:\\";
  while (spec.size() + 6 < length) spec += spec.size() % 9 == 8 && spec.size() + 7 < length ? '\\' : 'D';
  return spec + "\\*.GED";
}

struct ScreenCase {
  const char* name;
  int files;                // F100.GED, F101.GED, ... in the working folder
  std::string tail;         // the command tail
  std::vector<Entry> keys;  // a key, or the code of a failure of that key read
  const char* shows;        // a text on the last screen, to be sure it was reached
  const char* fixture = nullptr;  // a file of tests/input/fixtures/ copied in as A.GED (first in the list)
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ScreenCase>& Screens() {
  static const std::vector<ScreenCase> screens = {
      {"title screen", 3, "", {}, "hit any key"},
      {"main screen", 3, "", {"x"}, "Esc      Exit program"},
      {"main screen, no files found", 0, "", {"x", "x"}, "Esc      Exit program"},
      {"no files found", 0, "", {}, "No files found in this directory"},
      {"main screen, a list of three pages, scrolled and tagged", 45, "",
       {"x", kPgDn, kPgDn, kDown, " ", kAltT}, "F140"},
      {"main screen, sorted by extension", 5, "", {"x", "e"}, "F104"},
      {"main screen, input spec of 32 characters", 0, LongSpec(32), {"x", "x"}, "*.GED"},
      {"main screen, input spec of 60 characters", 0, LongSpec(60), {"x", "x"}, "Input Spec: C:"},
      {"main screen, input spec of 98 characters", 0, LongSpec(98), {"x", "x"}, "Input Spec: C:"},
      {"help (F1)", 3, "", {"x", kF1}, "Help Information"},
      {"help closed", 3, "", {"x", kF1, "x"}, "Esc      Exit program"},
      {"configuration (F2)", 3, "", {"x", kF2}, "Esc      Exit program"},
      {"file paths (F3)", 3, "", {"x", kF3}, "Display or Set File Paths"},
      {"file paths, editing the input spec", 3, "", {"x", kF3, "I", kBackspace}, "Set Input file spec"},
      {"file paths, a folder that is not there", 3, "", {"x", kF3, "O", "Q:\\NOPE\\", kEnter}, "Error"},
      {"file paths, a new input spec and the rescan", 3, "",
       {"x", kF3, "I", kBackspace, kBackspace, kBackspace, "*.GED", kEnter, kEsc}, "Input Spec: *.GED"},
      {"error box of a failure on the main screen", 3, "", {"x", 61}, "Disk full"},
      {"error box over help", 3, "", {"x", kF1, 5}, "Error Code =   5"},
      {"main screen after an error", 3, "", {"x", kDown, 52, "x"}, "Esc      Exit program"},
      {"output file dialog", 3, "", {"x", "t", "f"}, "Output file :"},
      {"output file dialog, a bad name", 3, "", {"x", "t", "f", "ABCDEFGHIJ", kEnter}, "Bad filename"},
      {"output file dialog, an existing file", 3, "", {"x", "t", "f", "F101.GED", kEnter}, "Overwrite? (Y/N)"},
      {"output file dialog, a name that cannot be created", 3, "", {"x", "t", "f", "A.B.C", kEnter},
       "File Creation Problem"},
      {"error box over the output file dialog", 3, "", {"x", "t", "f", 61}, "Disk full"},
      {"conversion window with a warning over it", 3, "", {"x", "t", "f", "OUT.TXT", kEnter},
       "is only referenced", "REF25.GED"},
      {"conversion window, a source that is not the IGI", 3, "", {"x", "t", "f", "OUT.TXT", kEnter},
       "appears not to be the IGI", "SOUREMPT.GED"},
      {"result window", 3, "", {"x", "t", "d", "OUT.DBF", kEnter}, "Conversion Complete"},
      {"main screen after a run", 3, "", {"x", "t", "c", "OUT.CSV", kEnter, "p", "p", "p", "x"},
       "Esc      Exit program"},
      {"F with nothing tagged", 3, "", {"x", "f"}, "Please tag files first"},
      {"conversion keys (F, C, D) with no file tagged", 3, "", {"x", "f", "x", "c", "x", "d", "x"},
       "Esc      Exit program"},
  };
  return screens;
}

class FirstRowTest : public ScenarioTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // Runs the program through the case's keys, up to the key wait after the last.
  void Play(const ScreenCase& c) {
    MakeFiles(c.files);
    if (c.fixture != nullptr)
      std::filesystem::copy_file(std::string(KW_SOURCE_DIR) + "/tests/input/fixtures/" + c.fixture, dir.path() / "A.GED");
    for (const Entry& e : c.keys) {
      if (const int* code = std::get_if<int>(&e)) {
        fake.keyboard.PushFailure(*code);
      } else if (const std::string& key = std::get<std::string>(e); key.size() > 1 && key[0] != '\0') {
        fake.keyboard.Type(key);  // typed text, a key per character
      } else {
        fake.keyboard.Push(key);
      }
    }
    ASSERT_EQ(Run(c.tail), -1) << "the program ended before the last key wait";
    ASSERT_EQ(fake.keyboard.Remaining(), 0u);
  }
};

// What row 1 holds that the background clear did not leave there (blank,
// 7 on 3); empty when nothing.
std::string FirstRowFault(const platform::Screen& s) {
  for (int column = 1; column <= platform::Screen::kColumns; ++column) {
    const platform::Cell cell = s.At(1, column);
    if (cell.ch != ' ' || cell.attr != 0x37) {
      return "column " + std::to_string(column) + " holds '" + kw::test::TextRow(s, 1, column, column) +
             "' in attribute " + std::to_string(cell.attr);
    }
  }
  return {};
}

TEST_P(FirstRowTest, RowOneStaysBlank) {
  Play(GetParam());
  const auto& shots = fake.keyboard.snapshots;
  // A failure entry is read too (it throws from the read); keys a run takes
  // from the keyboard between files come without a key wait.
  ASSERT_EQ(shots.size(), static_cast<std::size_t>(fake.keyboard.keysRead - fake.keyboard.polledKeys) + 1);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(FirstRowFault(shots[i]), "") << "at key wait " << i;
  }
  const std::vector<std::string> last = kw::test::TextPicture(shots.back(), 1, platform::Screen::kRows);
  bool found = false;
  for (const std::string& row : last) found = found || row.find(GetParam().shows) != std::string::npos;
  EXPECT_TRUE(found) << "the last screen does not show \"" << GetParam().shows << "\"";
}

std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    else if (!name.empty() && name.back() != '_') name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FirstRowTest, ::testing::ValuesIn(Screens()), CaseName);

// A title longer than the file window's bar is cut where the bar begins: an
// input spec of a few hundred characters stays on row 2 instead of running
// back over the rows above and below it.
TEST_F(ScenarioTest, ALongInputSpecIsCutAtTheBar) {
  fake.keyboard.Type("xx");  // past the "No files found" box to the main screen
  EXPECT_EQ(Run(LongSpec(300)), -1);
  ASSERT_EQ(fake.keyboard.snapshots.size(), 3u);
  const platform::Screen& s = Seen(2);
  EXPECT_EQ(FirstRowFault(s), "");
  EXPECT_EQ(kw::test::TextRow(s, 2, 34, 78), ("Input Spec: " + LongSpec(300)).substr(0, 44) + " ");
  EXPECT_EQ(kw::test::TextRow(s, 3, 1, 80).find('D'), std::string::npos) << "nothing runs onto the next row";
}

}  // namespace
}  // namespace kw::shell::testing
