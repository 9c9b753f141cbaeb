// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/file_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../files/files_fixture.h"
#include "files/dirfetch.h"
#include "settings/check_path_spec.h"
#include "support/screen_picture.h"

namespace kw::settings {
namespace {

// Runs SplitPathSpec on its own and ShowFilePaths with scripted keys, and compares the paths, the
// return value and the screens with worked results. Checks() gives the splitter two callbacks that
// log the question asked and answer with a number set beforehand, where 0 means found; they point
// back into the Recorded object, so it has to outlive them. The screen tests instead ask a DOS
// view of a temporary folder. Key waits are numbered from 0, so an index such as Seen(8) depends
// on the exact script typed before it.
struct Recorded {
  std::vector<std::string> checks;
  int driveAnswer = 0;
  int dirAnswer = 0;
  PathChecks Checks() {
    return {[this](char d) {
              checks.push_back(std::string("drive ") + d);
              return driveAnswer;
            },
            [this](const std::string& dir) {
              checks.push_back("directory " + dir);
              return dirAnswer;
            }};
  }
};

TEST(SplitPathSpec, WorkedResults) {
  // The typed text is trimmed and upper-cased, an input folder gets "*.*", and the path is the
  // spec up to its last backslash. Thus "c:\igi" as input gives spec "C:\IGI\*.*" and path
  // "C:\IGI\", with the folder looked up as "C:\IGI", without the closing backslash.
  struct Case {
    const char* typed;
    bool input;
    const char* spec;
    const char* path;
    // Questions in the order asked, drive before directory. "C:" alone asks for the drive only,
    // while "*.GED" asks nothing.
    std::vector<std::string> checks;
  };
  const Case cases[] = {
      {"c:\\igi", true, "C:\\IGI\\*.*", "C:\\IGI\\", {"drive C", "directory C:\\IGI"}},
      {"C:\\IGI", true, "C:\\IGI\\*.*", "C:\\IGI\\", {"drive C", "directory C:\\IGI"}},
      {"C:", true, "C:\\*.*", "C:\\", {"drive C"}},
      {"DATA", true, "DATA\\*.*", "DATA\\", {"directory DATA"}},
      {"*.GED", true, "*.GED", "", {}},
      {"C:\\DATA\\OUT", false, "C:\\DATA\\OUT", "C:\\DATA\\", {"drive C", "directory C:\\DATA"}},
      {"C:\\DATA\\", false, "C:\\DATA\\", "C:\\DATA\\", {"drive C", "directory C:\\DATA"}},
      {"A:", false, "A:\\*.*", "A:\\", {"drive A"}},
      // Edge cases.
      {"C:DATA", true, "C:\\DATA\\*.*", "C:\\DATA\\", {"drive C", "directory C:\\DATA"}},  // from the root
      {"", true, "\\*.*", "\\", {}},                    // I then Enter: the root of the current drive
      {"   ", false, "\\", "\\", {}},                   // O then blanks
      {"  data\\*.ged  ", true, "DATA\\*.GED", "DATA\\", {"directory DATA"}},
      {"C:\\A\\B\\*.GED", true, "C:\\A\\B\\*.GED", "C:\\A\\B\\", {"drive C", "directory C:\\A\\B"}},
      {"C:\\DATA", false, "C:\\DATA\\*.*", "C:\\DATA\\", {"drive C", "directory C:\\DATA"}},
      {"NOTES.TXT", true, "NOTES.TXT\\*.*", "NOTES.TXT\\", {"directory NOTES.TXT"}},
      // A pattern straight in a root keeps the root as its path.
      {"C:\\*.GED", true, "C:\\*.GED", "C:\\", {"drive C", "directory C:"}},
      {"\\*.GED", true, "\\*.GED", "\\", {}},
      // A last "." or ".." is a folder, for an output path too.
      {"C:\\DATA\\..", false, "C:\\DATA\\..\\", "C:\\DATA\\..\\", {"drive C", "directory C:\\DATA\\.."}},
      {"DATA\\.", false, "DATA\\.\\", "DATA\\.\\", {"directory DATA\\."}},
      {"..", true, "..\\*.*", "..\\", {"directory .."}},
  };
  for (const Case& c : cases) {
    Recorded r;
    const PathSpecSplit s = SplitPathSpec(c.typed, c.input, r.Checks());
    EXPECT_EQ(s.spec, c.spec) << c.typed;
    EXPECT_EQ(s.path, c.path) << c.typed;
    EXPECT_EQ(r.checks, c.checks) << c.typed;
  }
}

TEST(SplitPathSpec, FailedChecks) {
  Recorded badDrive;
  // 3 is a nonzero answer, so the drive counts as missing; the directory must then not be asked
  // for, which the one-entry log below proves.
  badDrive.driveAnswer = 3;
  PathSpecSplit s = SplitPathSpec("A:\\IGI", true, badDrive.Checks());
  EXPECT_EQ(s.spec, "A:");  // the drive alone: nothing is split
  EXPECT_EQ(s.path, "A:");
  EXPECT_EQ(badDrive.checks, std::vector<std::string>{"drive A"});
  Recorded noDir;
  noDir.dirAnswer = 3;
  s = SplitPathSpec("C:\\NOPE", true, noDir.Checks());
  // A missing directory, unlike a missing drive, still leaves the completed spec, and the
  // callback's answer is handed on to the caller.
  EXPECT_EQ(s.spec, "C:\\NOPE\\*.*");
  EXPECT_EQ(s.directoryAnswer, 3);
}

// The folder tree the screen checks against: two directories, IGI and DATA, and one plain file.
// The ui is made from the services in f, so f has to be declared first.
struct PathsFixture : ::testing::Test {
  void SetUp() override {
    std::filesystem::create_directories(f.folder.path() / "IGI");
    std::filesystem::create_directories(f.folder.path() / "DATA");
    f.folder.Write("NOTES.TXT", "n");
  }
  test::DosFakes f;
  std::unique_ptr<screen::Ui> ui = test::MakeUi(f.services);
  Paths paths;
  // The screen while the program waited for its n-th key (from 0).
  const platform::Screen& Seen(std::size_t n) { return f.fake.keyboard.snapshots.at(n); }
  // Passes on the screen's result, which the tests below expect to be 1 when the input spec has
  // changed and 0 when it has not. Running out of keys would otherwise leave the test by an
  // exception; here it is recorded as a failure and turned into -1, a value neither result uses.
  int Run() {
    try {
      return ShowFilePaths(*ui, f.dos, paths);
    } catch (const test::KeysExhausted&) {
      ADD_FAILURE() << "the screen did not end with Esc";
      return -1;
    }
  }
};

TEST_F(PathsFixture, LayoutAndEscLeavesEverything) {
  paths.inputSpec = "*.GED";
  const platform::Screen before = f.fake.screen;
  // F1, x and q are no commands of this screen, so they must pass without effect until Esc.
  f.fake.keyboard.Push(test::kF1).Type("xq").Push(test::kEsc);
  EXPECT_EQ(Run(), 0);
  const platform::Screen& s = Seen(0);
  EXPECT_EQ(test::TextRow(s, 7, 14, 67).find("Display or Set File Paths"), 14u);
  // Columns 16 to 67 are 52 characters. Padding to that width also proves that nothing stands
  // behind the value.
  auto padded = [](std::string t) {
    t.resize(52, ' ');
    return t;
  };
  EXPECT_EQ(test::TextRow(s, 9, 16, 67), padded("Current input file spec  :*.GED"));
  EXPECT_EQ(test::TextRow(s, 10, 16, 67), padded("Current output file path :Current Directory"));
  EXPECT_EQ(test::TextRow(s, 12, 16, 38), "Set Input file spec   :");
  EXPECT_EQ(test::TextRow(s, 16, 16, 26), "Esc to exit");
  EXPECT_EQ(s.At(12, 20).attr, 0x2A);
  EXPECT_EQ(s.At(16, 18).attr, 0x2A);
  EXPECT_EQ(s.At(16, 19).attr, 0x27);
  EXPECT_EQ(s.At(9, 42).attr, 0x2F);
  EXPECT_TRUE(f.fake.screen.Cells() == before.Cells()) << "the window is closed again";
  EXPECT_EQ(paths.inputSpec, "*.GED");
}

TEST_F(PathsFixture, InputSpecAcceptedAndRescanned) {
  f.fake.keyboard.Type("i").Type("c:\\igi\r").Push(test::kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(paths.inputSpec, "C:\\IGI\\*.*");
  EXPECT_EQ(paths.inputPath, "C:\\IGI\\");
  EXPECT_EQ(test::TextRow(Seen(8), 9, 42, 67), "C:\\IGI\\*.*                ");
}

TEST_F(PathsFixture, SameSpecAgainDoesNotRescan) {
  // Typing DATA gives "DATA\*.*" again, so the result is 0. The stale path "old" shows that the
  // path is stored all the same.
  paths.inputSpec = "DATA\\*.*";
  paths.inputPath = "old";
  f.fake.keyboard.Type("IDATA\r").Push(test::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(paths.inputPath, "DATA\\");
}

TEST_F(PathsFixture, EscWhileTypingDoesNotCancel) {
  // The first Esc ends the typing and takes "data" as Enter would; the second one closes the
  // screen.
  f.fake.keyboard.Type("idata").Push(test::kEsc).Push(test::kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(paths.inputSpec, "DATA\\*.*");
  EXPECT_EQ(paths.inputPath, "DATA\\");
  EXPECT_EQ(test::TextRow(Seen(6), 12, 39, 64), std::string(26, ' ')) << "the field is blanked after Esc";
  EXPECT_EQ(test::TextRow(Seen(6), 9, 42, 67), "DATA\\*.*" + std::string(18, ' '));
}

TEST_F(PathsFixture, IThenEnterListsTheRoot) {
  f.fake.keyboard.Type("I\r").Push(test::kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(paths.inputSpec, "\\*.*");
  EXPECT_EQ(paths.inputPath, "\\");
}

TEST_F(PathsFixture, UnknownDriveAndMissingDirectory) {
  struct Case {
    const char* typed;
    const char* message;
    const char* specAfter;
  };
  // A failed check still changes the input spec, to the drive alone or to the completed spec, and
  // so the result is 1.
  const Case cases[] = {
      {"A:\\IGI\r", "  Invalid drive", "A:"},
      {"Q:\r", "  Invalid drive", "Q:"},
      {"C:\\NOPE\r", "Directory not found", "C:\\NOPE\\*.*"},
      {"NOPE\\*.GED\r", "Directory not found", "NOPE\\*.GED"},
  };
  for (const Case& c : cases) {
    test::DosFakes g;
    auto gUi = test::MakeUi(g.services);
    Paths st;
    st.inputPath = "KEPT\\";
    const std::string typed = c.typed;
    g.fake.keyboard.Type("I").Type(typed).Type(" ").Push(test::kEsc);
    EXPECT_EQ(ShowFilePaths(*gUi, g.dos, st), 1) << c.typed;
    // The key wait after the message: 1 for I, the typed keys, then the message.
    const platform::Screen& s = g.fake.keyboard.snapshots.at(1 + typed.size());
    EXPECT_EQ(test::TextRow(s, 15, 30, 29 + std::string(c.message).size()), c.message) << c.typed;
    EXPECT_EQ(test::TextRow(s, 12, 20, 60).find("Error"), 18u) << c.typed;
    EXPECT_EQ(st.inputSpec, c.specAfter);
    EXPECT_EQ(st.inputPath, "KEPT\\") << "kept after a failed check";
  }
}

TEST_F(PathsFixture, OutputPath) {
  paths.outputPath = "OLD\\";
  // The waits these lines produce: the first takes 0 to 12, the second 13 and 14, the third 15 to
  // 19, the fourth 20 to 23, then 24 is the message and 25 the final Esc. A key added here shifts
  // the indexes below.
  f.fake.keyboard.Type("oc:\\data\\out\r");
  f.fake.keyboard.Type("O\r");
  f.fake.keyboard.Type("O   \r");
  f.fake.keyboard.Type("OA:\r").Type(" ");
  f.fake.keyboard.Push(test::kEsc);
  std::vector<std::string> seen;
  // Notes the stored path before each key is read, so seen[n] belongs to the same moment as
  // Seen(n). It has to be set before Run().
  f.fake.keyboard.beforeRead = [&](int) { seen.push_back(paths.outputPath); };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(seen.at(13), "C:\\DATA\\");  // after the first O
  EXPECT_EQ(test::TextRow(Seen(13), 10, 42, 67), "C:\\DATA\\                  ");
  EXPECT_EQ(seen.at(15), "");  // O then Enter: the current directory again
  EXPECT_EQ(test::TextRow(Seen(15), 10, 42, 67), "Current Directory         ");
  EXPECT_EQ(seen.at(20), "\\");  // O then blanks
  EXPECT_EQ(test::TextRow(Seen(20), 10, 42, 67), "\\                         ");
  EXPECT_EQ(paths.outputPath, "\\") << "a failed check keeps the old path";
  EXPECT_EQ(test::TextRow(Seen(24), 15, 30, 44), "  Invalid drive");
  EXPECT_EQ(test::TextRow(Seen(25), 10, 42, 67), "\\                         ") << "not shown";
}

TEST_F(PathsFixture, AFileNamedLikeADirectoryPasses) {
  // The directory check is satisfied by a name that exists, even that of a file, so NOTES.TXT is
  // completed like a folder.
  f.fake.keyboard.Type("Inotes.txt\r").Push(test::kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(paths.inputSpec, "NOTES.TXT\\*.*");
  EXPECT_EQ(paths.inputPath, "NOTES.TXT\\");
}

// Paths through "." and "..", typed from a subdirectory: each is accepted
// where the DOS search finds those names (every directory has ".", every one
// but the root has ".."), and then the files the list shows are the files
// that conversion opens through inputPath (or creates through outputPath).
// Above the root there is nothing: the check fails, the old path stays, and
// the list is empty.
TEST(FilePathsDots, ListingAndPathsAgree) {
  // One file per folder, each with its own content, so the bytes read tell which folder a path led
  // to. No case expects "deep": it would show that a trailing ".." had been lost.
  test::TempDirectory folder;
  const std::filesystem::path root = folder.path();
  folder.Write("TOP.GED", "top");
  std::filesystem::create_directories(root / "SUB/DEEP");
  folder.Write("SUB/IN.GED", "sub");
  folder.Write("SUB/DEEP/D.GED", "deep");
  struct Case {
    const char* typed;
    const char* path;     // the path accepted; empty when the check fails
    const char* content;  // of the one file listed, and opened through the path
  };
  const Case inputs[] = {
      {"..", "..\\", "top"},          {"..\\", "..\\", "top"},           {".", ".\\", "sub"},
      {"DEEP\\..", "DEEP\\..\\", "sub"}, {"DEEP\\..\\..", "DEEP\\..\\..\\", "top"},
      {"..\\SUB\\.", "..\\SUB\\.\\", "sub"}, {"C:\\SUB\\..", "C:\\SUB\\..\\", "top"},
      {"..\\*.GED", "..\\", "top"},   {"\\..", "", nullptr},           {"..\\..", "", nullptr},
  };
  for (const Case& c : inputs) {
    SCOPED_TRACE(c.typed);
    test::FakeServices fake;
    platform::DosFileSystem dos(root.string(), (root / "SUB").string());
    platform::Services services{fake.screen, fake.keyboard, fake.speaker, fake.clock, fake.memory, dos};
    auto ui = test::MakeUi(services);
    Paths paths;
    paths.inputPath = "KEPT\\";
    fake.keyboard.Type("I").Type(std::string(c.typed) + "\r").Type(" ").Push(test::kEsc);
    ShowFilePaths(*ui, dos, paths);
    files::FileTable table;
    const std::int16_t count = files::DIRFETCH(dos, paths.inputSpec, std::string(1, '\0'), table).count;
    if (c.content == nullptr) {
      EXPECT_EQ(paths.inputPath, "KEPT\\");
      EXPECT_EQ(count, 0) << "a spec the check refuses lists nothing";
      EXPECT_NE(test::TextRow(fake.keyboard.snapshots.at(2 + std::string(c.typed).size()), 15, 30, 48).find("Directory not found"),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(paths.inputPath, c.path);
    ASSERT_EQ(count, 1);
    std::string name = table[1].name;
    // Names are held with padding blanks, which would not fit in a path built from them.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    platform::File in = dos.Open(paths.inputPath + name, platform::File::Mode::kRead);
    std::string bytes(16, '\0');
    bytes.resize(in.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, c.content);
  }
  // Output paths: a last "." or ".." is a folder, never a file name dropped.
  const std::pair<const char*, const char*> outputs[] = {
      {"..", ""}, {"..\\", ""}, {"DEEP\\..", "SUB"}, {"DEEP\\.", "SUB/DEEP"}, {"C:\\SUB\\..", ""}};
  for (const auto& [typed, folderOfOutput] : outputs) {
    SCOPED_TRACE(typed);
    test::FakeServices fake;
    platform::DosFileSystem dos(root.string(), (root / "SUB").string());
    platform::Services services{fake.screen, fake.keyboard, fake.speaker, fake.clock, fake.memory, dos};
    auto ui = test::MakeUi(services);
    Paths paths;
    fake.keyboard.Type("O").Type(std::string(typed) + "\r").Push(test::kEsc);
    ShowFilePaths(*ui, dos, paths);
    // An empty path would mean the current directory, SUB, where "DEEP\.." leads as well, so that
    // case would pass by mistake.
    ASSERT_FALSE(paths.outputPath.empty());
    dos.Open(paths.outputPath + "OUT.TXT", platform::File::Mode::kCreate).Close();
    EXPECT_TRUE(std::filesystem::exists(root / folderOfOutput / "OUT.TXT")) << paths.outputPath;
    // Several of the paths lead to the root; a file left there would make the next of them pass
    // unearned.
    std::filesystem::remove(root / folderOfOutput / "OUT.TXT");
  }
}

TEST_F(PathsFixture, LongValuesStayInsideTheWindow) {
  // The typed text has 27 characters and the field takes 26, so the final X is dropped and the
  // folder made here ends in QRSTUVW. The completed spec is 30 characters long, 4 more than the
  // columns 42 to 67 can show, and must be cut off on the screen but not in inputSpec.
  std::filesystem::create_directories(f.folder.path() / "ABCDEFGH/IJKLMNOP/QRSTUVW");
  f.fake.keyboard.Type("I\\ABCDEFGH\\IJKLMNOP\\QRSTUVWX\r").Push(test::kEsc);
  const platform::Screen before = f.fake.screen;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(paths.inputSpec, "\\ABCDEFGH\\IJKLMNOP\\QRSTUVW\\*.*");  // 26 typed characters
  EXPECT_TRUE(f.fake.screen.Cells() == before.Cells()) << "nothing is left outside the window";
}

}  // namespace
}  // namespace kw::settings
