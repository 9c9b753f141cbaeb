// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The place and date rules, and the formatted and comma-delimited forms.
#include "output/record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/line_layout.h"
#include "output/output_fixture.h"
#include "text/template.h"

namespace kw::output {
namespace {

using text::OutputForm;
using text::SourceOption;
using testing::Entry;
using testing::WriterRun;

using testing::Source;

struct PlaceCase {
  std::string place;
  std::string church, parish, county, country;
  std::string placeAfter;  // what the caller's variable holds afterwards
};

// The split runs from the right: the country after the last comma, the county after the one before
// it, then the church up to the first comma that remains and the parish behind that. With a single
// comma the first part is the parish, and with none the whole is the church.
TEST(SplitPlace, WorkedExamples) {
  const std::vector<PlaceCase> cases = {
      {"St Mary, Taunton, Somerset, England", "St Mary", "Taunton", "Somerset", "England ", "St Mary, Taunton"},
      {"<Taunton, Somerset>", "", "Taunton", "", "Somerset", "Taunton"},
      {"London", "London ", "", "", "", "London "},
      {"", " ", "", "", "", " "},
      {"A, B, C, D, E", "A", "B, C", "D", "E ", "A, B, C"},
      {"A, B", "", "A", "", "B ", "A"},
      {"A, B, C", "", "A", "B", "C ", "A"},
      // Only leading spaces go: a space before a comma stays with the part.
      {"A , B ,C", "", "A ", "B ", "C ", "A "},
      {"  <London>  ", "London", "", "", "", "London"},
      {"< London>", " London", "", "", "", " London"},
      {"<London", "London ", "", "", "", "London "},
      {"Taunton,,England", "", "Taunton", "", "England ", "Taunton"},
      {",", "", "", "", "", ""},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE("place '" + c.place + "'");
    // Old text in the buffer shows that SplitPlace replaces it and does not append to it.
    std::string buffer = "left from an earlier place";
    const PlaceSplit parts = SplitPlace(c.place, buffer);
    EXPECT_EQ(parts.church, c.church);
    EXPECT_EQ(parts.parish, c.parish);
    EXPECT_EQ(parts.county, c.county);
    EXPECT_EQ(parts.country, c.country);
    EXPECT_EQ(parts.rest, c.placeAfter);
  }
}

// The place rules as they read, one search after another, for the split
// that finds its commas sixteen bytes at a time.
PlaceSplit PlainSplitPlace(std::string_view place, std::string& buffer) {
  PlaceSplit parts;
  auto trimLeft = [](std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return v;
  };
  while (!place.empty() && place.back() == ' ') place.remove_suffix(1);
  place = trimLeft(place);
  buffer.assign(place);
  // The added space is what turns "London" into "London " and "England" into "England ". It also
  // keeps buffer from being empty, so p.front() below is defined for an empty place, which comes
  // out as a church of one space.
  buffer += ' ';
  // p looks into buffer from here on, so buffer must not be changed after this line.
  std::string_view p(buffer);
  // The opening bracket goes even without a closing one: "<London" gives "London ".
  if (p.front() == '<') p.remove_prefix(1);
  // The pattern ends in the added space, so a bracketed place loses that space along with the
  // bracket: "<London>" gives "London". The size test matters for a place of just "<", which
  // leaves p one character long: p.size() - 2 would wrap round and substr would throw.
  if (p.size() >= 2 && p.substr(p.size() - 2) == "> ") p.remove_suffix(2);
  std::size_t comma = p.rfind(',');
  if (comma == std::string_view::npos) {
    // Not trimmed here, so "< London>" keeps the blank after its bracket as " London".
    parts.church = parts.rest = p;
    return parts;
  }
  parts.country = trimLeft(p.substr(comma + 1));
  p = p.substr(0, comma);
  comma = p.rfind(',');
  if (comma == std::string_view::npos) {
    parts.parish = trimLeft(p);
    // rest is taken without trimming, so it can start with a blank that the parish lacks: "< A, B"
    // gives the parish "A" and the rest " A".
    parts.rest = p;
    return parts;
  }
  parts.county = trimLeft(p.substr(comma + 1));
  p = p.substr(0, comma);
  // Searching from the front keeps further commas in the parish: of "A, B, C, D, E" the text "A,
  // B, C" is left here, which gives the church "A" and the parish "B, C".
  const std::size_t first = p.find(',');
  if (first == std::string_view::npos) {
    parts.parish = trimLeft(p);
  } else {
    parts.parish = trimLeft(p.substr(first + 1));
    parts.church = trimLeft(p.substr(0, first));
  }
  parts.rest = p;
  return parts;
}

// Places of every length up to past a hundred, commas anywhere (none, one,
// runs, at either end, across the sixteen-byte steps), blanks and brackets.
TEST(SplitPlace, SameAsTheRulesReadOneSearchAfterAnother) {
  // The fixed seed makes every run try the same places, so a failure can be repeated. The shift
  // drops the low bits, which in this kind of generator repeat after a short period.
  unsigned seed = 7;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  const char alphabet[] = "ab ,,<> ";
  for (int round = 0; round < 20000; ++round) {
    std::string place(next() % 120, 'x');
    // One character in three is drawn from the eight of alphabet, and two of those are commas, so
    // about one in twelve is a comma: some ten in a place of 119.
    for (char& c : place) c = next() % 3 == 0 ? alphabet[next() % 8] : static_cast<char>('a' + next() % 26);
    std::string fastBuffer = "left over";
    std::string plainBuffer;
    const PlaceSplit fast = SplitPlace(place, fastBuffer);
    const PlaceSplit plain = PlainSplitPlace(place, plainBuffer);
    SCOPED_TRACE("place '" + place + "'");
    ASSERT_EQ(fast.church, plain.church);
    ASSERT_EQ(fast.parish, plain.parish);
    ASSERT_EQ(fast.county, plain.county);
    ASSERT_EQ(fast.country, plain.country);
    ASSERT_EQ(fast.rest, plain.rest);
  }
}

struct DateCase {
  std::string date;
  std::string day, month, year;  // date form 0
  std::string oneField;          // date form 1
  std::string dbfDate;           // date form 2
  std::string dateAfter;
};

TEST(SplitDate, WorkedExamplesInAllThreeForms) {
  // The results read as if the date were set to the right in 11 characters: "5 JAN 1850" gets one
  // blank in front and so the day " 5", "1850" gets seven. In form 2 a month that is not an
  // upper-case month name gives 00, so "05 jan 1850" becomes 18500005.
  const std::vector<DateCase> cases = {
      {"05 JAN 1850", "05", "Jan", "1850", "05 Jan 1850", "18500105", "05 JAN 1850"},
      {"5 JAN 1850", " 5", "Jan", "1850", " 5 Jan 1850", "18500105", "5 JAN 1850"},
      {"<ABT 1850>", "  ", "Abt", "1850", "   Abt 1850", "18500000", "ABT 1850"},
      {"<abt 1850>", "  ", "abt", "1850", "   abt 1850", "18500000", "abt 1850"},
      {"ABT 1850", "  ", "Abt", "1850", "   Abt 1850", "18500000", "ABT 1850"},
      {"BEF 1850", "  ", "Bef", "1850", "   Bef 1850", "18500000", "BEF 1850"},
      {"JAN 1850", "  ", "Jan", "1850", "   Jan 1850", "18500100", "JAN 1850"},
      {"1850", "  ", "   ", "1850", "       1850", "18500000", "1850"},
      {"", "  ", "   ", "    ", "           ", "    0000", ""},
      {"05 jan 1850", "05", "jan", "1850", "05 jan 1850", "18500005", "05 jan 1850"},
      {"31 DEC 1999", "31", "Dec", "1999", "31 Dec 1999", "19991231", "31 DEC 1999"},
      // Longer than 11 characters: the first 11 count.
      {"12 OCT 1901 (?)", "12", "Oct", "1901", "12 Oct 1901", "19011012", "12 OCT 1901 (?)"},
      // "<ABT" inside a longer text: the 8 characters after the "<".
      {"c.<ABT 1850>", "  ", "Abt", "1850", "   Abt 1850", "18500000", "ABT 1850"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE("date '" + c.date + "'");
    // The form changes Text() alone; day, month, year and rest must come out the same in all
    // three. The loop has to stay within 0 to 2, since another number gives an empty optional,
    // which may not be dereferenced.
    for (int form = 0; form <= 2; ++form) {
      const DateSplit parts = SplitDate(c.date, *text::DateFormNumbered(form));
      EXPECT_EQ(parts.Day(), c.day);
      EXPECT_EQ(parts.Month(), c.month);
      EXPECT_EQ(parts.Year(), c.year);
      EXPECT_EQ(parts.rest, c.dateAfter);
      const std::string expected[3] = {"", c.oneField, c.dbfDate};
      EXPECT_EQ(parts.Text(), expected[form]) << "date form " << form;
    }
  }
}

// `s` cut or padded with spaces to `width`.
std::string Pad(const std::string& s, std::size_t width) {
  // substr cuts a long value and leaves a short one whole; resize then adds the blanks.
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

Entry Christening() {
  Entry e;
  e.eventType = "Chr";
  e.surname = "SMITH";
  e.firstName = "John";
  e.sex = "M";
  e.father = "William SMITH";
  e.mother = "Mary JONES";
  e.spouse = "";
  e.date = "05 JAN 1850";
  e.place = "St Mary, Taunton, Somerset, England";
  e.relative = "";
  e.source = "C012345 1840-1860";
  return e;
}

TEST(WriteEntry, FormattedLineColumnsForEveryDateForm) {
  // The columns: event 1-3, sex 6, surname 9-23, given names 24-45, father
  // 46-70, mother 71-95, spouse 96-121, the date from 122, then church 35,
  // parish 30, county 15, country 15, relative 20 (and source 50).
  const std::string front = "Chr  M  " + Pad("SMITH", 15) + Pad("John", 22) + Pad("William SMITH", 25) +
                            Pad("Mary JONES", 25) + Pad("", 26);
  const std::string back = Pad("St Mary", 35) + Pad("Taunton", 30) + Pad("Somerset", 15) + Pad("England ", 15) +
                           Pad("", 20);
  // Three blanks close the date of form 0, making it 14 characters against 11 and 8; that is the
  // whole difference between the line lengths 250, 247 and 244 below.
  const std::string dates[3] = {"05 Jan 1850   ", "05 Jan 1850", "18500105"};
  for (std::int16_t form = 0; form <= 2; ++form) {
    for (std::int16_t source : {4, 5}) {
      SCOPED_TRACE("date form " + std::to_string(form) + ", source option " + std::to_string(source));
      WriterRun run(OutputForm::kFormattedText, form, Source(source));
      Entry e = Christening();
      run.Write(e);
      std::string expected = front + dates[form] + back;
      if (source == 5) expected += Pad("C012345 1840-1860", 50);
      expected += "\r\n";
      EXPECT_EQ(run.Bytes(), expected);
      // front is 121 characters and back 115, so form 0 gives 121 + 14 + 115 = 250, and the source
      // adds 50. The check is on the expected text itself, with 2 more for the CR LF.
      const std::size_t lengths[2][3] = {{250, 247, 244}, {300, 297, 294}};
      EXPECT_EQ(expected.size(), lengths[source - 4][form] + 2);
      EXPECT_EQ(run.writer->RecordCount(), 1);
    }
  }
}

// The formatted line is the field templates filled with the entry's values.
TEST(WriteEntry, FormattedLineIsTheTemplatesFilled) {
  const LineTemplates& t = kFormattedLineTemplates;
  // The third entry stays empty, so the lines are checked with values that fit, with values too
  // long for their columns and with none at all.
  std::vector<Entry> entries(3);
  entries[0] = Christening();
  entries[1].eventType = "Mar";
  entries[1].sex = "FEMALE";
  entries[1].surname = std::string(40, 'S');
  entries[1].firstName = std::string(40, 'g');
  entries[1].father = std::string(30, 'f');
  entries[1].mother = std::string(30, 'm');
  entries[1].spouse = std::string(30, 'p');
  entries[1].date = "12 MAR 1888 and more";
  entries[1].place = std::string(40, 'c') + "," + std::string(40, 'p') + "," + std::string(20, 'y') + "," +
                     std::string(20, 'n');
  entries[1].relative = std::string(30, 'r');
  entries[1].source = std::string(70, 'z');
  for (std::int16_t form = 0; form <= 2; ++form) {
    for (const Entry& original : entries) {
      SCOPED_TRACE("date form " + std::to_string(form) + ", surname " + original.surname);
      WriterRun run(OutputForm::kFormattedText, form, SourceOption::kIncluded);
      const Entry& e = original;
      run.Write(e);
      std::string buffer;
      // The expected parts come from SplitPlace and SplitDate themselves, so this test covers
      // layout and cutting; the rules of the split are checked by the worked examples above.
      const PlaceSplit p = SplitPlace(original.place, buffer);
      const DateSplit d = SplitDate(original.date, *text::DateFormNumbered(form));
      std::string expected;
      // The appends must follow the order of the columns, since nothing but this order places a
      // value in the line.
      text::AppendTemplate(expected, t.event, {e.eventType});
      text::AppendTemplate(expected, t.names, {e.sex, e.surname, e.firstName});
      text::AppendTemplate(expected, t.parents, {e.father, e.mother});
      text::AppendTemplate(expected, t.spouse, {e.spouse});
      if (form == 0) {
        text::AppendTemplate(expected, t.date[0], {d.Day(), d.Month(), d.Year()});
      } else {
        text::AppendTemplate(expected, t.date[form], {d.Text()});
      }
      text::AppendTemplate(expected, t.churchParish, {p.church, p.parish});
      text::AppendTemplate(expected, t.countyCountry, {p.county, p.country});
      text::AppendTemplate(expected, t.relative, {e.relative});
      text::AppendTemplate(expected, t.source, {e.source});
      EXPECT_EQ(run.Bytes(), expected + "\r\n");
    }
  }
}

TEST(WriteEntry, CommaDelimitedValuesAndTrimming) {
  struct Case {
    std::int16_t dateForm, sourceOption;
    std::string date, place;
    std::string expected;
  };
  const std::string names = R"("Chr","M","SMITH","John","William SMITH","Mary JONES","",)";
  // Blanks in front go from the day and from the joined date (" 5" becomes "5", "    0000" becomes
  // "0000"), but the blank at the end of "England " stays, and an empty place still gives the
  // church " ".
  const std::vector<Case> cases = {
      {0, 4, "05 JAN 1850", "St Mary, Taunton, Somerset, England",
       names + R"("05","Jan","1850","St Mary","Taunton","Somerset","England ","")"},
      {0, 5, "5 JAN 1850", "London",
       names + R"("5","Jan","1850","London ","","","","","C012345 1840-1860")"},
      {0, 4, "<ABT 1850>", "<Taunton, Somerset>", names + R"("","Abt","1850","","Taunton","","Somerset","")"},
      // The year is written untrimmed.
      {0, 4, "18", "", names + R"("","","  18"," ","","","","")"},
      {1, 4, "<ABT 1850>", "", names + R"("Abt 1850"," ","","","","")"},
      {1, 5, "", "A, B, C, D, E", names + R"("","A","B, C","D","E ","","C012345 1840-1860")"},
      {2, 4, "", "", names + R"("0000"," ","","","","")"},
      {2, 5, "5 JAN 1850", "", names + R"("18500105"," ","","","","","C012345 1840-1860")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("date '" + c.date + "', place '" + c.place + "', form " + std::to_string(c.dateForm));
    WriterRun run(OutputForm::kCommaDelimited, c.dateForm, Source(c.sourceOption));
    Entry e = Christening();
    e.date = c.date;
    e.place = c.place;
    run.Write(e);
    EXPECT_EQ(run.Bytes(), c.expected + "\r\n");
  }
}

// The output form is one of three: its names are functions of it, and a
// name that is none of them gives no form at all.
TEST(OutputForm, NamesOfEveryForm) {
  EXPECT_EQ(text::ScreenName(OutputForm::kFormattedText), "ASCII");
  EXPECT_EQ(text::ScreenName(OutputForm::kCommaDelimited), "Comma Delim");
  EXPECT_EQ(text::ScreenName(OutputForm::kDbf), "DBF");
  // A date form comes from a number only through the one checked way.
  EXPECT_EQ(text::DateFormNumbered(0), text::DateForm::kThreeFields);
  EXPECT_EQ(text::DateFormNumbered(1), text::DateForm::kOneField);
  EXPECT_EQ(text::DateFormNumbered(2), text::DateForm::kDbfDate);
  for (const int other : {-1, 3, 4, 54}) EXPECT_EQ(text::DateFormNumbered(other), std::nullopt) << other;
  EXPECT_EQ(text::NextDateForm(text::DateForm::kDbfDate), text::DateForm::kThreeFields);
}

TEST(WriteEntry, LongSurnameIsCutInFixedFormsOnly) {
  const std::string surname = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";  // 30 characters
  {
    WriterRun run(OutputForm::kFormattedText);
    Entry e;
    e.surname = surname;
    run.Write(e);
    const std::string line = run.Bytes();
    // The surname starts after 5 characters for the event and 3 for the sex. The blank given names
    // behind it show that the cut letters do not run on into the next column.
    EXPECT_EQ(line.substr(8, 15), surname.substr(0, 15));
    EXPECT_EQ(line.substr(23, 22), std::string(22, ' '));
    EXPECT_EQ(line.size(), 252u);
  }
  {
    WriterRun run(OutputForm::kCommaDelimited);
    Entry e;
    e.surname = surname;
    run.Write(e);
    EXPECT_NE(run.Bytes().find("\"" + surname + "\""), std::string::npos);
  }
  {
    WriterRun run(OutputForm::kDbf);
    run.writer->BeginRun();
    Entry e;
    e.surname = surname;
    run.Write(e);
    const std::string bytes = run.Bytes();
    // Flag, EVENT 3, SEX 1, then SURNAME 15.
    EXPECT_EQ(bytes.substr(513 + 1 + 3 + 1, 15), surname.substr(0, 15));
    // EndRun has not been called, so the file ends with the record and has no 0x1A yet.
    EXPECT_EQ(bytes.size(), 513u + 241u);
  }
}

TEST(WriteEntry, AllEmptyEntryIsStillOneCountedRecord) {
  for (const OutputForm format : {OutputForm::kFormattedText, OutputForm::kCommaDelimited}) {
    SCOPED_TRACE(std::string(text::ScreenName(format)));
    WriterRun run(format, 1, SourceOption::kIncluded);
    Entry e;
    run.Write(e);
    const std::string bytes = run.Bytes();
    EXPECT_EQ(run.writer->RecordCount(), 1);
    if (format == OutputForm::kFormattedText) {
      EXPECT_EQ(bytes, std::string(297, ' ') + "\r\n");
    } else {
      // Fourteen values: the seven from event to spouse, the date, the church and five more. Only
      // the church is not empty, as it holds the blank that the split adds to an empty place.
      EXPECT_EQ(bytes, R"("","","","","","","",""," ","","","","","")" "\r\n");
    }
  }
}

TEST(WriteEntry, PlaceAndDateVariablesAreLeftAsSplit) {
  WriterRun run(OutputForm::kCommaDelimited);
  Entry e = Christening();
  e.date = "<ABT 1850>";
  run.Write(e);
  // The writer reads the values where they stand and changes none of them.
  EXPECT_EQ(e.place, "St Mary, Taunton, Somerset, England");
  EXPECT_EQ(e.date, "<ABT 1850>");
  // The split leaves the variables so; the values it leaves, written again,
  // give what it left.
  std::string buffer;
  // A second split gives other parts: "St Mary, Taunton" has a single comma, so the former church
  // is now read as the parish and the former parish as the country.
  e.place = std::string(SplitPlace(e.place, buffer).rest);
  e.date = std::string(SplitDate(e.date, text::DateForm::kThreeFields).rest);
  EXPECT_EQ(e.place, "St Mary, Taunton");
  EXPECT_EQ(e.date, "ABT 1850");
  run.Write(e);
  const std::string bytes = run.Bytes();
  const std::string second = bytes.substr(bytes.find("\r\n") + 2);
  EXPECT_NE(second.find(R"("","Abt","1850","","St Mary","","Taunton ","")"), std::string::npos) << second;
}

TEST(WriteEntry, BytesPassThroughUntranslatedInEveryForm) {
  // NUL, Ctrl-Z, a CP437 letter, a byte above 127 at the month's lower-cased
  // positions, and a double quote.
  const std::string odd = std::string("M\xFC", 2) + std::string(1, '\0') + "\x1A\"\xE9";
  for (const OutputForm format : {OutputForm::kFormattedText, OutputForm::kCommaDelimited, OutputForm::kDbf}) {
    SCOPED_TRACE(std::string(text::ScreenName(format)));
    WriterRun run(format, 0, SourceOption::kIncluded);
    run.writer->BeginRun();
    Entry e;
    e.eventType = "Chr";
    e.sex = "F";
    e.surname = odd;
    e.firstName = "Ann\x81";
    e.date = "01 \xC4\xD6\xDC 1850";
    e.place = odd;
    e.source = odd;
    run.Write(e);
    run.writer->EndRun();
    const std::string bytes = run.Bytes();
    // The value appears whole three times: surname, church (the place), source.
    std::size_t found = 0;
    // odd holds a double quote, so finding it whole also shows that the comma-delimited form
    // written here does not double quotes.
    for (std::size_t at = bytes.find(odd); at != std::string::npos; at = bytes.find(odd, at + 1)) ++found;
    EXPECT_EQ(found, 3u);
    EXPECT_NE(bytes.find("Ann\x81"), std::string::npos);
    // A month's second and third letters are lower-cased, as in JAN to Jan. These bytes are
    // capital letters in Windows-1252 and must still come out as they went in.
    EXPECT_NE(bytes.find("\xC4\xD6\xDC"), std::string::npos);  // not lower-cased
  }
}

TEST(WriteEntry, RecordCountDoesNotWrapPast32767) {
  WriterRun run(OutputForm::kCommaDelimited);
  // Starting at the largest signed 16-bit value makes one record enough to pass it.
  run.writer->SetRecordCount(32767);
  Entry e;
  run.Write(e);
  EXPECT_EQ(run.writer->RecordCount(), 32768);
}

}  // namespace
}  // namespace kw::output
