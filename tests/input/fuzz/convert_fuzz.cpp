// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Arbitrary bytes as one input file of a conversion run, in every output form
// (and, over the inputs, every date form, source option and mode), and one of
// them again read in windows of an odd size, which must give the same bytes.
// A RunError is an expected outcome (the error trap reports it); a crash,
// undefined behaviour or a broken invariant is a finding.
//
// The runs are held to one processor, so that no helper thread starts (the
// threads are fuzzed by cursor_fuzz): a thread started and ended per run
// would cost more than the run.
//
// The input, the output and GEDLIST.LOG live in a folder in memory
// (/dev/shm when there is one), so that a run costs the conversion and not
// the disk.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "input/conversion.h"
#include "input/convert_input.h"
#include "input/entry_table.h"
#include "output/output_writer.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file.h"
#include "input/line_reader.h"
#include "support/one_processor.h"
#include "support/temp_directory.h"

namespace {

using kw::text::OutputForm;
using kw::text::SourceOption;

std::string& ScratchFolder() {
  static std::string folder;
  return folder;
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  kw::platform::File in = kw::platform::File::Open(path, kw::platform::File::Mode::kCreate);
  in.Write(data, size);
  in.Close();
}

// The length of one formatted text line, its line end included.
std::uint64_t AsciiLineLength(kw::text::DateForm dateForm, bool source) {
  const std::uint64_t base[] = {250, 247, 244};
  return base[kw::text::NumberOf(dateForm)] + (source ? 50 : 0) + 2;
}

// Converts IN.GED; returns the output's bytes and GEDLIST.LOG's. `window`
// and `buffer` are the line reader's window and the output's buffer.
std::string ConvertOnce(const kw::text::ConversionSettings& settings, std::size_t window = kw::input::kDefaultInputWindow,
                        std::size_t buffer = kw::platform::File::kBufferSize) {
  const std::string& dir = ScratchFolder();
  kw::platform::HostFileSystem files;
  kw::input::SilentDisplay display;
  kw::input::EntryTable entries;
  kw::platform::File output = kw::platform::File::Open(dir + "OUT", kw::platform::File::Mode::kCreate);
  output.UseBufferSize(buffer);
  kw::input::ConversionContext context{files, display, entries, settings};
  context.gedListName = dir + "GEDLIST.LOG";
  context.inputWindow = window;
  const std::unique_ptr<kw::output::OutputWriter> writer =
      kw::output::MakeOutputWriter(output, settings, display, kw::platform::Date{1, 2, 2026});
  try {
    writer->BeginRun();
    kw::input::ConvertInputFile(context, dir, "IN.GED", *writer);
    if (writer->RecordCount() < 0) __builtin_trap();
    const std::uint64_t written = output.Position();
    writer->EndRun();
    // Every entry is one whole formatted line (of bytes, as read).
    if (settings.form == OutputForm::kFormattedText && !settings.modes.utf8 &&
        written != static_cast<std::uint64_t>(writer->RecordCount()) *
                       AsciiLineLength(settings.dateForm, settings.SourceIncluded()))
      __builtin_trap();
  } catch (const kw::RunError&) {
    // Reported by the error trap in a real run.
  }
  if (output.IsOpen()) output.Close();
  return kw::test::ReadWholeFile(dir + "OUT") + '\0' + kw::test::ReadWholeFile(context.gedListName);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static kw::test::OneProcessor oneProcessor;
  std::error_code ec;
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path base =
      std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
          ? memory
          : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "kw_fuzz_XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  ScratchFolder() = tmpl + "/";
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteInput(ScratchFolder() + "IN.GED", data, size);
  // Every output form for every input; the date form and the source option
  // change with the input's length, so that each form meets them all.
  const OutputForm forms[] = {OutputForm::kFormattedText, OutputForm::kCommaDelimited, OutputForm::kDbf};
  for (int f = 0; f < 3; ++f) {
    kw::text::ConversionSettings settings;
    settings.form = forms[f];
    settings.dateForm = *kw::text::DateFormNumbered(static_cast<int>((size + static_cast<std::size_t>(f)) % 3));
    settings.sourceOption = (size / 3) % 2 == 0 ? SourceOption::kExcluded : SourceOption::kIncluded;
    settings.writeGedList = f == 0;
    // The forms for modern readers too, now and then.
    settings.modes.utf8 = (size / 6) % 2 == 1;
    settings.modes.csv = forms[f] == OutputForm::kCommaDelimited && (size / 12) % 2 == 1;
    settings.modes.strictDates = forms[f] == OutputForm::kDbf && (size / 12) % 2 == 1;
    const std::string whole = ConvertOnce(settings);
    // One form of each input again, the file read in windows of an odd size
    // (three blocks and some) and the output written through a small
    // buffer: the same bytes. (Not with --utf8: the character set is taken
    // from the head of the file that the first window holds, 16 KiB of a
    // run's 32 KiB, and a window smaller than that holds less of it.)
    if (static_cast<std::size_t>(f) == size % 3 && !settings.modes.utf8) {
      const std::size_t window = kw::input::ReadBuffer::kCapacity + (size * 7) % 500;
      if (ConvertOnce(settings, window, 1 + size % 700) != whole) __builtin_trap();
    }
  }
  return 0;
}
