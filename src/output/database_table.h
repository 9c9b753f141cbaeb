// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// An SQLite database of one table of rows, written through libsqlite3 in one
// transaction with prepared statements (sixteen rows to a statement), and a
// second table naming the inputs the rows came from. It is written into a
// file that is already open (the replacing output file, whose temporary may
// have no name): SQLite opens it again through /proc/self/fd. Nothing else
// is written beside it (no journal): a run that fails leaves a file that its
// caller discards.
//
// The rows are gathered in batches of kRowsPerBatch (row_batches.h): where
// the program may use two processors, SQLite inserts each full batch on a
// thread of its own while the caller gathers the next.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/row_batches.h"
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
  // NULL. Throws RunError (a batch inserted on the thread that failed shows
  // here, at the next batch).
  void AddRow(const std::string_view* values);
  // One input converted, and the rows it gave. Throws RunError.
  void AddInput(std::string_view name, std::int64_t rows);
  // Inserts the rows that wait, commits and closes. Throws RunError.
  void Close();

  std::int64_t Rows() const { return rows_; }

  // SQLite's functions (from the library, loaded as the first database is
  // begun).
  struct Calls;

  static constexpr int kRowsPerInsert = 16;
  // A multiple of kRowsPerInsert: only the last batch has rows left over.
  static constexpr int kRowsPerBatch = 64 * kRowsPerInsert;

 private:
  void Open(int fd, std::string_view table);
  void Release() noexcept;
  void Exec(const char* sql);
  [[noreturn]] void Fail(int rc);
  void Step(sqlite3_stmt* statement);
  // Inserts a batch's rows, many to a statement, the last few one by one.
  void Insert(const RowBatch& batch);
  void InsertRows(const RowBatch& batch, std::size_t firstValue, sqlite3_stmt* statement, int rows);

  std::unique_ptr<const Calls> calls_;
  std::string shownName_;
  std::vector<TableColumn> columns_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;      // one row
  sqlite3_stmt* insertMany_ = nullptr;  // kRowsPerInsert rows
  sqlite3_stmt* insertInput_ = nullptr;
  std::int64_t rows_ = 0;
  std::unique_ptr<RowBatches> batches_;  // the rows not yet inserted
};

}  // namespace kw::output
