// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// A conversion written behind on the output's thread, or with its writer on
// a thread of its own, gives the bytes of the same conversion done in turn
// on one processor: with windows, buffers and batches small enough for
// short inputs to cross hundreds of them, and with the sizes a run uses.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "input/conversion.h"
#include "input/convert_input.h"
#include "input/entry_table.h"
#include "output/convert_run.h"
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
  void BeginFile(bool gedcom, const std::string& name) override { told.push_back((gedcom ? "G " : "T ") + name); }
  void ShowBytesRead(std::int64_t bytesRead) override { told.push_back("b" + std::to_string(bytesRead)); }
  void ShowRecordCount(std::int32_t count) override {
    told.push_back("c" + std::to_string(count));
    if (count == failAt) throw RunError(errcode::kDeviceIoError, "the display failed");
  }
  void WarnSingleReference(double tag, std::int64_t line) override {
    told.push_back("s" + std::to_string(tag) + ":" + std::to_string(line));
  }
  void RejectSource(std::int64_t line) override { told.push_back("r" + std::to_string(line)); }
  void WarnUndecoded(std::uint64_t undecoded, std::uint64_t unmapped) override {
    told.push_back("u" + std::to_string(undecoded) + "/" + std::to_string(unmapped));
  }
  std::vector<std::string> told;
  std::int32_t failAt = -1;  // a count at which the display fails
};

struct Sizes {
  std::size_t window = input::kDefaultInputWindow;
  std::size_t buffer = platform::File::kBufferSize;
};

struct Result {
  std::string output, listing;
  std::vector<std::string> told;
  int error = 0;
  bool operator==(const Result&) const = default;
};

// Makes the output DIR/OUT of `settings` and hands `run` the context and
// the writer; then gathers what came of it. A `buffer` other than 0 is the
// output's buffer size; `failAt` a count at which the display fails.
template <typename Run>
Result Gather(const std::string& dir, const text::ConversionSettings& settings, std::size_t window, std::size_t buffer,
              std::int32_t failAt, Run run) {
  platform::HostFileSystem files;
  TallyDisplay display;
  display.failAt = failAt;
  input::EntryTable entries;
  input::ConversionContext context{files, display, entries, settings};
  context.gedListName = dir + "LIST.LOG";
  context.inputWindow = window;
  Result r;
  {
    platform::File out = platform::File::Open(dir + "OUT", platform::File::Mode::kCreate);
    if (buffer != 0) out.UseBufferSize(buffer);
    const std::unique_ptr<OutputWriter> writer = MakeOutputWriter(out, settings, display, platform::Date{2, 3, 2026});
    try {
      run(context, *writer);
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

// One input read straight into the writer.
Result Convert(const std::string& dir, const std::string& input, const text::ConversionSettings& settings,
               Sizes sizes) {
  return Gather(dir, settings, sizes.window, sizes.buffer, -1,
                [&](input::ConversionContext& context, OutputWriter& writer) {
                  writer.BeginRun();
                  input::ConvertInputFile(context, "", input, writer);
                  writer.EndRun();
                });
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

// The inputs of a run, one after another.
class ListedInputs : public RunInputs {
 public:
  explicit ListedInputs(const std::vector<std::string>& paths) : paths_(paths) {}
  bool Next(RunInput& input) override {
    if (next_ == paths_.size()) return false;
    input = {"", paths_[next_++]};
    return true;
  }

 private:
  const std::vector<std::string>& paths_;
  std::size_t next_ = 0;
};

// One run over all of `inputs`, as the programs make it, its writer given
// `batch` entries at a time where it has a thread.
Result RunAll(const std::string& dir, const std::vector<std::string>& inputs, const text::ConversionSettings& settings,
              int batch, std::int32_t failAt = -1) {
  return Gather(dir, settings, input::kDefaultInputWindow, 0, failAt,
                [&](input::ConversionContext& context, OutputWriter& writer) {
                  ListedInputs listed(inputs);
                  RunConversion(context, listed, writer, batch);
                });
}

// Every input in one run, its writer on a thread given entries one, a few
// and many at a time, against the same run on one processor: the same file,
// and the display told the same things in the same order (the counts, each
// input's undecoded values, the warnings). A failure part way (a file that
// is not there, a display that fails in the middle of a file) leaves the
// entries before it written, as on one processor.
TEST(ThreadedRunTest, WriterOnAThreadSameBytesAndDisplay) {
  test::TempDirectory scratch;
  const std::string dir = scratch.path().string() + "/";
  ASSERT_TRUE(platform::SeveralProcessors());
  const std::vector<std::string> all = Inputs(dir);
  const std::vector<std::string> failing = {all.back(), dir + "ABSENT.GED", all.front()};
  const OutputForm forms[] = {OutputForm::kFormattedText, OutputForm::kCommaDelimited, OutputForm::kDbf};
  int n = 0;
  for (const OutputForm form : forms) {
    for (const int run : {0, 1, 2}) {
      const std::vector<std::string>* inputs = run == 1 ? &failing : &all;
      const std::int32_t failAt = run == 2 ? 2 * OutputWriter::kCountStep : -1;
      ++n;
      text::ConversionSettings settings;
      settings.form = form;
      settings.dateForm = *text::DateFormNumbered(n % 3);
      settings.sourceOption = n % 2 == 0 ? SourceOption::kIncluded : SourceOption::kExcluded;
      settings.modes.utf8 = n % 3 == 1;
      settings.writeGedList = n % 4 == 0;
      Result inTurn;
      {
        test::OneProcessor one;
        ASSERT_TRUE(one.Held());
        inTurn = RunAll(dir, *inputs, settings, kWriterBatch, failAt);
      }
      EXPECT_EQ(inTurn.error, run == 1 ? errcode::kFileNotFound : run == 2 ? errcode::kDeviceIoError : 0);
      EXPECT_GT(inTurn.output.size(), 30000u);
      for (const int batch : {1, 7, 100, kWriterBatch}) {
        SCOPED_TRACE("form " + std::to_string(static_cast<int>(form)) + ", batch " + std::to_string(batch) +
                     ", run " + std::to_string(run));
        const Result threaded = RunAll(dir, *inputs, settings, batch, failAt);
        EXPECT_EQ(threaded.error, inTurn.error);
        EXPECT_TRUE(threaded.output == inTurn.output);
        EXPECT_EQ(threaded.listing, inTurn.listing);
        EXPECT_EQ(threaded.told, inTurn.told);
      }
    }
  }
}

#ifndef _WIN32
// A write that fails on the writer's thread (past the file size limit)
// ends the run with the error it has on one processor, and the file holds
// what it holds there.
TEST(ThreadedRunTest, WriterOnAThreadFailsAsOnOneProcessor) {
  test::TempDirectory scratch;
  const std::string dir = scratch.path().string() + "/";
  const std::vector<std::string> inputs = {Inputs(dir).back()};
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  text::ConversionSettings settings;
  Result inTurn;
  {
    test::OneProcessor one;
    inTurn = RunAll(dir, inputs, settings, kWriterBatch);
  }
  const Result threaded = RunAll(dir, inputs, settings, 5);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_NE(inTurn.error, 0);
  EXPECT_EQ(threaded.error, inTurn.error);
  EXPECT_EQ(inTurn.output.size(), 20000u);
  EXPECT_TRUE(threaded.output == inTurn.output);
}
#endif

}  // namespace
}  // namespace kw::output
