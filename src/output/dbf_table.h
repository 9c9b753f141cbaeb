// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The dBASE III table's bytes: a 32-byte file header, one 32-byte descriptor
// per field, 0x0D, the records (a deletion flag and the fields,
// space-filled), and 0x1A. Multi-byte numbers are little-endian. The DBF
// writer (output_writer.h) is the one user: it writes the header before the
// first record and the end after the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "output/dbf_field_table.h"
#include "output/fields.h"
#include "platform/clock.h"
#include "platform/file.h"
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

// Fills `table` with the fields of `fields`, in their order.
void ChooseDbfFields(DbfFieldTable& table, const FieldSet& fields);

// Header length and record length of a table with `fields`.
int DbfHeaderLength(const DbfFieldTable& fields);
int DbfRecordLength(const DbfFieldTable& fields);

// The header of a table with `fields`, the descriptors and 0x0D, dated
// `today` (the run's start, never read from a clock here): the year byte is
// the year's last two digits, or with `fullYear` the year minus 1900; byte
// 29 is `codePage`.
void WriteDbfHeader(platform::File& output, const DbfFieldTable& fields, const platform::Date& today,
                    bool fullYear = false, unsigned char codePage = 0);

// Writes 0x1A, puts `recordCount` (all 32 bits) into bytes 4-7 of the
// header, and closes the output file.
void FinishDbfFile(platform::File& output, std::uint32_t recordCount);

// One field of a record, `width` bytes at `at`: `value` left-aligned, cut to
// 60 characters and to the width, the rest filled with spaces.
inline void PutDbfValue(char* at, std::size_t width, std::string_view value) {
  const std::size_t taken = std::min({value.size(), width, kWidestDbfValue});
  text::CopyShort(at, value.data(), taken);
  std::memset(at + taken, ' ', width - taken);
}

// Whether `yyyymmdd` is a whole calendar date (year 1 or later).
bool IsWholeDate(std::string_view yyyymmdd);

}  // namespace kw::output
