// Arbitrary bytes as one input file of a conversion run, in every output form
// (and, over the inputs, every date form and source option). A RunError is an
// expected outcome (the error trap reports it); a crash, undefined behaviour
// or a broken invariant is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "input/convert_input.h"
#include "input/dbf_field_table.h"
#include "input/entry_table.h"
#include "output/conversion.h"
#include "output/dbf_writer.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/services.h"

namespace {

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
std::uint64_t AsciiLineLength(int dateForm, int sourceOption) {
  const std::uint64_t base[] = {250, 247, 244};
  return base[dateForm] + (sourceOption == 5 ? 50 : 0) + 2;
}

void ConvertOnce(const std::string& format, int dateForm, int sourceOption, bool writeGedList) {
  const std::string& dir = ScratchFolder();
  kw::platform::HostFileSystem files;
  kw::output::SilentDisplay display;
  kw::input::EntryTable entries;
  kw::input::DbfFieldTable dbfFields;
  kw::platform::File output = kw::platform::File::Open(dir + "OUT", kw::platform::File::Mode::kCreate);
  kw::output::ConversionContext context{files, output, display, entries, dbfFields};
  context.outputFormat = format;
  context.dateForm = static_cast<std::int16_t>(dateForm);
  context.sourceOption = static_cast<std::int16_t>(sourceOption);
  context.writeGedList = writeGedList;
  context.gedListName = dir + "GEDLIST.LOG";
  try {
    if (format == kw::output::kFormatDbf) kw::output::WriteDbfHeader(context, kw::platform::Date{1, 2, 2026});
    kw::input::ConvertInputFile(context, dir, "IN.GED");
    if (context.recordCount < 0) __builtin_trap();
    if (format == kw::output::kFormatDbf) {
      kw::output::FinishDbfFile(context);
    } else {
      const std::uint64_t written = output.Position();
      output.Close();
      // Every entry is one whole formatted line.
      if (format == kw::output::kFormatAscii &&
          written != static_cast<std::uint64_t>(context.recordCount) * AsciiLineLength(dateForm, sourceOption))
        __builtin_trap();
    }
  } catch (const kw::RunError&) {
    // Reported by the error trap in a real run.
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kw_fuzz_XXXXXX").string();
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
  const char* formats[] = {kw::output::kFormatAscii, kw::output::kFormatComma, kw::output::kFormatDbf};
  for (int f = 0; f < 3; ++f) {
    const int dateForm = static_cast<int>((size + static_cast<std::size_t>(f)) % 3);
    const int sourceOption = (size / 3) % 2 == 0 ? 4 : 5;
    ConvertOnce(formats[f], dateForm, sourceOption, /*writeGedList=*/f == 0);
  }
  return 0;
}
