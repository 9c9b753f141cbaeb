// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// An SQLite database of one table of rows, written through libsqlite3 in one
// transaction with prepared statements (sixteen rows to a statement), and a
// second table naming the inputs the rows came from. It is written into a file that is already open
// (the replacing output file, whose temporary may have no name): SQLite opens
// it again through /proc/self/fd. Nothing else is written beside it (no
// journal): a run that fails leaves a file that its caller discards.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/table_columns.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kw::output {

class DatabaseTable {
 public:
  // The table of rows is `table`, the table of inputs "inputs". Opens the
  // file open as `fd` (`shownName` names it in errors), creates the tables
  // and begins the transaction. Throws RunError.
  DatabaseTable(int fd, const std::string& shownName, std::string_view table, std::vector<TableColumn> columns);
  DatabaseTable(const DatabaseTable&) = delete;
  DatabaseTable& operator=(const DatabaseTable&) = delete;
  // Without Close the transaction is abandoned and the database closed.
  ~DatabaseTable();

  // One row, a value per column (see table_columns.h): an empty value is
  // NULL. Throws RunError.
  void AddRow(const std::string_view* values);
  // One input converted, and the rows it gave.
  void AddInput(std::string_view name, std::int64_t rows);
  // Commits and closes. Throws RunError.
  void Close();

  std::int64_t Rows() const { return rows_; }

  static constexpr int kRowsPerInsert = 16;

 private:
  void Open(int fd, std::string_view table);
  void Release() noexcept;
  void Exec(const char* sql);
  [[noreturn]] void Fail(int rc);
  void Step(sqlite3_stmt* statement);
  void InsertPending(sqlite3_stmt* statement, int rows);

  std::string shownName_;
  std::vector<TableColumn> columns_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;      // one row
  sqlite3_stmt* insertMany_ = nullptr;  // kRowsPerInsert rows
  sqlite3_stmt* insertInput_ = nullptr;
  std::int64_t rows_ = 0;
  std::string pending_;                  // the values of the rows not yet inserted, one after another
  std::vector<std::size_t> pendingEnds_;  // where each of them ends in pending_
  int pendingRows_ = 0;
};

}  // namespace kw::output
