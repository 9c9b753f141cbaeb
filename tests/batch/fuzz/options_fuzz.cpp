// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// An arbitrary command line (arguments split at NUL bytes) for the batch
// converter: it is taken, or refused with a usage error whose message is
// safe to print (no control byte reaches the terminal). A command line that
// is taken means what the same options written out in full mean.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/fuzz_scratch.h"
#include "batch/options.h"

namespace {

using namespace kw;

bool Printable(std::string_view s) {
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

// The options written out in full, in one order.
std::vector<std::string> Spelled(const batch::ConvertOptions& o) {
  std::vector<std::string> args = {"--format", std::string(batch::CommandLineName(o.settings.form)), "--date-form",
                                   std::to_string(text::NumberOf(o.settings.dateForm))};
  if (o.settings.SourceIncluded()) args.push_back("--source");
  if (!o.logFile.empty()) args.push_back("--log=" + o.logFile);
  if (o.quiet) args.push_back("-q");
  if (o.settings.modes.utf8) args.push_back("--utf8");
  if (o.settings.modes.csv) args.push_back("--csv");
  if (o.settings.modes.strictDates) args.push_back("--strict-dates");
  args.push_back("-o");
  args.push_back(o.output);
  args.push_back("--");
  args.insert(args.end(), o.inputs.begin(), o.inputs.end());
  return args;
}

bool Same(const batch::ConvertOptions& a, const batch::ConvertOptions& b) {
  return a.settings.form == b.settings.form && a.settings.dateForm == b.settings.dateForm &&
         a.settings.sourceOption == b.settings.sourceOption && a.settings.writeGedList == b.settings.writeGedList &&
         a.logFile == b.logFile && a.quiet == b.quiet && a.settings.modes.utf8 == b.settings.modes.utf8 && a.settings.modes.csv == b.settings.modes.csv &&
         a.settings.modes.strictDates == b.settings.modes.strictDates && a.output == b.output && a.inputs == b.inputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at < input.size() && args.size() < 64;) {
    std::size_t end = input.find('\0', at);
    if (end == std::string_view::npos) end = input.size();
    args.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  batch::ConvertOptions options;
  try {
    options = batch::ParseConvertArgs(args);
  } catch (const batch::UsageError& e) {
    if (!Printable(e.what())) KW_BROKEN();
    return 0;
  }
  if (options.help || options.version) return 0;
  const auto& s = options.settings;
  if (options.output.empty() || options.inputs.empty()) KW_BROKEN();
  if (options.settings.modes.csv && s.form != text::OutputForm::kCommaDelimited) KW_BROKEN();
  if (options.settings.modes.strictDates && s.form != text::OutputForm::kDbf) KW_BROKEN();
  if (options.output == "-" && s.form == text::OutputForm::kDbf) KW_BROKEN();
  if (s.writeGedList != !options.logFile.empty()) KW_BROKEN();
  batch::ConvertOptions again;
  try {
    again = batch::ParseConvertArgs(Spelled(options));
  } catch (const batch::UsageError&) {
    KW_BROKEN();
  }
  if (!Same(options, again)) KW_BROKEN();
  return 0;
}
