// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Arbitrary entries written by the writer of every form and mode: what
// must hold beyond "no crash" is what a reader of the file relies on. The
// count is the entries'; a text line per entry (of one length in the
// default form); UTF-8 where the mode says so; in CSV one row of names and
// one row per entry, every row of as many fields; a DBF table whose header
// gives the count, the lengths and (Windows-1252) the code page, whose
// records all start as live ones and whose strict D fields are whole dates
// or blank. And the same entries written through a buffer of an odd size
// (down to one byte, for the short outputs) give the same bytes.
//
// The input: four bytes choosing the form, the modes, the date form with the
// source option, and the input's character set; then entries of eleven
// values, each a length byte and its bytes (line ends dropped: the readers
// hand on lines).
//
// The runs are held to one processor, so that the output is not written
// behind on a thread (the threads are fuzzed by cursor_fuzz): a writer asks
// for it, and a thread started and ended per run, or a buffer of two
// megabytes made for it, would cost more than the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "output/output_writer.h"
#include "platform/file.h"
#include "support/fuzz_scratch.h"
#include "support/memory_files.h"
#include "support/one_processor.h"
#include "text/charset.h"
#include "text/conversion_settings.h"
#include "text/run_error.h"

namespace {

using namespace kw;

struct Entry {
  std::string v[11];
  input::EntryFields Fields() const { return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]}; }
};

// The output file, in memory: a run costs the writer and not the file system.
test::MemoryFiles& Files() {
  static test::MemoryFiles* const files = new test::MemoryFiles;
  return *files;
}

std::string Write(const text::ConversionSettings& settings, text::Charset charset, const std::vector<Entry>& entries,
                  std::size_t buffer, std::int32_t& count) {
  input::SilentDisplay display;
  {
    platform::File out = Files().Open("OUT", platform::File::Mode::kCreate);
    if (buffer != 0) out.UseBufferSize(buffer);
    const std::unique_ptr<output::OutputWriter> writer =
        output::MakeOutputWriter(out, settings, display, platform::Date{29, 2, 2024});
    writer->BeginRun();
    writer->BeginInput(input::InputStart{charset, "IN.GED", true});
    for (const Entry& e : entries) writer->Write(e.Fields());
    writer->EndInput();
    count = writer->RecordCount();
    writer->EndRun();
  }
  return Files().Contents("OUT");
}

bool ValidUtf8(std::string_view s) {
  std::string copy;
  return text::AppendUtf8(s, text::Charset::kUtf8, copy) == 0;
}

// The rows of RFC 4180 text (CR LF after each row), as their field counts;
// empty when the text is not well formed.
std::vector<std::size_t> CsvRows(std::string_view s) {
  std::vector<std::size_t> rows;
  std::size_t fields = 1;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '"') {
      ++i;
      for (;;) {
        if (i >= s.size()) return {};
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    } else {
      while (i < s.size() && s[i] != ',' && s[i] != '\r' && s[i] != '"') ++i;
      if (i < s.size() && s[i] == '"') return {};
    }
    if (i < s.size() && s[i] == ',') {
      ++fields;
      ++i;
    } else if (s.substr(i, 2) == "\r\n") {
      rows.push_back(fields);
      fields = 1;
      i += 2;
    } else {
      return {};
    }
  }
  return rows;
}

std::uint32_t Little(std::string_view s, std::size_t at, std::size_t n) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < n; ++k) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + k])) << (8 * k);
  return v;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
bool WholeDate(std::string_view d) {
  for (char c : d)
    if (c < '0' || c > '9') return false;
  const int y = std::stoi(std::string(d.substr(0, 4)));
  const int m = std::stoi(std::string(d.substr(4, 2)));
  const int day = std::stoi(std::string(d.substr(6, 2)));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || day < 1) return false;
  return day <= kDays[m - 1] + (m == 2 && LeapYear(y) ? 1 : 0);
}

void CheckDbf(std::string_view f, const text::ConversionSettings& settings, std::int32_t count) {
  if (f.size() < 33) KW_BROKEN();
  const std::uint32_t records = Little(f, 4, 4);
  const std::uint32_t headerLength = Little(f, 8, 2);
  const std::uint32_t recordLength = Little(f, 10, 2);
  if (records != static_cast<std::uint32_t>(count)) KW_BROKEN();
  if (f.size() != headerLength + std::uint64_t{records} * recordLength + 1 || f.back() != '\x1A') KW_BROKEN();
  if (settings.modes.utf8 && f[29] != '\x03') KW_BROKEN();
  // The field descriptors: 32 bytes each, ended by 0x0D; their lengths add
  // up to the record's, less its deletion flag.
  std::uint32_t sum = 1;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> dateFields;  // offset, length
  std::size_t at = 32;
  for (; at + 32 <= headerLength && f[at] != '\x0D'; at += 32) {
    const std::uint32_t length = static_cast<unsigned char>(f[at + 16]);
    if (f[at + 11] == 'D') dateFields.emplace_back(sum, length);
    sum += length;
  }
  if (at >= headerLength || f[at] != '\x0D' || sum != recordLength) KW_BROKEN();
  for (std::uint32_t r = 0; r < records; ++r) {
    const std::string_view record = f.substr(headerLength + std::size_t{r} * recordLength, recordLength);
    if (record[0] != ' ') KW_BROKEN();
    if (settings.modes.strictDates) {
      for (const auto& [offset, length] : dateFields) {
        const std::string_view d = record.substr(offset, length);
        if (length != 8 || (d != "        " && !WholeDate(d))) KW_BROKEN();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static test::OneProcessor oneProcessor;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  text::ConversionSettings settings;
  const text::OutputForm forms[] = {text::OutputForm::kFormattedText, text::OutputForm::kCommaDelimited,
                                    text::OutputForm::kDbf};
  settings.form = forms[data[0] % 3];
  settings.modes.utf8 = (data[1] & 1) != 0;
  settings.modes.csv = (data[1] & 2) != 0 && settings.form == text::OutputForm::kCommaDelimited;
  settings.modes.strictDates = (data[1] & 4) != 0 && settings.form == text::OutputForm::kDbf;
  settings.dateForm = *text::DateFormNumbered(data[2] % 3);
  settings.sourceOption = (data[2] & 4) != 0 ? text::SourceOption::kIncluded : text::SourceOption::kExcluded;
  const text::Charset sets[] = {text::Charset::kAnsel, text::Charset::kWindows1252, text::Charset::kCp437,
                                text::Charset::kAscii, text::Charset::kUtf8};
  const text::Charset charset = sets[data[3] % 5];
  // The buffer of the second writing: from one byte up, but with no more
  // than about 64 of them to the output (chosen once its length is
  // known): a tiny buffer meets the short outputs, where it crosses every
  // value as well, without a system call per byte of a long one.
  const std::size_t smallBuffer = 1 + data[3] / 5 * 17;

  std::vector<Entry> entries;
  std::size_t i = 4;
  while (i < size && entries.size() < 64) {
    Entry e;
    for (std::string& v : e.v) {
      if (i >= size) break;
      const std::size_t n = std::min<std::size_t>(data[i], size - i - 1);
      for (std::size_t k = 0; k < n; ++k) {
        const char c = static_cast<char>(data[i + 1 + k]);
        if (c != '\r' && c != '\n') v += c;
      }
      i += 1 + n;
    }
    entries.push_back(std::move(e));
  }

  std::int32_t count = 0;
  std::string file;
  try {
    file = Write(settings, charset, entries, 0, count);
  } catch (const RunError&) {
    KW_BROKEN();  // nothing here may fail
  }
  if (count != static_cast<std::int32_t>(entries.size())) KW_BROKEN();
  std::int32_t again = 0;
  const std::size_t buffer = std::min(std::max(smallBuffer, file.size() / 64), platform::File::kBufferSize);
  if (Write(settings, charset, entries, buffer, again) != file || again != count) KW_BROKEN();

  const bool utf8Text = settings.modes.utf8 && settings.form != text::OutputForm::kDbf;
  if (utf8Text && !ValidUtf8(file)) KW_BROKEN();
  if (settings.form == text::OutputForm::kDbf) {
    CheckDbf(file, settings, count);
    return 0;
  }
  // One line per entry (and the row of names), each ended by CR LF.
  std::size_t lines = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++lines;
  const std::size_t names = settings.modes.csv ? 1 : 0;
  if (settings.form == text::OutputForm::kFormattedText || settings.modes.csv) {
    if (lines != entries.size() + names) KW_BROKEN();
    if (!file.empty() && !file.ends_with("\r\n")) KW_BROKEN();
  }
  if (settings.form == text::OutputForm::kFormattedText && !settings.modes.utf8 && !entries.empty() &&
      file.size() % entries.size() != 0)
    KW_BROKEN();
  if (settings.modes.csv) {
    const std::vector<std::size_t> rows = CsvRows(file);
    if (rows.size() != entries.size() + 1) KW_BROKEN();
    for (std::size_t r : rows)
      if (r != rows[0]) KW_BROKEN();
  }
  return 0;
}
