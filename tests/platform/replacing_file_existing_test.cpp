// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Rewriting an existing file from its own bytes: a running program, a file
// left as it was when not committed, a link kept, read-only files refused.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_directory.h"
#include "text/run_error.h"

// Checks that an existing file can be rewritten from its own bytes. The new content is put
// together from ranges of the old file with CopyOriginal and from fresh bytes with Write, and it
// takes the file's place only on Commit; destroying the object without it leaves the old content.
// The tests compare the bytes afterwards and count the directory's entries, which would reveal a
// working file left behind. The environment declared here is handed to the spawned programs.
extern char** environ;

namespace kw::platform {
namespace {

constexpr auto kExisting = ReplacingFile::TargetKind::kExistingFile;

std::size_t EntriesIn(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// Gives the exit status, or -1 if the program could not be spawned or was ended by a signal.
int RunAndWait(const std::string& program, const char* arg) {
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg), nullptr};
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplacingExistingFile, ARunningProgramIsReplacedWholeAndStillStarts) {
  test::TempDirectory dir;
  const std::string program = (dir.path() / "sleeper").string();
  std::filesystem::copy_file("/bin/sleep", program);
  ::chmod(program.c_str(), 0751);
  const std::string original = test::ReadWholeFile(program);

  pid_t running = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(::posix_spawn(&running, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // Wait until the copy is really running: then it cannot be opened for writing.
  for (int i = 0; i < 200; ++i) {
    // Opened without O_TRUNC, so a try that succeeds too early leaves the program's bytes alone.
    // The loop gives up after 200 tries of 10 ms, about two seconds.
    const int fd = ::open(program.c_str(), O_WRONLY);
    if (fd < 0 && errno == ETXTBSY) break;
    if (fd >= 0) ::close(fd);
    ::usleep(10000);
  }

  // Done while the program still runs, when writing into the file itself would be refused with
  // ETXTBSY.
  ReplacingFile r(program, {}, kExisting);
  EXPECT_EQ(r.OriginalLength(), original.size());
  r.CopyOriginal(0, r.OriginalLength());
  r.Write("0123456789", 10);
  r.Commit();
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);

  EXPECT_EQ(test::ReadWholeFile(program), original + "0123456789");
  struct stat st {};
  ASSERT_EQ(::stat(program.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits, which must match the 0751 set on
  // the copy.
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  EXPECT_EQ(RunAndWait(program, "0"), 0) << "the replaced program still starts";
}

TEST(ReplacingExistingFile, NotCommittedLeavesTheOriginal) {
  test::TempDirectory dir;
  const auto path = dir.Write("F.BIN", "abcdef");
  {
    ReplacingFile r(path.string(), {}, kExisting);
    r.CopyOriginal(2, 3);
    r.Write("x", 1);
    // Offset 4 plus length 3 ends at 7, one past the six bytes of the original.
    EXPECT_THROW(r.CopyOriginal(4, 3), RunError) << "past the end";
  }
  EXPECT_EQ(test::ReadWholeFile(path.string()), "abcdef");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  {
    ReplacingFile r(path.string(), {}, kExisting);
    // Takes bytes 2 to 4, "cde", so with the "x" the file becomes shorter than it was.
    r.CopyOriginal(2, 3);
    r.Write("x", 1);
    r.Commit();
  }
  EXPECT_EQ(test::ReadWholeFile(path.string()), "cdex");
}

// The new content must land in the link's target. Replacing the path as given would turn the link
// into a plain file and leave REAL.BIN with its old bytes.
TEST(ReplacingExistingFile, ALinkIsFollowedAndKept) {
  test::TempDirectory dir;
  const auto target = dir.Write("REAL.BIN", "abc");
  const auto link = dir.path() / "LINK.BIN";
  std::filesystem::create_symlink(target, link);
  ReplacingFile r(link.string(), {}, kExisting);
  r.CopyOriginal(0, 3);
  r.Write("d", 1);
  r.Commit();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(test::ReadWholeFile(target.string()), "abcd");
}

TEST(ReplacingExistingFile, RefusedFiles) {
  test::TempDirectory dir;
  const auto ro = dir.Write("RO.BIN", "abc");
  ::chmod(ro.c_str(), 0444);
  try {
    ReplacingFile r(ro.string(), {}, kExisting);
    ADD_FAILURE() << "a read-only file was taken";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), errcode::kPermissionDenied);
  }
  EXPECT_THROW(ReplacingFile((dir.path() / "NONE.BIN").string(), {}, kExisting), RunError);
  EXPECT_THROW(ReplacingFile(dir.path().string(), {}, kExisting), RunError) << "a directory";
  // Still only RO.BIN: the refused constructors neither created NONE.BIN nor left a working file.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  ::chmod(ro.c_str(), 0644);
}

}  // namespace
}  // namespace kw::platform
