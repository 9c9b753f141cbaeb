// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// A spreadsheet workbook (Office Open XML) of one table, written through
// libxlsxwriter in its constant-memory mode: each row goes to a temporary
// file as soon as the next begins, and the workbook is zipped together at
// Close, so memory stays the same whatever the number of rows. Each sheet
// has the column names in its first row, frozen, an autofilter over its
// rows, and the columns as wide as the table says. A sheet holds at most
// kSheetRows rows: the rows after that go on in the next sheet, which gets
// its own first row of names.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/table_columns.h"
#include "platform/clock.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace kw::output {

class WorkbookTable {
 public:
  // The rows of one sheet, its row of names among them.
  static constexpr std::int64_t kSheetRows = kSpreadsheetRows;

  // Starts a workbook written to `path` at Close (`shownName` names it in
  // errors); the first sheet is "Entries", the next "Entries 2" and so on.
  // The workbook says it was made at the start of `created` (the run's
  // date, never read from a clock here), so that one day's runs of the same
  // inputs give the same bytes. `sheetRows` is kSheetRows except in tests.
  // Throws RunError.
  WorkbookTable(const std::string& path, const std::string& shownName, std::vector<TableColumn> columns,
                const platform::Date& created, std::int64_t sheetRows = kSheetRows);
  WorkbookTable(const WorkbookTable&) = delete;
  WorkbookTable& operator=(const WorkbookTable&) = delete;
  ~WorkbookTable();

  // One row, a value per column (see table_columns.h). Throws RunError.
  void AddRow(const std::string_view* values);
  // Writes the workbook. Throws RunError; nothing may be added after it.
  void Close();

  // Sheets begun so far.
  int Sheets() const { return sheets_; }
  std::int64_t Rows() const { return rows_; }

 private:
  void BeginSheet();
  void EndSheet();
  [[noreturn]] void Fail(int lxwError);
  const char* Terminated(std::string_view value);

  struct Calls;  // the library's functions
  std::unique_ptr<const Calls> calls_;
  std::string shownName_;
  std::vector<TableColumn> columns_;
  std::int64_t sheetRows_;
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* header_ = nullptr;
  int sheets_ = 0;
  std::uint32_t row_ = 0;  // the next row of the sheet
  std::int64_t rows_ = 0;  // rows of data added, all sheets
  std::string scratch_;
};

}  // namespace kw::output
