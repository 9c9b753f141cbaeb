// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The words every room shares about a conversion run: the output form, the
// date form, whether the source column is written, the modes for modern
// readers, and the settings of one run made of them. The screen program
// holds the date form and the source option for the whole session (the
// settings record keeps them as digits, converted where it is read and
// written); the batch converter fills one from its command line.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kw::text {

enum class OutputForm : std::uint8_t {
  kFormattedText,   // fixed columns, one line per entry
  kCommaDelimited,  // quoted values separated by commas
  kDbf,             // a dBASE III table
  kWorkbook,        // a spreadsheet workbook (Office Open XML)
  kDatabase,        // an SQLite database
};

// The name the screens show for the output form.
constexpr std::string_view ScreenName(OutputForm form) {
  switch (form) {
    case OutputForm::kFormattedText: return "ASCII";
    case OutputForm::kCommaDelimited: return "Comma Delim";
    case OutputForm::kDbf: return "DBF";
    case OutputForm::kWorkbook: return "Workbook";
    case OutputForm::kDatabase: return "Database";
  }
  return "";
}

// How the date is written.
enum class DateForm : std::uint8_t {
  kThreeFields,  // day, month and year in fields of their own
  kOneField,     // one text field, "05 Jan 1850"
  kDbfDate,      // a DBF date, "18500105"
};
inline constexpr int kDateForms = 3;

// The date form numbered `number` (0, 1, 2: the settings record's digit and
// the batch converter's -d), none for any other number. The one way from a
// number to a date form.
constexpr std::optional<DateForm> DateFormNumbered(int number) {
  if (number < 0 || number >= kDateForms) return std::nullopt;
  return static_cast<DateForm>(number);
}
// The number of a date form (0, 1, 2), as the settings record stores it.
constexpr int NumberOf(DateForm form) { return static_cast<int>(form); }
// The date form after `form` on the configuration screen: 0, 1, 2, 0, ...
constexpr DateForm NextDateForm(DateForm form) { return *DateFormNumbered((NumberOf(form) + 1) % kDateForms); }

// Whether the source column is written.
enum class SourceOption : std::uint8_t {
  kExcluded,
  kIncluded,
};

// The forms for modern readers, as the batch converter's --utf8, --csv and
// --strict-dates (and the screen program's /U) ask for them. None of them
// changes a default form.
struct OutputModes {
  bool utf8 = false;         // decode the inputs; UTF-8 text and comma, Windows-1252 DBF
  bool csv = false;          // RFC 4180: inner quotes doubled, a row of field names
  bool strictDates = false;  // DBF: only whole dates in the D field, DATETEXT beside it

  bool Any() const { return utf8 || csv || strictDates; }
};

struct ConversionSettings {
  OutputForm form = OutputForm::kFormattedText;
  DateForm dateForm = DateForm::kThreeFields;
  SourceOption sourceOption = SourceOption::kExcluded;
  OutputModes modes;
  bool writeGedList = false;  // list the GEDCOM reader's working table to GEDLIST.LOG

  bool SourceIncluded() const { return sourceOption == SourceOption::kIncluded; }
};

}  // namespace kw::text
