// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The form writers, each made by MakeOutputWriter (output_writer.h) for
// its form with the value policies its modes ask for.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_writer.h"
#include "output/table_columns.h"

namespace kw::output {

// Formatted text: fixed columns, in bytes (or in characters with --utf8).
std::unique_ptr<OutputWriter> MakeTextWriter(platform::File& output, const text::ConversionSettings& settings,
                                             input::ConversionDisplay& display);
// Comma-delimited text (or RFC 4180 with --csv).
std::unique_ptr<OutputWriter> MakeCommaWriter(platform::File& output, const text::ConversionSettings& settings,
                                              input::ConversionDisplay& display);
// A dBASE III table (in Windows-1252 with --utf8; strict dates).
std::unique_ptr<OutputWriter> MakeDbfWriter(platform::File& output, const text::ConversionSettings& settings,
                                            input::ConversionDisplay& display, const platform::Date& today);

// A spreadsheet workbook and an SQLite database (table_writers.cpp): the
// columns of TableColumnsOf, every value decoded to UTF-8.
std::vector<TableColumn> TableColumnsOf(const text::ConversionSettings& settings);
// `sheetRows` (the rows of a sheet, its row of names among them) is the
// spreadsheets' most except in tests.
std::unique_ptr<OutputWriter> MakeWorkbookWriter(platform::File& output, const text::ConversionSettings& settings,
                                                 input::ConversionDisplay& display, const platform::Date& today,
                                                 std::int64_t sheetRows = kSpreadsheetRows);
std::unique_ptr<OutputWriter> MakeDatabaseWriter(platform::File& output, const text::ConversionSettings& settings,
                                                 input::ConversionDisplay& display, const platform::Date& today);

// The CSV form of one value: in double quotes, inner quotes doubled.
void AppendCsvValue(std::string_view value, std::string& out);

}  // namespace kw::output
