// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The run of both programs: a list of inputs, each opened once and read by
// its kind, into one writer told its lifecycle in order.
#include "output/convert_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/entry_table.h"
#include "output/output_fixture.h"
#include "platform/threads.h"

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

// A fixed list of inputs, of `bytes` in all as far as the run is told; what
// the run asked of it, in order, and whether the run had the read-ahead of a
// writer's thread at each input.
class ListedInputs : public RunInputs {
 public:
  ListedInputs(std::string folder, std::vector<std::string> names, std::uint64_t bytes = kBytesUnknown)
      : folder_(std::move(folder)), names_(std::move(names)), bytes_(bytes) {}
  bool Next(RunInput& input) override {
    calls.push_back("next");
    if (next_ == names_.size()) return false;
    if (context != nullptr) readAhead.push_back(context->readAhead != nullptr);
    if (output != nullptr) behind.push_back(output->WritesBehind());
    input = {folder_, names_[next_++]};
    return true;
  }
  void Converted() override { calls.push_back("converted"); }
  std::uint64_t Bytes() const override { return bytes_; }
  std::vector<std::string> calls;
  const input::ConversionContext* context = nullptr;
  const platform::File* output = nullptr;
  std::vector<bool> readAhead;
  std::vector<bool> behind;

 private:
  std::string folder_;
  std::vector<std::string> names_;
  std::uint64_t bytes_;
  std::size_t next_ = 0;
};

struct EngineRun {
  explicit EngineRun(const text::ConversionSettings& settings) : writer(settings) {}
  void Convert(ListedInputs& inputs, int entriesPerBatch = kWriterBatch) {
    input::ConversionContext context{files, writer.display, *entries, writer.settings};
    inputs.context = &context;
    inputs.output = &writer.output;
    RunConversion(context, inputs, *writer.writer, entriesPerBatch);
    inputs.context = nullptr;
    inputs.output = nullptr;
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

// Where two processors may be used, a run has threads only for inputs of
// kLeastBytesForAThread bytes or more, or of a size not known: the writer's
// (and with it the read-ahead) for the text form, the output written behind
// for the workbook. The file is the same either way.
TEST(ConvertRun, ThreadsOnlyForInputsLargeEnough) {
  if (!platform::SeveralProcessors()) GTEST_SKIP() << "held to one processor";
  const std::vector<std::string> names = {"CHILDFM.GED", "REPORT.TXT"};
  std::string first;
  for (const auto& [bytes, threaded] : {std::pair{kLeastBytesForAThread - 1, false},
                                        std::pair{std::uint64_t{0}, false},
                                        std::pair{kLeastBytesForAThread, true},
                                        std::pair{RunInputs::kBytesUnknown, true}}) {
    SCOPED_TRACE(bytes);
    {
      EngineRun run(testing::Settings(text::OutputForm::kWorkbook));
      ListedInputs inputs(kInputFixtures, names, bytes);
      run.Convert(inputs);
      EXPECT_EQ(inputs.behind, std::vector<bool>(names.size(), threaded));
    }
    EngineRun run(testing::Settings(text::OutputForm::kFormattedText));
    ListedInputs inputs(kInputFixtures, names, bytes);
    // Batches of one entry: a thread, where there is one, takes part at once.
    run.Convert(inputs, 1);
    EXPECT_EQ(inputs.readAhead, std::vector<bool>(names.size(), threaded));
    // The writer on a thread of its own writes its file itself.
    EXPECT_EQ(inputs.behind, std::vector<bool>(names.size(), false));
    const std::string out = testing::ReadWholeFile(run.writer.outputPath);
    if (first.empty()) first = out;
    EXPECT_EQ(out, first);
    EXPECT_GT(out.size(), 0u);
  }
}

}  // namespace
}  // namespace kw::output
