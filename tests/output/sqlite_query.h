// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// A database read back through SQLite, for the table forms' tests.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

namespace kw::output::testing {

// What a query of the database gives, one line per row, values by '|',
// each value with its type's letter (t text, i integer, n NULL).
inline std::string Query(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int k = 0; k < sqlite3_column_count(st); ++k) {
      if (k > 0) out += '|';
      switch (sqlite3_column_type(st, k)) {
        case SQLITE_NULL: out += "n"; break;
        case SQLITE_INTEGER: out += "i" + std::to_string(sqlite3_column_int64(st, k)); break;
        default:
          out += "t" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, k)));
      }
    }
    out += '\n';
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

}  // namespace kw::output::testing
