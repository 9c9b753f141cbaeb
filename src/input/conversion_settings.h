// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The settings of a conversion run: the output form, the date form, whether
// the source column is written, and whether the GEDCOM reader lists its
// working table to GEDLIST.LOG. The screen program holds one of these for
// the whole session; the batch converter fills one from its command line.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kw::input {

enum class OutputForm : std::uint8_t {
  kFormattedText,   // fixed columns, one line per entry
  kCommaDelimited,  // quoted values separated by commas
  kDbf,             // a dBASE III table
};

// The source column. The numbers are the ones the settings record stores.
enum class SourceOption : std::int16_t {
  kExcluded = 4,
  kIncluded = 5,
};

// The settings record's digit for the source option, and the option for a
// stored digit (none for any other value).
constexpr std::int16_t StoredValue(SourceOption option) { return static_cast<std::int16_t>(option); }
constexpr std::optional<SourceOption> SourceOptionFromStored(int value) {
  if (value == StoredValue(SourceOption::kExcluded)) return SourceOption::kExcluded;
  if (value == StoredValue(SourceOption::kIncluded)) return SourceOption::kIncluded;
  return std::nullopt;
}

// The name the screens show for the output form.
constexpr std::string_view ScreenName(OutputForm form) {
  switch (form) {
    case OutputForm::kFormattedText: return "ASCII";
    case OutputForm::kCommaDelimited: return "Comma Delim";
    case OutputForm::kDbf: return "DBF";
  }
  return "";
}

struct ConversionSettings {
  OutputForm form = OutputForm::kFormattedText;
  // 0: day, month and year in three fields; 1: one text field; 2: a DBF
  // date (YYYYMMDD). Kept as the stored number: the writer gives values
  // outside 0-2 a defined record too.
  std::int16_t dateForm = 0;
  SourceOption sourceOption = SourceOption::kExcluded;
  bool writeGedList = false;  // list the GEDCOM reader's working table to GEDLIST.LOG

  bool SourceIncluded() const { return sourceOption == SourceOption::kIncluded; }
};

}  // namespace kw::input
