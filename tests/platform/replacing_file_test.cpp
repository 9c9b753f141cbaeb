// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// A file replaced only once it is written in full: the target as it was until
// Commit, nothing left behind otherwise (whatever ends the process, with an
// unnamed temporary file), the target's permissions and a symbolic link kept,
// stale temporary files of earlier processes removed.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/temp_directory.h"

namespace kw::platform {
namespace {

namespace fs = std::filesystem;

using Temporary = ReplacingFile::Temporary;

class ReplacingFileTest : public ::testing::TestWithParam<Temporary> {
 protected:
  std::string Path(const std::string& name) const { return (scratch_.path() / name).string(); }
  // The names in the folder, the temporary files among them.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch_.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool Named() const { return GetParam() == Temporary::kNamed; }
  ReplacingFile Make(const std::string& name, ReplacingFile::TempHook hook = {}) const {
    return ReplacingFile(Path(name), std::move(hook), ReplacingFile::TargetKind::kNewOrExisting, GetParam());
  }

  test::TempDirectory scratch_;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, ReplacingFileTest, ::testing::Values(Temporary::kUnnamedWherePossible, Temporary::kNamed),
                         [](const auto& info) { return info.param == Temporary::kNamed ? "Named" : "Unnamed"; });

TEST_P(ReplacingFileTest, CommitReplacesTheTargetAndKeepsItsMode) {
  scratch_.Write("OUT", "old");
  ::chmod(Path("OUT").c_str(), 0640);
  std::vector<std::string> told;
  {
    ReplacingFile out = Make("OUT", [&](const std::string& temp) { told.push_back(temp); });
    if (Named()) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(fs::path(told[0]).parent_path(), scratch_.path());
      EXPECT_EQ(Names().size(), 2u);
    } else {
      EXPECT_EQ(told.size(), 0u) << "an unnamed file is never told of";
      EXPECT_EQ(Names(), (std::vector<std::string>{"OUT"})) << "the temporary file has no name";
    }
    out.file().Write("new");
    // Until Commit the target is as it was.
    EXPECT_EQ(test::ReadWholeFile(Path("OUT")), "old");
    out.Commit();
    EXPECT_EQ(out.TempPath(), "");
  }
  if (Named()) {
    EXPECT_EQ(told, (std::vector<std::string>{told[0], ""}));
  }
  EXPECT_EQ(test::ReadWholeFile(Path("OUT")), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT"}));
  struct stat st {};
  ASSERT_EQ(::stat(Path("OUT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_P(ReplacingFileTest, NewTargetsGetTheCreationMode) {
  const mode_t mask = ::umask(027);
  {
    ReplacingFile out = Make("NEW");
    out.file().Write("new");
    out.Commit();
  }
  {
    // A file of the name made meanwhile is replaced all the same.
    ReplacingFile out = Make("LATE");
    scratch_.Write("LATE", "someone else's");
    out.file().Write("ours");
    out.Commit();
  }
  ::umask(mask);
  EXPECT_EQ(test::ReadWholeFile(Path("NEW")), "new");
  EXPECT_EQ(test::ReadWholeFile(Path("LATE")), "ours");
  struct stat st {};
  ASSERT_EQ(::stat(Path("NEW").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"LATE", "NEW"}));
}

TEST_P(ReplacingFileTest, DiscardAndDestructionLeaveNothingBehind) {
  scratch_.Write("OUT", "old");
  {
    ReplacingFile out = Make("OUT");
    out.file().Write("half");
    out.Discard();
    EXPECT_EQ(out.TempPath(), "");
  }
  {
    std::string told = "unset";
    ReplacingFile out = Make("NEW", [&](const std::string& temp) { told = temp; });
    out.file().Write("half");
    EXPECT_NE(told, "");
    // Destroyed without Commit, as when a failure unwinds past it.
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT"}));
  EXPECT_EQ(test::ReadWholeFile(Path("OUT")), "old");
}

TEST_P(ReplacingFileTest, SymbolicLinkIsFollowed) {
  scratch_.Write("REAL", "old");
  fs::create_symlink(Path("REAL"), Path("LINK"));
  // A link to a file that is not there yet makes the file, as a live one
  // writes through.
  fs::create_symlink("MADE", Path("DANGLING"));
  {
    ReplacingFile out = Make("LINK");
    EXPECT_EQ(out.TargetPath(), fs::canonical(Path("REAL")).string());
    out.file().Write("new");
    out.Commit();
  }
  {
    ReplacingFile out = Make("DANGLING");
    EXPECT_EQ(out.TargetPath(), (fs::canonical(scratch_.path()) / "MADE").string());
    out.file().Write("made");
    out.Commit();
  }
  EXPECT_TRUE(fs::is_symlink(Path("LINK")));
  EXPECT_EQ(test::ReadWholeFile(Path("REAL")), "new");
  EXPECT_TRUE(fs::is_symlink(Path("DANGLING")));
  EXPECT_EQ(test::ReadWholeFile(Path("MADE")), "made");
}

TEST_P(ReplacingFileTest, TargetsThatCannotBeReplacedAreRefused) {
  fs::create_directory(Path("DIR"));
  EXPECT_THROW(Make("DIR"), RunError);
  EXPECT_THROW(Make("NO/SUCH/FOLDER/OUT"), RunError);
  fs::create_symlink("LOOP", Path("LOOP"));
  EXPECT_THROW(Make("LOOP"), RunError);
  EXPECT_EQ(Names(), (std::vector<std::string>{"DIR", "LOOP"}));
}

// What an earlier process left is removed; what a live one holds stays.
TEST_P(ReplacingFileTest, StaleTemporariesAreRemoved) {
  scratch_.Write("OUT", "old");
  scratch_.Write(".OUT.kwtmp.a1B2c3", "left by a killed run");
  scratch_.Write(".OUT.kwtmp.toolong", "not of the pattern");
  scratch_.Write(".OTHER.kwtmp.a1B2c3", "another target's");
  {
    ReplacingFile live(Path("OUT"), {}, ReplacingFile::TargetKind::kNewOrExisting, Temporary::kNamed);
    std::vector<std::string> expected{".OTHER.kwtmp.a1B2c3", ".OUT.kwtmp.toolong", fs::path(live.TempPath()).filename(), "OUT"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected) << "the stale one removed";
    // Another start while it is being written: the live one is held.
    RemoveStaleTemporaries(Path("OUT"));
    EXPECT_TRUE(fs::exists(live.TempPath()));
    ReplacingFile second = Make("OUT");
    EXPECT_TRUE(fs::exists(live.TempPath()));
    live.file().Write("first");
    live.Commit();
  }
  EXPECT_EQ(test::ReadWholeFile(Path("OUT")), "first");
  EXPECT_EQ(Names(), (std::vector<std::string>{".OTHER.kwtmp.a1B2c3", ".OUT.kwtmp.toolong", "OUT"}));
}

// A process killed while it writes (SIGKILL: no handler runs) leaves an
// unnamed temporary file nowhere; a named one is left, and the next
// replacement of the target removes it.
TEST_P(ReplacingFileTest, KilledWhileWriting) {
  scratch_.Write("OUT", "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplacingFile out = Make("OUT");
    out.file().Write(std::string(200000, 'x'));
    out.file().Flush();
    const char byte = 'r';
    [[maybe_unused]] const ssize_t w = ::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(test::ReadWholeFile(Path("OUT")), "old");
  EXPECT_EQ(Names().size(), Named() ? 2u : 1u);
  RemoveStaleTemporaries(Path("OUT"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT"}));
}

// A link in a folder everyone may write (with the sticky bit, as /tmp) is
// followed only when it is the user's own or the folder owner's, as the
// kernel's protected_symlinks rule has it.
TEST_P(ReplacingFileTest, ALinkOfAnotherUserInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  const std::string shared = Path("shared");
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
  scratch_.Write("VICTIM", "kept");
  const std::string link = shared + "/OUT";
  fs::create_symlink(Path("VICTIM"), link);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  try {
    ReplacingFile out(link, {}, ReplacingFile::TargetKind::kNewOrExisting, GetParam());
    ADD_FAILURE() << "the link was followed";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), errcode::kPermissionDenied);
  }
  EXPECT_EQ(test::ReadWholeFile(Path("VICTIM")), "kept");
  // The user's own link is followed.
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  ReplacingFile out(link, {}, ReplacingFile::TargetKind::kNewOrExisting, GetParam());
  out.file().Write("new");
  out.Commit();
  EXPECT_EQ(test::ReadWholeFile(Path("VICTIM")), "new");
}

}  // namespace
}  // namespace kw::platform
