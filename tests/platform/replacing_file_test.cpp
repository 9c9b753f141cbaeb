// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// A file replaced only once it is written in full: the target as it was until
// Commit, nothing left behind otherwise, the target's permissions and a
// symbolic link kept.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/temp_directory.h"

namespace kw::platform {
namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (scratch_.path() / name).string(); }
  // The names in the folder, the temporary files among them.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch_.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDirectory scratch_;
};

TEST_F(ReplacingFileTest, CommitReplacesTheTargetAndKeepsItsMode) {
  scratch_.Write("OUT", "old");
  ::chmod(Path("OUT").c_str(), 0640);
  std::vector<std::string> told;
  {
    ReplacingFile out(Path("OUT"), [&](const std::string& temp) { told.push_back(temp); });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(fs::path(told[0]).parent_path(), scratch_.path());
    out.file().Write("new");
    // Until Commit the target is as it was.
    EXPECT_EQ(test::ReadWholeFile(Path("OUT")), "old");
    out.Commit();
    EXPECT_EQ(out.TempPath(), "");
  }
  EXPECT_EQ(told, (std::vector<std::string>{told[0], ""}));
  EXPECT_EQ(test::ReadWholeFile(Path("OUT")), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT"}));
  struct stat st {};
  ASSERT_EQ(::stat(Path("OUT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ReplacingFileTest, DiscardAndDestructionLeaveNothingBehind) {
  scratch_.Write("OUT", "old");
  {
    ReplacingFile out(Path("OUT"));
    out.file().Write("half");
    out.Discard();
    EXPECT_EQ(out.TempPath(), "");
  }
  {
    std::string told = "unset";
    ReplacingFile out(Path("NEW"), [&](const std::string& temp) { told = temp; });
    out.file().Write("half");
    EXPECT_NE(told, "");
    // Destroyed without Commit, as when a failure unwinds past it.
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT"}));
  EXPECT_EQ(test::ReadWholeFile(Path("OUT")), "old");
}

TEST_F(ReplacingFileTest, SymbolicLinkIsFollowed) {
  scratch_.Write("REAL", "old");
  fs::create_symlink(Path("REAL"), Path("LINK"));
  ReplacingFile out(Path("LINK"));
  EXPECT_EQ(out.TargetPath(), fs::canonical(Path("REAL")).string());
  out.file().Write("new");
  out.Commit();
  EXPECT_TRUE(fs::is_symlink(Path("LINK")));
  EXPECT_EQ(test::ReadWholeFile(Path("REAL")), "new");
}

TEST_F(ReplacingFileTest, TargetsThatCannotBeReplacedAreRefused) {
  fs::create_directory(Path("DIR"));
  EXPECT_THROW(ReplacingFile(Path("DIR")), RunError);
  EXPECT_THROW(ReplacingFile(Path("NO/SUCH/FOLDER/OUT")), RunError);
  EXPECT_EQ(Names(), (std::vector<std::string>{"DIR"}));
}

}  // namespace
}  // namespace kw::platform
