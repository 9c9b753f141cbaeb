// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The two table forms: a spreadsheet workbook and an SQLite database, both
// with every value decoded to UTF-8, typed columns and ISO 8601 dates.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "output/database_table.h"
#include "output/dbf_table.h"
#include "output/fields.h"
#include "output/forms.h"
#include "output/record.h"
#include "output/table_columns.h"
#include "output/workbook_table.h"
#include "text/fields.h"

namespace kw::output {

namespace {

// Strips only spaces, and copies nothing: the result views the same bytes. A value of blanks alone
// becomes empty, which the tables treat as no value.
std::string_view TrimRight(std::string_view v) {
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

// The whole date of a DBF date field ("YYYYMMDD") as ISO 8601 text in `iso`,
// or nothing when it is not a whole calendar date.
std::string_view IsoDate(std::string_view yyyymmdd, char (&iso)[10]) {
  // The copies below take eight bytes at fixed places with no check of their own, so this test has
  // to come first.
  if (!IsWholeDate(yyyymmdd)) return {};
  std::memcpy(iso, yyyymmdd.data(), 4);
  iso[4] = '-';
  std::memcpy(iso + 5, yyyymmdd.data() + 4, 2);
  iso[7] = '-';
  std::memcpy(iso + 8, yyyymmdd.data() + 6, 2);
  // The result views the caller's array and lasts only as long as it does: "20240229" gives
  // "2024-02-29".
  return std::string_view(iso, 10);
}

}  // namespace

// The order here is the order in which TableWriter::AddRow fills its values: the fields of the
// set, then exactly one added column. A change to one needs the same change in the other, or
// values land under the wrong heading.
std::vector<TableColumn> TableColumnsOf(const text::ConversionSettings& settings) {
  const FieldSet& fields = FieldsOf(settings.dateForm, settings.SourceIncluded());
  std::vector<TableColumn> columns;
  for (std::size_t k = 0; k < fields.count; ++k) {
    const FieldSpec& spec = *fields.spec[k];
    // A month is not listed, so it falls to the default and stays text, although AddRow trims it
    // like the day and the year.
    switch (spec.field) {
      case OutputField::kDay:
      case OutputField::kYear: columns.push_back({spec.name, ColumnKind::kInteger, spec.width}); break;
      case OutputField::kDate: columns.push_back({spec.name, ColumnKind::kIsoDate, kIsoDateWidth}); break;
      default: columns.push_back({spec.name, ColumnKind::kText, spec.width});
    }
  }
  if (settings.dateForm == text::DateForm::kThreeFields) {
    columns.push_back({kIsoDateColumn, ColumnKind::kIsoDate, kIsoDateWidth});
  } else {
    columns.push_back({kDateTextColumn, ColumnKind::kText, kDateTextWidth});
  }
  return columns;
}

namespace {

enum class TableKind { kWorkbook, kDatabase };

// Feeds decoded records to a workbook or a database. BeginRun creates just one of the two tables,
// and the later calls tell the forms apart by which pointer is set, so it must come before any
// Write.
class TableWriter : public OutputWriter {
 public:
  TableWriter(TableKind kind, platform::File& output, const text::ConversionSettings& settings,
              input::ConversionDisplay& display, const platform::Date& today, std::int64_t sheetRows)
      : OutputWriter(output, settings, display), kind_(kind), today_(today), sheetRows_(sheetRows),
        columns_(TableColumnsOf(settings)) {}

  void BeginRun() override {
    // The library opens the output again through its descriptor: the
    // temporary output file may have no name.
    const std::string name = output_.Path();
    // Where the build has no table libraries, both constructors throw, and the run ends here.
    if (kind_ == TableKind::kWorkbook) {
      workbook_ = std::make_unique<WorkbookTable>("/proc/self/fd/" + std::to_string(output_.NativeHandle()), name,
                                                  columns_, today_, sheetRows_);
    } else {
      database_ = std::make_unique<DatabaseTable>(static_cast<int>(output_.NativeHandle()), name, "entries", columns_);
    }
  }

  void BeginInput(const input::InputStart& start) override {
    OutputWriter::BeginInput(start);
    // A copy, because the name is needed again in EndInput.
    inputName_.assign(start.displayName);
    // The count as the input begins; EndInput subtracts it. With 120 records before and 150 after,
    // the input is entered with 30.
    inputFirst_ = RecordCount();
  }

  void Write(const input::EntryFields& e) override {
    // Turns the date form and source setting, known only at run time, into a type, so that AddRow
    // is compiled apart for each field set.
    WithFields<false>(settings_.dateForm, settings_.SourceIncluded(), [&](auto fields) {
      using F = decltype(fields);
      const Record<Encoding::kUtf8, F::kDateForm> r(e, decoder_, placeBuffer_);
      Count();
      AddRow<F>(e, r);
    });
    CountWritten();
  }

  void EndInput() override {
    OutputWriter::EndInput();
    if (database_) database_->AddInput(inputName_, RecordCount() - inputFirst_);
  }

  void EndRun() override {
    // The table is closed before the output, since the library writes through the output's
    // descriptor.
    if (workbook_) {
      workbook_->Close();
      sheets_ = workbook_->Sheets();
    } else {
      database_->Close();
    }
    output_.Close();
  }

  // The row of one record: its values without trailing blanks (the date's
  // also without leading ones, as the comma form has them), the one-field
  // date as ISO 8601 or nothing, and the added column.
  template <typename F, typename R>
  void AddRow(const input::EntryFields& e, const R& r) {
    constexpr text::DateForm kForm = F::kDateForm;
    // Declared outside the branches because `whole`, and through it the row's values, view this
    // array until the row is added.
    char iso[10];
    std::string_view whole;
    // With this date form the record already holds the date as YYYYMMDD; for the others it is
    // split afresh from the entry.
    if constexpr (kForm == text::DateForm::kDbfDate) {
      whole = IsoDate(r.Date().Text(), iso);
    } else {
      const DateSplit ymd = SplitDate(e.date, text::DateForm::kDbfDate);
      whole = IsoDate(ymd.Text(), iso);
    }
    std::string_view values[F::kCount + 1];
    ForEachField<F>([&](auto k, auto field) {
      constexpr OutputField f = decltype(field)::value;
      if constexpr (f == OutputField::kDate) {
        values[k] = whole;
      } else if constexpr (f == OutputField::kDay || f == OutputField::kMonth || f == OutputField::kYear) {
        values[k] = TrimRight(text::TrimLeft(r.template Get<f>()));
      } else {
        values[k] = TrimRight(r.template Get<f>());
      }
    });
    if constexpr (kForm == text::DateForm::kThreeFields) {
      values[F::kCount] = whole;
    } else if constexpr (kForm == text::DateForm::kOneField) {
      values[F::kCount] = TrimRight(text::TrimLeft(r.Date().Text()));
    } else {
      // Kept in a member, since the values are only views: a local of this branch would be gone
      // before the row is added below.
      oneField_ = SplitDate(e.date, text::DateForm::kOneField);
      values[F::kCount] = TrimRight(text::TrimLeft(oneField_.Text()));
    }
    if (workbook_) {
      workbook_->AddRow(values);
    } else {
      database_->AddRow(values);
    }
  }

  std::string EndNote() const override {
    // Stays silent for a database, whose sheet count remains 0, and for a workbook that fitted on
    // one sheet.
    if (sheets_ < 2) return {};
    // One row of each sheet is not counted for entries: a limit of 1048576 rows is reported as
    // 1048575 entries.
    return std::to_string(RecordCount()) + " entries in " + std::to_string(sheets_) + " sheets of at most " +
           std::to_string(sheetRows_ - 1) + " entries";
  }

 private:
  TableKind kind_;
  platform::Date today_;
  std::int64_t sheetRows_;
  std::vector<TableColumn> columns_;
  std::unique_ptr<WorkbookTable> workbook_;
  std::unique_ptr<DatabaseTable> database_;
  DateSplit oneField_;
  std::string inputName_;
  std::int32_t inputFirst_ = 0;
  int sheets_ = 0;
};

}  // namespace

std::unique_ptr<OutputWriter> MakeWorkbookWriter(platform::File& output, const text::ConversionSettings& settings,
                                                 input::ConversionDisplay& display, const platform::Date& today,
                                                 std::int64_t sheetRows) {
  return std::make_unique<TableWriter>(TableKind::kWorkbook, output, settings, display, today, sheetRows);
}

std::unique_ptr<OutputWriter> MakeDatabaseWriter(platform::File& output, const text::ConversionSettings& settings,
                                                 input::ConversionDisplay& display, const platform::Date& today) {
  // The sheet limit has no effect on a database: only the workbook's constructor and the note on
  // several sheets use it.
  return std::make_unique<TableWriter>(TableKind::kDatabase, output, settings, display, today,
                                       WorkbookTable::kSheetRows);
}

}  // namespace kw::output
