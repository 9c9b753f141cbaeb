// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The DOS view on Windows: short names from the system, aliases where it
// has none, the real drives, and the program file replaced while it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos_fs.h"
#include "platform/dos_names.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "platform/windows/wide.h"
#include "support/temp_directory.h"

namespace kw::platform {
namespace {

std::string ShortNameOf(const std::filesystem::path& path) {
  wchar_t buffer[MAX_PATH];
  const DWORD n = ::GetShortPathNameW(path.wstring().c_str(), buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::filesystem::path(std::wstring(buffer, n)).filename().string();
}

std::vector<std::string> Listed(DosFileSystem& dos, const std::string& spec) {
  std::vector<std::string> names;
  DosTransferArea area{};
  DosDirectorySearch search(dos);
  for (int r = search.FindFirst(spec, 0, area); r == 0; r = search.FindNext(area))
    names.emplace_back(reinterpret_cast<const char*>(area.data() + 30));
  return names;
}

TEST(WindowsDosView, LongNamesShowAsTheShortNamesWindowsKeeps) {
  test::TempDirectory dir;
  dir.Write("Family history of the Smiths.ged", "0 HEAD\r\n");
  dir.Write("jones.ged", "0 HEAD\r\n");
  DosFileSystem dos(dir.path().string(), dir.path().string());
  std::vector<std::string> names = Listed(dos, "*.*");
  ASSERT_EQ(names.size(), 2u);
  if (names[1] == "JONES.GED") std::swap(names[0], names[1]);
  EXPECT_EQ(names[0], "JONES.GED") << "a DOS name of its own, in capitals";
  const std::string shortName = ShortNameOf(dir.path() / "Family history of the Smiths.ged");
  if (IsValidDosName(shortName) && shortName.find('~') != std::string::npos) {
    EXPECT_EQ(names[1], shortName);
  } else {
    EXPECT_NE(names[1].find('~'), std::string::npos) << "an alias of our own: " << names[1];
  }
  // The name the list shows opens the file.
  EXPECT_EQ(dos.Open(names[1], File::Mode::kRead).Length(), 8u);
  EXPECT_EQ(dos.Open("jones.ged", File::Mode::kRead).Length(), 8u);
}

TEST(WindowsDosView, HiddenFilesTakeNoPart) {
  test::TempDirectory dir;
  const auto hidden = dir.Write("SECRET.GED", "0 HEAD\r\n");
  dir.Write("OPEN.GED", "0 HEAD\r\n");
  ::SetFileAttributesW(hidden.wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
  DosFileSystem dos(dir.path().string(), dir.path().string());
  EXPECT_EQ(Listed(dos, "*.GED"), std::vector<std::string>{"OPEN.GED"});
  EXPECT_FALSE(dos.Exists("SECRET.GED"));
}

TEST(WindowsDosView, TheRealDrivesAndTheCurrentFolder) {
  DosFileSystem dos;  // the real drives
  wchar_t cwd[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, cwd), 0u);
  const char current = static_cast<char>(cwd[0]);
  EXPECT_EQ(dos.DriveCheck(current), doserr::kOk);
  EXPECT_EQ(dos.DriveCheck(0), doserr::kOk);
  const std::string bare = std::string(1, current) + ":";
  EXPECT_EQ(dos.ResolveDirectory(bare), windows::Narrow(cwd));
  // A letter no drive has.
  const DWORD drives = ::GetLogicalDrives();
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    if ((drives >> (letter - 'A')) & 1) continue;
    EXPECT_EQ(dos.DriveCheck(letter), doserr::kPathNotFound) << letter;
    EXPECT_EQ(dos.DirectoryCheck(std::string(1, letter) + ":\\"), doserr::kPathNotFound) << letter;
    break;
  }
}

// The running test program stands for KINWEFT.EXE: Windows cannot replace
// or remove a program file while it runs, but can rename it; the copy takes
// its place, the old one is put aside, and the next clean-up removes it
// once it no longer runs.
TEST(WindowsReplacingFile, TheRunningProgramIsReplacedByRenamingItAside) {
  test::TempDirectory dir;
  const std::filesystem::path program = dir.path() / "KINWEFT.EXE";
  std::filesystem::copy_file(RunningProgramPath(), program);
  PROCESS_INFORMATION running{};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring command = L"\"" + program.wstring() + L"\" --gtest_list_tests --gtest_filter=None";
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &running));
  const std::uint64_t length = std::filesystem::file_size(program);
  {
    ReplacingFile file(program.string(), {}, ReplacingFile::TargetKind::kExistingFile);
    file.CopyOriginal(0, file.OriginalLength());
    file.Write("RECORD", 6);
    file.Commit();
  }
  EXPECT_EQ(std::filesystem::file_size(program), length + 6);
  int asides = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().find(".kwold.") != std::string::npos) ++asides;
  EXPECT_LE(asides, 1) << "at most the copy still running";
  ::TerminateProcess(running.hProcess, 0);
  ::WaitForSingleObject(running.hProcess, 5000);
  ::CloseHandle(running.hThread);
  ::CloseHandle(running.hProcess);
  RemoveAsideCopies(program.string());
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string(), "KINWEFT.EXE") << "nothing else left behind";
}

}  // namespace
}  // namespace kw::platform
