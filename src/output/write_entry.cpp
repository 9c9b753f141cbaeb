#include "output/write_entry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <initializer_list>

#include "input/dbf_field_table.h"
#include "output/dbf_writer.h"
#include "text/fields.h"

namespace kw::output {

namespace {

constexpr std::int16_t kSourceIncluded = 5;
constexpr std::size_t kDateColumns = 11;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits `p` at its last comma: returns the text after it without leading
// spaces and leaves the text before it in `p`.
std::string TakeAfterLastComma(std::string& p) {
  const std::size_t comma = p.rfind(',');
  std::string after(text::TrimLeft(std::string_view(p).substr(comma + 1)));
  p.erase(comma);
  return after;
}

// Copies the first `limit` bytes of `v` (or all of it, when shorter) to `at`.
void CopyBytes(char* at, std::string_view v, std::size_t limit) {
  const std::size_t n = std::min(v.size(), limit);
  if (n > 0) std::memcpy(at, v.data(), n);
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

// The last two digits of number + 100 ("05" for 5, "00" for 0).
void AppendTwoDigits(std::string& out, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", number + 100);
  const std::string_view d(digits);
  out.append(d.substr(d.size() - 2));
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

constexpr CompiledTemplate CompileTemplate(std::string_view t) {
  CompiledTemplate c;
  std::size_t literalStart = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    std::size_t width = 0;
    if (t[i] == '!') {
      width = 1;
    } else if (t[i] == '\\') {
      std::size_t j = i + 1;
      while (j < t.size() && t[j] == ' ') ++j;
      if (j < t.size() && t[j] == '\\') width = j - i + 1;
    }
    if (width == 0) {
      ++i;
      continue;
    }
    c.literal[c.count] = t.substr(literalStart, i - literalStart);
    c.width[c.count] = width;
    ++c.count;
    i += width;
    literalStart = i;
  }
  c.tail = t.substr(literalStart);
  return c;
}

// The longest formatted line, with the source and its line end.
constexpr std::size_t kLongestLine = 302;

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

// The whole formatted line of one date form, with or without the source:
// the pieces' literal text and spaces with CR LF at the end (the line of an
// entry whose values are all empty), and where each value goes.
struct LineLayout {
  static constexpr std::size_t kMaxValues = 16;
  std::array<char, kLongestLine> blank{};
  std::size_t offset[kMaxValues] = {};
  std::size_t width[kMaxValues] = {};
  std::size_t count = 0;
  std::size_t length = 0;  // with CR LF
};

constexpr LineLayout BuildLineLayout(int dateForm, bool source) {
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
  add(kDatePieces[dateForm]);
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
    {BuildLineLayout(0, false), BuildLineLayout(0, true)},
    {BuildLineLayout(1, false), BuildLineLayout(1, true)},
    {BuildLineLayout(2, false), BuildLineLayout(2, true)},
};
static_assert(kLineLayouts[0][0].length == 252 && kLineLayouts[1][0].length == 249 &&
              kLineLayouts[2][0].length == 246 && kLineLayouts[0][1].length == 302 &&
              kLineLayouts[1][1].length == 299 && kLineLayouts[2][1].length == 296);
static_assert(kLineLayouts[0][1].count == 16 && kLineLayouts[2][0].count == 13);
static_assert(kLineLayouts[0][0].offset[7] == 121 && kLineLayouts[0][0].offset[9] == 128);  // day, year

// The position of "<ABT" in `date`, compared without regard to case.
std::size_t FindAbout(std::string_view date) {
  constexpr std::string_view kAbout = "<ABT";
  for (std::size_t i = 0; i + kAbout.size() <= date.size(); ++i) {
    std::size_t k = 0;
    while (k < kAbout.size() && (date[i + k] == kAbout[k] || date[i + k] == LowerAscii(kAbout[k]))) ++k;
    if (k == kAbout.size()) return i;
  }
  return std::string::npos;
}

void WriteFormattedLine(ConversionContext& context, const EntryValues& e, const PlaceParts& place,
                        const DateParts& date) {
  const int form = context.dateForm == 0 ? 0 : context.dateForm == 1 ? 1 : 2;
  const bool source = context.sourceOption == kSourceIncluded;
  const LineLayout& layout = kLineLayouts[form][source ? 1 : 0];
  std::string& line = context.recordBuffer;
  if (line.size() < kLongestLine) line.resize(kLongestLine);
  char* const start = line.data();
  std::memcpy(start, layout.blank.data(), layout.length);
  std::size_t k = 0;
  auto put = [&](std::string_view v) {
    CopyBytes(start + layout.offset[k], v, layout.width[k]);
    ++k;
  };
  for (const std::string* v : {&e.eventType, &e.sex, &e.surname, &e.firstName, &e.father, &e.mother, &e.spouse})
    put(*v);
  if (form == 0) {
    put(date.dayText);
    put(date.monthText);
    put(date.yearText);
  } else {
    put(date.dateText);
  }
  for (const std::string* v : {&place.church, &place.parish, &place.county, &place.country, &e.relative}) put(*v);
  if (source) put(e.source);
  context.output.Write(start, layout.length);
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
RecordValues CollectValues(const ConversionContext& context, const EntryValues& e, const PlaceParts& place,
                           const DateParts& date, bool trimDates, bool withDate = true) {
  RecordValues r;
  for (const std::string* v : {&e.eventType, &e.sex, &e.surname, &e.firstName, &e.father, &e.mother, &e.spouse})
    r.Add(*v);
  if (!withDate) {
    // no date values
  } else if (context.dateForm == 0) {
    r.Add(trimDates ? text::TrimLeft(date.dayText) : std::string_view(date.dayText));
    r.Add(trimDates ? text::TrimLeft(date.monthText) : std::string_view(date.monthText));
    r.Add(date.yearText);
  } else {
    r.Add(trimDates ? text::TrimLeft(date.dateText) : std::string_view(date.dateText));
  }
  for (const std::string* v : {&place.church, &place.parish, &place.county, &place.country, &e.relative})
    r.Add(*v);
  if (context.sourceOption == kSourceIncluded) r.Add(e.source);
  return r;
}

void WriteCommaLine(ConversionContext& context, const EntryValues& e, const PlaceParts& place,
                    const DateParts& date) {
  const RecordValues r = CollectValues(context, e, place, date, /*trimDates=*/true);
  std::size_t length = 2;  // CR LF
  for (std::size_t k = 0; k < r.count; ++k) length += r.value[k].size() + 3;  // quotes and comma
  std::string& line = context.recordBuffer;
  if (line.size() < length) line.resize(length);
  char* at = line.data();
  for (std::size_t k = 0; k < r.count; ++k) {
    if (k > 0) *at++ = ',';
    *at++ = '"';
    CopyBytes(at, r.value[k], r.value[k].size());
    at += r.value[k].size();
    *at++ = '"';
  }
  *at++ = '\r';
  *at++ = '\n';
  context.output.Write(line.data(), static_cast<std::size_t>(at - line.data()));
}

// The record holds exactly the fields of the table built by the header: with
// settings outside their ranges (a hand-edited configuration) the values and
// the fields could disagree, and a record of the wrong length would shift
// every record after it. Values beyond the last field are dropped and fields
// without a value are left blank.
void WriteDbfRecord(ConversionContext& context, const EntryValues& e, const PlaceParts& place,
                    const DateParts& date) {
  const input::DbfFieldTable& fields = context.dbfFields;
  const bool withDate = context.dateForm >= 0 && context.dateForm <= 2;
  const RecordValues r = CollectValues(context, e, place, date, /*trimDates=*/false, withDate);
  const std::size_t length = static_cast<std::size_t>(DbfRecordLength(context));
  std::string& record = context.recordBuffer;
  record.assign(length, ' ');  // blank fields
  record[0] = static_cast<char>(kDbfRecordLive);
  std::size_t at = 1;
  for (int k = 1; k <= fields.count; ++k) {
    const std::size_t width = static_cast<std::size_t>(fields.Row(k).fieldWidth);
    const std::size_t index = static_cast<std::size_t>(k - 1);
    if (index < r.count) {
      const std::string_view v = r.value[index];
      CopyBytes(record.data() + at, v, std::min(width, kWidestDbfValue));
    }
    at += width;
  }
  context.output.Write(record);
}

}  // namespace

PlaceParts SplitPlace(std::string& place) {
  PlaceParts parts;
  std::string& p = place;
  p.assign(text::Trim(p));
  p += ' ';
  if (p.front() == '<') p.erase(0, 1);
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, "> ") == 0) p.erase(p.size() - 2);
  if (p.find(',') == std::string::npos) {
    parts.church = p;
    return parts;
  }
  parts.country = TakeAfterLastComma(p);
  if (p.find(',') == std::string::npos) {
    parts.parish = text::TrimLeft(p);
    return parts;
  }
  parts.county = TakeAfterLastComma(p);
  const std::size_t first = p.find(',');
  if (first == std::string::npos) {
    parts.parish = text::TrimLeft(p);
    return parts;
  }
  const std::string_view rest(p);
  parts.parish = text::TrimLeft(rest.substr(first + 1));
  parts.church = text::TrimLeft(rest.substr(0, first));
  return parts;
}

DateParts SplitDate(std::string& date, int dateForm) {
  const std::size_t abt = FindAbout(date);
  if (abt != std::string::npos) date = date.substr(abt + 1, 8);

  std::string field;
  if (date.size() < kDateColumns) {
    field.assign(kDateColumns - date.size(), ' ');
    field += date;
  } else {
    field = date.substr(0, kDateColumns);
  }

  DateParts parts;
  parts.dayText = field.substr(0, 2);
  parts.monthText = {field[3], LowerAscii(field[4]), LowerAscii(field[5])};
  parts.yearText = field.substr(7, 4);

  if (dateForm == 1) {
    parts.dateText = parts.dayText + ' ' + parts.monthText + ' ' + parts.yearText;
  } else if (dateForm == 2) {
    const std::size_t m = std::string_view("JanFebMarAprMayJunJulAugSepOctNovDec").find(parts.monthText);
    const int monthNo = m == std::string_view::npos ? 0 : (static_cast<int>(m) + 1 + 2) / 3;
    parts.dateText = parts.yearText;
    AppendTwoDigits(parts.dateText, monthNo);
    AppendTwoDigits(parts.dateText, DayNumber(parts.dayText));
  }
  return parts;
}

void WriteEntry(ConversionContext& context, EntryValues& entry) {
  const PlaceParts place = SplitPlace(entry.place);
  ++context.recordCount;
  const DateParts date = SplitDate(entry.date, context.dateForm);
  if (context.outputFormat == kFormatDbf) {
    WriteDbfRecord(context, entry, place, date);
  } else if (context.outputFormat == kFormatAscii) {
    WriteFormattedLine(context, entry, place, date);
  } else {
    WriteCommaLine(context, entry, place, date);
  }
}

}  // namespace kw::output
