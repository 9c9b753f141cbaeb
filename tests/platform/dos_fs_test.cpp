// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/dos_fs.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/temp_directory.h"

namespace kw::platform {
namespace {

namespace fs = std::filesystem;

// A scratch folder that is drive C:'s root and the current directory.
class DosFsTest : public ::testing::Test {
 protected:
  // Gives the owner back the rights that some tests take from LOCKED, so that the scratch folder
  // can be removed afterwards. The error code overload keeps this quiet in the tests that make no
  // such folder.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(root_ / "LOCKED", fs::perms::owner_all, ec);
  }
  // Takes a host name relative to the root, with its case kept and "/" between folders, and makes
  // the folders it needs. The stream is a temporary, so the file is closed and its bytes written
  // by the end of the statement.
  void Write(const fs::path& rel, const std::string& bytes) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << bytes;
  }
  // Reads through the DOS layer, sizing the buffer by the file's length and cutting it to what was
  // really read. A name that cannot be opened throws RunError out of the helper and fails the
  // test.
  std::string ReadAll(DosFileSystem& dos, const std::string& name) {
    File f = dos.Open(name, File::Mode::kRead);
    std::string out(static_cast<std::size_t>(f.Length()), '\0');
    out.resize(f.Read(out.data(), out.size()));
    return out;
  }
  // Gives the code of the RunError that opening throws, or 0 if the file opens. With kCreate a
  // success leaves the file behind.
  int OpenError(DosFileSystem& dos, const std::string& name, File::Mode mode) {
    try {
      dos.Open(name, mode);
    } catch (const RunError& e) {
      return e.code();
    }
    return 0;
  }
  // Every name the search delivers for `spec`, with its attribute byte.
  std::map<std::string, int> Search(DosFileSystem& dos, const std::string& spec, int mask = 0) {
    // A map puts the names in order, so the tests don't depend on the order in which the host
    // lists a folder. A search that fails at once gives an empty map, just like one that finds
    // nothing; tests that need the code call FindFirst themselves.
    std::map<std::string, int> out;
    DosTransferArea area{};
    DosDirectorySearch search(dos);
    // The area has the layout of the DOS find-first record: the attribute at offset 21, the
    // zero-terminated name at 30. Each call overwrites it, so the name is copied out before the
    // next one.
    for (int r = search.FindFirst(spec, mask, area); r == 0; r = search.FindNext(area))
      out[reinterpret_cast<const char*>(area.data() + 30)] = area[21];
    return out;
  }
  // Must stay declared before root_, which is initialised from it.
  test::TempDirectory scratch_;
  fs::path root_ = scratch_.path();
};

// An alias is made from a host name that doesn't fit 8.3: spaces are dropped, the first six
// characters kept in capitals and "~1" added, so "My Documents" is MYDOCU~1 and "Inner File.ged"
// is INNERF~1.GED.
TEST_F(DosFsTest, NamesResolveCaseInsensitivelyAndThroughAliases) {
  Write("readme.txt", "lower");
  Write("LONGFILENAME.GED", "long");
  Write("SUB/Inner File.ged", "inner");
  Write("My Documents/notes.txt", "notes");
  // The first argument is the folder that serves as C:'s root, the second the current directory,
  // both as host paths.
  DosFileSystem dos(root_.string(), root_.string());
  // The same few files reached with and without a drive, from the root or the current directory,
  // through "." and "..", and with blanks padding the name before its dot.
  const std::pair<const char*, const char*> cases[] = {
      {"README.TXT", "lower"},        {"readme.txt", "lower"},
      {"README  .TXT", "lower"},      {"C:README.TXT", "lower"},
      {"c:\\readme.txt", "lower"},    {"\\README.TXT", "lower"},
      {"LONGFI~1.GED", "long"},       {"SUB\\INNERF~1.GED", "inner"},
      {"C:\\SUB\\..\\README.TXT", "lower"}, {".\\SUB\\INNERF~1.GED", "inner"},
      {"MYDOCU~1\\NOTES.TXT", "notes"}, {"\\.\\SUB\\..\\README.TXT", "lower"},
  };
  for (const auto& [name, content] : cases) EXPECT_EQ(ReadAll(dos, name), content) << name;
  EXPECT_TRUE(dos.Exists("LONGFI~1.GED"));
  EXPECT_FALSE(dos.Exists("LONGFILENAME.GED"));  // a long name is not a DOS name: it is cut to LONGFILE.GED
  EXPECT_FALSE(dos.Exists("A:\\README.TXT"));
}

// The three names reach one file: from the current directory, from the root, and up through the
// parent and down again.
TEST_F(DosFsTest, RelativeNamesStartAtTheCurrentDirectory) {
  Write("HOME/ANNE/FAMILY.GED", "anne");
  DosFileSystem dos(root_.string(), (root_ / "HOME/ANNE").string());
  EXPECT_EQ(ReadAll(dos, "FAMILY.GED"), "anne");
  EXPECT_EQ(ReadAll(dos, "\\HOME\\ANNE\\FAMILY.GED"), "anne");
  EXPECT_EQ(ReadAll(dos, "..\\ANNE\\FAMILY.GED"), "anne");
}

TEST_F(DosFsTest, OpenFailuresCarryTheTrapCodes) {
  Write("SUB/A.TXT", "a");
  // Opening a FIFO can block until its other end is opened, so it stands for the host files that
  // must be refused without being opened that way.
  ASSERT_EQ(::mkfifo((root_ / "PIPE").c_str(), 0600), 0);
  DosFileSystem dos(root_.string(), root_.string());
  struct Case {
    const char* name;
    File::Mode mode;
    int code;
  };
  // A missing file and a missing folder on the way to it have different codes. An existing entry
  // that is no ordinary file gives an access error whichever mode is asked for. Creating gives 64
  // for a name with a blank inside, with a "/" or with nothing after its last backslash.
  const Case cases[] = {
      {"MISSING.TXT", File::Mode::kRead, errcode::kFileNotFound},
      {"NOSUCH\\A.TXT", File::Mode::kRead, errcode::kPathNotFound},
      {"NOSUCH\\A.TXT", File::Mode::kCreate, errcode::kPathNotFound},
      {"A:\\A.TXT", File::Mode::kRead, errcode::kPathNotFound},
      {"SUB", File::Mode::kRead, errcode::kPathFileAccessError},
      {"SUB", File::Mode::kCreate, errcode::kPathFileAccessError},
      {"PIPE", File::Mode::kRead, errcode::kPathFileAccessError},
      {"PIPE", File::Mode::kCreate, errcode::kPathFileAccessError},  // would wait for a reader
      {"BAD NAME.TXT", File::Mode::kCreate, 64},
      {"A/B.TXT", File::Mode::kCreate, 64},
      {"SUB\\", File::Mode::kCreate, 64},
      {"*.TXT", File::Mode::kRead, errcode::kFileNotFound},
      // C:'s root has no parent: nothing is reached above it.
      {"\\..\\SUB\\A.TXT", File::Mode::kRead, errcode::kPathNotFound},
      {"..\\NEW.TXT", File::Mode::kCreate, errcode::kPathNotFound},
      {"SUB\\..", File::Mode::kRead, errcode::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    // Each open runs on a thread of its own, so that one which blocks is reported by name after
    // ten seconds. The lambda holds `c` and `dos` by reference; get() ends the task before the
    // loop moves on.
    auto done = std::async(std::launch::async, [&] { return OpenError(dos, c.name, c.mode); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.name << " hangs";
    EXPECT_EQ(done.get(), c.code) << c.name;
  }
}

// A new file is stored under the DOS name in capitals, whatever case was typed. A name that
// matches a file already there, even by its alias, empties and rewrites that file under its host
// name and makes no second one.
TEST_F(DosFsTest, CreateUsesTheTypedNameOrTheFileAlreadyThere) {
  Write("long output name.txt", "old contents");
  DosFileSystem dos(root_.string(), root_.string());
  {
    // The inner block closes the file before the host's view of the folder is checked.
    File f = dos.Open("new.txt", File::Mode::kCreate);
    f.Write("x");
  }
  EXPECT_TRUE(fs::exists(root_ / "NEW.TXT"));
  EXPECT_FALSE(fs::exists(root_ / "new.txt"));
  {
    File f = dos.Open("LONGOU~1.TXT", File::Mode::kCreate);  // empties the existing file
    f.Write("new");
  }
  std::ifstream in(root_ / "long output name.txt");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(s, "new");
  EXPECT_FALSE(fs::exists(root_ / "LONGOU~1.TXT"));
  // A link to nothing is never followed to create its target.
  fs::create_symlink(root_ / "elsewhere.txt", root_ / "DANGLE.TXT");
  // The link's own name exists while its target doesn't. Following it would create a file in a
  // place the DOS name does not show, so the open must fail and leave the target absent.
  EXPECT_EQ(OpenError(dos, "DANGLE.TXT", File::Mode::kCreate), errcode::kPathFileAccessError);
  EXPECT_FALSE(fs::exists(root_ / "elsewhere.txt"));
}

// Ordinary files are delivered under their DOS names, and so is a link that leads to one. The dot
// file, the broken link, the FIFO and, unless asked for, the folder are left out.
TEST_F(DosFsTest, SearchDeliversOrdinaryFilesOnly) {
  Write("A.GED", "a");
  Write("b.ged", "b");
  Write("NOEXT", "n");
  Write(".hidden.ged", "h");
  Write("Very Long Name.ged", "v");
  Write("DIR.GED/X.GED", "x");
  fs::create_symlink(root_ / "A.GED", root_ / "LINK.GED");
  fs::create_symlink(root_ / "gone", root_ / "BROKEN.GED");
  ASSERT_EQ(::mkfifo((root_ / "FIFO.GED").c_str(), 0600), 0);
  DosFileSystem dos(root_.string(), root_.string());
  // The attribute 32 is the archive bit.
  const std::map<std::string, int> all = {{"A.GED", 32}, {"B.GED", 32}, {"NOEXT", 32},
                                          {"VERYLO~1.GED", 32}, {"LINK.GED", 32}};
  EXPECT_EQ(Search(dos, "*.*"), all);
  // A pattern without a dot matches only names without an extension, so "*" finds NOEXT alone,
  // while "*.*" also finds names that have none.
  EXPECT_EQ(Search(dos, "*"), (std::map<std::string, int>{{"NOEXT", 32}}));
  // The four are A.GED, B.GED, VERYLO~1.GED and LINK.GED.
  EXPECT_EQ(Search(dos, "C:\\*.GED").size(), 4u);
  EXPECT_EQ(Search(dos, "?.GED"), (std::map<std::string, int>{{"A.GED", 32}, {"B.GED", 32}}));
  EXPECT_EQ(Search(dos, "dir.ged\\*.*"), (std::map<std::string, int>{{"X.GED", 32}}));
  auto withDirs = Search(dos, "*.*", dosattr::kDirectory);
  // Were the folder missing, the index would add it with the value 0, and the comparison would
  // fail.
  EXPECT_EQ(withDirs["DIR.GED"], dosattr::kDirectory);

  DosTransferArea area{};
  DosDirectorySearch search(dos);
  EXPECT_EQ(search.FindFirst("*.XYZ", 0, area), doserr::kNoMoreFiles);
  EXPECT_EQ(search.FindFirst("NOSUCH\\*.*", 0, area), doserr::kPathNotFound);
  EXPECT_EQ(search.FindFirst("A:*.*", 0, area), doserr::kPathNotFound);
  // Wildcards count only in the last part of the path: DIR.GED would match "D*", yet the path is
  // not found.
  EXPECT_EQ(search.FindFirst("D*\\*.*", 0, area), doserr::kPathNotFound);
  // The root given without a name to look for is a file not found, since its path does exist.
  EXPECT_EQ(search.FindFirst("C:\\", 0, area), doserr::kFileNotFound);
}

TEST_F(DosFsTest, SearchFillsSizeStampAndAttribute) {
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  Write("SMALL.TXT", std::string(1234, 'x'));
  Write("RO.TXT", "r");
  ::chmod((root_ / "RO.TXT").c_str(), 0444);
  {
    std::ofstream(root_ / "HUGE.BIN");
    // 5 GiB does not fit the record's 32-bit size. Merely cut to 32 bits it would read as 1 GiB;
    // the search must give the largest value instead.
    fs::resize_file(root_ / "HUGE.BIN", 5ull << 30);  // sparse: takes no room
  }
  // 31 December 1999 23:59:58 UTC.
  const std::time_t stamp = 946684798;
  const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  // The time is set after the file has been written, since writing would stamp it anew.
  ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "SMALL.TXT").c_str(), times, 0), 0);
  DosFileSystem dos(root_.string(), root_.string());
  DosTransferArea area{};
  DosDirectorySearch search(dos);
  ASSERT_EQ(search.FindFirst("SMALL.TXT", 0, area), 0);
  // The size is stored low byte first: 1234 is 0xD2 followed by 0x04.
  EXPECT_EQ(area[26] | area[27] << 8 | area[28] << 16 | area[29] << 24, 1234);
  const int time = area[22] | area[23] << 8, date = area[24] | area[25] << 8;
  EXPECT_EQ(date, (19 << 9) | (12 << 5) | 31);
  // DOS packs the hour from bit 11, the minute from bit 5 and half the seconds below, so 58
  // seconds are stored as 29. The date above packs the years since 1980 from bit 9, the month from
  // bit 5 and the day below.
  EXPECT_EQ(time, (23 << 11) | (59 << 5) | 29);
  EXPECT_EQ(area[21], dosattr::kArchive);
  ASSERT_EQ(search.FindFirst("HUGE.BIN", 0, area), 0);
  EXPECT_EQ(area[26] & area[27] & area[28] & area[29], 0xFF);  // the largest 32-bit size
  ASSERT_EQ(search.FindFirst("RO.TXT", 0, area), 0);
  // Root can write to a file of mode 0444, so the read-only bit is expected only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(area[21], dosattr::kArchive | dosattr::kReadOnly);
  }
}

// The packed year has seven bits above 1980, so it ends at 2107, and seconds are kept in steps of
// two. Times outside the range become its first or last moment: the first second of 2108 gives 31
// December 2107, 23:59:58.
TEST(DosStamp, LocalTimeClampedToTheDosRange) {
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  struct Case {
    std::int64_t seconds;
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {946684798, 1999, 12, 31, 23, 59, 58},
      {946684800, 2000, 1, 1, 0, 0, 0},
      {946684799, 1999, 12, 31, 23, 59, 58},  // odd seconds round down
      {0, 1980, 1, 1, 0, 0, 0},                // before 1980
      {-100000, 1980, 1, 1, 0, 0, 0},
      {4354819200, 2107, 12, 31, 23, 59, 58},  // 2108
      {4354819199, 2107, 12, 31, 23, 59, 58},
  };
  for (const Case& c : cases) {
    // The fields are unpacked by hand and compared one by one, so a failure shows which of them is
    // wrong.
    const DosStamp s = DosStampFromTime(c.seconds);
    EXPECT_EQ(s.date >> 9, c.year - 1980) << c.seconds;
    EXPECT_EQ((s.date >> 5) & 15, c.month) << c.seconds;
    EXPECT_EQ(s.date & 31, c.day) << c.seconds;
    EXPECT_EQ(s.time >> 11, c.hour) << c.seconds;
    EXPECT_EQ((s.time >> 5) & 63, c.minute) << c.seconds;
    EXPECT_EQ((s.time & 31) * 2, c.second) << c.seconds;
  }
  ::setenv("TZ", "EST5", 1);  // the local time, not UTC
  ::tzset();
  // Midnight UTC on 1 January 2000 is 19:00 of the day before, five hours west.
  EXPECT_EQ(DosStampFromTime(946684800).time >> 11, 19);
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
}

TEST_F(DosFsTest, DriveAndDirectoryChecks) {
  Write("SUB/A.TXT", "a");
  Write("NOTES.TXT", "n");
  Write("Long Folder/B.TXT", "b");
  DosFileSystem dos(root_.string(), root_.string());
  // Only C: exists here, in either case of its letter; the other drives give 3. '@' comes just
  // before 'A', in the place of drive number 0, which in DOS is the current drive.
  const std::pair<char, int> drives[] = {{'C', 0}, {'c', 0}, {'A', 3}, {'D', 3}, {'@', 0}};
  for (const auto& [letter, want] : drives) EXPECT_EQ(dos.DriveCheck(letter), want) << letter;
  // The check goes by whether the name is found, so an ordinary file and a pattern such as "S?B"
  // pass as well. A path may go down and back up to the root, but one step above it fails, as
  // "SUB\\..\\.." does.
  const std::pair<const char*, bool> dirs[] = {
      {"C:\\SUB", true},  {"SUB", true},        {"\\SUB", true},      {"C:", true},
      {"NOTES.TXT", true},  // an ordinary file passes the check too
      {"LONGFO~1", true}, {"C:\\NOPE", false},  {"NOPE\\SUB", false}, {"A:\\SUB", false},
      {"S?B", true},
      // A directory's own entries: "." everywhere, ".." in every directory
      // but the root, as a path through them is resolved.
      {"SUB\\..", true}, {"SUB\\.", true},  {"C:\\SUB\\..", true}, {"SUB\\..\\", true},
      {".", true},       {"..", false},     {"\\..", false},       {"C:\\..", false},
      {"SUB\\..\\..", false},
  };
  for (const auto& [name, found] : dirs) EXPECT_EQ(dos.DirectoryCheck(name) == 0, found) << name;
  // The search delivers them as directories, and only when directories are
  // asked for.
  EXPECT_EQ(Search(dos, "SUB\\..", dosattr::kDirectory), (std::map<std::string, int>{{"..", dosattr::kDirectory}}));
  EXPECT_EQ(Search(dos, "SUB\\.", dosattr::kDirectory), (std::map<std::string, int>{{".", dosattr::kDirectory}}));
  // An empty map, because ".." is a directory and the mask does not ask for those.
  EXPECT_TRUE(Search(dos, "SUB\\..").empty());
  EXPECT_TRUE(Search(dos, "\\..", dosattr::kDirectory).empty());
  // From a subdirectory, ".." is its parent.
  DosFileSystem inSub(root_.string(), (root_ / "SUB").string());
  EXPECT_EQ(inSub.DirectoryCheck(".."), 0);
  // The first ".." reaches the root, which has no parent for the second.
  EXPECT_EQ(inSub.DirectoryCheck("..\\.."), doserr::kFileNotFound);
  EXPECT_EQ(ReadAll(inSub, "..\\NOTES.TXT"), "n");
}

// A name listed when the search began may be gone when its turn comes, so FindNext must not
// deliver it from the listing alone.
TEST_F(DosFsTest, AFileThatVanishesDuringTheSearchIsLeftOut) {
  Write("A.GED", "a");
  Write("B.GED", "b");
  Write("C.GED", "c");
  DosFileSystem dos(root_.string(), root_.string());
  DosTransferArea area{};
  DosDirectorySearch search(dos);
  ASSERT_EQ(search.FindFirst("*.GED", 0, area), 0);
  // The host may list the files in any order, so the test asks which one came first and removes
  // the other two.
  const std::string first = reinterpret_cast<const char*>(area.data() + 30);
  for (const char* name : {"A.GED", "B.GED", "C.GED"})
    if (first != name) fs::remove(root_ / name);
  EXPECT_EQ(search.FindNext(area), doserr::kNoMoreFiles);
}

TEST_F(DosFsTest, AKeptListingNeverHidesANewFile) {
  Write("first long name.ged", "1");
  DosFileSystem dos(root_.string(), root_.string());
  // The folder gets the same old modification time before and after the second file is added. A
  // listing judged current by that time alone would miss the new file.
  const struct timespec old[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, root_.c_str(), old, 0), 0);
  EXPECT_EQ(ReadAll(dos, "FIRSTL~1.GED"), "1");  // listed, and the listing kept
  // A new file, the directory's time put back as if nothing had changed.
  Write("second long name.ged", "2");
  ASSERT_EQ(::utimensat(AT_FDCWD, root_.c_str(), old, 0), 0);
  // The alias of the new file has to be found even though a listing from before it was kept.
  EXPECT_EQ(ReadAll(dos, "SECOND~1.GED"), "2");
  EXPECT_EQ(Search(dos, "*.GED").size(), 2u);
}

TEST_F(DosFsTest, UnreadableDirectoryListsNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  Write("LOCKED/A.TXT", "a");
  fs::permissions(root_ / "LOCKED", fs::perms::none);
  DosFileSystem dos(root_.string(), root_.string());
  DosTransferArea area{};
  DosDirectorySearch search(dos);
  // Only a failure is required here, not a particular code.
  EXPECT_NE(search.FindFirst("LOCKED\\*.*", 0, area), 0);
}

// The look-up by spellings finds what the listing finds: the byte-smallest
// spelling of the name that is there, if it is an ordinary file.
TEST_F(DosFsTest, FindingAFileBySpellingAgreesWithTheListing) {
  // The entries of one folder and the host name that KINWEFT.EXE must lead to there.
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* found;  // the host name, or "" for none
  };
  // Capitals sort before small letters in bytes, so KinWeft.Exe wins over kinweft.exe and
  // kinWEFT.exe. By the same order the folder KINWEFT.exe comes before the file kinweft.exe, and
  // the answer is then none rather than the next spelling. The host must tell names apart by case
  // for these entries to exist side by side.
  const Case cases[] = {
      {{}, {}, ""},
      {{"KINWEFT.EXE"}, {}, "KINWEFT.EXE"},
      {{"kinweft.exe"}, {}, "kinweft.exe"},
      {{"kinweft.exe", "KinWeft.Exe", "kinWEFT.exe"}, {}, "KinWeft.Exe"},
      {{"kinweft.exe", "long name.exe", "KINWEF~1.EXE"}, {}, "kinweft.exe"},
      {{"kinweft.exe"}, {"KINWEFT.exe"}, ""},  // a folder owns the name
      {{"kinweft.exe.old", "kinweft"}, {}, ""},
  };
  for (const Case& c : cases) {
    const test::TempDirectory folder;
    for (const std::string& name : c.files) std::ofstream(folder.path() / name) << "x";
    for (const std::string& name : c.folders) fs::create_directory(folder.path() / name);
    // A fresh folder for each case is the current directory, so files of one case cannot answer
    // for another.
    DosFileSystem dos(root_.string(), folder.path().string());
    const std::string expected = *c.found == '\0' ? std::string{} : (folder.path() / c.found).string();
    EXPECT_EQ(dos.FindFileBySpelling("KINWEFT.EXE"), expected) << c.found;
    std::string listed;
    try {
      // Opening goes through the listing and gives the host path it settled on. A RunError leaves
      // `listed` empty, which is how the cases write "none".
      listed = dos.Open("KINWEFT.EXE", File::Mode::kRead).Path();
    } catch (const RunError&) {
    }
    EXPECT_EQ(listed, expected) << "the listing's way, " << c.found;
  }
  // Other names go the listing's way.
  Write("long file name.ged", "long");
  DosFileSystem dos(root_.string(), root_.string());
  EXPECT_EQ(dos.FindFileBySpelling("LONGFI~1.GED"), (root_ / "long file name.ged").string());
  // There is no folder SUB here, and the look-up answers with an empty string instead of throwing.
  EXPECT_EQ(dos.FindFileBySpelling("SUB\\X.GED"), "");
}

// A folder that may be searched but not read: the spellings are found all
// the same, since they are looked up one by one.
TEST_F(DosFsTest, FindingAFileBySpellingReadsNoListing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  Write("LOCKED/kinweft.exe", "x");
  // On a folder, the execute right alone lets a known name be reached but not the names be listed,
  // which sets the two ways apart.
  fs::permissions(root_ / "LOCKED", fs::perms::owner_exec);
  DosFileSystem dos(root_.string(), (root_ / "LOCKED").string());
  EXPECT_EQ(dos.FindFileBySpelling("KINWEFT.EXE"), (root_ / "LOCKED/kinweft.exe").string());
  EXPECT_FALSE(dos.Exists("KINWEFT.EXE")) << "the listing's way cannot read the folder";
}

}  // namespace
}  // namespace kw::platform
