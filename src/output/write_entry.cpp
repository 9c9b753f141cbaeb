#include "output/write_entry.h"

#include <cstdio>

#include "output/dbf_writer.h"
#include "text/fields.h"
#include "text/template.h"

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

void AppendQuoted(std::string& out, std::string_view value, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out.append(value);
  out += '"';
}

void WriteFormattedLine(ConversionContext& context, const EntryValues& e, const PlaceParts& place,
                        const DateParts& date) {
  std::string& line = context.recordBuffer;
  line.clear();
  text::AppendTemplate(line, R"(\ \  )", {e.eventType});
  text::AppendTemplate(line, R"(!  \             \\                    \)", {e.sex, e.surname, e.firstName});
  text::AppendTemplate(line, R"(\                       \\                       \)", {e.father, e.mother});
  text::AppendTemplate(line, R"(\                        \)", {e.spouse});
  switch (context.dateForm) {
    case 0: text::AppendTemplate(line, R"(\\ \ \ \     \)", {date.dayText, date.monthText, date.yearText}); break;
    case 1: text::AppendTemplate(line, R"(\         \)", {date.dateText}); break;
    default: text::AppendTemplate(line, R"(\      \)", {date.dateText}); break;
  }
  text::AppendTemplate(line, R"(\                                 \\                            \)",
                       {place.church, place.parish});
  text::AppendTemplate(line, R"(\             \\             \)", {place.county, place.country});
  text::AppendTemplate(line, R"(\                  \)", {e.relative});
  if (context.sourceOption == kSourceIncluded)
    text::AppendTemplate(line, R"(\                                                \)", {e.source});
  line += "\r\n";
  context.output.Write(line);
}

void WriteCommaLine(ConversionContext& context, const EntryValues& e, const PlaceParts& place,
                    const DateParts& date) {
  std::string& line = context.recordBuffer;
  line.clear();
  AppendQuoted(line, e.eventType, /*first=*/true);
  for (const std::string* v : {&e.sex, &e.surname, &e.firstName, &e.father, &e.mother, &e.spouse})
    AppendQuoted(line, *v);
  if (context.dateForm == 0) {
    AppendQuoted(line, text::TrimLeft(date.dayText));
    AppendQuoted(line, text::TrimLeft(date.monthText));
    AppendQuoted(line, date.yearText);
  } else {
    AppendQuoted(line, text::TrimLeft(date.dateText));
  }
  for (const std::string* v : {&place.church, &place.parish, &place.county, &place.country, &e.relative})
    AppendQuoted(line, *v);
  if (context.sourceOption == kSourceIncluded) AppendQuoted(line, e.source);
  line += "\r\n";
  context.output.Write(line);
}

void WriteDbfRecord(ConversionContext& context, const EntryValues& e, const PlaceParts& place,
                    const DateParts& date) {
  const unsigned char flag = kDbfRecordLive;
  context.output.Write(&flag, 1);
  int dbfFieldIndex = 0;
  for (const std::string* v : {&e.eventType, &e.sex, &e.surname, &e.firstName, &e.father, &e.mother, &e.spouse})
    WriteDbfValue(context, dbfFieldIndex, *v);
  if (context.dateForm == 0) {
    WriteDbfValue(context, dbfFieldIndex, date.dayText);
    WriteDbfValue(context, dbfFieldIndex, date.monthText);
    WriteDbfValue(context, dbfFieldIndex, date.yearText);
  } else {
    WriteDbfValue(context, dbfFieldIndex, date.dateText);
  }
  for (const std::string* v : {&place.church, &place.parish, &place.county, &place.country, &e.relative})
    WriteDbfValue(context, dbfFieldIndex, *v);
  if (context.sourceOption == kSourceIncluded) WriteDbfValue(context, dbfFieldIndex, e.source);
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
  const std::size_t abt = text::ToUpper(date).find("<ABT");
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
