#include "output/modern_writer.h"

#include <array>
#include <cstring>
#include <string_view>

#include "output/dbf_writer.h"
#include "output/write_entry.h"
#include "text/fields.h"

namespace kw::output {

namespace {

// The entry's fields in EntryFields order, and where each goes.
enum Field : std::size_t {
  kEvent, kSurname, kFirst, kSex, kFather, kMother, kSpouse, kDate, kPlace, kRelative, kSource, kFieldCount
};

// The widths of the text fields of a formatted-line template, in order; a
// field is "\...\" (its width counts both backslashes) or "!" (one wide).
struct TemplatePiece {
  std::string_view literal;  // the text before the field
  std::size_t width = 0;
};

template <typename F>
void ForEachPiece(std::string_view t, F&& f) {
  std::size_t literalStart = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '!') {
      f(t.substr(literalStart, i - literalStart), std::size_t{1});
      literalStart = i + 1;
    } else if (t[i] == '\\') {
      const std::size_t close = t.find('\\', i + 1);
      f(t.substr(literalStart, i - literalStart), close - i + 1);
      i = close;
      literalStart = i + 1;
    }
  }
  f(t.substr(literalStart), std::size_t{0});  // the tail
}

// Appends `value` cut and padded to `width` characters.
void AppendPadded(std::string& out, std::string_view value, std::size_t width) {
  const std::string_view cut = text::Utf8Prefix(value, width);
  out.append(cut);
  out.append(width - text::Utf8Length(cut), ' ');
}

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

void PutLittle(unsigned char* at, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) at[k] = static_cast<unsigned char>((value >> (8 * k)) & 0xFF);
}

}  // namespace

void AppendCsvValue(std::string_view value, std::string& out) {
  out += '"';
  for (std::size_t at = 0;;) {
    const std::size_t quote = value.find('"', at);
    if (quote == std::string_view::npos) {
      out.append(value.substr(at));
      break;
    }
    out.append(value.substr(at, quote + 1 - at));
    out += '"';
    at = quote + 1;
  }
  out += '"';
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
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(month, year);
}

ModernWriter::ModernWriter(platform::File& output, const input::ConversionSettings& settings, ModernModes modes,
                           input::ConversionDisplay& display)
    : output_(output), settings_(settings), modes_(modes), display_(display) {
  ChooseDbfFields(fields_, settings_);
  if (modes_.strictDates && settings_.form == input::OutputForm::kDbf && fields_.count < DbfFieldTable::kRows) {
    DbfFieldDef& def = fields_.Row(++fields_.count);
    def.fieldName.assign(11, '\0');
    std::memcpy(def.fieldName.data(), kDateTextField, std::strlen(kDateTextField));
    def.fieldType = 'C';
    def.fieldWidth = kDateTextWidth;
  }
}

std::uint64_t ModernWriter::TakeUndecoded() {
  const std::uint64_t n = undecoded_;
  undecoded_ = 0;
  return n;
}

std::uint64_t ModernWriter::TakeUnmapped() {
  const std::uint64_t n = unmapped_;
  unmapped_ = 0;
  return n;
}

void ModernWriter::Begin(const platform::Date& today) {
  if (settings_.form == input::OutputForm::kDbf) {
    std::array<unsigned char, 32> header{};
    header[0] = kDbfTableNoMemo;
    header[1] = static_cast<unsigned char>(modes_.strictDates ? today.year - 1900 : today.year % 100);
    header[2] = static_cast<unsigned char>(today.month);
    header[3] = static_cast<unsigned char>(today.day);
    PutLittle(&header[8], static_cast<std::uint32_t>(DbfHeaderLength(fields_)), 2);
    PutLittle(&header[10], static_cast<std::uint32_t>(DbfRecordLength(fields_)), 2);
    if (modes_.utf8) header[kDbfCodePageOffset] = kDbfWindows1252;
    output_.Write(header.data(), header.size());
    for (int k = 1; k <= fields_.count; ++k) {
      const DbfFieldDef& def = fields_.Row(k);
      std::array<unsigned char, 32> descriptor{};
      std::memcpy(descriptor.data(), def.fieldName.data(), std::min<std::size_t>(def.fieldName.size(), 11));
      descriptor[11] = static_cast<unsigned char>(def.fieldType);
      descriptor[16] = static_cast<unsigned char>(def.fieldWidth);
      output_.Write(descriptor.data(), descriptor.size());
    }
    const unsigned char end = kDbfHeaderEnd;
    output_.Write(&end, 1);
    return;
  }
  if (modes_.csv) {
    line_.clear();
    for (int k = 1; k <= fields_.count; ++k) {
      if (k > 1) line_ += ',';
      const std::string& name = fields_.Row(k).fieldName;
      AppendCsvValue(std::string_view(name.c_str()), line_);
    }
    line_ += "\r\n";
    output_.Write(line_);
  }
}

std::string_view ModernWriter::Decoded(std::size_t k, std::string_view bytes) {
  if (!modes_.utf8) return bytes;
  std::string& out = decoded_[k];
  out.clear();
  if (settings_.form == input::OutputForm::kDbf) {
    scratch_.clear();
    undecoded_ += text::AppendUtf8(bytes, charset_, scratch_);
    unmapped_ += text::AppendWindows1252(scratch_, out);
  } else {
    undecoded_ += text::AppendUtf8(bytes, charset_, out);
  }
  return out;
}

void ModernWriter::Write(const input::EntryFields& e) {
  std::string_view v[kFieldCount] = {e.eventType, e.surname, e.firstName, e.sex, e.father, e.mother,
                                     e.spouse, e.date, e.place, e.relative, e.source};
  for (std::size_t k = 0; k < kFieldCount; ++k)
    if (k != kDate) v[k] = Decoded(k, v[k]);
  ++recordCount_;
  // The place and date rules, as the entry writer applies them.
  std::string place(v[kPlace]);
  const PlaceParts parts = SplitPlace(place);
  std::string date(e.date);
  std::string rawDate = date;
  const DateParts dates = SplitDate(date, settings_.dateForm);
  std::string_view all[kFieldCount + 3];
  // Event, sex, names, parents, spouse; church, parish, county, country; relative, source.
  const std::string_view ordered[] = {v[kEvent], v[kSex], v[kSurname], v[kFirst], v[kFather], v[kMother],
                                      v[kSpouse], parts.church, parts.parish, parts.county, parts.country,
                                      v[kRelative], v[kSource]};
  std::copy(std::begin(ordered), std::end(ordered), all);
  switch (settings_.form) {
    case input::OutputForm::kFormattedText:
      WriteText(all, dates.dayText, dates.monthText, dates.yearText, dates.dateText);
      break;
    case input::OutputForm::kCommaDelimited: WriteComma(all, dates.dayText, dates.monthText, dates.yearText, dates.dateText); break;
    case input::OutputForm::kDbf: WriteDbf(all, dates.dayText, dates.monthText, dates.yearText, dates.dateText, rawDate); break;
  }
  display_.ShowRecordCount(recordCount_);
}

// `v`: event, sex, surname, first names, father, mother, spouse, church,
// parish, county, country, relative, source; the date parts beside them.
void ModernWriter::WriteText(const std::string_view* v, const std::string& day, const std::string& month,
                             const std::string& year, const std::string& dateText) {
  line_.clear();
  const int form = settings_.dateForm == 0 ? 0 : settings_.dateForm == 1 ? 1 : 2;
  const std::string_view dateValues[3] = {day, month, year};
  const std::string_view oneDate[1] = {dateText};
  auto piece = [&](std::string_view t, const std::string_view* values) {
    std::size_t k = 0;
    ForEachPiece(t, [&](std::string_view literal, std::size_t width) {
      line_.append(literal);
      if (width > 0) AppendPadded(line_, values[k++], width);
    });
  };
  const LineTemplates& t = kFormattedLineTemplates;
  piece(t.event, v);
  piece(t.names, v + 1);
  piece(t.parents, v + 4);
  piece(t.spouse, v + 6);
  piece(t.date[form], form == 0 ? dateValues : oneDate);
  piece(t.churchParish, v + 7);
  piece(t.countyCountry, v + 9);
  piece(t.relative, v + 11);
  if (settings_.SourceIncluded()) piece(t.source, v + 12);
  line_ += "\r\n";
  output_.Write(line_);
}

void ModernWriter::WriteComma(const std::string_view* v, const std::string& day, const std::string& month,
                              const std::string& year, const std::string& dateText) {
  line_.clear();
  bool first = true;
  auto add = [&](std::string_view value) {
    if (!first) line_ += ',';
    first = false;
    if (modes_.csv) {
      AppendCsvValue(value, line_);
    } else {
      line_ += '"';
      line_.append(value);
      line_ += '"';
    }
  };
  for (std::size_t k = 0; k < 7; ++k) add(v[k]);
  if (settings_.dateForm == 0) {
    add(text::TrimLeft(day));
    add(text::TrimLeft(month));
    add(year);
  } else {
    add(text::TrimLeft(dateText));
  }
  for (std::size_t k = 7; k < 12; ++k) add(v[k]);
  if (settings_.SourceIncluded()) add(v[12]);
  line_ += "\r\n";
  output_.Write(line_);
}

void ModernWriter::WriteDbf(const std::string_view* v, const std::string& day, const std::string& month,
                            const std::string& year, const std::string& dateText, const std::string& rawDate) {
  std::string_view values[DbfFieldTable::kRows];
  std::size_t count = 0;
  for (std::size_t k = 0; k < 7; ++k) values[count++] = v[k];
  if (settings_.dateForm == 0) {
    values[count++] = day;
    values[count++] = month;
    values[count++] = year;
  } else if (settings_.dateForm <= 2) {
    values[count++] = dateText;
  }
  for (std::size_t k = 7; k < 12; ++k) values[count++] = v[k];
  if (settings_.SourceIncluded()) values[count++] = v[12];
  std::string dateForm1;
  if (modes_.strictDates) {
    std::string copy = rawDate;
    dateForm1 = SplitDate(copy, 1).dateText;
    values[count++] = dateForm1;
  }
  const auto length = static_cast<std::size_t>(DbfRecordLength(fields_));
  char* const record = output_.BeginWrite(length);
  record[0] = static_cast<char>(kDbfRecordLive);
  std::size_t at = 1;
  for (int k = 1; k <= fields_.count; ++k) {
    const DbfFieldDef& def = fields_.Row(k);
    const auto width = static_cast<std::size_t>(def.fieldWidth);
    const auto index = static_cast<std::size_t>(k - 1);
    std::string_view value = index < count ? values[index] : std::string_view{};
    if (modes_.strictDates && def.fieldType == 'D' && !IsWholeDate(value)) value = {};
    PutDbfValue(record + at, width, value);
    at += width;
  }
  output_.EndWrite(length);
}

void ModernWriter::Finish() {
  if (settings_.form == input::OutputForm::kDbf) {
    const unsigned char end = kDbfFileEnd;
    output_.Write(&end, 1);
    std::array<unsigned char, 4> countBytes{};
    PutLittle(countBytes.data(), static_cast<std::uint32_t>(recordCount_), 4);
    output_.Seek(kDbfRecordCountOffset);
    output_.Write(countBytes.data(), countBytes.size());
  }
  output_.Close();
}

}  // namespace kw::output
