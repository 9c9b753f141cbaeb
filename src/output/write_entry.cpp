#include "output/write_entry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "output/dbf_writer.h"
#include "text/fields.h"
#include "text/fixed_text.h"
#include "text/template.h"

namespace kw::output {

namespace {

constexpr std::size_t kDateColumns = 11;

// Copies the first `limit` bytes of `v` (or all of it, when shorter) to `at`.
void CopyBytes(char* at, std::string_view v, std::size_t limit) {
  text::CopyShort(at, v.data(), std::min(v.size(), limit));
}

// The numeric value of a day text: leading spaces skipped, digits up to the
// first other character, 0 when there are none.
int DayNumber(std::string_view day) {
  day = text::TrimLeft(day);
  int n = 0;
  for (char c : day) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The last two digits of number + 100 ("05" for 5, "00" for 0; numbers from
// 0 to 899).
void PutTwoDigits(char* at, int number) {
  const int n = (number + 100) % 100;
  at[0] = static_cast<char>('0' + n / 10);
  at[1] = static_cast<char>('0' + n % 10);
}

// A field template taken apart once: the literal text before each text
// field, the field's width, and the literal text after the last field. The
// writer fills it the way the template rules fill the template itself ("!"
// is a text field one wide), without scanning the template per record.
struct CompiledTemplate {
  static constexpr std::size_t kMaxFields = 4;
  std::string_view literal[kMaxFields];
  std::size_t width[kMaxFields] = {};
  std::size_t count = 0;
  std::string_view tail;
};

// The formatted line's templates hold text fields only.
constexpr CompiledTemplate CompileTemplate(std::string_view t) {
  CompiledTemplate c;
  std::size_t literalStart = 0;
  for (text::TemplateField f = text::FindTemplateField(t, 0); f.kind != text::TemplateFieldKind::kNone;
       f = text::FindTemplateField(t, f.start + f.length)) {
    c.literal[c.count] = t.substr(literalStart, f.start - literalStart);
    c.width[c.count] = f.length;
    ++c.count;
    literalStart = f.start + f.length;
  }
  c.tail = t.substr(literalStart);
  return c;
}

constexpr const LineTemplates& kLine = kFormattedLineTemplates;
constexpr CompiledTemplate kEventPiece = CompileTemplate(kLine.event);
constexpr CompiledTemplate kNamePiece = CompileTemplate(kLine.names);
constexpr CompiledTemplate kParentPiece = CompileTemplate(kLine.parents);
constexpr CompiledTemplate kSpousePiece = CompileTemplate(kLine.spouse);
constexpr CompiledTemplate kDatePieces[3] = {CompileTemplate(kLine.date[0]), CompileTemplate(kLine.date[1]),
                                             CompileTemplate(kLine.date[2])};
constexpr CompiledTemplate kChurchPiece = CompileTemplate(kLine.churchParish);
constexpr CompiledTemplate kCountyPiece = CompileTemplate(kLine.countyCountry);
constexpr CompiledTemplate kRelativePiece = CompileTemplate(kLine.relative);
constexpr CompiledTemplate kSourcePiece = CompileTemplate(kLine.source);
static_assert(kNamePiece.count == 3 && kNamePiece.width[0] == 1 && kNamePiece.width[1] == 15 &&
              kNamePiece.width[2] == 22 && kNamePiece.literal[1] == "  ");
static_assert(kDatePieces[0].count == 3 && kDatePieces[0].width[2] == 7 && kDatePieces[0].literal[2] == " ");
static_assert(kEventPiece.width[0] == 3 && kEventPiece.tail == "  " && kSourcePiece.width[0] == 50);

constexpr std::size_t TemplateLength(const CompiledTemplate& c) {
  std::size_t n = c.tail.size();
  for (std::size_t k = 0; k < c.count; ++k) n += c.literal[k].size() + c.width[k];
  return n;
}
// The longest line: date form 0 with the source, 300 characters and CR LF.
static_assert(TemplateLength(kEventPiece) + TemplateLength(kNamePiece) + TemplateLength(kParentPiece) +
                  TemplateLength(kSpousePiece) + TemplateLength(kDatePieces[0]) + TemplateLength(kChurchPiece) +
                  TemplateLength(kCountyPiece) + TemplateLength(kRelativePiece) + TemplateLength(kSourcePiece) + 2 ==
              kLongestLine);
static_assert(TemplateLength(kDatePieces[0]) == 14 && TemplateLength(kDatePieces[1]) == 11 &&
              TemplateLength(kDatePieces[2]) == 8);

constexpr LineLayout BuildLineLayout(text::DateForm dateForm, bool source) {
  LineLayout layout;
  std::size_t at = 0;
  auto add = [&](const CompiledTemplate& c) {
    for (std::size_t k = 0; k < c.count; ++k) {
      for (const char ch : c.literal[k]) layout.blank[at++] = ch;
      layout.offset[layout.count] = at;
      layout.width[layout.count] = c.width[k];
      ++layout.count;
      for (std::size_t i = 0; i < c.width[k]; ++i) layout.blank[at++] = ' ';
    }
    for (const char ch : c.tail) layout.blank[at++] = ch;
  };
  add(kEventPiece);
  add(kNamePiece);
  add(kParentPiece);
  add(kSpousePiece);
  add(kDatePieces[text::NumberOf(dateForm)]);
  add(kChurchPiece);
  add(kCountyPiece);
  add(kRelativePiece);
  if (source) add(kSourcePiece);
  layout.blank[at++] = '\r';
  layout.blank[at++] = '\n';
  layout.length = at;
  return layout;
}

constexpr LineLayout kLineLayouts[3][2] = {
    {BuildLineLayout(text::DateForm::kThreeFields, false), BuildLineLayout(text::DateForm::kThreeFields, true)},
    {BuildLineLayout(text::DateForm::kOneField, false), BuildLineLayout(text::DateForm::kOneField, true)},
    {BuildLineLayout(text::DateForm::kDbfDate, false), BuildLineLayout(text::DateForm::kDbfDate, true)},
};
static_assert(kLineLayouts[0][0].length == 252 && kLineLayouts[1][0].length == 249 &&
              kLineLayouts[2][0].length == 246 && kLineLayouts[0][1].length == 302 &&
              kLineLayouts[1][1].length == 299 && kLineLayouts[2][1].length == 296);
static_assert(kLineLayouts[0][1].count == 16 && kLineLayouts[2][0].count == 13);
static_assert(kLineLayouts[0][0].offset[7] == 121 && kLineLayouts[0][0].offset[9] == 128);  // day, year

}  // namespace

const LineLayout& FormattedLineLayout(text::DateForm dateForm, bool source) {
  return kLineLayouts[text::NumberOf(dateForm)][source ? 1 : 0];
}

namespace {

// The position of "<ABT" in `date`, compared without regard to case. Dates
// are short: a plain loop, no library search.
std::size_t FindAbout(std::string_view date) {
  constexpr std::string_view kAbout = "<ABT";
  for (std::size_t i = 0; i + kAbout.size() <= date.size(); ++i) {
    if (date[i] != '<') continue;
    std::size_t k = 1;
    while (k < kAbout.size() && (date[i + k] == kAbout[k] || date[i + k] == text::ToLowerAscii(kAbout[k]))) ++k;
    if (k == kAbout.size()) return i;
  }
  return std::string::npos;
}

// The four parts of a place, as views of the place text as SplitPlace
// normalises it.
struct PlaceSplit {
  std::string_view church;
  std::string_view parish;
  std::string_view county;
  std::string_view country;
};

// The place rules on `place`: `buffer` receives the place trimmed, with its
// space appended; the parts are views of it. Returns what is left of the
// place after the last split (also a view of `buffer`).
std::string_view SplitPlaceInto(std::string_view place, std::string& buffer, PlaceSplit& parts) {
  place = text::Trim(place);
  if (buffer.size() < place.size() + 1) buffer.resize(place.size() + 1);
  text::CopyShort(buffer.data(), place.data(), place.size());
  buffer[place.size()] = ' ';
  std::string_view p(buffer.data(), place.size() + 1);
  if (p.front() == '<') p.remove_prefix(1);
  if (p.size() >= 2 && p[p.size() - 2] == '>' && p[p.size() - 1] == ' ') p.remove_suffix(2);
  std::size_t comma = p.rfind(',');
  if (comma == std::string_view::npos) {
    parts.church = p;
    return p;
  }
  parts.country = text::TrimLeft(p.substr(comma + 1));
  p = p.substr(0, comma);
  comma = p.rfind(',');
  if (comma == std::string_view::npos) {
    parts.parish = text::TrimLeft(p);
    return p;
  }
  parts.county = text::TrimLeft(p.substr(comma + 1));
  p = p.substr(0, comma);
  const std::size_t first = p.find(',');
  if (first == std::string_view::npos) {
    parts.parish = text::TrimLeft(p);
    return p;
  }
  parts.parish = text::TrimLeft(p.substr(first + 1));
  parts.church = text::TrimLeft(p.substr(0, first));
  return p;
}

// The parts of a date, held in place.
struct DateSplit {
  char field[kDateColumns];  // the date right-justified in 11 columns
  char month[3];
  char text[kDateColumns];  // the one-field date
  std::size_t textLength = 0;

  std::string_view Day() const { return std::string_view(field, 2); }
  std::string_view Month() const { return std::string_view(month, 3); }
  std::string_view Year() const { return std::string_view(field + 7, 4); }
  std::string_view Text() const { return std::string_view(text, textLength); }
};

// The date rules on `date`. Returns the date as the "<ABT" rule leaves it
// (a part of `date`).
std::string_view SplitDateInto(std::string_view date, text::DateForm dateForm, DateSplit& parts) {
  const std::size_t abt = FindAbout(date);
  if (abt != std::string::npos) date = date.substr(abt + 1, 8);

  if (date.size() < kDateColumns) {
    const std::size_t pad = kDateColumns - date.size();
    std::memset(parts.field, ' ', pad);
    if (!date.empty()) std::memcpy(parts.field + pad, date.data(), date.size());
  } else {
    std::memcpy(parts.field, date.data(), kDateColumns);
  }
  parts.month[0] = parts.field[3];
  parts.month[1] = text::ToLowerAscii(parts.field[4]);
  parts.month[2] = text::ToLowerAscii(parts.field[5]);

  if (dateForm == text::DateForm::kOneField) {
    // Day, month and year with one space between them: columns 1-2, 4-6 and
    // 8-11 of the field, with the month's case changed.
    std::memcpy(parts.text, parts.field, kDateColumns);
    parts.text[2] = ' ';
    std::memcpy(parts.text + 3, parts.month, 3);
    parts.text[6] = ' ';
    parts.textLength = kDateColumns;
  } else if (dateForm == text::DateForm::kDbfDate) {
    const std::size_t m = std::string_view("JanFebMarAprMayJunJulAugSepOctNovDec").find(parts.Month());
    const int monthNo = m == std::string_view::npos ? 0 : (static_cast<int>(m) + 1 + 2) / 3;
    const int dayNo = DayNumber(parts.Day());
    std::memcpy(parts.text, parts.field + 7, 4);
    PutTwoDigits(parts.text + 4, monthNo);
    PutTwoDigits(parts.text + 6, dayNo);
    parts.textLength = 8;
  } else {
    parts.textLength = 0;
  }
  return date;
}

// Which date values a record holds: none (a date form the table has no
// field for), day, month and year, or the one-field date.
enum class DateValues { kNone, kThreeFields, kOneField };

// Day, month and year for date form 0, the one-field date for any other
// (or no date at all when the record has no date field).
DateValues DateValuesOf(const text::ConversionSettings& settings, bool withDate = true) {
  if (!withDate) return DateValues::kNone;
  return settings.dateForm == text::DateForm::kThreeFields ? DateValues::kThreeFields : DateValues::kOneField;
}

// Hands the values of one record to `put` in the order of its fields; with
// `trimDates` the date values lose their leading spaces (the comma form).
template <typename Put>
inline void PutInFieldOrder(const EntryFields& e, const PlaceSplit& place, const DateSplit& date, DateValues dates,
                            bool trimDates, bool source, Put&& put) {
  auto dateValue = [trimDates](std::string_view v) { return trimDates ? text::TrimLeft(v) : v; };
  put(e.eventType);
  put(e.sex);
  put(e.surname);
  put(e.firstName);
  put(e.father);
  put(e.mother);
  put(e.spouse);
  if (dates == DateValues::kThreeFields) {
    put(dateValue(date.Day()));
    put(dateValue(date.Month()));
    put(date.Year());
  } else if (dates == DateValues::kOneField) {
    put(dateValue(date.Text()));
  }
  put(place.church);
  put(place.parish);
  put(place.county);
  put(place.country);
  put(e.relative);
  if (source) put(e.source);
}

// Kept out of line: GCC 12, inlining it into the writer, loses track of the
// date's length and reports a false out-of-bounds copy.
[[gnu::noinline]] void WriteFormattedLine(platform::File& output, const text::ConversionSettings& settings, const EntryFields& e,
                        const PlaceSplit& place, const DateSplit& date) {
  const bool source = settings.SourceIncluded();
  const LineLayout& layout = FormattedLineLayout(settings.dateForm, source);
  // The blank line is copied whole, whatever the date form: a copy of a
  // fixed size needs no library call. Only layout.length bytes are kept.
  char* const start = output.BeginWrite(kLongestLine);
  std::memcpy(start, layout.blank.data(), kLongestLine);
  std::size_t k = 0;
  auto put = [&](std::string_view v) {
    CopyBytes(start + layout.offset[k], v, layout.width[k]);
    ++k;
  };
  PutInFieldOrder(e, place, date, DateValuesOf(settings), /*trimDates=*/false, source, put);
  output.EndWrite(layout.length);
}

// The values of one record in field order, as views of the entry's texts.
struct RecordValues {
  std::array<std::string_view, 16> value{};
  std::size_t count = 0;
  void Add(std::string_view v) {
    if (count < value.size()) value[count++] = v;
  }
};

// The entry's values in the order of the output columns (and DBF fields) for
// the run's settings. `trimDates` gives the comma-delimited form of the date
// values (leading spaces removed, the year of date form 0 untrimmed).
// `withDate` false leaves the date out (a DBF table with a date form out of
// range has no date fields).
RecordValues CollectValues(const text::ConversionSettings& settings, const EntryFields& e, const PlaceSplit& place,
                           const DateSplit& date, bool trimDates, bool withDate = true) {
  RecordValues r;
  PutInFieldOrder(e, place, date, DateValuesOf(settings, withDate), trimDates, settings.SourceIncluded(),
                  [&r](std::string_view v) { r.Add(v); });
  return r;
}

void WriteCommaLine(platform::File& output, const text::ConversionSettings& settings, std::string& line,
                    const EntryFields& e, const PlaceSplit& place, const DateSplit& date) {
  // The usual line is written straight into the file's buffer, value after
  // value, with room taken for the longest it can be: the place's parts are
  // separate pieces of the place with its space, and the date values take at
  // most the date field's columns.
  const bool source = settings.SourceIncluded();
  const std::size_t most = 2 + 16 * 3 + e.eventType.size() + e.sex.size() + e.surname.size() + e.firstName.size() +
                           e.father.size() + e.mother.size() + e.spouse.size() + kDateColumns + e.place.size() + 1 +
                           e.relative.size() + (source ? e.source.size() : 0);
  if (most <= platform::File::kBufferSize) {
    char* const start = output.BeginWrite(most);
    char* at = start;
    auto put = [&at](std::string_view v) {
      *at++ = '"';
      CopyBytes(at, v, v.size());
      at += v.size();
      *at++ = '"';
      *at++ = ',';
    };
    PutInFieldOrder(e, place, date, DateValuesOf(settings), /*trimDates=*/true, source, put);
    // The last value's comma becomes the line end.
    at[-1] = '\r';
    *at++ = '\n';
    output.EndWrite(static_cast<std::size_t>(at - start));
    return;
  }
  const RecordValues r = CollectValues(settings, e, place, date, /*trimDates=*/true);
  std::size_t room = 2;  // CR LF
  for (std::size_t k = 0; k < r.count; ++k) room += r.value[k].size() + 3;  // quotes and comma
  // Lines of the usual length are built in the file's buffer, longer ones
  // (values are not cut here) on their own.
  const bool inPlace = room <= platform::File::kBufferSize;
  if (!inPlace && line.size() < room) line.resize(room);
  char* const start = inPlace ? output.BeginWrite(room) : line.data();
  char* at = start;
  for (std::size_t k = 0; k < r.count; ++k) {
    if (k > 0) *at++ = ',';
    *at++ = '"';
    CopyBytes(at, r.value[k], r.value[k].size());
    at += r.value[k].size();
    *at++ = '"';
  }
  *at++ = '\r';
  *at++ = '\n';
  const auto length = static_cast<std::size_t>(at - start);
  if (inPlace) {
    output.EndWrite(length);
  } else {
    output.Write(start, length);
  }
}

// The record holds exactly the fields of the table built by the header: with
// settings outside their ranges (a hand-edited configuration) the values and
// the fields could disagree, and a record of the wrong length would shift
// every record after it. Values beyond the last field are dropped and fields
// without a value are left blank.
// Kept out of line for the reason WriteFormattedLine is.
[[gnu::noinline]] void WriteDbfRecord(platform::File& output, const text::ConversionSettings& settings,
                                      const DbfFieldTable& fields, const EntryWriter::DbfRecordLayout& layout,
                                      const EntryFields& e, const PlaceSplit& place, const DateSplit& date) {
  const bool withDate = true;
  if (layout.length != 0) {
    // The blank record copied whole, then the values over it in field order.
    char* const record = output.BeginWrite(EntryWriter::DbfRecordLayout::kLongest);
    std::memcpy(record, layout.blank.data(), EntryWriter::DbfRecordLayout::kLongest);
    std::size_t k = 0;
    auto put = [&](std::string_view v) {
      if (k < layout.count) CopyBytes(record + layout.offset[k], v, layout.room[k]);
      ++k;
    };
    PutInFieldOrder(e, place, date, DateValuesOf(settings, withDate), /*trimDates=*/false, settings.SourceIncluded(),
                    put);
    output.EndWrite(layout.length);
    return;
  }
  const RecordValues r = CollectValues(settings, e, place, date, /*trimDates=*/false, withDate);
  const std::size_t length = static_cast<std::size_t>(DbfRecordLength(fields));
  char* const record = output.BeginWrite(length);
  record[0] = static_cast<char>(kDbfRecordLive);
  std::size_t at = 1;
  for (int k = 1; k <= fields.count; ++k) {
    const std::size_t width = static_cast<std::size_t>(fields.Row(k).fieldWidth);
    const std::size_t index = static_cast<std::size_t>(k - 1);
    // A field without a value is left blank.
    PutDbfValue(record + at, width, index < r.count ? r.value[index] : std::string_view{});
    at += width;
  }
  output.EndWrite(length);
}

// Sets `text` to `value`, a view of text itself or of other storage.
void AssignPart(std::string& text, std::string_view value) {
  if (value.data() == text.data() && value.size() == text.size()) return;
  text = std::string(value);
}

}  // namespace

PlaceParts SplitPlace(std::string& place) {
  std::string buffer;
  PlaceSplit split;
  const std::string_view rest = SplitPlaceInto(place, buffer, split);
  PlaceParts parts{std::string(split.church), std::string(split.parish), std::string(split.county),
                   std::string(split.country)};
  place.assign(rest);
  return parts;
}

DateParts SplitDate(std::string& date, text::DateForm dateForm) {
  DateSplit split;
  AssignPart(date, SplitDateInto(date, dateForm, split));
  return {std::string(split.Day()), std::string(split.Month()), std::string(split.Year()),
          std::string(split.Text())};
}

void EntryWriter::PrepareDbfRecords() {
  DbfRecordLayout& layout = dbfLayout_;
  layout.blank.fill(' ');
  layout.blank[0] = static_cast<char>(kDbfRecordLive);
  layout.count = static_cast<std::size_t>(std::max(dbfFields_.count, 0));
  std::size_t at = 1;
  for (std::size_t k = 0; k < layout.count; ++k) {
    const std::size_t width = static_cast<std::size_t>(std::max<int>(dbfFields_.rows[k].fieldWidth, 0));
    layout.offset[k] = static_cast<std::uint16_t>(std::min(at, layout.blank.size()));
    layout.room[k] = static_cast<std::uint16_t>(std::min(width, kWidestDbfValue));
    at += width;
  }
  // Records too long for the blank (fields no run chooses) take the general
  // way, field by field.
  layout.length = at <= layout.blank.size() ? at : 0;
  layout.built = true;
}

void EntryWriter::Write(const EntryFields& entry) {
  PlaceSplit place;
  SplitPlaceInto(entry.place, placeBuffer_, place);
  ++recordCount_;
  DateSplit date;
  SplitDateInto(entry.date, settings_.dateForm, date);
  switch (settings_.form) {
    case text::OutputForm::kFormattedText: WriteFormattedLine(output_, settings_, entry, place, date); break;
    case text::OutputForm::kCommaDelimited:
      WriteCommaLine(output_, settings_, recordBuffer_, entry, place, date);
      break;
    case text::OutputForm::kDbf:
      if (!dbfLayout_.built) PrepareDbfRecords();
      WriteDbfRecord(output_, settings_, dbfFields_, dbfLayout_, entry, place, date);
      break;
  }
  if (--untilShown_ == 0) {
    untilShown_ = kCountStep;
    display_.ShowRecordCount(recordCount_);
  }
}

PlaceViews SplitPlaceViews(std::string_view place, std::string& buffer) {
  PlaceSplit split;
  SplitPlaceInto(place, buffer, split);
  return {split.church, split.parish, split.county, split.country};
}

DateTexts SplitDateTexts(std::string_view date, text::DateForm dateForm) {
  DateSplit split;
  SplitDateInto(date, dateForm, split);
  DateTexts texts;
  std::memcpy(texts.field, split.field, sizeof texts.field);
  std::memcpy(texts.month, split.month, sizeof texts.month);
  std::memcpy(texts.text, split.text, sizeof texts.text);
  texts.textLength = split.textLength;
  return texts;
}

}  // namespace kw::output
