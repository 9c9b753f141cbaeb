// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The DBF writer: the six layouts, the header and descriptor bytes, the
// record count and the records, checked byte by byte in a real file.
#include "output/dbf_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output_fixture.h"

namespace kw::output {
namespace {

using text::OutputForm;
using testing::Entry;
using testing::WriterRun;

// The source option of a stored value (4 or 5).
using testing::Source;

// The cast to unsigned char keeps a byte above 127 from turning negative, and at() throws past the
// end, so a file that is too short fails the test.
unsigned Byte(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes.at(at)); }
// Low byte first: a header length of 513 is stored as 01 02 and read back as 1 | 2 << 8.
unsigned Little16(const std::string& bytes, std::size_t at) { return Byte(bytes, at) | (Byte(bytes, at + 1) << 8); }

// Descriptors are 32 bytes long and follow a 32-byte header, so field k, counted from 1, starts at
// byte 32 * k; k = 0 would read the header itself. The NULs that fill the name up to 11 bytes are
// kept.
std::string FieldName(const std::string& bytes, int k) { return bytes.substr(32 * static_cast<std::size_t>(k), 11); }

struct Layout {
  std::int16_t dateForm, sourceOption;
  // headerLength is 32 + 32 * fields + 1 for the closing 0x0D, so 15 fields give 513. recordLength
  // counts the deletion flag as well as the field widths.
  int fields, headerLength, recordLength;
  std::vector<std::string> names;
};

const std::vector<Layout>& Layouts() {
  static const std::vector<std::string> front = {"EVENT", "SEX", "SURNAME", "FIRSTNAME", "FATHER", "MOTHER", "SPOUSE"};
  static const std::vector<std::string> back = {"CHURCH", "PARISH", "COUNTY", "COUNTRY", "RELATIVE"};
  // The date stands between SPOUSE and CHURCH, so the number of date fields shifts every field
  // after it; SOURCE comes last and shifts none.
  auto names = [](std::vector<std::string> date, bool source) {
    std::vector<std::string> all = front;
    all.insert(all.end(), date.begin(), date.end());
    all.insert(all.end(), back.begin(), back.end());
    if (source) all.push_back("SOURCE");
    return all;
  };
  // The date takes 9 bytes as three fields (2 + 3 + 4), 11 as text and 8 as a D field, which gives
  // 241, 243 and 240; SOURCE adds 60 bytes to the record and 32 to the header.
  static const std::vector<Layout> layouts = {
      {0, 4, 15, 513, 241, names({"DAY", "MONTH", "YEAR"}, false)},
      {0, 5, 16, 545, 301, names({"DAY", "MONTH", "YEAR"}, true)},
      {1, 4, 13, 449, 243, names({"DATE"}, false)},
      {1, 5, 14, 481, 303, names({"DATE"}, true)},
      {2, 4, 13, 449, 240, names({"DATE"}, false)},
      {2, 5, 14, 481, 300, names({"DATE"}, true)},
  };
  return layouts;
}

TEST(DbfHeader, SixLayouts) {
  for (const Layout& l : Layouts()) {
    SCOPED_TRACE("date form " + std::to_string(l.dateForm) + ", source option " + std::to_string(l.sourceOption));
    WriterRun run(OutputForm::kDbf, l.dateForm, Source(l.sourceOption), {}, platform::Date{9, 3, 2024});
    run.writer->BeginRun();
    DbfFieldTable table;
    ChooseDbfFields(table, FieldsOf(*text::DateFormNumbered(l.dateForm), l.sourceOption == 5));
    EXPECT_EQ(table.count, l.fields);
    const std::string bytes = run.Bytes();
    // BeginRun alone leaves the header, with no record and no end mark. This must be an ASSERT,
    // since the loop below indexes bytes without a check.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(l.headerLength));
    EXPECT_EQ(Byte(bytes, 0), 0x03u);
    EXPECT_EQ(Byte(bytes, 1), 24u);
    EXPECT_EQ(Byte(bytes, 2), 3u);
    EXPECT_EQ(Byte(bytes, 3), 9u);
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
    EXPECT_EQ(Little16(bytes, 8), static_cast<unsigned>(l.headerLength));
    EXPECT_EQ(Little16(bytes, 10), static_cast<unsigned>(l.recordLength));
    EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));
    // Starts at 1 for the deletion flag, which has no descriptor.
    int widths = 1;
    for (int k = 1; k <= l.fields; ++k) {
      const std::string name = l.names[static_cast<std::size_t>(k - 1)];
      std::string padded = name;
      // Filling with NULs lets all 11 bytes be compared, so anything left behind a short name
      // shows up too.
      padded.resize(11, '\0');
      EXPECT_EQ(FieldName(bytes, k), padded) << "field " << k;
      const char type = (name == "DATE" && l.dateForm == 2) ? 'D' : 'C';
      EXPECT_EQ(bytes[32 * static_cast<std::size_t>(k) + 11], type) << name;
      widths += static_cast<int>(Byte(bytes, 32 * static_cast<std::size_t>(k) + 16));
    }
    EXPECT_EQ(widths, l.recordLength);
    EXPECT_EQ(Byte(bytes, bytes.size() - 1), 0x0Du);
  }
}

TEST(DbfHeader, DescriptorBytesOfSexFirstNameDateAndSource) {
  WriterRun run(OutputForm::kDbf, 2, Source(5), {}, platform::Date{1, 1, 2001});
  run.writer->BeginRun();
  const std::string bytes = run.Bytes();
  // SEX is field 2, FIRSTNAME field 4, DATE field 8, SOURCE field 14.
  const std::string sex("SEX\0\0\0\0\0\0\0\0" "C\0\0\0\0" "\x01" "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32);
  // The length 32 is passed because a constructor given the literal alone would stop at the first
  // NUL. The pieces are the name (11), the type with four zero bytes (5), the width (1, here 0x16
  // = 22) and the rest (15).
  const std::string firstName("FIRSTNAME\0\0" "C\0\0\0\0" "\x16" "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32);
  const std::string date("DATE\0\0\0\0\0\0\0" "D\0\0\0\0" "\x08" "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32);
  const std::string source("SOURCE\0\0\0\0\0" "C\0\0\0\0" "\x3C" "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32);
  EXPECT_EQ(bytes.substr(32 * 2, 32), sex);
  EXPECT_EQ(bytes.substr(32 * 4, 32), firstName);
  EXPECT_EQ(bytes.substr(32 * 8, 32), date);
  EXPECT_EQ(bytes.substr(32 * 14, 32), source);
  // 1 January 2001 gives the date bytes 1, 1, 1.
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x01\x01\x01", 3));
}

TEST(DbfHeader, YearIsItsLastTwoDigits) {
  // 2000 and 2024 tell year % 100 from year - 1900, which would give 100 and 124.
  const std::vector<std::pair<int, unsigned>> years = {{1995, 95}, {2000, 0}, {2024, 24}, {2099, 99}};
  for (auto [year, byte] : years) {
    WriterRun run(OutputForm::kDbf, 0, Source(4), {}, platform::Date{31, 12, year});
    run.writer->BeginRun();
    const std::string bytes = run.Bytes();
    EXPECT_EQ(Byte(bytes, 1), byte) << year;
    EXPECT_EQ(Byte(bytes, 2), 12u);
    EXPECT_EQ(Byte(bytes, 3), 31u);
  }
}

// Writes a DBF run of `records` entries, counted on from `countBefore`, and
// returns the file.
std::string DbfRun(std::int32_t records, std::int32_t countBefore = 0) {
  WriterRun run(OutputForm::kDbf);
  run.writer->BeginRun();
  // Setting the count once the header is out lets a case reach 70000 with two records written.
  run.writer->SetRecordCount(countBefore);
  for (std::int32_t i = 0; i < records; ++i) {
    Entry e;
    e.eventType = "Bir";
    e.surname = "S" + std::to_string(i);
    run.Write(e);
  }
  run.writer->EndRun();
  EXPECT_FALSE(run.output.IsOpen());
  return testing::ReadWholeFile(run.outputPath);
}

TEST(DbfFinish, RecordCountHoldsAll32Bits) {
  struct Case {
    std::int32_t records;      // written
    std::int32_t countBefore;  // the count they follow
    std::string countBytes;
  };
  // 70000 is 0x11170, stored as 70 11 01 00; its third byte is what a 16-bit count would lose.
  const std::vector<Case> cases = {
      {0, 0, std::string("\0\0\0\0", 4)},
      {300, 0, std::string("\x2C\x01\0\0", 4)},
      {2, 69998, std::string("\x70\x11\x01\0", 4)},  // 70000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records after " + std::to_string(c.countBefore));
    const std::string bytes = DbfRun(c.records, c.countBefore);
    EXPECT_EQ(bytes.substr(4, 4), c.countBytes);
    // The size follows the records written, not the count: the third case is 513 + 482 + 1 = 996
    // bytes although its header says 70000.
    ASSERT_EQ(bytes.size(), 513u + 241u * static_cast<std::size_t>(c.records) + 1u);
    EXPECT_EQ(Byte(bytes, 512), 0x0Du);
    EXPECT_EQ(Byte(bytes, bytes.size() - 1), 0x1Au);
  }
}

TEST(DbfRecord, FieldsAreFilledOrCutInTableOrder) {
  WriterRun run(OutputForm::kDbf, 2, Source(5), {}, platform::Date{1, 1, 2001});
  run.writer->BeginRun();
  Entry e;
  e.eventType = "Mar";
  e.sex = "F";
  e.surname = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  e.firstName = "Mary Ann";
  e.spouse = "John BROWN";
  e.date = "5 JAN 1850";
  e.place = "St Mary, Taunton, Somerset, England";
  e.source = std::string(70, 'x');
  run.Write(e);
  run.writer->EndRun();
  const std::string bytes = testing::ReadWholeFile(run.outputPath);
  ASSERT_EQ(bytes.size(), 481u + 300u + 1u);
  // With their blanks the columns are 1 + 3 + 1 + 15 + 22 + 3 * 25 + 8 + 35 + 30 + 15 + 15 + 20 +
  // 60 = 300 bytes. The surname loses its last 15 letters, the source its last 10, and the day 5
  // becomes 05.
  const std::string expected = std::string(" ") + "Mar" + "F" + "ABCDEFGHIJKLMNO" + "Mary Ann" + std::string(14, ' ') +
                               std::string(25, ' ') + std::string(25, ' ') + "John BROWN" + std::string(15, ' ') +
                               "18500105" + "St Mary" + std::string(28, ' ') + "Taunton" + std::string(23, ' ') +
                               "Somerset" + std::string(7, ' ') + "England" + std::string(8, ' ') +
                               std::string(20, ' ') + std::string(60, 'x');
  EXPECT_EQ(bytes.substr(481, 300), expected);
}

TEST(DbfRecord, DateFormZeroKeepsBlankDayAsTwoSpaces) {
  WriterRun run(OutputForm::kDbf, 0, Source(4));
  run.writer->BeginRun();
  Entry e;
  // This date has no day; leaving its two blanks out would move the month and every later field to
  // the left.
  e.date = "<ABT 1850>";
  run.Write(e);
  const std::string bytes = run.Bytes();
  // Flag 1 + 3 + 1 + 15 + 22 + 25 * 3 = 117 bytes before DAY.
  EXPECT_EQ(bytes.substr(513 + 117, 9), "  Abt1850");
}

}  // namespace
}  // namespace kw::output
