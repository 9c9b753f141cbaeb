// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The columns of the two table forms, the workbook and the database: a name,
// what its values are, and how wide it is shown. The values of a row are
// UTF-8 texts, one per column; an empty text is no value at all.
#include <cstdint>
#include <string_view>

namespace kw::output {

enum class ColumnKind : std::uint8_t {
  kText,     // always text: a name or a place is never read as a number or a date
  kInteger,  // a whole number when the value is 1 to 9 digits, otherwise the value as text
  kIsoDate,  // a calendar date as ISO 8601 text, YYYY-MM-DD
};

struct TableColumn {
  std::string_view name;
  ColumnKind kind = ColumnKind::kText;
  int width = 10;  // characters shown
};

// The columns the two forms add after the DBF layout's: the whole date as
// ISO 8601 text (date form 0, whose DBF layout has no one-field date), or
// the date as date form 1 writes it (date forms 1 and 2, whose DATE column
// holds the ISO date).
inline constexpr std::string_view kIsoDateColumn = "DATE";
inline constexpr std::string_view kDateTextColumn = "DATETEXT";
inline constexpr int kIsoDateWidth = 10;
inline constexpr int kDateTextWidth = 11;

// The rows of a spreadsheet's sheet, at most.
inline constexpr std::int64_t kSpreadsheetRows = 1048576;

// The number a kInteger value stands for: the value's digits (1 to 9 of
// them, nothing else). False for anything else.
bool IntegerValue(std::string_view value, std::int64_t& number);

}  // namespace kw::output
