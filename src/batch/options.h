// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The batch converter's command line.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/conversion_settings.h"

namespace kw::batch {

inline constexpr const char* kConvertProgram = "kinweft-convert";
inline constexpr const char* kConvertVersion = "1.0";

struct ConvertOptions {
  text::ConversionSettings settings;  // -f, -d, -s, --utf8, --csv, --strict-dates; writeGedList set with -l
  std::string logFile;                 // GEDLIST.LOG listing goes here when not empty
  bool quiet = false;                  // no progress bar, no summary, no warnings
  std::string output;                  // "-" is standard output
  std::vector<std::string> inputs;
  bool help = false;
  bool version = false;
};

// A command line the converter cannot run; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of -f for an output form ("text", "comma", "dbf", "xlsx",
// "sqlite"), and the form
// for a value (none for any other text).
constexpr std::string_view CommandLineName(text::OutputForm form) {
  switch (form) {
    case text::OutputForm::kFormattedText: return "text";
    case text::OutputForm::kCommaDelimited: return "comma";
    case text::OutputForm::kDbf: return "dbf";
    case text::OutputForm::kWorkbook: return "xlsx";
    case text::OutputForm::kDatabase: return "sqlite";
  }
  return "";
}
std::optional<text::OutputForm> OutputFormFromCommandLine(std::string_view name);

// Reads the arguments after the program name. Throws UsageError.
ConvertOptions ParseConvertArgs(const std::vector<std::string>& args);

// The usage lines (for --help and after a usage error).
std::string ConvertUsage();

}  // namespace kw::batch
