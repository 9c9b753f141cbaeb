#include "output/dbf_writer.h"

#include <algorithm>
#include <array>
#include <cstring>


namespace kw::output {

namespace {

// When a candidate field is in the table.
enum class FieldWhen : std::uint8_t {
  kAlways,
  kDateForm,        // the run's date form is the row's `dateForm`
  kSourceIncluded,  // the source column is written
};

struct CatalogueRow {
  FieldWhen when;
  text::DateForm dateForm;  // for FieldWhen::kDateForm
  const char* name;
  char type;
  int width;
};

constexpr FieldWhen kAll = FieldWhen::kAlways;
constexpr FieldWhen kDate = FieldWhen::kDateForm;
constexpr text::DateForm kD0 = text::DateForm::kThreeFields, kD1 = text::DateForm::kOneField,
                         kD2 = text::DateForm::kDbfDate;

constexpr std::array<CatalogueRow, 18> kDbfFieldCatalogue{{
    {kAll, kD0, "EVENT", 'C', 3},      {kAll, kD0, "SEX", 'C', 1},       {kAll, kD0, "SURNAME", 'C', 15},
    {kAll, kD0, "FIRSTNAME", 'C', 22}, {kAll, kD0, "FATHER", 'C', 25},   {kAll, kD0, "MOTHER", 'C', 25},
    {kAll, kD0, "SPOUSE", 'C', 25},    {kDate, kD0, "DAY", 'C', 2},      {kDate, kD0, "MONTH", 'C', 3},
    {kDate, kD0, "YEAR", 'C', 4},      {kDate, kD1, "DATE", 'C', 11},    {kDate, kD2, "DATE", 'D', 8},
    {kAll, kD0, "CHURCH", 'C', 35},    {kAll, kD0, "PARISH", 'C', 30},   {kAll, kD0, "COUNTY", 'C', 15},
    {kAll, kD0, "COUNTRY", 'C', 15},   {kAll, kD0, "RELATIVE", 'C', 20}, {FieldWhen::kSourceIncluded, kD0, "SOURCE", 'C', 60},
}};

// Whether the catalogue row is a field of a run with `settings`.
bool Selected(const CatalogueRow& row, const text::ConversionSettings& settings) {
  switch (row.when) {
    case FieldWhen::kAlways: return true;
    case FieldWhen::kDateForm: return row.dateForm == settings.dateForm;
    case FieldWhen::kSourceIncluded: return settings.SourceIncluded();
  }
  return false;
}

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameSize = 11;

void PutLittle16(unsigned char* at, int value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}


}  // namespace

void ChooseDbfFields(DbfFieldTable& table, const text::ConversionSettings& settings) {
  int k = 0;
  for (const CatalogueRow& row : kDbfFieldCatalogue) {
    if (!Selected(row, settings)) continue;
    DbfFieldDef& def = table.Row(++k);
    def.fieldName.assign(kNameSize, '\0');
    std::memcpy(def.fieldName.data(), row.name, std::min(std::strlen(row.name), kNameSize));
    def.fieldType = row.type;
    def.fieldWidth = static_cast<std::int16_t>(row.width);
  }
  table.count = k;
}

int DbfHeaderLength(const DbfFieldTable& fields) {
  return static_cast<int>(kDescriptorSize) * fields.count + static_cast<int>(kHeaderSize) + 1;
}

int DbfRecordLength(const DbfFieldTable& fields) {
  int length = 1;  // the deletion flag
  for (int k = 1; k <= fields.count; ++k) length += fields.Row(k).fieldWidth;
  return length;
}

void WriteDbfHeader(EntryWriter& writer, const platform::Date& today) {
  DbfFieldTable& fields = writer.DbfFields();
  platform::File& output = writer.Output();
  ChooseDbfFields(fields, writer.Settings());
  writer.PrepareDbfRecords();
  WriteDbfTableHeader(output, fields, today);
}

void WriteDbfTableHeader(platform::File& output, const DbfFieldTable& fields, const platform::Date& today,
                         bool fullYear, unsigned char codePage) {
  std::array<unsigned char, kHeaderSize> header{};
  header[0] = kDbfTableNoMemo;
  header[1] = static_cast<unsigned char>(fullYear ? today.year - 1900 : today.year % 100);
  header[2] = static_cast<unsigned char>(today.month);
  header[3] = static_cast<unsigned char>(today.day);
  // Bytes 4-7, the record count, stay 0 until the table is ended.
  PutLittle16(&header[8], DbfHeaderLength(fields));
  PutLittle16(&header[10], DbfRecordLength(fields));
  header[kDbfCodePageOffset] = codePage;
  output.Write(header.data(), header.size());

  for (int k = 1; k <= fields.count; ++k) {
    const DbfFieldDef& def = fields.Row(k);
    std::array<unsigned char, kDescriptorSize> descriptor{};
    std::memcpy(descriptor.data(), def.fieldName.data(), std::min(def.fieldName.size(), kNameSize));
    descriptor[11] = static_cast<unsigned char>(def.fieldType);
    descriptor[16] = static_cast<unsigned char>(def.fieldWidth);
    output.Write(descriptor.data(), descriptor.size());
  }
  const unsigned char end = kDbfHeaderEnd;
  output.Write(&end, 1);
}

void FinishDbfFile(EntryWriter& writer) {
  EndDbfTable(writer.Output(), static_cast<std::uint32_t>(writer.RecordCount()));
}

void EndDbfTable(platform::File& output, std::uint32_t count) {
  const unsigned char end = kDbfFileEnd;
  output.Write(&end, 1);
  const std::array<unsigned char, 4> countBytes{
      static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>((count >> 8) & 0xFF),
      static_cast<unsigned char>((count >> 16) & 0xFF), static_cast<unsigned char>((count >> 24) & 0xFF)};
  output.Seek(kDbfRecordCountOffset);
  output.Write(countBytes.data(), countBytes.size());
  output.Close();
}

}  // namespace kw::output
