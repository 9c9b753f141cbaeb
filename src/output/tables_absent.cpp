// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The Windows build has no workbook and no database: Debian has no Windows
// builds of libxlsxwriter and SQLite to link. The batch converter refuses
// those forms on its command line; should a run still ask for one, it stops
// with an error before anything is written.
#include "output/database_table.h"
#include "output/workbook_table.h"
#include "text/run_error.h"

namespace kw::output {

struct WorkbookTable::Calls {};
struct DatabaseTable::Calls {};

WorkbookTable::WorkbookTable(const std::string&, const std::string& shownName, std::vector<TableColumn>,
                             const platform::Date&, std::int64_t sheetRows)
    : sheetRows_(sheetRows) {
  throw RunError(errcode::kIllegalFunctionCall, shownName + ": no workbooks in this build");
}
WorkbookTable::~WorkbookTable() = default;
void WorkbookTable::AddRow(const std::string_view*) {}
void WorkbookTable::Close() {}

DatabaseTable::DatabaseTable(int, const std::string& shownName, std::string_view, std::vector<TableColumn>) {
  throw RunError(errcode::kIllegalFunctionCall, shownName + ": no databases in this build");
}
DatabaseTable::~DatabaseTable() = default;
void DatabaseTable::AddRow(const std::string_view*) {}
void DatabaseTable::AddInput(std::string_view, std::int64_t) {}
void DatabaseTable::Close() {}

}  // namespace kw::output
