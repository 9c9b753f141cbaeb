#include "output/dbf_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "input/dbf_field_table.h"
#include "platform/error.h"

namespace kw::output {

namespace {

// One candidate field. `selector` 9 is always used; 0, 1, 2 when it equals
// the date form; 5 when it equals the source option (4 matches no row).
struct CatalogueRow {
  int selector;
  const char* name;
  char type;
  int width;
};

constexpr std::array<CatalogueRow, 18> kDbfFieldCatalogue{{
    {9, "EVENT", 'C', 3},      {9, "SEX", 'C', 1},      {9, "SURNAME", 'C', 15},
    {9, "FIRSTNAME", 'C', 22}, {9, "FATHER", 'C', 25},  {9, "MOTHER", 'C', 25},
    {9, "SPOUSE", 'C', 25},    {0, "DAY", 'C', 2},      {0, "MONTH", 'C', 3},
    {0, "YEAR", 'C', 4},       {1, "DATE", 'C', 11},    {2, "DATE", 'D', 8},
    {9, "CHURCH", 'C', 35},    {9, "PARISH", 'C', 30},  {9, "COUNTY", 'C', 15},
    {9, "COUNTRY", 'C', 15},   {9, "RELATIVE", 'C', 20}, {5, "SOURCE", 'C', 60},
}};

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameSize = 11;

void PutLittle16(unsigned char* at, int value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// Rebuilds the field table for the run's settings.
void ChooseDbfFields(ConversionContext& context) {
  input::DbfFieldTable& table = context.dbfFields;
  int k = 0;
  for (const CatalogueRow& row : kDbfFieldCatalogue) {
    if (row.selector != 9 && row.selector != context.dateForm && row.selector != context.sourceOption) continue;
    input::DbfFieldDef& def = table.Row(++k);
    def.fieldName.assign(kNameSize, '\0');
    std::memcpy(def.fieldName.data(), row.name, std::min(std::strlen(row.name), kNameSize));
    def.fieldType = row.type;
    def.fieldWidth = static_cast<std::int16_t>(row.width);
  }
  table.count = k;
}

}  // namespace

int DbfHeaderLength(const ConversionContext& context) {
  return static_cast<int>(kDescriptorSize) * context.dbfFields.count + static_cast<int>(kHeaderSize) + 1;
}

int DbfRecordLength(const ConversionContext& context) {
  int length = 1;  // the deletion flag
  for (int k = 1; k <= context.dbfFields.count; ++k) length += context.dbfFields.Row(k).fieldWidth;
  return length;
}

void WriteDbfHeader(ConversionContext& context, const platform::Date& today) {
  ChooseDbfFields(context);
  std::array<unsigned char, kHeaderSize> header{};
  header[0] = kDbfTableNoMemo;
  header[1] = static_cast<unsigned char>(today.year % 100);
  header[2] = static_cast<unsigned char>(today.month);
  header[3] = static_cast<unsigned char>(today.day);
  // Bytes 4-7, the record count, stay 0 until FinishDbfFile.
  PutLittle16(&header[8], DbfHeaderLength(context));
  PutLittle16(&header[10], DbfRecordLength(context));
  context.output.Write(header.data(), header.size());

  for (int k = 1; k <= context.dbfFields.count; ++k) {
    const input::DbfFieldDef& def = context.dbfFields.Row(k);
    std::array<unsigned char, kDescriptorSize> descriptor{};
    std::memcpy(descriptor.data(), def.fieldName.data(), std::min(def.fieldName.size(), kNameSize));
    descriptor[11] = static_cast<unsigned char>(def.fieldType);
    descriptor[16] = static_cast<unsigned char>(def.fieldWidth);
    context.output.Write(descriptor.data(), descriptor.size());
  }
  const unsigned char end = kDbfHeaderEnd;
  context.output.Write(&end, 1);
}

void WriteDbfValue(ConversionContext& context, int& dbfFieldIndex, std::string_view value) {
  ++dbfFieldIndex;
  if (dbfFieldIndex < 1 || dbfFieldIndex > context.dbfFields.count)
    throw RunError(errcode::kIllegalFunctionCall, "DBF value beyond the last field");
  const auto width = static_cast<std::size_t>(context.dbfFields.Row(dbfFieldIndex).fieldWidth);
  PutDbfValue(context.output.BeginWrite(width), width, value);
  context.output.EndWrite(width);
}

void FinishDbfFile(ConversionContext& context) {
  const unsigned char end = kDbfFileEnd;
  context.output.Write(&end, 1);
  const auto count = static_cast<std::uint32_t>(context.recordCount);
  const std::array<unsigned char, 4> countBytes{
      static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>((count >> 8) & 0xFF),
      static_cast<unsigned char>((count >> 16) & 0xFF), static_cast<unsigned char>((count >> 24) & 0xFF)};
  context.output.Seek(kDbfRecordCountOffset);
  context.output.Write(countBytes.data(), countBytes.size());
  context.output.Close();
}

}  // namespace kw::output
