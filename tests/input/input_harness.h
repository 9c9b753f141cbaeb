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

#include "input/convert_input.h"
#include "input/dbf_field_table.h"
#include "input/entry_sink.h"
#include "input/entry_table.h"
#include "output/conversion.h"
#include "output/write_entry.h"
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
// "begin GEDCOM NAME", "begin text NAME", "count 3", "warn 12", "reject".
class RecordingDisplay : public output::ConversionDisplay {
 public:
  void BeginFile(bool gedcom, const std::string& displayName) override {
    events.push_back(std::string("begin ") + (gedcom ? "GEDCOM " : "text ") + displayName);
  }
  void ShowRecordCount(std::int32_t recordCount) override {
    counts.push_back(recordCount);
  }
  void WarnSingleReference(double tagNo) override {
    std::ostringstream s;
    s << "warn " << tagNo;
    events.push_back(s.str());
  }
  void RejectSource() override { events.push_back("reject"); }

  std::vector<std::string> events;  // everything but the counts
  std::vector<std::int32_t> counts;
};

// Keeps every entry and counts it as the entry writer does.
class RecordingSink : public EntrySink {
 public:
  void Write(output::ConversionContext& context, output::EntryValues& entry) override {
    entries.push_back(entry);
    ++context.recordCount;
  }
  std::vector<output::EntryValues> entries;
};

struct Harness {
  ScratchDir dir;
  platform::HostFileSystem files;
  platform::File output = platform::File::Open(dir.Path("OUT.TXT"), platform::File::Mode::kCreate);
  RecordingDisplay display;
  EntryTable entries;
  DbfFieldTable dbfFields;
  output::ConversionContext context{files, output, display, entries, dbfFields};
  RecordingSink sink;

  Harness() { context.gedListName = dir.Path("GEDLIST.LOG"); }

  void ConvertFixture(const std::string& name) { ConvertInputFile(context, FixtureDir(), name, sink); }
  void ConvertScratch(const std::string& name) { ConvertInputFile(context, dir.Prefix(), name, sink); }
};

}  // namespace kw::input::testing
