// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The DBF fields chosen for one conversion run: 20 rows, of which rows 1 to
// `count` are in use. The DBF writer refills it at the start of every DBF run
// and reads it for the header and for every record.
#include <array>
#include <cstdint>
#include <string>

namespace kw::output {

struct DbfFieldDef {
  std::string fieldName = std::string(11, '\0');  // the name, NUL bytes up to 11
  char fieldType = ' ';                           // 'C' (characters) or 'D' (date)
  std::int16_t fieldWidth = 0;                    // bytes in each record
};

struct DbfFieldTable {
  static constexpr int kRows = 20;
  // Row k (1-based) is rows[k - 1].
  std::array<DbfFieldDef, kRows> rows{};
  int count = 0;  // rows in use for the current run

  DbfFieldDef& Row(int k) { return rows[static_cast<std::size_t>(k - 1)]; }
  const DbfFieldDef& Row(int k) const { return rows[static_cast<std::size_t>(k - 1)]; }
};

}  // namespace kw::output
