// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The settings record at start-up and the F2 screen from the main loop.
#include <gtest/gtest.h>

#include <filesystem>

#include "scenario_fixture.h"
#include "support/temp_directory.h"

namespace kw::shell::testing {
namespace {

using kw::test::TextRow;

// 200 bytes in all, the "MZ" and 198 filler bytes; the lengths checked below are counted from
// this.
const std::string kProgramBytes = "MZ" + std::string(198, '\x90');

// The fill with NULs up to 64 bytes gives the record one fixed size, so a 200-byte program file
// grows to 264 with it.
std::string RecordWith(std::string_view digits) {
  std::string r = "             CONFIG:" + std::string(digits) + "0000000000 ";
  r.resize(64, '\0');
  return r;
}

// Reads the disk afresh at each call, so after Run it shows what the program left there. The path
// works because the fixture's TempDirectory has made itself the current directory.
std::string Program() { return kw::test::ReadWholeFile((std::filesystem::current_path() / "KINWEFT.EXE").string()); }

// Seen(n) is the screen as key n, counted from 0, was awaited. Here the first x answers the
// lengths, the second the title, and Esc leaves the main screen. A wait too many would exhaust the
// script and make Run return -1.
TEST_F(ScenarioTest, FirstStartShowsTheLengthsAndWaitsBeforeTheTitle) {
  dir.Write("KINWEFT.EXE", kProgramBytes);
  fake.keyboard.Type("xx").Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(TextRow(Seen(0), 23, 1, 30), "     Old: 200 New: 264        ");
  EXPECT_EQ(Seen(0).At(23, 6).attr, 0x2F);
  EXPECT_EQ(TextRow(Seen(1), 25, 1, 11), "hit any key") << "the title screen comes after the key";
  EXPECT_EQ(TextRow(Seen(1), 23, 1, 30), std::string(30, ' ')) << "and clears the lengths";
  // The old bytes stay as they were and the record with the default digits is appended.
  EXPECT_EQ(Program(), kProgramBytes + RecordWith("046"));
  EXPECT_EQ(state.ui.windowShadow, screen::Shadow::kLowerLeft);
}

// Against the default 046, the first and third digits differ, and with them the date form and the
// monitor type. The record is already in place, so a single x reaches the main screen, which is
// Seen(1).
TEST_F(ScenarioTest, SavedMonochromeAndDateFormHoldAtTheNextStart) {
  dir.Write("kinweft.exe", kProgramBytes + RecordWith("147"));
  fake.keyboard.Type("x").Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(TextRow(Seen(0), 25, 1, 11), "hit any key") << "no lengths, no extra key";
  EXPECT_EQ(text::NumberOf(state.settings.conversion.dateForm), 1);
  EXPECT_EQ(state.settings.conversion.sourceOption, text::SourceOption::kExcluded);
  EXPECT_EQ(state.settings.monitorType, screen::MonitorType::kMonochrome);
  EXPECT_EQ(fake.screen.Palette(0), 7);
  EXPECT_EQ(fake.screen.Palette(2), 0);
  EXPECT_EQ(state.ui.windowFrameStyle, screen::FrameStyle::kSingle);
  EXPECT_EQ(state.ui.windowShadow, screen::Shadow::kNone);
  const platform::Screen& main = Seen(1);
  // 218 is the code page 437 corner ┌.
  EXPECT_EQ(main.At(10, 4).ch, 218) << "single-line frames";
  // This cell lies below and to the left of the corner, where a lower-left shadow would fall;
  // plain background shows there is none.
  EXPECT_EQ(main.At(11, 3).attr, 0x37) << "no shadow";
}

TEST_F(ScenarioTest, OutOfRangeDigitsStartWithTheDefaults) {
  dir.Write("KINWEFT.EXE", kProgramBytes + RecordWith("398"));
  fake.keyboard.Type("x").Push(kw::test::kF2).Push(kw::test::kEsc).Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(text::NumberOf(state.settings.conversion.dateForm), 0);
  EXPECT_EQ(state.settings.conversion.sourceOption, text::SourceOption::kExcluded);
  EXPECT_EQ(state.settings.monitorType, screen::MonitorType::kColour);
  // Read 0 is the title, 1 the main screen, 2 the settings screen that F2 opened.
  EXPECT_EQ(TextRow(Seen(2), 12, 41, 59), "Colour             ");
  EXPECT_EQ(TextRow(Seen(2), 13, 41, 59), "Textual (3 fields) ");
  EXPECT_EQ(TextRow(Seen(2), 14, 41, 59), "Exclude from Output");
  EXPECT_EQ(Program(), kProgramBytes + RecordWith("398")) << "not rewritten without U";
}

// The keys of a run of F over the one file of the list into `outName`: tag,
// F, the name, Enter; one key that the run takes between files (the list
// has one row) and one for the result window.
void ConvertSmith(kw::test::ScriptedKeyboard& keys, const std::string& outName) {
  // Type makes each character of the name a key of its own, so BEFORE.TXT takes 10 keys and the
  // whole run 15.
  keys.Type("tf").Type(outName).Push(kw::test::kEnter).Type("pk");
}

TEST_F(ScenarioTest, TheNextConversionUsesAChangedDateFormWithoutU) {
  std::filesystem::copy_file(std::string(KW_SOURCE_DIR) + "/examples/SMITH.GED", dir.path() / "SMITH.GED");
  fake.keyboard.Type("x");
  ConvertSmith(fake.keyboard, "BEFORE.TXT");
  // Only D is pressed, not U, so the change lives in the running state alone.
  fake.keyboard.Push(kw::test::kF2).Type("d").Push(kw::test::kEsc);
  ConvertSmith(fake.keyboard, "AFTER.TXT");
  fake.keyboard.Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(text::NumberOf(state.settings.conversion.dateForm), 1);
  const std::string before = kw::test::ReadWholeFile((dir.path() / "BEFORE.TXT").string());
  const std::string after = kw::test::ReadWholeFile((dir.path() / "AFTER.TXT").string());
  // An empty file would let the two checks after this one pass without proving anything.
  ASSERT_FALSE(before.empty());
  EXPECT_NE(after, before);
  EXPECT_EQ(before.find("12 Mar 1801St Mary"), std::string::npos) << "no one-field date before F2";
  // In the one-field form the date runs straight into the text of the next field, with no gap.
  EXPECT_NE(after.find("12 Mar 1801St Mary"), std::string::npos) << after.substr(0, 400);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "KINWEFT.EXE"));
}

TEST_F(ScenarioTest, UpdateOnAReadOnlyProgramFileGoesToTheErrorTrap) {
  // With the record already present, start-up has nothing to append, so the first write tried is
  // the one U asks for.
  const auto path = dir.Write("KINWEFT.EXE", kProgramBytes + RecordWith("046"));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
  // Reads: 0 title, 1 main, 2 and 3 settings (D, U), 4 the error box that k closes, 5 main, 6
  // settings again, 7 main.
  fake.keyboard.Type("x").Push(kw::test::kF2).Type("DU").Type("k").Push(kw::test::kF2).Push(kw::test::kEsc);
  fake.keyboard.Push(kw::test::kEsc);
  EXPECT_EQ(Run(), 0);
  const platform::Screen& box = Seen(4);
  EXPECT_EQ(TextRow(box, 15, 25, 39), "Program Problem");
  EXPECT_EQ(TextRow(box, 16, 25, 40), "Error Code =  70");
  EXPECT_EQ(TextRow(Seen(5), 5, 16, 65).find("Configuration Options"), std::string::npos) << "closed with the box";
  EXPECT_EQ(TextRow(Seen(6), 13, 41, 59), "Textual (1 field)  ") << "the setting survives the failure";
  EXPECT_EQ(Program(), kProgramBytes + RecordWith("046"));
  // Where a read-only file cannot be deleted, TempDirectory's clean-up, which ignores errors,
  // would leave the folder behind. The checks above are EXPECTs, so a failed one still reaches
  // this line.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace kw::shell::testing
