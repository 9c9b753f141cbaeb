// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Arbitrary bytes as one input file of a conversion run, in an output form,
// a date form, a source option and modes chosen by the input (its last byte
// and its length: over the inputs, every form meets every setting), and the
// same run again with the file read in windows of an odd size and the
// output written through a buffer of an odd size, which must give the same
// bytes. A RunError is an expected outcome (the error trap reports it); a
// crash, undefined behaviour or a broken invariant is a finding.
//
// The runs are held to one processor, so that no helper thread starts (the
// threads are fuzzed by cursor_fuzz): a thread started and ended per run
// would cost more than the run.
//
// The input, the output and GEDLIST.LOG are files in memory, so that a run
// costs the conversion and not the file system.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "input/conversion.h"
#include "input/convert_input.h"
#include "input/entry_table.h"
#include "output/output_writer.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file.h"
#include "input/line_reader.h"
#include "support/fuzz_scratch.h"
#include "support/memory_files.h"
#include "support/one_processor.h"

namespace {

using kw::text::OutputForm;
using kw::text::SourceOption;

kw::test::MemoryFiles& Files() {
  static kw::test::MemoryFiles* const files = new kw::test::MemoryFiles;
  return *files;
}

// The length of one formatted text line, its line end included.
std::uint64_t AsciiLineLength(kw::text::DateForm dateForm, bool source) {
  const std::uint64_t base[] = {250, 247, 244};
  return base[kw::text::NumberOf(dateForm)] + (source ? 50 : 0) + 2;
}

// Converts IN.GED; returns the output's bytes and GEDLIST.LOG's, when the
// run writes one. `window`
// and `buffer` are the line reader's window and the output's buffer.
std::string ConvertOnce(const kw::text::ConversionSettings& settings, std::size_t window = kw::input::kDefaultInputWindow,
                        std::size_t buffer = kw::platform::File::kBufferSize) {
  kw::test::MemoryFiles& files = Files();
  kw::input::SilentDisplay display;
  kw::input::EntryTable entries;
  kw::platform::File output = files.Open("OUT", kw::platform::File::Mode::kCreate);
  output.UseBufferSize(buffer);
  kw::input::ConversionContext context{files, display, entries, settings};
  context.inputWindow = window;
  const std::unique_ptr<kw::output::OutputWriter> writer =
      kw::output::MakeOutputWriter(output, settings, display, kw::platform::Date{1, 2, 2026});
  try {
    writer->BeginRun();
    kw::input::ConvertInputFile(context, "", "IN.GED", *writer);
    if (writer->RecordCount() < 0) KW_BROKEN();
    const std::uint64_t written = output.Position();
    writer->EndRun();
    // Every entry is one whole formatted line (of bytes, as read).
    if (settings.form == OutputForm::kFormattedText && !settings.modes.utf8 &&
        written != static_cast<std::uint64_t>(writer->RecordCount()) *
                       AsciiLineLength(settings.dateForm, settings.SourceIncluded()))
      KW_BROKEN();
  } catch (const kw::RunError&) {
    // Reported by the error trap in a real run.
  }
  if (output.IsOpen()) output.Close();
  return files.Contents("OUT") + '\0' + (settings.writeGedList ? files.Contents("GEDLIST.LOG") : "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static kw::test::OneProcessor oneProcessor;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Files().Put("IN.GED", std::string_view(reinterpret_cast<const char*>(data), size));
  // The settings of this input: its last byte (part of the input as well)
  // and its length, so that the fixtures, which end alike, meet them all.
  const std::size_t choice = (size == 0 ? 0u : data[size - 1]) + size;
  const OutputForm forms[] = {OutputForm::kFormattedText, OutputForm::kCommaDelimited, OutputForm::kDbf};
  kw::text::ConversionSettings settings;
  settings.form = forms[choice % 3];
  settings.dateForm = *kw::text::DateFormNumbered(static_cast<int>(choice / 3 % 3));
  settings.sourceOption = choice / 9 % 2 == 0 ? SourceOption::kExcluded : SourceOption::kIncluded;
  settings.writeGedList = choice / 18 % 3 == 0;
  // The forms for modern readers now and then.
  settings.modes.utf8 = choice / 54 % 2 == 1;
  settings.modes.csv = settings.form == OutputForm::kCommaDelimited && choice / 108 % 2 == 1;
  settings.modes.strictDates = settings.form == OutputForm::kDbf && choice / 108 % 2 == 1;
  const std::string whole = ConvertOnce(settings);
  // Again, the file read in windows of an odd size (three blocks and some)
  // and the output written through a small buffer, down to one byte but
  // with no more than about 64 of them to the output (a tiny buffer meets
  // the short outputs, without a system call per byte of a long one): the
  // same bytes. (Not with --utf8: the character set is taken from the head
  // of the file that the first window holds, 16 KiB of a run's 32 KiB, and
  // a window smaller than that holds less of it.)
  if (!settings.modes.utf8) {
    const std::size_t window = kw::input::ReadBuffer::kCapacity + (size * 7) % 500;
    const std::size_t buffer = std::min(std::max<std::size_t>(1 + size % 700, whole.size() / 64),
                                        kw::platform::File::kBufferSize);
    if (ConvertOnce(settings, window, buffer) != whole) KW_BROKEN();
  }
  return 0;
}
