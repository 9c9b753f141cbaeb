// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// F, C and D from the main screen: the tag check, the output file dialog,
// the run in the conversion window, its result, Esc between files and the
// failures that end a run.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "batch/options.h"
#include "conversion_fixture.h"
#include "files/file_entry.h"

namespace kw::conversion::testing {
namespace {

using kw::test::kBackspace;
using kw::test::kEnter;
using kw::test::kEsc;

const std::string kDiamond(1, '\x04');

std::string Golden(const std::string& name) {
  return kw::test::ReadWholeFile(std::string(KW_SOURCE_DIR) + "/tests/output/golden/" + name);
}

TEST_F(ConversionTest, NothingTaggedOnlySaysSo) {
  MakeSmith();
  Stage({"x", "f", "x", "c", "x", "d", "x"});
  EXPECT_EQ(Run(), -1);
  for (std::size_t read : {2u, 4u, 6u}) {
    const platform::Screen& box = fake.keyboard.snapshots[read];
    EXPECT_EQ(TextRow(box, 15, 28, 49), "Please tag files first") << read;
    EXPECT_EQ(box.At(15, 28).attr, 0x2F);
    for (int row = 18; row <= 20; ++row) EXPECT_EQ(box.At(row, 13).ch, ' ') << "no marker";
  }
  EXPECT_FALSE(EverSeen("Output Path")) << "no dialog";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "X"));
}

// A run of F over a GEDCOM file and a text report, in list order: the
// running texts, the result window, the output and the list afterwards.
TEST_F(ConversionTest, RunOverAGedcomFileAndATextReport) {
  Copy("tests/output/fixtures/FAMILY.GED", "FAMILY.GED");
  Copy("tests/output/fixtures/PARISH.TXT", "PARISH.TXT");
  platform::Screen atSecondFile;
  files.onOpen = [&](const std::string& name, platform::File::Mode) -> std::optional<platform::File> {
    if (name.find("PARISH") != std::string::npos) atSecondFile = fake.screen;
    return std::nullopt;
  };
  Stage({"x", "t", kw::test::kDown, "t", "f"});
  Stage({"out.txt"});
  Stage({kEnter});
  Stage({"x"});
  Stage({"f", "x"});
  EXPECT_EQ(Run(), -1);

  // The dialog: the title, the prompt and the name in upper case.
  const platform::Screen& typed = SeenWith("Output file :");
  EXPECT_EQ(TextRow(typed, 12, 25, 54), "Output Path: Current Directory");
  EXPECT_EQ(TextRow(typed, 15, 27, 47), "Output file :OUT.TXT ");
  EXPECT_EQ(typed.At(15, 27).attr, 0x27);
  EXPECT_EQ(typed.At(15, 40).attr, 0x2F);
  EXPECT_EQ(typed.At(18, 13).ch, 4) << "the marker of F";
  EXPECT_EQ(typed.At(18, 13).attr, 0x2A);

  // While the second file was opened the first file's texts and last count
  // stood in the window.
  EXPECT_EQ(TextRow(atSecondFile, 12, 31, 48), "Converting file(s)");
  EXPECT_EQ(TextRow(atSecondFile, 14, 27, 53), "Converting GEDCOM          ");
  EXPECT_EQ(TextRow(atSecondFile, 15, 27, 54), "file FAMILY.GED             ");
  EXPECT_EQ(TextRow(atSecondFile, 17, 27, 48), "Writing record : 3    ");
  EXPECT_EQ(atSecondFile.At(17, 44).attr, 0x2F);

  const platform::Screen& result = SeenWith("Conversion Complete");
  EXPECT_EQ(TextRow(result, 14, 27, 53), std::string(27, ' ')) << "a fresh window";
  EXPECT_EQ(TextRow(result, 15, 25, 49), "   12 records written    ");
  EXPECT_EQ(TextRow(result, 16, 25, 42), "   to file OUT.TXT");
  EXPECT_EQ(result.At(15, 28).attr, 0x2F);
  EXPECT_EQ(result.At(18, 13).ch, ' ') << "the marker is off";
  EXPECT_EQ(state.fileList.taggedCount, 0);

  // After the key: the list without tags, and F again finds nothing tagged.
  const platform::Screen& after = fake.keyboard.snapshots[fake.keyboard.snapshots.size() - 2];
  EXPECT_EQ(TextRow(after, 4, 35, 44), "  FAMILY  ");
  EXPECT_EQ(TextRow(after, 5, 35, 44), "  PARISH  ");
  EXPECT_EQ(TextRow(SeenWith("Please tag"), 15, 28, 49), "Please tag files first");

  // Both programs share the engine: the two files' outputs one after the other.
  EXPECT_EQ(Output("OUT.TXT"), Golden("FAMILY_text_d0.txt") + Golden("PARISH_text_d0.txt"));
}

// With /U the three keys write the forms for modern readers, byte for byte
// what kinweft-convert writes with --utf8 (F), --utf8 --csv (C) and --utf8
// --strict-dates (D, with the code page file beside the table); the screens
// are those of any run. Without it they write the default forms.
TEST_F(ConversionTest, SlashUWritesTheFormsForModernReaders) {
  Copy("tests/batch/fixtures/ACCENTS_ANSEL.GED", "ANSEL.GED");
  Copy("examples/SOMERSET.TXT", "SOMERSET.TXT");
  struct Form {
    const char* key;
    const char* name;
    text::OutputForm form;
    text::OutputModes modes;
  };
  const Form forms[] = {
      {"f", "OUT.TXT", text::OutputForm::kFormattedText, {.utf8 = true}},
      {"c", "OUT.CSV", text::OutputForm::kCommaDelimited, {.utf8 = true, .csv = true}},
      {"d", "OUT.DBF", text::OutputForm::kDbf, {.utf8 = true, .strictDates = true}},
  };
  Stage({"x"});
  for (const Form& f : forms) {
    Stage({kw::test::kAltT, f.key, f.name, kEnter});
    Stage({"x"});
  }
  EXPECT_EQ(Run("/u"), -1);
  EXPECT_EQ(state.paths.inputSpec, "*.*") << "the switch is not part of the spec";
  EXPECT_EQ(TextRow(SeenWith("   to file OUT.DBF"), 15, 25, 45), "   9 records written ");

  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    batch::ConvertOptions options;
    options.settings.form = f.form;
    options.settings.modes = f.modes;
    options.quiet = true;
    options.output = (dir.path() / "REF").string();
    options.inputs = {(dir.path() / "ANSEL.GED").string(), (dir.path() / "SOMERSET.TXT").string()};
    std::ostringstream err;
    ASSERT_EQ(batch::RunBatchConversion(options, fake.clock.Today(), batch::BatchStreams{err, -1}), 0) << err.str();
    EXPECT_EQ(Output(f.name), Output("REF"));
    // "Nuñez" decoded from ANSEL: in UTF-8, or in Windows-1252 in the table.
    EXPECT_NE(Output(f.name).find(f.form == text::OutputForm::kDbf ? "Nu\xF1" "ez" : "Nu\u00F1ez"), std::string::npos);
  }
  EXPECT_EQ(Output("OUT.CPG"), "1252\r\n");
  // Named as the table is, in capitals (looked for by name as listed: a
  // folder may take names whatever their case).
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().filename().string(), "OUT.cpg");
}

// A table whose own name is that of its code page file keeps its bytes: the
// code page file is left out.
TEST_F(ConversionTest, SlashUNeverWritesTheCodePageOverTheTable) {
  Copy("tests/output/fixtures/FAMILY.GED", "FAMILY.GED");
  Stage({"x", kw::test::kAltT, "d", "IGI.CPG", kEnter});
  Stage({"x"});
  EXPECT_EQ(Run("/U"), -1);
  const std::string table = Output("IGI.CPG");
  ASSERT_GT(table.size(), 32u);
  EXPECT_EQ(table[0], '\x03') << "a dBASE III table";
  EXPECT_EQ(table.back(), '\x1a');
}

TEST_F(ConversionTest, WithoutSlashUTheDefaultForms) {
  Copy("tests/output/fixtures/FAMILY.GED", "FAMILY.GED");
  Stage({"x", kw::test::kAltT, "d", "OUT.DBF", kEnter});
  Stage({"x"});
  EXPECT_EQ(Run("/i"), -1);
  const std::string dbf = Output("OUT.DBF"), golden = Golden("FAMILY_dbf_d0.dbf");
  // The header's date is the run's (bytes 1-3).
  ASSERT_EQ(dbf.size(), golden.size());
  EXPECT_EQ(dbf.substr(4), golden.substr(4));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.CPG"));
}

// The code page file an earlier run under /U left beside a table of the same
// name no longer describes a table of the default form: it goes. One that
// names code page 437 stays.
TEST_F(ConversionTest, TheDefaultTableRemovesAStaleCodePageFile) {
  Copy("tests/output/fixtures/FAMILY.GED", "FAMILY.GED");
  dir.Write("OUT.CPG", "1252\r\n");
  dir.Write("KEEP.CPG", "437\r\n");
  Stage({"x", kw::test::kAltT, "d", "OUT.DBF", kEnter});
  Stage({"x", kw::test::kAltT, "d", "KEEP.DBF", kEnter});
  Stage({"x"});
  EXPECT_EQ(Run(""), -1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "OUT.DBF"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.CPG"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "KEEP.DBF"));
  EXPECT_EQ(Output("KEEP.CPG"), "437\r\n");
}

// Every rule of the dialog: what it takes, what it refuses, and that only a
// name that passes starts a run.
struct DialogCase {
  const char* name;
  std::vector<std::string> keys;  // after F; Enter ends each try
  const char* shownBeforeEnter;   // columns 40-52 of the prompt at the last Enter
  bool runs;
  int badNames;                   // "Bad filename" boxes on the way
  int tones = badNames;           // refusal beeps (one more when the file cannot be created)
};

TEST_F(ConversionTest, DialogRules) {
  const DialogCase cases[] = {
      {"lower case", {"out.txt"}, "OUT.TXT      ", true, 0},
      {"no point, 12 characters", {"ABCDEFGHIJKL", kEnter, "x", "OK"}, "OK           ", true, 1},
      // Passes the name check; the DOS view then refuses the name, like DOS.
      {"a second point", {"A.B.C"}, "A.B.C        ", false, 0, 1},
      {"point first", {".TXT", kEnter, "x", "OK"}, "OK           ", true, 1},
      {"nine before the point", {"ABCDEFGHI.TX", kEnter, "x", "OK"}, "OK           ", true, 1},
      {"four after the point", {"A.TEXT", kEnter, "x", "OK"}, "OK           ", true, 1},
      {"the longest name, a 13th key ignored", {"ABCDEFGH.TXTX"}, "ABCDEFGH.TXT ", true, 0},
      {"no path characters", {"-:\\ /A", kBackspace, "B"}, "B            ", true, 0},
      {"Esc", {"ABC", kEsc}, nullptr, false, 0},
      {"empty Enter", {}, "             ", false, 0},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake.keyboard.snapshots.clear();
    fake.speaker.tones.clear();
    EmptyFolder();
    MakeSmith();
    kw::test::FakeServices fresh;
    // A fresh program each time, on the same watched files.
    platform::Services s{fresh.screen, fresh.keyboard, fresh.speaker, fresh.clock, fresh.memory, files};
    shell::AppState st{s};
    fresh.keyboard.Type("xtf");
    for (const std::string& key : c.keys) {
      if (key.size() > 1 && key[0] != '\0') fresh.keyboard.Type(key); else fresh.keyboard.Push(key);
    }
    if (c.keys.empty() || c.keys.back() != kEsc) fresh.keyboard.Push(kEnter);
    fresh.keyboard.Type("x");  // for a box, or taken by the run
    try {
      shell::RunProgram(st, "");
    } catch (const kw::test::KeysExhausted&) {
    }
    const auto& shots = fresh.keyboard.snapshots;
    int bad = 0;
    for (const auto& shot : shots) bad += TextRow(shot, 15, 33, 44) == "Bad filename";
    EXPECT_EQ(bad, c.badNames);
    EXPECT_EQ(fresh.speaker.tones.size(), static_cast<std::size_t>(c.tones));
    for (const auto& tone : fresh.speaker.tones) EXPECT_EQ(tone, (kw::test::Tone{100, 4}));
    if (c.shownBeforeEnter != nullptr) {
      // The last dialog screen before the run (or its end).
      const platform::Screen* last = nullptr;
      for (const auto& shot : shots)
        if (TextRow(shot, 15, 27, 39) == "Output file :") last = &shot;
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(TextRow(*last, 15, 40, 52), c.shownBeforeEnter);
    }
    bool ran = false;
    for (const auto& shot : shots) ran = ran || TextRow(shot, 12, 19, 61).find("Conversion Complete") != std::string::npos;
    EXPECT_EQ(ran, c.runs);
    if (!c.runs) {
      EXPECT_EQ(shots.back().At(18, 13).ch, ' ') << "the marker is taken off";
      EXPECT_EQ(st.fileList.taggedCount, 1) << "the tags stay";
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing written";
    }
  }
}

TEST_F(ConversionTest, OverwriteAsksAndYEmptiesTheFileAtOnce) {
  MakeSmith();
  dir.Write("ZOUT.TXT", "keep me");
  std::string atQuestion, afterYes;
  Stage({"x", "t", "f", "ZOUT.TXT", kEnter});
  Stage({"n"});  // the question
  Stage({"ZOUT.TXT", kEnter});
  Stage({"y"});
  Stage({"x"});
  files.onOpen = [&](const std::string& name, platform::File::Mode mode) -> std::optional<platform::File> {
    if (name == "SMITH   .GED") afterYes = Output("ZOUT.TXT");
    (void)mode;
    return std::nullopt;
  };
  EXPECT_EQ(Run(), -1);
  const auto& shots = fake.keyboard.snapshots;
  int questions = 0;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    if (TextRow(shots[i], 16, 27, 42) != "Overwrite? (Y/N)") continue;
    ++questions;
    EXPECT_EQ(TextRow(shots[i], 14, 27, 51), "File exists              ");
    EXPECT_EQ(TextRow(shots[i], 15, 27, 54), std::string(28, ' '));
    EXPECT_EQ(shots[i].CursorRow(), 16);
    EXPECT_EQ(shots[i].CursorColumn(), 45);
    EXPECT_TRUE(shots[i].CursorVisible());
    if (questions == 1) {
      // After N: a new, empty prompt and the question gone.
      EXPECT_EQ(TextRow(shots[i + 1], 15, 27, 52), "Output file :             ");
      EXPECT_EQ(TextRow(shots[i + 1], 16, 27, 42), std::string(16, ' '));
      EXPECT_EQ(TextRow(shots[i + 1], 14, 27, 42), std::string(16, ' '));
    }
  }
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(afterYes, "") << "emptied before the run began";
  EXPECT_NE(Output("ZOUT.TXT").find("SMITH"), std::string::npos);
}

TEST_F(ConversionTest, AnOutputFolderThatCannotTakeTheFile) {
  for (const char* outputPath : {"NOPE\\", "C:\\PROC\\"}) {
    SCOPED_TRACE(outputPath);
    fake.keyboard.snapshots.clear();
    fake.speaker.tones.clear();
    EmptyFolder();
    MakeSmith();
    kw::test::FakeServices fresh;
    platform::Services s{fresh.screen, fresh.keyboard, fresh.speaker, fresh.clock, fresh.memory, files};
    shell::AppState st{s};
    st.paths.outputPath = outputPath;
    fresh.keyboard.Type("xtfOUT.TXT").Push(kEnter).Type("k");
    try {
      // The start-up sets the paths; the run is reached through the keys.
      fresh.keyboard.beforeRead = [&](int read) {
        if (read == 1) st.paths.outputPath = outputPath;
      };
      shell::RunProgram(st, "");
    } catch (const kw::test::KeysExhausted&) {
    }
    const auto& shots = fresh.keyboard.snapshots;
    ASSERT_GE(shots.size(), 2u);
    const platform::Screen& box = shots[shots.size() - 2];
    EXPECT_EQ(TextRow(box, 15, 27, 47), "File Creation Problem");
    EXPECT_EQ(TextRow(box, 12, 17, 63).find("Error"), 21u);
    EXPECT_EQ(fresh.speaker.tones, (std::vector<kw::test::Tone>{{100, 4}}));
    const platform::Screen& back = shots.back();
    EXPECT_EQ(TextRow(back, 12, 19, 61).find("Output Path"), std::string::npos) << "the dialog is closed";
    EXPECT_EQ(back.At(18, 13).ch, ' ');
    EXPECT_EQ(st.fileList.taggedCount, 1);
  }
}

// Esc typed while the last tagged file is converted is read after its row:
// every file is converted, the DBF is complete, the result says so.
TEST_F(ConversionTest, EscDuringTheLastFileStillEndsTheDbf) {
  Copy("tests/output/fixtures/FAMILY.GED", "A.GED");
  Copy("tests/output/fixtures/PARISH.TXT", "B.TXT");
  files.onOpen = [&](const std::string& name, platform::File::Mode) -> std::optional<platform::File> {
    if (name.rfind("B", 0) == 0) fake.keyboard.Push(kEsc);
    return std::nullopt;
  };
  Stage({"x", kw::test::kAltT, "d", "OUT.DBF", kEnter});
  Stage({"x"});
  EXPECT_EQ(Run(), -1);
  const platform::Screen& result = SeenWith("Conversion Aborted Early");
  EXPECT_EQ(TextRow(result, 15, 25, 45), "   12 records written");
  EXPECT_EQ(TextRow(result, 16, 25, 42), "   to file OUT.DBF");
  const std::string dbf = Output("OUT.DBF");
  ASSERT_GT(dbf.size(), 8u);
  EXPECT_EQ(dbf.back(), '\x1a');
  EXPECT_EQ(dbf.substr(4, 4), std::string("\x0c\0\0\0", 4));
  EXPECT_EQ(state.fileList.taggedCount, 0);
}

// Keys typed during a run are taken one per row of the table, tagged or
// not, and do nothing.
TEST_F(ConversionTest, KeysTypedDuringARunAreTakenOnePerRow) {
  Copy("tests/output/fixtures/FAMILY.GED", "A.GED");
  dir.Write("B.TXT", "");
  dir.Write("C.TXT", "");
  Stage({"x", "t", "f", "OUT.TXT", kEnter, "q", "w", "e", "r"});
  EXPECT_EQ(Run(), -1);
  const platform::Screen& result = SeenWith("Conversion Complete");
  EXPECT_EQ(fake.keyboard.lastKey, "r") << "r is left for the window";
  EXPECT_EQ(fake.keyboard.Remaining(), 0u);
  EXPECT_EQ(TextRow(result, 15, 25, 44), "   3 records written");
}

// A full disk during the run: "Disk full", the list back with no tags, and
// a new run to the same name works at once.
TEST_F(ConversionTest, FullDiskDuringARun) {
#ifdef _WIN32
  GTEST_SKIP() << "no /dev/full on Windows";
#endif
  MakeSmith();
  bool full = true;
  files.onOpen = [&](const std::string& name, platform::File::Mode mode) -> std::optional<platform::File> {
    if (name != "OUT.TXT" || mode != platform::File::Mode::kCreate || !full) return std::nullopt;
    files.platform::DosFileSystem::Open(name, mode).Close();  // the name exists, as on a disk
    return platform::File::Open("/dev/full", platform::File::Mode::kCreate);
  };
  Stage({"x", "t", "f", "OUT.TXT", kEnter});
  Stage({"x"});                  // the error box
  Stage({"t", "f", "OUT.TXT", kEnter});
  Stage({"y"});                  // overwrite
  Stage({"x"});
  fake.keyboard.beforeRead = [this, inner = fake.keyboard.beforeRead, &full](int read) {
    if (EverSeenNow("Disk full")) full = false;
    inner(read);
  };
  EXPECT_EQ(Run(), -1);
  const platform::Screen& box = SeenWith("Disk full");
  EXPECT_EQ(TextRow(box, 15, 25, 39), "Program Problem");
  EXPECT_EQ(TextRow(box, 16, 25, 33), "Disk full");
  // The next key wait after the box: the main screen, list from the top, no tags.
  const auto& shots = fake.keyboard.snapshots;
  std::size_t at = 0;
  while (at < shots.size() && TextRow(shots[at], 16, 25, 33) != "Disk full") ++at;
  ASSERT_LT(at + 1, shots.size());
  const platform::Screen& back = shots[at + 1];
  EXPECT_EQ(TextRow(back, 12, 19, 61).find("Converting"), std::string::npos) << "the window is gone";
  EXPECT_EQ(TextRow(back, 4, 35, 44), "  SMITH   ");
  EXPECT_EQ(back.At(18, 13).ch, ' ') << "no marker left standing";
  const platform::Screen& result = SeenWith("Conversion Complete");
  EXPECT_EQ(TextRow(result, 16, 25, 42), "   to file OUT.TXT");
  EXPECT_NE(Output("OUT.TXT").find("SMITH"), std::string::npos);
}

// A tagged file deleted before the run: the error box, the main loop, and
// the DBF keeps what was written, without its end byte and with the count 0.
TEST_F(ConversionTest, ATaggedFileDeletedBeforeTheRun) {
  Copy("tests/output/fixtures/FAMILY.GED", "A.GED");
  Copy("tests/output/fixtures/PARISH.TXT", "B.TXT");
  Stage({"x", kw::test::kAltT, "d", "OUT.DBF", kEnter});
  Stage({"x"});  // the error box
  // Deleted when the dialog creates the output file, after the tags were set.
  files.onOpen = [&](const std::string& name, platform::File::Mode mode) -> std::optional<platform::File> {
    if (name == "OUT.DBF" && mode == platform::File::Mode::kCreate) std::filesystem::remove(dir.path() / "B.TXT");
    return std::nullopt;
  };
  EXPECT_EQ(Run(), -1);
  const platform::Screen& box = SeenWith("Program Problem");
  EXPECT_EQ(TextRow(box, 16, 25, 40), "Error Code =  53");
  EXPECT_EQ(state.fileList.taggedCount, 0);
  const std::string dbf = Output("OUT.DBF");
  const std::string whole = Golden("FAMILY_dbf_d0.dbf");
  ASSERT_EQ(dbf.size(), whole.size() - 1) << "the records of A, no end byte";
  EXPECT_EQ(dbf.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(dbf.substr(8), whole.substr(8, whole.size() - 9));
}

// The two GEDCOM warnings in the error box, each with its key wait, over
// the running window; the run goes on after them.
TEST_F(ConversionTest, GedcomWarningsWaitForAKey) {
  Copy("tests/input/fixtures/REF25.GED", "A.GED");
  Copy("tests/input/fixtures/SOUREMPT.GED", "B.GED");
  Stage({"x", kw::test::kAltT, "f", "OUT.TXT", kEnter});
  Stage({"1"});
  Stage({"2"});
  Stage({"3"});
  EXPECT_EQ(Run(), -1);
  const platform::Screen& warning = SeenWith("is only referenced");
  EXPECT_EQ(TextRow(warning, 14, 24, 51), "Tag No. 1 is only referenced");
  EXPECT_EQ(TextRow(warning, 15, 24, 47), "once in the GEDCOM file.");
  EXPECT_EQ(TextRow(warning, 17, 24, 48), "Results may be inaccurate");
  EXPECT_EQ(warning.At(14, 24).attr, 0x2F);
  EXPECT_EQ(TextRow(warning, 12, 17, 63).find("Error"), 21u);
  const platform::Screen& rejected = SeenWith("appears not to be the IGI");
  EXPECT_EQ(TextRow(rejected, 14, 25, 50), "Source of this GEDCOM File");
  EXPECT_EQ(TextRow(rejected, 15, 25, 49), "appears not to be the IGI");
  EXPECT_EQ(TextRow(rejected, 17, 25, 43), "Hit any key to exit");
  EXPECT_EQ(rejected.At(17, 25).attr, 0x27);
  EXPECT_EQ(TextRow(rejected, 14, 27, 53).find("Converting"), std::string::npos) << "the box is over the window";
  EXPECT_TRUE(EverSeen("Conversion Complete"));
}

// Input that fits no pattern converts to nothing and the program goes on:
// binary bytes, an empty file, a file without line ends, one huge line.
TEST_F(ConversionTest, BadInputEndsInAResultWindow) {
  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7919) % 256);
  dir.Write("BINARY.DAT", binary);
  dir.Write("EMPTY.TXT", "");
  dir.Write("NOENDS.TXT", std::string(100000, 'A'));
  dir.Write("HUGE.GED", "0 HEAD\r\n" + std::string(1 << 20, 'Z') + "\r\n");
  Stage({"x", kw::test::kAltT, "c", "OUT.CSV", kEnter});
  Stage({"x"});
  Stage({kEsc});
  EXPECT_EQ(Run(), 0);
  const platform::Screen& result = SeenWith("Conversion Complete");
  EXPECT_EQ(TextRow(result, 15, 25, 44), "   0 records written");
  EXPECT_EQ(Output("OUT.CSV"), "");
}

// The terminal is repainted from the model at most about 30 times a second
// however many records go by, and every count reaches the model.
class CountingPresenter : public platform::Presenter {
 public:
  void Present(const platform::Screen&) override { ++presents; }
  int presents = 0;
};

TEST_F(ConversionTest, TheCountIsRepaintedAtFrameRate) {
  std::string gedcom = "0 HEAD\r\n1 SOUR IGI\r\n";
  for (int i = 1; i <= 40000; ++i) {
    gedcom += "0 @I" + std::to_string(i) + "@ INDI\r\n1 NAME A /B/\r\n1 BIRT\r\n2 DATE 1 JAN 1850\r\n";
  }
  dir.Write("BIG.GED", gedcom);
  CountingPresenter presenter;
  fake.screen.SetPresenter(&presenter);
  Stage({"x", "t", "f", "OUT.TXT", kEnter});
  int beforeRun = 0;
  bool started = false;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::duration took{};
  files.onOpen = [&](const std::string& name, platform::File::Mode) -> std::optional<platform::File> {
    if (name == "BIG     .GED") {
      beforeRun = presenter.presents;
      started = true;
      start = std::chrono::steady_clock::now();
    }
    return std::nullopt;
  };
  fake.keyboard.beforeRead = [&, inner = fake.keyboard.beforeRead](int read) {
    if (started && took == std::chrono::steady_clock::duration{}) took = std::chrono::steady_clock::now() - start;
    inner(read);
  };
  EXPECT_EQ(Run(), -1);
  const platform::Screen& result = fake.keyboard.snapshots.back();
  EXPECT_EQ(TextRow(result, 15, 25, 48), "   40000 records written");
  const auto frames = std::chrono::duration_cast<std::chrono::milliseconds>(took).count() / 33;
  EXPECT_LE(presenter.presents - beforeRun, frames + 2) << "in " << took.count() << " ns";
}

}  // namespace
}  // namespace kw::conversion::testing

namespace kw::conversion::testing {
namespace {

// Texts that would run out of their window are cut where it ends, so that
// closing it puts back everything they covered: a long output path keeps
// its end (the file's name), a tag number too long for the box is cut at
// the box's edge.
TEST_F(ConversionTest, LongTextsStayInsideTheirWindows) {
  MakeSmith();
  std::filesystem::create_directories(dir.path() / "AAAAAAAA" / "BBBBBBBB" / "CCCCCCCC");
  dir.Write("B.GED", "0 HEAD\r\n1 SOUR IGI\r\n0 @F1@ FAM\r\n1 HUSB @I123456789012345@\r\n");
  const std::string outputPath = "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\";
  Stage({"x", kw::test::kAltT, "f", "OUT.TXT", kEnter});
  Stage({"k"});  // the warning
  Stage({"k"});  // the result
  fake.keyboard.beforeRead = [this, inner = fake.keyboard.beforeRead, outputPath](int read) {
    if (read == 1) state.paths.outputPath = outputPath;
    inner(read);
  };
  EXPECT_EQ(Run(), -1);
  const platform::Screen& dialog = SeenWith("Output file :");
  EXPECT_NE(TextRow(dialog, 12).find("Output Path: AAAAAAAA\\BBBBBBBB\\CCCCCC "), std::string::npos)
      << TextRow(dialog, 12);
  const platform::Screen& warning = SeenWith("Tag No.");
  EXPECT_EQ(TextRow(warning, 14, 24, 60), "Tag No. 123456789012345 is only refer");
  EXPECT_EQ(warning.At(14, 61).attr, 0x27) << "the box's frame is left as it was";
  const platform::Screen& result = SeenWith("Conversion Complete");
  EXPECT_EQ(TextRow(result, 16, 25, 58), "   to file ...BBB\\CCCCCCCC\\OUT.TXT");
  EXPECT_EQ(result.At(16, 59).attr, 0x27);
  EXPECT_NE(kw::test::ReadWholeFile((dir.path() / "AAAAAAAA" / "BBBBBBBB" / "CCCCCCCC" / "OUT.TXT").string()).find("SMITH"),
            std::string::npos);
}

}  // namespace
}  // namespace kw::conversion::testing

namespace kw::conversion::testing {
namespace {

// A file cut short while it is converted ends the run with "File Read
// Error", not with a result that lacks its last entries.
class CuttingPresenter : public platform::Presenter {
 public:
  CuttingPresenter(const std::filesystem::path& file, std::uintmax_t keep) : file_(file), keep_(keep) {}
  void Present(const platform::Screen& screen) override {
    // The first repaint of the run comes once the first part of the file is in.
    if (!cut_ && TextRow(screen, 12, 31, 48) == "Converting file(s)") {
      std::filesystem::resize_file(file_, keep_);
      cut_ = true;
    }
  }

 private:
  std::filesystem::path file_;
  std::uintmax_t keep_;
  bool cut_ = false;
};

TEST_F(ConversionTest, AFileCutShortDuringTheRunIsAReadError) {
  std::string gedcom = "0 HEAD\r\n1 SOUR IGI\r\n";
  for (int i = 1; gedcom.size() < 300000; ++i)
    gedcom += "0 @I" + std::to_string(i) + "@ INDI\r\n1 NAME A /B/\r\n1 BIRT\r\n2 DATE 1 JAN 1850\r\n";
  const auto path = dir.Write("CUT.GED", gedcom);
  CuttingPresenter presenter(path, 100000);
  fake.screen.SetPresenter(&presenter);
  // The screen is repainted at most once a frame; the start-up's own repaint
  // is then long enough ago that the run's first one is due at once.
  files.onOpen = [](const std::string& name, platform::File::Mode) -> std::optional<platform::File> {
    if (name.rfind("CUT", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    return std::nullopt;
  };
  Stage({"x", "t", "f", "OUT.TXT", kEnter});
  Stage({"x"});
  EXPECT_EQ(Run(), -1);
  const platform::Screen& box = SeenWith("Program Problem");
  EXPECT_EQ(TextRow(box, 16, 25, 39), "File Read Error");
  EXPECT_FALSE(EverSeen("Conversion Complete"));
  EXPECT_EQ(state.fileList.taggedCount, 0);
}

}  // namespace
}  // namespace kw::conversion::testing
