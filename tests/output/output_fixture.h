// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// An entry writer over a real file in a fresh temporary folder, for the
// writer tests: write entries, close, and compare the file's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "output/write_entry.h"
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

// One entry's values, held by the test; the writer reads them as views.
struct Entry {
  std::string eventType, surname, firstName, sex, father, mother, spouse, date, place, relative, source;

  input::EntryFields Fields() const {
    return {eventType, surname, firstName, sex, father, mother, spouse, date, place, relative, source};
  }
};

inline text::ConversionSettings Settings(text::OutputForm form, int dateForm = 0,
                                          text::SourceOption source = text::SourceOption::kExcluded) {
  text::ConversionSettings s;
  s.form = form;
  s.dateForm = *text::DateFormNumbered(dateForm);
  s.sourceOption = source;
  return s;
}

// One run's writer over an output file "out" in a temporary folder.
struct WriterRun {
  explicit WriterRun(text::OutputForm form, int dateForm = 0,
                     text::SourceOption source = text::SourceOption::kExcluded)
      : settings(Settings(form, dateForm, source)),
        outputPath(dir.File("out")),
        output(platform::File::Open(outputPath, platform::File::Mode::kCreate)),
        writer(output, settings, display) {}

  void Write(const Entry& e) { writer.Write(e.Fields()); }

  // Closes the output (if still open) and returns its bytes.
  std::string Bytes() {
    output.Close();
    return ReadWholeFile(outputPath);
  }

  text::ConversionSettings settings;
  TempDir dir;
  std::string outputPath;
  platform::File output;
  input::SilentDisplay display;
  EntryWriter writer;
};

}  // namespace kw::output::testing
