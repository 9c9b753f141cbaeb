// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The replacing file on Windows: its temporary file marked for deletion
// until Commit, so that a process ended hard (TerminateProcess) leaves
// nothing; a named one (where the mark is refused) removed by the next
// replacement once no process holds it. The processes ended hard are this
// test program started again, in the part of it below that only runs when
// it is given a target (KW_REPLACING_CHILD).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "support/temp_directory.h"

namespace kw::platform {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void Spit(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The part run in a child: what it does is named by the environment.
//   KW_REPLACING_CHILD  the target
//   KW_REPLACING_FORM   "output" (a replacement held open), "named" (the
//                       same with a named temporary file), "program" (the
//                       target rewritten again and again as U rewrites
//                       the program file)
//   KW_REPLACING_READY  an event set once the replacement is under way
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

TEST(WindowsReplacingFileChild, HoldsAReplacementUnderWay) {
  const std::string target = Env("KW_REPLACING_CHILD");
  if (target.empty()) GTEST_SKIP() << "run by the tests below as a process of its own";
  const std::string form = Env("KW_REPLACING_FORM");
  HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, Env("KW_REPLACING_READY").c_str());
  ASSERT_NE(ready, nullptr);
  if (form == "program") {
    // The record at the end alternates; the file is always the same length.
    for (int round = 0;; ++round) {
      ReplacingFile file(target, {}, ReplacingFile::TargetKind::kExistingFile);
      file.CopyOriginal(0, file.OriginalLength() - 6);
      file.Write(round % 2 == 0 ? "RECORD" : "record", 6);
      file.Commit();
      ::SetEvent(ready);
    }
  }
  ReplacingFile file(target, {}, ReplacingFile::TargetKind::kNewOrExisting,
                     form == "named" ? ReplacingFile::Temporary::kNamed : ReplacingFile::Temporary::kUnnamedWherePossible);
  file.Write(std::string(100000, 'x').data(), 100000);
  file.file().Flush();
  ::SetEvent(ready);
  ::Sleep(INFINITE);
}

// A child of this test program doing FORM on `target`, ended hard by the
// destructor or by EndHard.
class Child {
 public:
  Child(const fs::path& target, const std::string& form) {
    static int count = 0;
    const std::string event = "kw-replacing-ready-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count);
    ready_ = ::CreateEventA(nullptr, FALSE, FALSE, event.c_str());
    ::SetEnvironmentVariableA("KW_REPLACING_CHILD", target.string().c_str());
    ::SetEnvironmentVariableA("KW_REPLACING_FORM", form.c_str());
    ::SetEnvironmentVariableA("KW_REPLACING_READY", event.c_str());
    std::wstring command = L"\"" + fs::path(RunningProgramPath()).wstring() +
                           L"\" --gtest_filter=WindowsReplacingFileChild.*";
    // Its output goes nowhere: GoogleTest's lines of its own would mix with ours.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    started_ = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_);
    ::CloseHandle(nul);
    ::SetEnvironmentVariableA("KW_REPLACING_CHILD", nullptr);
    ::SetEnvironmentVariableA("KW_REPLACING_FORM", nullptr);
    ::SetEnvironmentVariableA("KW_REPLACING_READY", nullptr);
  }
  ~Child() {
    if (started_) {
      EndHard();
      ::CloseHandle(process_.hThread);
      ::CloseHandle(process_.hProcess);
    }
    ::CloseHandle(ready_);
  }
  // Waits until the child has its replacement under way; false when it ended first.
  bool WaitReady() {
    if (!started_) return false;
    HANDLE both[] = {ready_, process_.hProcess};
    return ::WaitForMultipleObjects(2, both, FALSE, 60000) == WAIT_OBJECT_0;
  }
  // TerminateProcess, and the wait until the process is gone.
  void EndHard() {
    ::TerminateProcess(process_.hProcess, 137);
    ::WaitForSingleObject(process_.hProcess, INFINITE);
  }

 private:
  HANDLE ready_ = nullptr;
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};

TEST(WindowsReplacingFile, TheTemporaryFileHasNoPathOfItsOwnAndGoesWithDiscard) {
  test::TempDirectory dir;
  const fs::path target = dir.path() / "OUT.TXT";
  Spit(target, "old");
  {
    ReplacingFile file(target.string());
    EXPECT_TRUE(file.TempPath().empty()) << "marked for deletion: it cannot outlive the process";
    EXPECT_EQ(file.file().Path(), file.TargetPath()) << "its failures name the target";
    file.Write("new", 3);
    EXPECT_EQ(Names(dir.path()).size(), 2u) << "a hidden name beside the target until Commit";
    file.Discard();
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"OUT.TXT"});
  EXPECT_EQ(Slurp(target), "old");
}

TEST(WindowsReplacingFile, CommitPutsTheBytesInPlaceWithTheTargetsAttributes) {
  test::TempDirectory dir;
  const fs::path target = dir.path() / "OUT.TXT";
  for (const auto temporary : {ReplacingFile::Temporary::kUnnamedWherePossible, ReplacingFile::Temporary::kNamed}) {
    Spit(target, "old");
    ASSERT_TRUE(::SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    {
      ReplacingFile file(target.string(), {}, ReplacingFile::TargetKind::kNewOrExisting, temporary);
      EXPECT_EQ(file.TempPath().empty(), temporary == ReplacingFile::Temporary::kUnnamedWherePossible);
      file.Write("new", 3);
      file.Commit();
      EXPECT_TRUE(file.TempPath().empty());
    }
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(::GetFileAttributesW(target.wstring().c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"OUT.TXT"});
  }
  // A new file: no attribute of the temporary file's (hidden) stays.
  const fs::path fresh = dir.path() / "NEW.TXT";
  {
    ReplacingFile file(fresh.string());
    file.Write("x", 1);
    file.Commit();
  }
  EXPECT_EQ(::GetFileAttributesW(fresh.wstring().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// TerminateProcess runs nothing of the program's: the temporary file marked
// for deletion goes with its handle; a named one stays until the next
// replacement, which leaves one that a live process holds.
TEST(WindowsReplacingFile, AProcessEndedHardLeavesNothingOrWhatTheNextReplacementRemoves) {
  test::TempDirectory dir;
  const fs::path target = dir.path() / "OUT.TXT";
  Spit(target, "old");
  {
    Child child(target, "output");
    ASSERT_TRUE(child.WaitReady());
    EXPECT_EQ(Names(dir.path()).size(), 2u);
    child.EndHard();
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"OUT.TXT"});
  }
  {
    Child child(target, "named");
    ASSERT_TRUE(child.WaitReady());
    ASSERT_EQ(Names(dir.path()).size(), 2u);
    RemoveStaleTemporaries(target.string());
    EXPECT_EQ(Names(dir.path()).size(), 2u) << "held by a live process";
    child.EndHard();
    EXPECT_EQ(Names(dir.path()).size(), 2u) << "a named temporary file outlives a process ended hard";
    // One that is not of the pattern stays.
    Spit(dir.path() / ".OUT.TXT.kwtmp.notours", "");
    ReplacingFile next(target.string());
    next.Write("new", 3);
    next.Commit();
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".OUT.TXT.kwtmp.notours", "OUT.TXT"}));
  EXPECT_EQ(Slurp(target), "new");
}

// The program file rewritten again and again, ended hard at random moments:
// it is always whole (the old record or the new one), and what an end
// between the last two steps leaves is removed by the next start.
TEST(WindowsReplacingFile, TheProgramFileIsWholeWhereverItsRewritingIsEndedHard) {
  test::TempDirectory dir;
  const fs::path target = dir.path() / "KINWEFT.EXE";
  const std::string body(300000, 'p');
  Spit(target, body + "RECORD");
  std::mt19937 random{std::random_device{}()};
  for (int round = 0; round < 6; ++round) {
    Child child(target, "program");
    ASSERT_TRUE(child.WaitReady());
    ::Sleep(random() % 20);
    child.EndHard();
    const std::string now = Slurp(target);
    EXPECT_TRUE(now == body + "RECORD" || now == body + "record") << "round " << round << ": " << now.size() << " bytes";
    RemoveStaleTemporaries(target.string());
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"KINWEFT.EXE"}) << "round " << round;
  }
}

}  // namespace
}  // namespace kw::platform
