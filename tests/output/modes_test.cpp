// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The forms for modern readers: UTF-8 columns counted in
// characters, RFC 4180 values and names, and DBF tables in Windows-1252 with
// strict dates.
#include "output/forms.h"

#include <gtest/gtest.h>

#include <string>

#include "output/dbf_table.h"
#include "output/output_fixture.h"

namespace kw::output {
namespace {

using testing::Entry;
using testing::TempDir;

// A run of the writer of `form` in `modes`.
struct ModernRun : testing::WriterRun {
  ModernRun(text::OutputForm form, text::OutputModes modes, int dateForm = 0)
      : WriterRun(form, dateForm, text::SourceOption::kExcluded, modes) {}
};

Entry Person(std::string surname, std::string first, std::string date, std::string place = "") {
  Entry e;
  e.eventType = "Chr";
  e.sex = "F";
  e.surname = std::move(surname);
  e.firstName = std::move(first);
  e.date = std::move(date);
  e.place = std::move(place);
  return e;
}

TEST(ModernForms, Utf8TextKeepsTheColumnsOfThePlainText) {
  // An ASCII entry gives the same line as the default writer.
  const Entry plain = Person("SMITH", "Mary", "05 JAN 1850", "St Mary, Taunton, Somerset, England");
  testing::WriterRun reference(text::OutputForm::kFormattedText);
  reference.Write(plain);
  ModernRun utf8(text::OutputForm::kFormattedText, {.utf8 = true});
  EXPECT_EQ(utf8.Run({plain}), reference.Bytes());

  // Accented values are padded and cut by characters.
  ModernRun accented(text::OutputForm::kFormattedText, {.utf8 = true});
  const std::string line = accented.Run({Person("M\xE8ULLER-SCH\xE8ONENBERGER", "Jos\xE2" "e", "1850")});
  const std::size_t surnameAt = std::string("Chr  F  ").size();
  const std::string cut = "M\u00DCLLER-SCH\u00D6NENBJos\u00E9 ";
  EXPECT_EQ(line.substr(surnameAt, cut.size()), cut);
  EXPECT_EQ(text::Utf8Length(line), reference.Bytes().size()) << line;
}

// One byte above 0x7F at any place of a value of any length (the value is
// looked at in pieces of 1, 4, 8 and 16 bytes) is decoded, not copied.
TEST(ModernForms, Utf8DecodesAHighByteAnywhere) {
  constexpr std::size_t kFirstNameWidth = 22;
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string first(length, 'a');
      first[at] = '\xE9';  // e acute in Windows-1252
      SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
      ModernRun run(text::OutputForm::kFormattedText, {.utf8 = true});
      const std::string line = run.Run({Person("SMITH", first, "1850")}, text::Charset::kWindows1252);
      EXPECT_EQ(line.find('\xE9'), std::string::npos);
      EXPECT_EQ(line.find("\xC3\xA9") != std::string::npos, at < kFirstNameWidth);
    }
  }
}

TEST(ModernForms, CsvDoublesInnerQuotesAndNamesTheFields) {
  // An empty place, which gives a church of one space in the plain comma
  // form, gives an empty one: values lose their trailing blanks.
  ModernRun run(text::OutputForm::kCommaDelimited, {.csv = true}, 1);
  EXPECT_EQ(run.Run({Person("TAYLOR", "Sarah \"Jack\"", " 5 JUN 1872"), Person("O'NEILL", "Mary \"Polly\"", "")}),
            "\"EVENT\",\"SEX\",\"SURNAME\",\"FIRSTNAME\",\"FATHER\",\"MOTHER\",\"SPOUSE\",\"DATE\",\"CHURCH\","
            "\"PARISH\",\"COUNTY\",\"COUNTRY\",\"RELATIVE\"\r\n"
            "\"Chr\",\"F\",\"TAYLOR\",\"Sarah \"\"Jack\"\"\",\"\",\"\",\"\",\"5 Jun 1872\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"Chr\",\"F\",\"O'NEILL\",\"Mary \"\"Polly\"\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
  // A lone quote is doubled too.
  std::string out;
  AppendCsvValue("\"", out);
  EXPECT_EQ(out, "\"\"\"\"");
}

// The modes for modern readers write values without their trailing blanks
// ("Wales", not "Wales "); the plain comma form keeps them as older readers
// and stored files have them.
TEST(ModernForms, CommaValuesLoseTrailingBlanksInTheModernModes) {
  const Entry e = Person("JONES ", "Ann  ", "1850", "St Mary, Cardiff, Glamorgan, Wales");
  struct Case {
    text::OutputModes modes;
    const char* wales;
    const char* surname;
  };
  for (const Case& c : {Case{{}, "\"Wales \"", "\"JONES \""}, Case{{.utf8 = true}, "\"Wales\"", "\"JONES\""},
                        Case{{.csv = true}, "\"Wales\"", "\"JONES\""},
                        Case{{.utf8 = true, .csv = true}, "\"Wales\"", "\"JONES\""}}) {
    ModernRun run(text::OutputForm::kCommaDelimited, c.modes);
    const std::string file = run.Run({e});
    EXPECT_NE(file.find(c.wales), std::string::npos) << file;
    EXPECT_NE(file.find(c.surname), std::string::npos) << file;
    if (c.modes.utf8 || c.modes.csv) {
      EXPECT_EQ(file.find(" \""), std::string::npos) << file;
    }
  }
}

// A quote at any place of a value of any length (looked at in pieces of 1,
// 4, 8 and 16 bytes) is doubled; a value without one is copied as it is.
TEST(ModernForms, CsvDoublesAQuoteAnywhere) {
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::string first(length, 'a');
      if (at < length) first[at] = '"';  // at == length: no quote at all
      SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
      ModernRun run(text::OutputForm::kCommaDelimited, {.csv = true});
      const std::string file = run.Run({Person("SMITH", first, "1850")});
      std::string expected;
      AppendCsvValue(first, expected);
      EXPECT_NE(file.find("\"SMITH\"," + expected + ","), std::string::npos) << file;
    }
  }
}

TEST(ModernForms, WholeDates) {
  const std::pair<const char*, bool> cases[] = {
      {"18500105", true},  {"18520229", true},  {"18000229", false}, {"20000229", true},  {"17780000", false},
      {"17780500", false}, {"18001301", false}, {"18000431", false}, {"00000101", false}, {"    0000", false},
      {"        ", false}, {"1850010", false},  {"185001051", false}, {"1850o105", false},
  };
  for (const auto& [date, whole] : cases) EXPECT_EQ(IsWholeDate(date), whole) << date;
}

TEST(ModernForms, StrictDbfBlanksPartialDatesAndKeepsTheirText) {
  ModernRun run(text::OutputForm::kDbf, {.utf8 = true, .strictDates = true}, 2);
  const std::string dbf = run.Run({Person("N\xE8UNEZ", "Jos\xE2" "e", "05 JAN 1778"), Person("TAYLOR", "Sarah", "1778")});
  DbfFieldTable f;
  ChooseDbfFields(f, FieldsOf(text::DateForm::kDbfDate, false, /*strictDates=*/true));
  ASSERT_EQ(f.count, 14);
  EXPECT_EQ(f.Row(14).fieldName.c_str(), std::string("DATETEXT"));
  EXPECT_EQ(f.Row(14).fieldWidth, 11);
  EXPECT_EQ(static_cast<unsigned char>(dbf[1]), 126u) << "the year minus 1900";
  EXPECT_EQ(static_cast<unsigned char>(dbf[kDbfCodePageOffset]), kDbfWindows1252);
  EXPECT_EQ(static_cast<unsigned char>(dbf[4]), 2u);
  const std::size_t header = static_cast<std::size_t>(DbfHeaderLength(f));
  const std::size_t length = static_cast<std::size_t>(DbfRecordLength(f));
  ASSERT_EQ(dbf.size(), header + 2 * length + 1);
  const std::string first = dbf.substr(header, length), second = dbf.substr(header + length, length);
  const std::size_t surnameAt = 1 + 3 + 1, dateAt = 1 + 3 + 1 + 15 + 22 + 25 + 25 + 25, textAt = length - 11;
  EXPECT_EQ(first.substr(surnameAt, 6), "N\xDCNEZ ");
  EXPECT_EQ(first.substr(dateAt, 8), "17780105");
  EXPECT_EQ(first.substr(textAt), "05 Jan 1778");
  EXPECT_EQ(second.substr(dateAt, 8), "        ");
  EXPECT_EQ(second.substr(textAt), "       1778");
  EXPECT_EQ(run.display.warnings, 0) << "every letter has its Windows-1252 form";
  EXPECT_EQ(run.writer->CodePageFile(), "1252\r\n");
}

// What did not decode is told once at the end of each input, and counted
// from 0 again for the next.
// A date is decoded like every other value: a byte above 0x7F in it (code
// page 437's no-break space here) is its character in UTF-8 and in a
// Windows-1252 table, in every date form, never the byte as read.
TEST(ModernForms, Utf8DecodesTheDate) {
  for (int dateForm = 0; dateForm < 3; ++dateForm) {
    for (const text::OutputForm form : {text::OutputForm::kFormattedText, text::OutputForm::kCommaDelimited}) {
      SCOPED_TRACE("form " + std::to_string(static_cast<int>(form)) + ", date form " + std::to_string(dateForm));
      ModernRun run(form, {.utf8 = true}, dateForm);
      const std::string out = run.Run({Person("SMITH", "Ann", "12 MAR 18\xFF" "1")}, text::Charset::kCp437);
      EXPECT_EQ(out.find('\xFF'), std::string::npos) << out;
      EXPECT_NE(out.find("18\u00A0" "1"), std::string::npos) << out;
      std::string valid;
      EXPECT_EQ(text::AppendUtf8(out, text::Charset::kUtf8, valid), 0u) << "not UTF-8: " << out;
    }
    ModernRun dbf(text::OutputForm::kDbf, {.utf8 = true, .strictDates = true}, dateForm);
    const std::string table = dbf.Run({Person("SMITH", "Ann", "12 MAR 18\xFF" "1")}, text::Charset::kCp437);
    EXPECT_EQ(table.find('\xFF'), std::string::npos);
    EXPECT_NE(table.find("18\xA0" "1"), std::string::npos) << "DATETEXT in Windows-1252";
  }
}

TEST(ModernForms, UndecodedBytesAreToldPerInput) {
  ModernRun run(text::OutputForm::kCommaDelimited, {.utf8 = true});
  const std::string out = run.Run({Person("A\x80" "B", "\xFF", "")}, text::Charset::kAscii);
  EXPECT_NE(out.find("\"A\uFFFDB\",\"\uFFFD\""), std::string::npos) << out;
  EXPECT_EQ(run.display.warnings, 1);
  EXPECT_EQ(run.display.undecoded, 2u);
  EXPECT_EQ(run.display.unmapped, 0u);

  ModernRun dbf(text::OutputForm::kDbf, {.utf8 = true});
  dbf.writer->BeginRun();
  for (const auto& [set, surname] : {std::pair{text::Charset::kUtf8, "\xE2\x82\xAC\xC5\x81"},  // euro sign, L stroke
                                     std::pair{text::Charset::kCp437, "M\x81LLER"}}) {
    dbf.writer->BeginInput({set, "IN", true});
    dbf.Write(Person(surname, "Ann", ""));
    dbf.writer->EndInput();
  }
  dbf.writer->EndRun();
  EXPECT_EQ(dbf.display.warnings, 1) << "only the first input lacks a character";
  EXPECT_EQ(dbf.display.unmapped, 1u) << "L with stroke has no Windows-1252 form; the euro sign has";
  const std::string table = testing::ReadWholeFile(dbf.outputPath);
  EXPECT_NE(table.find("\x80?"), std::string::npos);
  EXPECT_NE(table.find("M\xFCLLER"), std::string::npos) << "the second input read as code page 437";
}

// Without --utf8 there is nothing to decode and no code page file.
TEST(ModernForms, TheDefaultFormsDecodeNothing) {
  for (const text::OutputForm form :
       {text::OutputForm::kFormattedText, text::OutputForm::kCommaDelimited, text::OutputForm::kDbf}) {
    ModernRun run(form, {});
    const std::string out = run.Run({Person("A\x80" "B", "\xFF", "")}, text::Charset::kAscii);
    EXPECT_NE(out.find("A\x80" "B"), std::string::npos);
    EXPECT_EQ(run.display.warnings, 0);
    EXPECT_EQ(run.writer->CodePageFile(), "");
  }
}

}  // namespace
}  // namespace kw::output
