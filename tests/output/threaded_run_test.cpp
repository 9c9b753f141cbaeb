// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// A conversion written behind on the output's thread gives the bytes of the
// same conversion done in turn on one processor: with windows and buffers
// small enough for short inputs to cross hundreds of them, and with the
// sizes a run uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "input/conversion.h"
#include "input/convert_input.h"
#include "input/entry_table.h"
#include "output/output_writer.h"
#include "platform/file.h"
#include "platform/threads.h"
#include "support/one_processor.h"
#include "support/temp_directory.h"
#include "text/run_error.h"

namespace kw::output {
namespace {

using text::OutputForm;
using text::SourceOption;

// Counts what the display is told, so that the runs can be compared on it.
class TallyDisplay : public input::SilentDisplay {
 public:
  void ShowBytesRead(std::int64_t bytesRead) override { told.push_back(bytesRead); }
  void ShowRecordCount(std::int32_t count) override { told.push_back(-1 - count); }
  std::vector<std::int64_t> told;
};

struct Sizes {
  std::size_t window = input::kDefaultInputWindow;
  std::size_t buffer = platform::File::kBufferSize;
};

struct Result {
  std::string output, listing;
  std::vector<std::int64_t> told;
  int error = 0;
  bool operator==(const Result&) const = default;
};

Result Convert(const std::string& dir, const std::string& input, const text::ConversionSettings& settings,
               Sizes sizes) {
  platform::HostFileSystem files;
  TallyDisplay display;
  input::EntryTable entries;
  input::ConversionContext context{files, display, entries, settings};
  context.gedListName = dir + "LIST.LOG";
  context.inputWindow = sizes.window;
  Result r;
  {
    platform::File out = platform::File::Open(dir + "OUT", platform::File::Mode::kCreate);
    out.UseBufferSize(sizes.buffer);
    const std::unique_ptr<OutputWriter> writer = MakeOutputWriter(out, settings, display, platform::Date{2, 3, 2026});
    try {
      writer->BeginRun();
      input::ConvertInputFile(context, "", input, *writer);
      writer->EndRun();
    } catch (const RunError& e) {
      r.error = e.code();
    }
  }
  r.output = test::ReadWholeFile(dir + "OUT");
  r.listing = test::ReadWholeFile(context.gedListName);
  std::filesystem::remove(context.gedListName);
  r.told = std::move(display.told);
  return r;
}

// The samples, the reader fixtures, and a GEDCOM file of some 120 KB made of
// the samples' records over and over.
std::vector<std::string> Inputs(const std::string& scratch) {
  std::vector<std::string> inputs;
  const std::string source = KW_SOURCE_DIR;
  for (const char* folder : {"/examples", "/tests/input/fixtures", "/tests/output/fixtures"}) {
    for (const auto& e : std::filesystem::directory_iterator(source + folder)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".GED" || ext == ".TXT") inputs.push_back(e.path().string());
    }
  }
  std::string records;
  for (const char* name : {"SMITH.GED", "JONES.GED", "MULLER.GED", "NUNEZ.GED", "WALKER.GED"}) {
    const std::string bytes = test::ReadWholeFile(source + "/examples/" + name);
    const std::size_t first = bytes.find("\n0 @");
    const std::size_t trailer = bytes.rfind("0 TRLR");
    if (first != std::string::npos && trailer != std::string::npos && trailer > first)
      records += bytes.substr(first + 1, trailer - first - 1);
  }
  std::string big = "0 HEAD\r\n1 SOUR IGI\r\n";
  while (big.size() < 120 * 1024) big += records;
  big += "0 TRLR\r\n";
  const std::string bigPath = scratch + "BIG.GED";
  platform::File f = platform::File::Open(bigPath, platform::File::Mode::kCreate);
  f.Write(big);
  f.Close();
  inputs.push_back(bigPath);
  return inputs;
}

TEST(ThreadedRunTest, SameBytesAsOneProcessor) {
  test::TempDirectory scratch;
  const std::string dir = scratch.path().string() + "/";
  // Two processors at least for the threads to start; one is what the other
  // runs are held to.
  EXPECT_TRUE(platform::SeveralProcessors());
  const Sizes small[] = {{450, 64}, {451, 1000}, {997, 333}, {4096, 4096}};
  const OutputForm forms[] = {OutputForm::kFormattedText, OutputForm::kCommaDelimited, OutputForm::kDbf};
  int n = 0;
  for (const std::string& input : Inputs(dir)) {
    for (const OutputForm form : forms) {
      ++n;
      text::ConversionSettings settings;
      settings.form = form;
      settings.dateForm = *text::DateFormNumbered(static_cast<int>(n % 3));
      settings.sourceOption = n % 2 == 0 ? SourceOption::kIncluded : SourceOption::kExcluded;
      settings.writeGedList = n % 4 == 0;
      const Sizes sizes = small[static_cast<std::size_t>(n) % std::size(small)];
      SCOPED_TRACE(input + ", form " + std::to_string(static_cast<int>(form)) + ", window " +
                   std::to_string(sizes.window) + ", buffer " + std::to_string(sizes.buffer));
      Result inTurn;
      {
        test::OneProcessor one;
        ASSERT_TRUE(one.Held());
        EXPECT_FALSE(platform::SeveralProcessors());
        inTurn = Convert(dir, input, settings, sizes);
      }
      EXPECT_EQ(inTurn.error, 0);
      if (input.ends_with("/BIG.GED")) {
        EXPECT_GT(inTurn.output.size(), 30000u);
      }
      const Result threaded = Convert(dir, input, settings, sizes);
      EXPECT_TRUE(threaded == inTurn);
      // The sizes change no byte written (the display is told bytes read
      // once per window, so its tally differs).
      const Result usual = Convert(dir, input, settings, Sizes{});
      EXPECT_EQ(usual.output, inTurn.output);
      EXPECT_EQ(usual.listing, inTurn.listing);
    }
  }
}

}  // namespace
}  // namespace kw::output
