// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/dbf_table.h"

#include <array>

namespace kw::output {

namespace {

// Lays out the fixed parts of a DBF table around records that are written elsewhere.
// ChooseDbfFields fills the field table first, since both length functions and WriteDbfHeader read
// their rows from it. WriteDbfHeader leaves the record count at zero, and FinishDbfFile seeks back
// to fill it in, so the output must be seekable. IsWholeDate stands apart and touches neither
// table nor file.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameSize = 11;

// Low byte first: 300 is stored as 0x2C, 0x01. Bits above the low 16 are dropped.
void PutLittle16(unsigned char* at, int value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// `month` must be 1 to 12, as it indexes the array unchecked. February has 29 days in 2000 but 28
// in 1900.
int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

}  // namespace

// Fields past the twentieth are dropped, and rows after the new count keep their earlier contents,
// so readers must stop at `count`.
void ChooseDbfFields(DbfFieldTable& table, const FieldSet& fields) {
  int k = 0;
  for (std::size_t i = 0; i < fields.count && k < DbfFieldTable::kRows; ++i) {
    const FieldSpec& spec = *fields.spec[i];
    DbfFieldDef& def = table.Row(++k);
    // Refilling with NULs first clears a longer name left by an earlier run.
    def.fieldName.assign(kNameSize, '\0');
    std::memcpy(def.fieldName.data(), spec.name.data(), std::min(spec.name.size(), kNameSize));
    def.fieldType = spec.type;
    def.fieldWidth = static_cast<std::int16_t>(spec.width);
  }
  table.count = k;
}

// Three fields give 32 * 3 + 32 + 1 = 129, the last byte being the 0x0D.
int DbfHeaderLength(const DbfFieldTable& fields) {
  return static_cast<int>(kDescriptorSize) * fields.count + static_cast<int>(kHeaderSize) + 1;
}

int DbfRecordLength(const DbfFieldTable& fields) {
  int length = 1;  // the deletion flag
  for (int k = 1; k <= fields.count; ++k) length += fields.Row(k).fieldWidth;
  return length;
}

void WriteDbfHeader(platform::File& output, const DbfFieldTable& fields, const platform::Date& today, bool fullYear,
                    unsigned char codePage) {
  std::array<unsigned char, kHeaderSize> header{};
  header[0] = kDbfTableNoMemo;
  // For 2026 this is 126 with `fullYear`, otherwise 26.
  header[1] = static_cast<unsigned char>(fullYear ? today.year - 1900 : today.year % 100);
  header[2] = static_cast<unsigned char>(today.month);
  header[3] = static_cast<unsigned char>(today.day);
  // Bytes 4-7, the record count, stay 0 until the table is finished.
  PutLittle16(&header[8], DbfHeaderLength(fields));
  PutLittle16(&header[10], DbfRecordLength(fields));
  header[kDbfCodePageOffset] = codePage;
  output.Write(header.data(), header.size());

  for (int k = 1; k <= fields.count; ++k) {
    const DbfFieldDef& def = fields.Row(k);
    std::array<unsigned char, kDescriptorSize> descriptor{};
    std::memcpy(descriptor.data(), def.fieldName.data(), std::min(def.fieldName.size(), kNameSize));
    descriptor[11] = static_cast<unsigned char>(def.fieldType);
    // The width has one byte here, so it must not exceed 255.
    descriptor[16] = static_cast<unsigned char>(def.fieldWidth);
    output.Write(descriptor.data(), descriptor.size());
  }
  const unsigned char end = kDbfHeaderEnd;
  output.Write(&end, 1);
}

void FinishDbfFile(platform::File& output, std::uint32_t count) {
  // The end mark goes in at the current position, so it must precede the seek and directly follow
  // the last record.
  const unsigned char end = kDbfFileEnd;
  output.Write(&end, 1);
  const std::array<unsigned char, 4> countBytes{
      static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>((count >> 8) & 0xFF),
      static_cast<unsigned char>((count >> 16) & 0xFF), static_cast<unsigned char>((count >> 24) & 0xFF)};
  output.Seek(kDbfRecordCountOffset);
  output.Write(countBytes.data(), countBytes.size());
  output.Close();
}

bool IsWholeDate(std::string_view d) {
  if (d.size() != 8) return false;
  for (const char c : d)
    if (c < '0' || c > '9') return false;
  auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) v = v * 10 + (d[at + k] - '0');
    return v;
  };
  const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
  // The month range is tested before DaysIn is called, which keeps its index valid; 20230229 fails
  // because DaysIn gives 28.
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(month, year);
}

}  // namespace kw::output
