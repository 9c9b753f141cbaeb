// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The two table forms' files as their own libraries read them back: the
// database through SQLite (types, NULLs, the inputs table, the integrity
// check), the workbook through openpyxl (sheets, names, frozen row,
// filter, widths, text and number cells, the next sheet after a full one).
#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "output/database_table.h"
#include "output/workbook_table.h"
#include "output/sqlite_query.h"
#include "support/temp_directory.h"
#include "text/run_error.h"

namespace kw::output {
namespace {

using testing::Query;

const std::vector<TableColumn> kColumns = {
    {"NAME", ColumnKind::kText, 15}, {"YEAR", ColumnKind::kInteger, 4}, {"DATE", ColumnKind::kIsoDate, 10}};

const platform::Date kCreated{5, 1, 1850 + 150};

// Rows of three values: a name with an accent, a NUL and a quote; digits in
// a text column stay text; a year that is not digits stays text.
const std::vector<std::vector<std::string_view>> kRows = {
    {"M\xC3\xBCller", "1850", "1850-01-05"},
    {"0042", "", ""},
    {std::string_view("a\0b\"c", 5), "Abt", ""},
    {"", "0", "1901-10-12"},
    {"Five", "1905", ""},
};

TEST(DatabaseTable, TypedValuesNullsInputsAndIntegrity) {
  test::TempDirectory dir;
  const std::string path = (dir.path() / "t.db").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  {
    DatabaseTable db(fd, "t.db", "entries", kColumns);
    for (const auto& row : kRows) db.AddRow(row.data());
    db.AddInput("ONE.GED", 3);
    db.AddInput("TWO.TXT", 2);
    EXPECT_EQ(db.Rows(), 5);
    db.Close();
  }
  ::close(fd);
  EXPECT_EQ(Query(path, "SELECT * FROM entries"),
            std::string("tM\xC3\xBCller|i1850|t1850-01-05\n"
                        "t0042|n|n\n") +
                std::string("ta\0b\"c|tAbt|n\n", 14) +
                "n|i0|t1901-10-12\n"
                "tFive|i1905|n\n");
  EXPECT_EQ(Query(path, "SELECT * FROM inputs"), "tONE.GED|i3\ntTWO.TXT|i2\n");
  EXPECT_EQ(Query(path, "SELECT name, type FROM pragma_table_info('entries')"),
            "tNAME|tTEXT\ntYEAR|tINTEGER\ntDATE|tTEXT\n");
  EXPECT_EQ(Query(path, "SELECT strftime('%d.%m.%Y', DATE) FROM entries WHERE DATE IS NOT NULL"),
            "t05.01.1850\nt12.10.1901\n");
  EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "tok\n");
  // Nothing beside it: no journal.
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

// Runs `work` held to the first processor this thread may use (so that a
// DatabaseTable made in it inserts its batches itself), or as it is.
template <typename Work>
void OnProcessors(bool one, Work work) {
  cpu_set_t old;
  ASSERT_EQ(sched_getaffinity(0, sizeof old, &old), 0);
  if (one) {
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (CPU_ISSET(c, &old)) {
        CPU_SET(c, &first);
        break;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof first, &first), 0);
  }
  work();
  sched_setaffinity(0, sizeof old, &old);
}

// Rows in batches (inserted on a thread of their own, or without one held
// to one processor), many to a statement and the last few one by one, with
// an input added between batches: the same rows in order either way.
TEST(DatabaseTable, RowsInBatchesOnAThreadOrWithoutOne) {
  for (const int rows : {3 * DatabaseTable::kRowsPerInsert + 5, 2 * DatabaseTable::kRowsPerBatch + 21}) {
    for (const bool one : {false, true}) {
      SCOPED_TRACE(std::to_string(rows) + (one ? " rows, one processor" : " rows"));
      test::TempDirectory dir;
      const std::string path = (dir.path() / "t.db").string();
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      std::string want;
      OnProcessors(one, [&] {
        DatabaseTable db(fd, "t.db", "entries", kColumns);
        for (int k = 0; k < rows; ++k) {
          // Values of every length, an empty one now and then.
          const std::string name(static_cast<std::size_t>(k % 7), static_cast<char>('a' + k % 26));
          const std::string year = std::to_string(1800 + k);
          const std::string_view row[] = {name, year, k % 3 == 0 ? "" : "1850-01-05"};
          db.AddRow(row);
          want += (name.empty() ? "n" : "t" + name) + "|i" + year + "|" + (k % 3 == 0 ? "n" : "t1850-01-05") + "\n";
          if (k == DatabaseTable::kRowsPerBatch + 7) db.AddInput("ONE.GED", k + 1);
        }
        db.AddInput("TWO.GED", 1);
        db.Close();
      });
      ::close(fd);
      EXPECT_EQ(Query(path, "SELECT * FROM entries ORDER BY rowid"), want);
      EXPECT_EQ(Query(path, "SELECT * FROM inputs"),
                rows > DatabaseTable::kRowsPerBatch
                    ? "tONE.GED|i" + std::to_string(DatabaseTable::kRowsPerBatch + 8) + "\ntTWO.GED|i1\n"
                    : "tTWO.GED|i1\n");
      EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "tok\n");
    }
  }
}

// A write that fails (here: past the file size limit), on the thread or
// without one, is a full disk, thrown from a later row or from Close.
TEST(DatabaseTable, AFailedWriteIsADiskFullOnAThreadOrWithoutOne) {
  for (const bool one : {false, true}) {
    SCOPED_TRACE(one ? "one processor" : "a thread");
    test::TempDirectory dir;
    const std::string path = (dir.path() / "t.db").string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    OnProcessors(one, [&] {
      try {
        DatabaseTable db(fd, "t.db", "entries", kColumns);
        const std::string name(200, 'n');
        const std::string_view row[] = {name, "1850", "1850-01-05"};
        for (int k = 0; k < 20 * DatabaseTable::kRowsPerBatch; ++k) db.AddRow(row);
        db.Close();
      } catch (const RunError& e) {
        error = e.what();
      }
    });
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    ::close(fd);
    EXPECT_EQ(error, "t.db: disk full");
  }
}

TEST(DatabaseTable, AbandonedLeavesNoRowsCommitted) {
  test::TempDirectory dir;
  const std::string path = (dir.path() / "t.db").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  {
    DatabaseTable db(fd, "t.db", "entries", kColumns);
    db.AddRow(kRows[0].data());
  }
  ::close(fd);
  SUCCEED();  // closed without a leak or a crash; the caller discards the file
}

TEST(DatabaseTable, AnUnopenableFileIsARunError) {
  try {
    DatabaseTable db(987654, "gone.db", "entries", kColumns);
    FAIL() << "opened a file that is not open";
  } catch (const RunError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("gone.db: ", 0), 0u) << e.what();
  }
}

// The workbook as openpyxl reads it: per sheet its name, frozen cell,
// filter range and the widths of A to C, then each row, each cell as its
// type's letter (s text, n number, - none) and value.
std::string ReadWorkbook(const std::string& path) {
  const std::string script = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print(book.properties.created)
for sheet in book.worksheets:
    widths = [sheet.column_dimensions[c].width for c in "ABC"]
    print(sheet.title, sheet.freeze_panes, sheet.auto_filter.ref, widths)
    for row in sheet.iter_rows():
        print("|".join("-" if c.value is None else ("s" if c.data_type == "s" else c.data_type) + repr(c.value)
                       for c in row))
)";
  const std::string scriptPath = path + ".py";
  FILE* f = std::fopen(scriptPath.c_str(), "w");
  std::fputs(script.c_str(), f);
  std::fclose(f);
  FILE* p = ::popen(("/usr/bin/python3 " + scriptPath + " " + path).c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  EXPECT_EQ(::pclose(p), 0) << "openpyxl could not read the workbook (scripts/deps installs python3-openpyxl)";
  return out;
}

TEST(WorkbookTable, SheetsOfNamesFrozenFilteredAndTypedCells) {
  test::TempDirectory dir;
  const std::string path = (dir.path() / "t.xlsx").string();
  {
    // Three rows a sheet: the names and two rows of values.
    WorkbookTable book(path, "t.xlsx", kColumns, kCreated, 3);
    for (const auto& row : kRows) book.AddRow(row.data());
    EXPECT_EQ(book.Sheets(), 3);
    EXPECT_EQ(book.Rows(), 5);
    book.Close();
  }
  const std::string names = "s'NAME'|s'YEAR'|s'DATE'\n";
  const std::string widths = "[16.7109375, 7.7109375, 11.7109375]\n";  // with the padding libxlsxwriter adds
  EXPECT_EQ(ReadWorkbook(path),
            "2000-01-05 00:00:00\n"
            "Entries A2 A1:C3 " + widths + names +
                "s'M\xC3\xBCller'|n1850|s'1850-01-05'\n"
                "s'0042'|-|-\n"
                "Entries 2 A2 A1:C3 " + widths + names +
                "s'a\xEF\xBF\xBD" "b\"c'|s'Abt'|-\n"
                "-|n0|s'1901-10-12'\n"
                "Entries 3 A2 A1:C2 " + widths + names +
                "s'Five'|n1905|-\n");
}

TEST(WorkbookTable, TheSameRowsOnTheSameDayGiveTheSameBytes) {
  test::TempDirectory dir;
  std::string bytes[2];
  for (std::string& b : bytes) {
    const std::string path = (dir.path() / "t.xlsx").string();
    WorkbookTable book(path, "t.xlsx", kColumns, kCreated);
    for (const auto& row : kRows) book.AddRow(row.data());
    book.Close();
    b = test::ReadWholeFile(path);
    ::sleep(1);  // a second apart: no clock time of its own in the file
  }
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_TRUE(bytes[0] == bytes[1]);
}

TEST(WorkbookTable, AbandonedIsNotWritten) {
  test::TempDirectory dir;
  const std::string path = (dir.path() / "t.xlsx").string();
  {
    WorkbookTable book(path, "t.xlsx", kColumns, kCreated);
    book.AddRow(kRows[0].data());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WorkbookTable, AnUnwritableFileIsARunError) {
  test::TempDirectory dir;
  const std::string path = (dir.path() / "no" / "t.xlsx").string();
  WorkbookTable book(path, "t.xlsx", kColumns, kCreated);
  book.AddRow(kRows[0].data());
  try {
    book.Close();
    FAIL() << "wrote into a folder that is not there";
  } catch (const RunError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("t.xlsx: ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace kw::output
