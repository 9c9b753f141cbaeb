// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/configure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../files/files_fixture.h"
#include "support/screen_picture.h"

namespace kw::settings {
namespace {

// Plays prepared keys to the configuration screen and checks what it drew, which settings it
// changed and what it wrote to KINWEFT.EXE. The keys are queued first, with Esc last, then Run
// shows the screen until it ends, and the checks look back at the snapshots the fake keyboard took
// before each key. Snapshot 0 is therefore the freshly drawn screen, and snapshot n shows the
// effect of the first n keys. The settings are read through references into the one Settings
// object that the screen changes.
const std::string kProgramBytes = "MZ" + std::string(98, '\x90');

struct ConfigureFixture : ::testing::Test {
  test::DosFakes f;
  // Built from the services in f, so f must be declared first.
  std::unique_ptr<screen::Ui> ui = test::MakeUi(f.services);
  Settings settings;
  // These three are references into settings, which has to stay declared above them. They see a
  // change as soon as the screen makes it.
  text::DateForm& dateForm = settings.conversion.dateForm;
  text::SourceOption& sourceOption = settings.conversion.sourceOption;
  screen::MonitorType& monitorType = settings.monitorType;
  // The screen while the program waited for its n-th key (from 0).
  const platform::Screen& Seen(std::size_t n) { return f.fake.keyboard.snapshots.at(n); }
  // A key script without a final Esc runs dry and makes the fake keyboard throw. Catching that
  // here reports a test failure, and the checks after Run still execute.
  void Run() {
    try {
      ShowConfigScreen(*ui, {f.dos, {}}, settings);
    } catch (const test::KeysExhausted&) {
      ADD_FAILURE() << "the screen did not end with Esc";
    }
  }
  // Columns 41-59 are 19 wide, the length of "Exclude from Output", so shorter values come back
  // padded with blanks.
  std::string Values(const platform::Screen& s) {
    return test::TextRow(s, 12, 41, 59) + "|" + test::TextRow(s, 13, 41, 59) + "|" + test::TextRow(s, 14, 41, 59);
  }
};

TEST_F(ConfigureFixture, LayoutAndColours) {
  // A copy taken before the screen opens, for the comparison after it has closed.
  const platform::Screen before = f.fake.screen;
  f.fake.keyboard.Push(test::kEsc);
  Run();
  const platform::Screen& s = Seen(0);
  // The search starts at column 16, so an offset of 14 puts the title at column 30.
  EXPECT_EQ(test::TextRow(s, 5, 16, 65).find("Configuration Options"), 14u);
  const std::vector<std::string> rows = test::TextPicture(s, 7, 19, 18, 64);
  const std::vector<std::string> expected = {
      "Press the initial letter of each configuration ",
      "to cycle through the available selections.     ",
      "Hit U to write changes back to the program.    ",
      "See file KINWEFT.DOC for more information.     ",
      "                                               ",
      "Monitor               :Colour                  ",
      "Date information      :Textual (3 fields)      ",
      "Source Information    :Exclude from Output     ",
      "                                               ",
      "                                               ",
      "Update Configuration  :                        ",
      "                                               ",
      "Esc to exit                                    ",
  };
  EXPECT_EQ(rows, expected);
  const test::AttrLegend legend{{0x27, 'g'}, {0x2A, 'k'}, {0x2F, 'w'}};
  // Only the U of "Hit U" is highlighted: the text starts at column 18, and four cells on is
  // column 22.
  EXPECT_EQ(test::AttrRow(s, 9, legend, 18, 64), "gggg" "w" + std::string(42, 'g'));
  EXPECT_EQ(test::AttrRow(s, 10, legend, 18, 40), "ggggggggg" "wwwwwwwwwww" "ggg");
  // On each of these rows the first letter is the key to press, and it alone has the key colour.
  for (int row : {12, 13, 14, 17}) {
    EXPECT_EQ(s.At(row, 18).attr, 0x2A) << row;
    EXPECT_EQ(s.At(row, 19).attr, 0x27) << row;
  }
  EXPECT_EQ(test::AttrRow(s, 19, legend, 18, 28), "kkkgggggggg");
  for (int row : {12, 13, 14}) EXPECT_EQ(test::AttrRow(s, row, legend, 41, 59), std::string(19, 'w')) << row;
  EXPECT_TRUE(f.fake.screen.Cells() == before.Cells()) << "closed again, the screen under it put back";
}

TEST_F(ConfigureFixture, LettersCycleTheSettingsAtOnce) {
  // Eight letters and Esc make nine reads. Upper and lower case are mixed because both must work.
  f.fake.keyboard.Type("dDd" "mM" "sS" "D").Push(test::kEsc);
  struct Now {
    int d, s, m;  // as the record's digits
  };
  std::vector<Now> now;
  // Runs before each key is read, so now[n] holds the settings after n keys, in step with Seen(n).
  // It proves that a letter changes the setting itself at once, not just the text on the screen.
  f.fake.keyboard.beforeRead = [&](int) { now.push_back({text::NumberOf(dateForm), sourceOption == text::SourceOption::kIncluded ? 5 : 4,
                   monitorType == screen::MonitorType::kMonochrome ? 7 : 6}); };
  Run();
  // Three date keys, two monitor keys and two source keys each complete a full cycle, so after
  // seven keys the defaults are back. The eighth key then moves the date on by one, which leaves a
  // changed value for the check after Esc.
  EXPECT_EQ(Values(Seen(7)), "Colour             |Textual (3 fields) |Exclude from Output");
  EXPECT_EQ(Values(Seen(8)), "Colour             |Textual (1 field)  |Exclude from Output");
  EXPECT_EQ(test::TextRow(Seen(1), 13, 41, 59), "Textual (1 field)  ");
  EXPECT_EQ(test::TextRow(Seen(2), 13, 41, 59), "DBF Date Format    ");
  EXPECT_EQ(test::TextRow(Seen(3), 13, 41, 59), "Textual (3 fields) ");
  EXPECT_EQ(test::TextRow(Seen(4), 12, 41, 59), "Monochrome         ");
  EXPECT_EQ(test::TextRow(Seen(5), 12, 41, 59), "Colour             ") << "a shorter name blanks the longer one";
  EXPECT_EQ(test::TextRow(Seen(6), 14, 41, 59), "Include in Output  ");
  EXPECT_EQ(test::TextRow(Seen(7), 14, 41, 59), "Exclude from Output");
  ASSERT_EQ(now.size(), 9u);
  EXPECT_EQ(now[1].d, 1);
  EXPECT_EQ(now[2].d, 2);
  EXPECT_EQ(now[3].d, 0);
  EXPECT_EQ(now[4].m, 7);
  EXPECT_EQ(now[5].m, 6);
  EXPECT_EQ(now[6].s, 5);
  EXPECT_EQ(now[7].s, 4);
  EXPECT_EQ(dateForm, text::DateForm::kOneField) << "kept after Esc, without U";
  EXPECT_EQ(sourceOption, text::SourceOption::kExcluded);
  EXPECT_EQ(monitorType, screen::MonitorType::kColour);
  EXPECT_TRUE(f.fake.speaker.tones.empty());
}

TEST_F(ConfigureFixture, OtherKeysChangeNothing) {
  f.fake.keyboard.Push(test::kF1).Push(test::kF2).Push(test::kUp).Push(test::kDown).Push(test::kAltT);
  f.fake.keyboard.Type("xq1 \r");
  f.fake.keyboard.Push(std::string{'\0', 'M'});  // an extended key whose scan code is the letter M
  f.fake.keyboard.Push(test::kEsc);
  Run();
  const auto& shots = f.fake.keyboard.snapshots;
  // Each later snapshot must equal the first, so even a brief redraw or message after one of the
  // keys would be caught.
  for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_TRUE(shots[i].Cells() == shots[0].Cells()) << i;
  // The settings are checked as well, since a change that was not drawn would leave the snapshots
  // equal.
  EXPECT_EQ(dateForm, text::DateForm::kThreeFields);
  EXPECT_EQ(sourceOption, text::SourceOption::kExcluded);
  EXPECT_EQ(monitorType, screen::MonitorType::kColour);
}

TEST_F(ConfigureFixture, UpdateTwiceSaysDoneTwiceWithTwoPairsOfTones) {
  std::string record = "             CONFIG:0460000000000 ";
  record.resize(64, '\0');
  f.folder.Write("KINWEFT.EXE", kProgramBytes + record);
  // Seen(2) follows the first u and Seen(4) the second. The M between them gives the second update
  // something new to write.
  f.fake.keyboard.Type("du").Type("Mu").Push(test::kEsc);
  Run();
  EXPECT_EQ(test::TextRow(Seen(2), 17, 41, 46), "Done  ");
  EXPECT_EQ(Seen(2).At(17, 41).attr, 0x2F);
  EXPECT_EQ(test::TextRow(Seen(4), 17, 41, 46), "Done  ");
  const std::vector<test::Tone> tones = {{500, 1}, {400, 2}, {500, 1}, {400, 2}};
  EXPECT_EQ(f.fake.speaker.tones, tones);
  std::string expected = kProgramBytes + record;
  // The digits start at offset 20 of the record, after 13 spaces and "CONFIG:". One d makes the
  // date 1, the source stays 4 and one M makes the monitor 7. Comparing the whole file also shows
  // that the second update reused the record and did not append another.
  expected.replace(kProgramBytes.size() + 20, 3, "147");
  EXPECT_EQ(test::ReadWholeFile((f.folder.path() / "KINWEFT.EXE").string()), expected);
}

TEST_F(ConfigureFixture, UpdateWithoutTheProgramFileShowsTheTwoRowError) {
  // The folder holds no KINWEFT.EXE here, so U has nothing to write to. S comes first to show that
  // the failed update does not undo it.
  f.fake.keyboard.Type("SU").Push(test::kEsc);
  Run();
  EXPECT_EQ(test::TextRow(Seen(2), 17, 41, 64), "Error: KINWEFT.EXE not  ");
  EXPECT_EQ(test::TextRow(Seen(2), 18, 41, 64), "in current directory    ");
  EXPECT_EQ(Seen(2).At(18, 41).attr, 0x2F);
  // The tones go with "Done" only; the error is silent.
  EXPECT_TRUE(f.fake.speaker.tones.empty());
  EXPECT_EQ(sourceOption, text::SourceOption::kIncluded) << "the setting stays changed";
}

}  // namespace
}  // namespace kw::settings
