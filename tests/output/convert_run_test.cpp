// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The run of both programs: a list of inputs, each opened once and read by
// its kind, into one writer told its lifecycle in order.
#include "output/convert_run.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/entry_table.h"
#include "output/output_fixture.h"

namespace kw::output {
namespace {

const std::string kInputFixtures = std::string(KW_SOURCE_DIR) + "/tests/input/fixtures/";
const std::string kBatchFixtures = std::string(KW_SOURCE_DIR) + "/tests/batch/fixtures/";

// Host files, each open counted by name.
class CountedFiles : public platform::HostFileSystem {
 public:
  platform::File Open(const std::string& name, platform::File::Mode mode) override {
    ++opens[name];
    return HostFileSystem::Open(name, mode);
  }
  std::map<std::string, int> opens;
};

// A fixed list of inputs; what the run asked of it, in order.
class ListedInputs : public RunInputs {
 public:
  ListedInputs(std::string folder, std::vector<std::string> names) : folder_(std::move(folder)), names_(std::move(names)) {}
  bool Next(RunInput& input) override {
    calls.push_back("next");
    if (next_ == names_.size()) return false;
    input = {folder_, names_[next_++]};
    return true;
  }
  void Converted() override { calls.push_back("converted"); }
  std::vector<std::string> calls;

 private:
  std::string folder_;
  std::vector<std::string> names_;
  std::size_t next_ = 0;
};

struct EngineRun {
  explicit EngineRun(const text::ConversionSettings& settings) : writer(settings) {}
  void Convert(ListedInputs& inputs) {
    input::ConversionContext context{files, writer.display, *entries, writer.settings};
    RunConversion(context, inputs, *writer.writer);
  }
  testing::WriterRun writer;
  CountedFiles files;
  std::unique_ptr<input::EntryTable> entries = std::make_unique<input::EntryTable>();
};

TEST(ConvertRun, EveryInputOnceIntoOneOutput) {
  EngineRun run(testing::Settings(text::OutputForm::kFormattedText));
  ListedInputs inputs(kInputFixtures, {"CHILDFM.GED", "REF25.GED", "REPORT.TXT"});
  run.Convert(inputs);
  EXPECT_EQ(inputs.calls, (std::vector<std::string>{"next", "converted", "next", "converted", "next", "converted",
                                                    "next"}));
  for (const char* name : {"CHILDFM.GED", "REF25.GED", "REPORT.TXT"})
    EXPECT_EQ(run.files.opens[kInputFixtures + name], 1) << name << " is opened once";
  const std::int32_t records = run.writer.writer->RecordCount();
  EXPECT_GE(records, 27);
  const std::string out = testing::ReadWholeFile(run.writer.outputPath);
  EXPECT_EQ(out.size(), static_cast<std::size_t>(records) * 252) << "the run's end closed the output";
  EXPECT_EQ(out.substr(0, 23), "Chr  M  SMITH          ");
}

// A GEDCOM file's character set comes from its own head, read once: with
// --utf8 each input is decoded by the set its reader found.
TEST(ConvertRun, EachInputDecodedByTheSetItsReaderFound) {
  EngineRun run(testing::Settings(text::OutputForm::kCommaDelimited, 0, text::SourceOption::kExcluded, {.utf8 = true}));
  ListedInputs inputs(kBatchFixtures, {"ACCENTS_ANSI.GED", "ACCENTS_UTF8.GED", "ACCENTS_ANSEL.GED"});
  run.Convert(inputs);
  for (const char* name : {"ACCENTS_ANSI.GED", "ACCENTS_UTF8.GED", "ACCENTS_ANSEL.GED"})
    EXPECT_EQ(run.files.opens[kBatchFixtures + name], 1) << name;
  const std::string out = testing::ReadWholeFile(run.writer.outputPath);
  // A name from each of the three sets (ANSI, UTF-8, ANSEL), in UTF-8.
  for (const char* name : {"\"D\u00FCrer\",\"Ren\u00E9\"", "\"\u00DEORSSON\",\"Sm\u00E1ri\"",
                           "\"Nu\u00F1ez\",\"Jos\u00E9\""})
    EXPECT_NE(out.find(name), std::string::npos) << name << "\n" << out;
  // The ANSI file's one byte that Windows-1252 leaves undefined (0x81).
  EXPECT_EQ(run.writer.display.warnings, 1);
  EXPECT_EQ(run.writer.display.undecoded, 1u);
}

}  // namespace
}  // namespace kw::output
