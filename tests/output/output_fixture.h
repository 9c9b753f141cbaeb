#pragma once
// A conversion context writing to a real file in a fresh temporary folder,
// for the writer tests: write entries, close, and compare the file's bytes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "input/dbf_field_table.h"
#include "input/entry_table.h"
#include "output/conversion.h"
#include "platform/file.h"
#include "support/temp_directory.h"

namespace kw::output::testing {

// A temporary folder removed with everything in it at the end of the test.
class TempDir : public kw::test::TempDirectory {
 public:
  std::string File(const std::string& name) const { return (path() / name).string(); }
  const std::filesystem::path& Path() const { return path(); }
};

using kw::test::ReadWholeFile;

// One run's context over an output file "out" in a temporary folder.
struct WriterRun {
  explicit WriterRun(const std::string& format, std::int16_t dateForm = 0, std::int16_t sourceOption = 4)
      : outputPath(dir.File("out")),
        output(platform::File::Open(outputPath, platform::File::Mode::kCreate)),
        context{files, output, display, *entries, dbfFields} {
    context.outputFormat = format;
    context.dateForm = dateForm;
    context.sourceOption = sourceOption;
  }

  // Closes the output (if still open) and returns its bytes.
  std::string Bytes() {
    output.Close();
    return ReadWholeFile(outputPath);
  }

  TempDir dir;
  std::string outputPath;
  platform::HostFileSystem files;
  platform::File output;
  SilentDisplay display;
  std::unique_ptr<input::EntryTable> entries = std::make_unique<input::EntryTable>();
  input::DbfFieldTable dbfFields;
  ConversionContext context;
};

}  // namespace kw::output::testing
