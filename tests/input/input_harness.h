// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// What the input tests share: a scratch folder, a display and a sink that
// record what the readers hand on, and a conversion context wired to them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "input/conversion.h"
#include "input/convert_input.h"
#include "input/entry_sink.h"
#include "input/entry_table.h"
#include "platform/file.h"
#include "support/temp_directory.h"

namespace kw::input::testing {

inline std::string FixtureDir() { return std::string(KW_SOURCE_DIR) + "/tests/input/fixtures/"; }

// A scratch folder whose names are given as host paths with "/" prefixes.
class ScratchDir : public kw::test::TempDirectory {
 public:
  // The folder with a trailing "/", ready to have a file name put after it.
  std::string Prefix() const { return path().string() + "/"; }
  std::string Path(const std::string& name) const { return Prefix() + name; }
};

using kw::test::ReadWholeFile;

// Everything the readers show, in order, as short texts:
// "begin GEDCOM NAME", "begin text NAME", "warn 12", "reject"; the counts
// and the bytes read apart.
class RecordingDisplay : public ConversionDisplay {
 public:
  void BeginFile(bool gedcom, const std::string& displayName) override {
    events.push_back(std::string("begin ") + (gedcom ? "GEDCOM " : "text ") + displayName);
  }
  void ShowBytesRead(std::int64_t read) override { bytesRead.push_back(read); }
  void ShowRecordCount(std::int32_t recordCount) override {
    counts.push_back(recordCount);
  }
  void WarnSingleReference(double tagNo, std::int64_t) override {
    std::ostringstream s;
    s << "warn " << tagNo;
    events.push_back(s.str());
  }
  void RejectSource(std::int64_t) override { events.push_back("reject"); }
  void WarnUndecoded(std::uint64_t, std::uint64_t) override { events.push_back("undecoded"); }

  std::vector<std::string> events;  // everything but the counts and the bytes read
  std::vector<std::int32_t> counts;
  std::vector<std::int64_t> bytesRead;
};

// One entry as the sink was given it, its values copied.
struct EntryValues {
  std::string eventType, surname, firstName, sex, father, mother, spouse, date, place, relative, source;
};

// Keeps every entry, and counts and shows it as the output writer does.
class RecordingSink : public EntrySink {
 public:
  explicit RecordingSink(ConversionDisplay& display) : display_(display) {}
  void Write(const EntryFields& e) override {
    entries.push_back(EntryValues{std::string(e.eventType), std::string(e.surname), std::string(e.firstName),
                                  std::string(e.sex), std::string(e.father), std::string(e.mother),
                                  std::string(e.spouse), std::string(e.date), std::string(e.place),
                                  std::string(e.relative), std::string(e.source)});
    display_.ShowRecordCount(++recordCount);
  }
  std::vector<EntryValues> entries;
  std::int32_t recordCount = 0;

 private:
  ConversionDisplay& display_;
};

struct Harness {
  ScratchDir dir;
  platform::HostFileSystem files;
  RecordingDisplay display;
  EntryTable entries;
  text::ConversionSettings settings;
  ConversionContext context{files, display, entries, settings};
  RecordingSink sink{display};

  Harness() { context.gedListName = dir.Path("GEDLIST.LOG"); }

  void ConvertFixture(const std::string& name) { ConvertInputFile(context, FixtureDir(), name, sink); }
  void ConvertScratch(const std::string& name) { ConvertInputFile(context, dir.Prefix(), name, sink); }
};

}  // namespace kw::input::testing
