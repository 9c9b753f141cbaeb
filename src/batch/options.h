// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The batch converter's command line.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "input/conversion_settings.h"
#include "output/modern_writer.h"

namespace kw::batch {

inline constexpr const char* kConvertProgram = "kinweft-convert";
inline constexpr const char* kConvertVersion = "1.0";

struct ConvertOptions {
  input::ConversionSettings settings;  // -f, -d, -s; writeGedList set with -l
  std::string logFile;                 // GEDLIST.LOG listing goes here when not empty
  bool quiet = false;                  // no progress bar, no summary, no warnings
  output::ModernModes modes;           // --utf8, --csv, --strict-dates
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

// The value of -f for an output form ("text", "comma", "dbf"), and the form
// for a value (none for any other text).
constexpr std::string_view CommandLineName(input::OutputForm form) {
  switch (form) {
    case input::OutputForm::kFormattedText: return "text";
    case input::OutputForm::kCommaDelimited: return "comma";
    case input::OutputForm::kDbf: return "dbf";
  }
  return "";
}
std::optional<input::OutputForm> OutputFormFromCommandLine(std::string_view name);

// Reads the arguments after the program name. Throws UsageError.
ConvertOptions ParseConvertArgs(const std::vector<std::string>& args);

// The usage lines (for --help and after a usage error).
std::string ConvertUsage();

}  // namespace kw::batch
