// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Where the program reads and writes: the file spec the directory scan lists,
// and the drive and directory put in front of input and output file names.
#include <string>

namespace kw::settings {

struct Paths {
  std::string inputSpec = "*.*";
  std::string inputPath;   // empty or ending in a backslash
  std::string outputPath;  // empty (the current directory) or ending in a backslash
};

}  // namespace kw::settings
