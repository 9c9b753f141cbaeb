#pragma once
// The dBASE III table form of the output: a 32-byte file header, one 32-byte
// descriptor per field, 0x0D, the records (a deletion flag and the fields,
// space-filled), and 0x1A. Multi-byte numbers are little-endian.
//
// Call order in one run: WriteDbfHeader on the freshly created, empty output
// file; per record a flag byte and each field in table order, as
// PutDbfValue fills them (the entry writer builds its records so);
// FinishDbfFile after the last input file.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "output/dbf_field_table.h"
#include "output/write_entry.h"
#include "platform/clock.h"
#include "text/fixed_text.h"

namespace kw::output {

inline constexpr unsigned char kDbfTableNoMemo = 0x03;
inline constexpr unsigned char kDbfHeaderEnd = 0x0D;
inline constexpr unsigned char kDbfFileEnd = 0x1A;
inline constexpr unsigned char kDbfRecordLive = 0x20;  // deletion flag: not deleted
inline constexpr std::size_t kDbfRecordCountOffset = 4;
// The header's language byte, and its mark for Windows-1252.
inline constexpr std::size_t kDbfCodePageOffset = 29;
inline constexpr unsigned char kDbfWindows1252 = 0x03;
inline constexpr std::size_t kWidestDbfValue = 60;  // values are cut to 60 before their field width

// Fills the writer's DBF fields from the field catalogue for the run's date
// form and source option, and writes the header, the descriptors and 0x0D.
// The header date is `today` (the run's start), never read from a clock here.
void WriteDbfHeader(EntryWriter& writer, const platform::Date& today);

// One field of a record, `width` bytes at `at`: `value` left-aligned, cut to
// 60 characters and to the width, the rest filled with spaces.
inline void PutDbfValue(char* at, std::size_t width, std::string_view value) {
  const std::size_t taken = std::min({value.size(), width, kWidestDbfValue});
  text::CopyShort(at, value.data(), taken);
  std::memset(at + taken, ' ', width - taken);
}

// Writes 0x1A, puts the writer's record count (all 32 bits) into bytes 4-7
// of the header, and closes the output file.
void FinishDbfFile(EntryWriter& writer);

// The same two steps for a table with any fields: the header of `fields`
// dated `today` (the year byte the year's last two digits, or with
// `fullYear` the year minus 1900; byte 29 the code page mark), and the end
// of the table with its record count, which closes the file.
void WriteDbfTableHeader(platform::File& output, const DbfFieldTable& fields, const platform::Date& today,
                         bool fullYear = false, unsigned char codePage = 0);
void EndDbfTable(platform::File& output, std::uint32_t recordCount);

// Fills `table` with the fields of a run with `settings`, from the field
// catalogue (WriteDbfHeader does this for the writer's own table).
void ChooseDbfFields(DbfFieldTable& table, const text::ConversionSettings& settings);

// Header length and record length of a table with `fields`.
int DbfHeaderLength(const DbfFieldTable& fields);
int DbfRecordLength(const DbfFieldTable& fields);

}  // namespace kw::output
