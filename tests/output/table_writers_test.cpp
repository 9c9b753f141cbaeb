// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The workbook and database writers: the columns of every date form and
// source option, each value as the table holds it (decoded, trimmed, typed,
// the whole date in ISO 8601), the inputs table, and the next sheet after
// a full one, said in the run's end note.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "output/forms.h"
#include "output/output_fixture.h"
#include "output/sqlite_query.h"

namespace kw::output {
namespace {

using testing::Entry;
using testing::Query;
using testing::WriterRun;

// Four entries of an ANSEL file: an accent, a whole date, an estimate, a
// day that is no date, a day of one digit, places of four, one and no parts.
const std::initializer_list<Entry> kEntries = {
    {"Chr", "Jos\xE2" "e", "Ann", "F", "", "", "", "05 JAN 1850", "St Mary, Taunton, Somerset, England", "", "C01"},
    {"Bir", "WHITE", "Ann", "F", "", "", "", "<ABT 1850>", "London", "", ""},
    {"Dth", "GREY", "", "M", "", "", "", "31 FEB 1800", "", "", ""},
    {"Mar", "BROWN", "Tom", "M", "", "", "Eliza GREEN", "5 JUN 1872", "<Taunton, Somerset>", "", ""},
};

// One date form and source option with the table expected from it. The strings are in Query's
// notation: each row ends in a newline, cells are parted by "|", and a letter comes before each
// value: t for text, i for an integer, n alone for NULL. `columns` comes from a query on the
// table's own description, so both halves of "tDAY|tINTEGER" are text cells.
struct Layout {
  int dateForm;
  bool source;
  // The order counts as well: `rows` comes from SELECT *, so a column that moves changes both
  // strings.
  const char* columns;  // name and type of each column
  const char* rows;
};

// The entries of kEntries as each layout stores them. The ANSEL bytes E2 65, accent before letter,
// become the one UTF-8 letter C3 A9. Form 0 splits "5 JUN 1872" into integer 5, "Jun" and integer
// 1872, and adds 1872-06-05 in DATE; "31 FEB 1800" keeps its three parts but has NULL there. Forms
// 1 and 2 keep the date as written in DATETEXT. The lone place "London" goes to CHURCH, while
// "Taunton, Somerset" fills PARISH and COUNTRY. Source C01 shows only where the source is
// included.
const Layout kLayouts[] = {
    {0, false,
     "tEVENT|tTEXT\ntSEX|tTEXT\ntSURNAME|tTEXT\ntFIRSTNAME|tTEXT\ntFATHER|tTEXT\ntMOTHER|tTEXT\ntSPOUSE|tTEXT\n"
     "tDAY|tINTEGER\ntMONTH|tTEXT\ntYEAR|tINTEGER\ntCHURCH|tTEXT\ntPARISH|tTEXT\ntCOUNTY|tTEXT\ntCOUNTRY|tTEXT\n"
     "tRELATIVE|tTEXT\ntDATE|tTEXT\n",
     "tChr|tF|tJos\xC3\xA9|tAnn|n|n|n|i5|tJan|i1850|tSt Mary|tTaunton|tSomerset|tEngland|n|t1850-01-05\n"
     "tBir|tF|tWHITE|tAnn|n|n|n|n|tAbt|i1850|tLondon|n|n|n|n|n\n"
     "tDth|tM|tGREY|n|n|n|n|i31|tFeb|i1800|n|n|n|n|n|n\n"
     "tMar|tM|tBROWN|tTom|n|n|tEliza GREEN|i5|tJun|i1872|n|tTaunton|n|tSomerset|n|t1872-06-05\n"},
    {1, false,
     "tEVENT|tTEXT\ntSEX|tTEXT\ntSURNAME|tTEXT\ntFIRSTNAME|tTEXT\ntFATHER|tTEXT\ntMOTHER|tTEXT\ntSPOUSE|tTEXT\n"
     "tDATE|tTEXT\ntCHURCH|tTEXT\ntPARISH|tTEXT\ntCOUNTY|tTEXT\ntCOUNTRY|tTEXT\ntRELATIVE|tTEXT\ntDATETEXT|tTEXT\n",
     "tChr|tF|tJos\xC3\xA9|tAnn|n|n|n|t1850-01-05|tSt Mary|tTaunton|tSomerset|tEngland|n|t05 Jan 1850\n"
     "tBir|tF|tWHITE|tAnn|n|n|n|n|tLondon|n|n|n|n|tAbt 1850\n"
     "tDth|tM|tGREY|n|n|n|n|n|n|n|n|n|n|t31 Feb 1800\n"
     "tMar|tM|tBROWN|tTom|n|n|tEliza GREEN|t1872-06-05|n|tTaunton|n|tSomerset|n|t5 Jun 1872\n"},
    {2, true,
     "tEVENT|tTEXT\ntSEX|tTEXT\ntSURNAME|tTEXT\ntFIRSTNAME|tTEXT\ntFATHER|tTEXT\ntMOTHER|tTEXT\ntSPOUSE|tTEXT\n"
     "tDATE|tTEXT\ntCHURCH|tTEXT\ntPARISH|tTEXT\ntCOUNTY|tTEXT\ntCOUNTRY|tTEXT\ntRELATIVE|tTEXT\ntSOURCE|tTEXT\n"
     "tDATETEXT|tTEXT\n",
     "tChr|tF|tJos\xC3\xA9|tAnn|n|n|n|t1850-01-05|tSt Mary|tTaunton|tSomerset|tEngland|n|tC01|t05 Jan 1850\n"
     "tBir|tF|tWHITE|tAnn|n|n|n|n|tLondon|n|n|n|n|n|tAbt 1850\n"
     "tDth|tM|tGREY|n|n|n|n|n|n|n|n|n|n|n|t31 Feb 1800\n"
     "tMar|tM|tBROWN|tTom|n|n|tEliza GREEN|t1872-06-05|n|tTaunton|n|tSomerset|n|n|t5 Jun 1872\n"},
};

// Each layout gets a run of its own. The finished file is then read back through SQL, so what is
// compared is what the database holds and not what the writer was given.
TEST(DatabaseWriter, ColumnsAndValuesOfEveryDateForm) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.dateForm);
    WriterRun run(text::OutputForm::kDatabase, layout.dateForm,
                  layout.source ? text::SourceOption::kIncluded : text::SourceOption::kExcluded);
    run.Run(kEntries);
    EXPECT_EQ(run.writer->RecordCount(), 4);
    EXPECT_EQ(Query(run.outputPath, "SELECT name, type FROM pragma_table_info('entries')"), layout.columns);
    // Ordering by rowid compares the rows in the order they were written.
    EXPECT_EQ(Query(run.outputPath, "SELECT * FROM entries ORDER BY rowid"), layout.rows);
    EXPECT_EQ(Query(run.outputPath, "SELECT * FROM inputs"), "tIN|i4\n");
    EXPECT_EQ(Query(run.outputPath, "PRAGMA integrity_check"), "tok\n");
    // The end note is empty here, where no sheet has filled up.
    EXPECT_EQ(run.writer->EndNote(), "");
  }
}

// Drives the writer by hand, since several inputs in one run need their own BeginInput and
// EndInput pairs between BeginRun and EndRun. The counts 1, 0 and 4 must start afresh with each
// input and add up to the 5 rows of entries.
TEST(DatabaseWriter, EachInputAndItsEntries) {
  WriterRun run(text::OutputForm::kDatabase);
  run.writer->BeginRun();
  run.writer->BeginInput({text::Charset::kAnsel, "ONE.GED", true});
  run.Write(*kEntries.begin());
  run.writer->EndInput();
  // An input without entries still gets its row, with a count of 0.
  run.writer->BeginInput({text::Charset::kCp437, "NONE.TXT", false});
  run.writer->EndInput();
  run.writer->BeginInput({text::Charset::kCp437, "TWO.TXT", false});
  for (const Entry& e : kEntries) run.Write(e);
  run.writer->EndInput();
  run.writer->EndRun();
  EXPECT_EQ(Query(run.outputPath, "SELECT * FROM inputs ORDER BY rowid"), "tONE.GED|i1\ntNONE.TXT|i0\ntTWO.TXT|i4\n");
  EXPECT_EQ(Query(run.outputPath, "SELECT count(*) FROM entries"), "i5\n");
}

// With three rows a sheet, one of them the column names, five entries fill two sheets and start a
// third: 2 + 2 + 1.
TEST(WorkbookWriter, AFullSheetGoesOnInTheNextAndTheRunSaysSo) {
  testing::TempDir dir;
  const std::string path = dir.File("out.xlsx");
  platform::File output = platform::File::Open(path, platform::File::Mode::kCreate);
  input::SilentDisplay display;
  const text::ConversionSettings settings = testing::Settings(text::OutputForm::kWorkbook);
  // Three rows a sheet: the names and two entries.
  const auto writer = MakeWorkbookWriter(output, settings, display, testing::kToday, 3);
  writer->BeginRun();
  writer->BeginInput({text::Charset::kAnsel, "IN", true});
  for (const Entry& e : kEntries) writer->Write(e.Fields());
  // The fifth entry repeats the first, so the third sheet must open with the same accented surname
  // as the first.
  writer->Write(kEntries.begin()->Fields());
  writer->EndInput();
  writer->EndRun();
  EXPECT_EQ(writer->EndNote(), "5 entries in 3 sheets of at most 2 entries");
  // An independent reader opens the workbook while `output` is still open, so EndRun must already
  // have written it out whole. For each sheet it prints the title, the row count, the heading of
  // column 16 (DATE, the last one in form 0) and the surname of the first entry.
  FILE* p = ::popen(("/usr/bin/python3 -c 'import openpyxl, sys; b = openpyxl.load_workbook(sys.argv[1]); "
                     "print([(s.title, s.max_row, s.cell(1, 16).value, s.cell(2, 3).value) for s in b])' " +
                     path).c_str(),
                    "r");
  char line[512] = {};
  const std::size_t n = std::fread(line, 1, sizeof line - 1, p);
  // The exit status is checked before the text, so a missing Python module is told apart from a
  // wrong workbook.
  EXPECT_EQ(::pclose(p), 0) << "openpyxl could not read the workbook (scripts/deps installs python3-openpyxl)";
  EXPECT_EQ(std::string(line, n),
            "[('Entries', 3, 'DATE', 'Jos\xC3\xA9'), ('Entries 2', 3, 'DATE', 'GREY'), "
            "('Entries 3', 2, 'DATE', 'Jos\xC3\xA9')]\n");
}

}  // namespace
}  // namespace kw::output
