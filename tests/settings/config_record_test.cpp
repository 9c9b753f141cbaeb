// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/config_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "../files/files_fixture.h"
#include "support/screen_picture.h"

namespace kw::settings {
namespace {

text::DateForm D(int number) { return *text::DateFormNumbered(number); }
// The settings of the record's digits.
text::SourceOption S(int digit) { return digit == 5 ? text::SourceOption::kIncluded : text::SourceOption::kExcluded; }
screen::MonitorType M(int digit) { return digit == 7 ? screen::MonitorType::kMonochrome : screen::MonitorType::kColour; }

// A stand-in for the program file: some bytes that are no record.
const std::string kProgramBytes = "MZ" + std::string(98, '\x90');

std::string RecordWith(std::string_view digits, char tail = '\0') {
  std::string r = "             CONFIG:" + std::string(digits) + "0000000000 ";
  r.resize(kConfigRecordSize, tail);
  return r;
}

struct ConfigFixture : ::testing::Test {
  test::DosFakes f;
  std::unique_ptr<screen::Ui> ui = test::MakeUi(f.services);
  Settings settings;
  text::DateForm& dateForm = settings.conversion.dateForm;
  text::SourceOption& sourceOption = settings.conversion.sourceOption;
  screen::MonitorType& monitorType = settings.monitorType;
  ProgramFile Program(std::string userSettings = {}) { return {f.dos, std::move(userSettings)}; }
  std::string Bytes(const std::string& name) { return test::ReadWholeFile((f.folder.path() / name).string()); }
  std::size_t FilesInFolder() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.folder.path())) ++n;
    return n;
  }
};

TEST(ConfigRecord, DefaultRecordBytes) {
  const std::string r = DefaultConfigRecord();
  ASSERT_EQ(r.size(), 64u);
  EXPECT_EQ(r.substr(0, 34), "             CONFIG:0460000000000 ");
  EXPECT_EQ(r.substr(34), std::string(30, '\0'));
  Settings settings;
  settings.conversion.dateForm = D(2);
  settings.conversion.sourceOption = S(5);
  settings.monitorType = M(7);
  EXPECT_EQ(ConfigRecordText(settings), "             CONFIG:2570000000000 ");
}

TEST_F(ConfigFixture, FileExistsOnTheDosView) {
  f.folder.Write("kinweft.exe", "x");
  std::filesystem::create_directories(f.folder.path() / "SUB");
  EXPECT_TRUE(FileExists(f.dos, "KINWEFT.EXE"));
  EXPECT_TRUE(FileExists(f.dos, "kinweft.exe"));
  EXPECT_TRUE(FileExists(f.dos, "KINWEFT.EXE" + std::string(80, ' '))) << "cut to 79 characters";
  EXPECT_FALSE(FileExists(f.dos, ""));
  EXPECT_FALSE(FileExists(f.dos, "OTHER.EXE"));
  EXPECT_FALSE(FileExists(f.dos, "SUB"));
  EXPECT_FALSE(FileExists(f.dos, "A:KINWEFT.EXE"));
}

TEST_F(ConfigFixture, FirstStartAppendsTheDefaultRecordAndShowsTheLengths) {
  f.folder.Write("KINWEFT.EXE", kProgramBytes);
  ::chmod((f.folder.path() / "KINWEFT.EXE").c_str(), 0751);
  monitorType = screen::MonitorType::kMonochrome;  // whatever was set before: the default record's values win
  f.fake.keyboard.Type("x");
  LoadConfig(Program(), *ui, settings);
  EXPECT_EQ(Bytes("KINWEFT.EXE"), kProgramBytes + DefaultConfigRecord());
  EXPECT_EQ(f.fake.keyboard.keysRead, 1) << "waits for a key";
  const platform::Screen& seen = f.fake.keyboard.snapshots.at(0);
  EXPECT_EQ(test::TextRow(seen, 23, 1, 30), "     Old: 100 New: 164        ");
  for (int c = 6; c <= 23; ++c) EXPECT_EQ(seen.At(23, c).attr, 0x2F) << c;
  EXPECT_EQ(dateForm, D(0));
  EXPECT_EQ(sourceOption, text::SourceOption::kExcluded);
  EXPECT_EQ(monitorType, screen::MonitorType::kColour);
  struct stat st {};
  ASSERT_EQ(::stat((f.folder.path() / "KINWEFT.EXE").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u) << "the mode is kept";
  EXPECT_EQ(FilesInFolder(), 1u) << "no copy is left behind";

  // The second start finds the record: nothing shown, nothing written.
  f.fake.keyboard.snapshots.clear();
  LoadConfig(Program(), *ui, settings);
  EXPECT_EQ(f.fake.keyboard.keysRead, 1);
  EXPECT_EQ(Bytes("KINWEFT.EXE").size(), kProgramBytes.size() + 64);
}

TEST_F(ConfigFixture, StoredDigitsOutOfRangeKeepTheirSetting) {
  struct Case {
    const char* digits;
    std::int16_t dateForm, sourceOption, monitorType;
  };
  const Case cases[] = {
      {"157", 1, 5, 7},
      {"246", 2, 4, 6},
      {"357", 0, 5, 7},  // no date form 3
      {"167", 1, 4, 7},  // a source digit that is a monitor value
      {"258", 2, 5, 6},
      {"999", 0, 4, 6},
      {"x57", 0, 5, 7},  // a non-digit counts 0, which is a date form
      {"1x7", 1, 4, 7},  // ... but no source choice
      {"15 ", 1, 5, 6},
      {"-57", 0, 5, 7},
  };
  for (const Case& c : cases) {
    const std::string file = kProgramBytes + RecordWith(c.digits);
    f.folder.Write("kinweft.exe", file);
    dateForm = D(0), sourceOption = text::SourceOption::kExcluded, monitorType = screen::MonitorType::kColour;
    LoadConfig(Program(), *ui, settings);
    EXPECT_EQ(dateForm, D(c.dateForm)) << c.digits;
    EXPECT_EQ(sourceOption, S(c.sourceOption)) << c.digits;
    EXPECT_EQ(monitorType, M(c.monitorType)) << c.digits;
    EXPECT_EQ(Bytes("kinweft.exe"), file) << c.digits << ": the record is not rewritten";
  }
  EXPECT_EQ(f.fake.keyboard.keysRead, 0) << "no message, no key wait";
}

TEST_F(ConfigFixture, SaveChangesOnlyTheDigits) {
  // Bytes after the 34 rewritten ones are kept as they are, NUL or not.
  const std::string before = kProgramBytes + RecordWith("046", 'Z');
  f.folder.Write("KINWEFT.EXE", before);
  ::chmod((f.folder.path() / "KINWEFT.EXE").c_str(), 0700);
  dateForm = D(2), sourceOption = text::SourceOption::kIncluded, monitorType = screen::MonitorType::kMonochrome;
  std::int16_t result = -1;
  SaveConfig(Program(), settings, result);
  EXPECT_EQ(result, 1);
  std::string expected = before;
  expected.replace(kProgramBytes.size() + 20, 3, "257");
  EXPECT_EQ(Bytes("KINWEFT.EXE"), expected);
  struct stat st {};
  ASSERT_EQ(::stat((f.folder.path() / "KINWEFT.EXE").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ConfigFixture, SaveOnAFileWithoutARecordAppendsOne) {
  f.folder.Write("KINWEFT.EXE", kProgramBytes);
  dateForm = D(1);
  std::int16_t result = 0;
  SaveConfig(Program(), settings, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Bytes("KINWEFT.EXE"), kProgramBytes + RecordWith("146")) << "no byte of the program is overwritten";
}

TEST_F(ConfigFixture, NoProgramFileAndNoUserSettingsFile) {
  // A copy of the program under another name, as started from its own
  // folder: it never stands for KINWEFT.EXE.
  f.folder.Write("kinweft", kProgramBytes + RecordWith("257"));
  f.folder.Write("KINWEFT.COM", kProgramBytes);
  dateForm = D(0), sourceOption = text::SourceOption::kExcluded, monitorType = screen::MonitorType::kColour;
  LoadConfig(Program(), *ui, settings);
  EXPECT_EQ(dateForm, D(0));
  EXPECT_EQ(sourceOption, text::SourceOption::kExcluded);
  EXPECT_EQ(monitorType, screen::MonitorType::kColour);
  std::int16_t result = -1;
  dateForm = D(2);
  SaveConfig(Program(), settings, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Bytes("kinweft"), kProgramBytes + RecordWith("257"));
  EXPECT_EQ(Bytes("KINWEFT.COM"), kProgramBytes);
  EXPECT_EQ(FilesInFolder(), 2u);
}

// Without KINWEFT.EXE the record lives in the user's own file: a start
// reads it when it is there and writes nothing; U makes it, with its
// folders for the user alone, and replaces it whole.
TEST_F(ConfigFixture, TheUserSettingsFileStandsInWithoutKinweftExe) {
  test::TempDirectory home;
  const std::string file = (home.path() / "config" / "kinweft" / "settings").string();
  f.folder.Write("kinweft", kProgramBytes);
  LoadConfig(Program(file), *ui, settings);
  EXPECT_FALSE(std::filesystem::exists(home.path() / "config")) << "a start makes nothing";
  EXPECT_EQ(f.fake.keyboard.keysRead, 0);

  dateForm = D(1), monitorType = screen::MonitorType::kMonochrome;
  std::int16_t result = -1;
  SaveConfig(Program(file), settings, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(test::ReadWholeFile(file), RecordWith("147"));
  for (const auto& folder : {home.path() / "config", home.path() / "config" / "kinweft"}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
  }
  EXPECT_EQ(Bytes("kinweft"), kProgramBytes) << "the program copy is not written";
  EXPECT_EQ(FilesInFolder(), 1u);

  dateForm = D(0), monitorType = screen::MonitorType::kColour;
  LoadConfig(Program(file), *ui, settings);
  EXPECT_EQ(dateForm, D(1));
  EXPECT_EQ(monitorType, screen::MonitorType::kMonochrome);

  // A file that holds no record is read as none, and U replaces it whole.
  home.Write("config/kinweft/settings", "not a record, and longer than one is: " + std::string(100, 'x'));
  dateForm = D(0);
  LoadConfig(Program(file), *ui, settings);
  EXPECT_EQ(dateForm, D(0));
  sourceOption = text::SourceOption::kIncluded;
  SaveConfig(Program(file), settings, result);
  EXPECT_EQ(test::ReadWholeFile(file), RecordWith("057"));

  // KINWEFT.EXE, where there is one, comes first.
  f.folder.Write("KINWEFT.EXE", kProgramBytes + RecordWith("246"));
  LoadConfig(Program(file), *ui, settings);
  EXPECT_EQ(dateForm, D(2));
  SaveConfig(Program(file), settings, result);
  EXPECT_EQ(Bytes("KINWEFT.EXE"), kProgramBytes + RecordWith("246"));
  EXPECT_EQ(test::ReadWholeFile(file), RecordWith("057"));
}

// A KINWEFT.EXE that is a symbolic link of another user's is not written
// through: it counts as none, and the user's own file is used.
TEST_F(ConfigFixture, ALinkOfAnotherUserIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  test::TempDirectory elsewhere, home;
  const auto target = elsewhere.Write("important", kProgramBytes);
  const auto link = f.folder.path() / "KINWEFT.EXE";
  std::filesystem::create_symlink(target, link);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  const std::string file = (home.path() / "settings").string();
  LoadConfig(Program(file), *ui, settings);
  EXPECT_EQ(f.fake.keyboard.keysRead, 0) << "no record appended, no lengths shown";
  std::int16_t result = -1;
  dateForm = D(2);
  SaveConfig(Program(file), settings, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(test::ReadWholeFile(target.string()), kProgramBytes);
  EXPECT_EQ(test::ReadWholeFile(file), RecordWith("246"));
  // The user's own link is written through.
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  SaveConfig(Program(file), settings, result);
  EXPECT_EQ(test::ReadWholeFile(target.string()), kProgramBytes + RecordWith("246"));
}

TEST_F(ConfigFixture, StaleCopiesAreRemoved) {
  test::TempDirectory home;
  f.folder.Write("KINWEFT.EXE", kProgramBytes + DefaultConfigRecord());
  f.folder.Write(".KINWEFT.EXE.kwtmp.Ab12Cd", kProgramBytes);
  home.Write(".settings.kwtmp.Zz09Yy", "half");
  home.Write("settings", DefaultConfigRecord());
  RemoveStaleCopies(Program((home.path() / "settings").string()));
  EXPECT_EQ(FilesInFolder(), 1u);
  EXPECT_FALSE(std::filesystem::exists(home.path() / ".settings.kwtmp.Zz09Yy"));
}

// At a start the file list has just read the current folder: the stale
// copies beside the program file are looked for among the names it read,
// and the folder is not read a second time (a copy made since is not seen).
TEST_F(ConfigFixture, StaleCopiesAreLookedForInTheFolderAsTheListReadIt) {
  f.folder.Write("KINWEFT.EXE", kProgramBytes + DefaultConfigRecord());
  f.folder.Write(".KINWEFT.EXE.kwtmp.Ab12Cd", kProgramBytes);
  f.dos.ListDirectory(f.dos.HostCwd());
  f.folder.Write(".KINWEFT.EXE.kwtmp.Ef34Gh", kProgramBytes);
  RemoveStaleCopies(Program());
  EXPECT_FALSE(std::filesystem::exists(f.folder.path() / ".KINWEFT.EXE.kwtmp.Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(f.folder.path() / ".KINWEFT.EXE.kwtmp.Ef34Gh"));
}

TEST_F(ConfigFixture, AReadOnlyProgramFileFailsAndStaysAsItWas) {
  const auto path = f.folder.Write("KINWEFT.EXE", kProgramBytes);
  ::chmod(path.c_str(), 0555);
  try {
    LoadConfig(Program(), *ui, settings);
    ADD_FAILURE() << "no failure";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), errcode::kPermissionDenied);
  }
  EXPECT_EQ(Bytes("KINWEFT.EXE"), kProgramBytes);

  ::chmod(path.c_str(), 0644);
  f.folder.Write("KINWEFT.EXE", kProgramBytes + DefaultConfigRecord());
  ::chmod(path.c_str(), 0444);
  dateForm = D(2);
  std::int16_t result = -1;
  EXPECT_THROW(SaveConfig(Program(), settings, result), RunError);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Bytes("KINWEFT.EXE"), kProgramBytes + DefaultConfigRecord());
  EXPECT_EQ(FilesInFolder(), 1u) << "no copy is left behind";
  ::chmod(path.c_str(), 0644);
}

}  // namespace
}  // namespace kw::settings
