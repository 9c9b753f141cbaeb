// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "shell/command_line.h"

#include "text/fields.h"

namespace kw::shell {

namespace {

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

CommandLine ReadCommandLine(std::string_view commandTail) {
  CommandLine result;
  std::string tail(1, ' ');
  tail.append(text::ToUpper(commandTail)).push_back(' ');
  // Each switch counts once, wherever it stands; it is not part of the spec.
  if (const auto at = tail.find("/I"); at != std::string::npos) {
    result.writeGedList = true;
    tail.erase(at, 2);
  }
  if (const auto at = tail.find("/U"); at != std::string::npos) {
    result.modernForms = true;
    tail.erase(at, 2);
  }
  result.inputSpec = std::string(text::Trim(tail));
  if (result.inputSpec.empty()) {
    result.inputSpec = "*.*";
  } else if (result.inputSpec.size() == 2 && result.inputSpec[1] == ':') {
    result.inputSpec += "*.*";
  }
  const std::string& spec = result.inputSpec;
  if (const auto slash = spec.rfind('\\'); slash != std::string::npos) {
    result.inputPath = spec.substr(0, slash + 1);
  } else if (spec.size() >= 2 && IsLetter(spec[0]) && spec[1] == ':') {
    result.inputPath = spec.substr(0, 2);
  }
  return result;
}

}  // namespace kw::shell
