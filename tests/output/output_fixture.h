// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// An output writer over a real file in a fresh temporary folder, for the
// writer tests: begin, write entries, end, and compare the file's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "output/output_writer.h"
#include "platform/clock.h"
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

inline text::SourceOption Source(int stored) {
  return stored == 5 ? text::SourceOption::kIncluded : text::SourceOption::kExcluded;
}

inline text::ConversionSettings Settings(text::OutputForm form, int dateForm = 0,
                                         text::SourceOption source = text::SourceOption::kExcluded,
                                         text::OutputModes modes = {}) {
  text::ConversionSettings s;
  s.form = form;
  s.dateForm = *text::DateFormNumbered(dateForm);
  s.sourceOption = source;
  s.modes = modes;
  return s;
}

// Shows nothing; keeps what the writer says did not decode.
struct UndecodedDisplay : input::SilentDisplay {
  void WarnUndecoded(std::uint64_t bytes, std::uint64_t characters) override {
    undecoded += bytes;
    unmapped += characters;
    ++warnings;
  }
  std::uint64_t undecoded = 0, unmapped = 0;
  int warnings = 0;
};

// The date the tests' DBF headers carry.
inline constexpr platform::Date kToday{23, 12, 2026};

// One run's writer over an output file "out" in a temporary folder.
struct WriterRun {
  explicit WriterRun(text::OutputForm form, int dateForm = 0, text::SourceOption source = text::SourceOption::kExcluded,
                     text::OutputModes modes = {}, platform::Date today = kToday)
      : WriterRun(Settings(form, dateForm, source, modes), today) {}
  WriterRun(const text::ConversionSettings& s, platform::Date today = kToday)
      : settings(s),
        outputPath(dir.File("out")),
        output(platform::File::Open(outputPath, platform::File::Mode::kCreate)),
        writer(MakeOutputWriter(output, settings, display, today)) {}

  void Write(const Entry& e) { writer->Write(e.Fields()); }

  // The whole run over `entries`, the input in `charset`; the file's bytes.
  std::string Run(std::initializer_list<Entry> entries, text::Charset charset = text::Charset::kAnsel) {
    writer->BeginRun();
    writer->BeginInput({charset, "IN", true});
    for (const Entry& e : entries) Write(e);
    writer->EndInput();
    writer->EndRun();
    return ReadWholeFile(outputPath);
  }

  // Closes the output as it stands (without the run's end) and returns its
  // bytes.
  std::string Bytes() {
    if (output.IsOpen()) output.Close();
    return ReadWholeFile(outputPath);
  }

  text::ConversionSettings settings;
  TempDir dir;
  std::string outputPath;
  platform::File output;
  UndecodedDisplay display;
  std::unique_ptr<OutputWriter> writer;
};

}  // namespace kw::output::testing
