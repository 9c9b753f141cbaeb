// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Arbitrary bytes as an IGI text report (after a first line that is not
// GEDCOM's): read with a window of the input's choosing, the report must
// give the entries it gives with the usual window, each of them within the
// widths of the report's columns. A RunError is an expected outcome (a
// principal line without a sex marker); a crash, undefined behaviour or a
// broken rule is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/conversion.h"
#include "input/convert_input.h"
#include "input/entry_sink.h"
#include "input/entry_table.h"
#include "input/line_reader.h"
#include "input/text_report.h"
#include "support/fuzz_scratch.h"
#include "support/memory_files.h"
#include "text/run_error.h"

namespace {

using namespace kw::input;

struct Read {
  std::vector<std::string> entries;  // the values of each, NUL between them
  int error = 0;
  bool operator==(const Read&) const = default;
};

class Keeper : public EntrySink {
 public:
  explicit Keeper(Read& read) : read_(read) {}
  void Write(const EntryFields& e) override {
    // Each value within its columns: a name part of 41, a sex letter, a
    // relative of 30 (or "No parents listed"), a date of 11.
    if (e.surname.size() + e.firstName.size() > kNamePartWidth || e.sex.size() > 1 ||
        e.father.size() > kRelativeNameWidth || e.mother.size() > kRelativeNameWidth ||
        e.spouse.size() > kRelativeNameWidth || e.relative.size() > kRelativeNameWidth ||
        e.date.size() > kDateWidth || e.eventType.size() != 3)
      KW_BROKEN();
    std::string all;
    for (std::string_view v : {e.eventType, e.surname, e.firstName, e.sex, e.father, e.mother, e.spouse, e.date,
                               e.place, e.relative, e.source}) {
      all.append(v);
      all += '\0';
    }
    read_.entries.push_back(std::move(all));
  }

 private:
  Read& read_;
};

// The report, in memory.
kw::test::MemoryFiles& Files() {
  static kw::test::MemoryFiles* const files = new kw::test::MemoryFiles;
  return *files;
}

Read ReadReport(std::size_t window) {
  SilentDisplay display;
  EntryTable entries;
  kw::text::ConversionSettings settings;
  ConversionContext context{Files(), display, entries, settings};
  context.inputWindow = window;
  Read read;
  Keeper keeper(read);
  try {
    ConvertInputFile(context, "", "IN.TXT", keeper);
  } catch (const kw::RunError& e) {
    read.error = e.code();
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const unsigned char choice = kw::test::TakeByte(data, size);
  std::string bytes = "IGI report\r\n";
  bytes.append(reinterpret_cast<const char*>(data), size);
  Files().Put("IN.TXT", bytes);
  const Read usual = ReadReport(kDefaultInputWindow);
  // A window of three blocks and a little more: a short report crosses it.
  const Read small = ReadReport(ReadBuffer::kCapacity + choice);
  if (!(usual == small)) KW_BROKEN();
  return 0;
}
