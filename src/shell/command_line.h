// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Reading the DOS command tail: the input file specification, "/I" and "/U".
#include <string>
#include <string_view>

namespace kw::shell {

struct CommandLine {
  bool writeGedList = false;  // "/I" (any case) was given
  bool modernForms = false;   // "/U" (any case): the forms for modern readers
  std::string inputSpec;      // upper case, "*.*" by default, "A:*.*" for a bare drive
  std::string inputPath;      // up to the last backslash, else a drive prefix, else empty
};

CommandLine ReadCommandLine(std::string_view commandTail);

}  // namespace kw::shell
