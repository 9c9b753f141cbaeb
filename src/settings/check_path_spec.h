// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Checking a typed input file spec or output path: normalise it, split it
// into drive, directory and file pattern, check the drive and the directory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"
#include "screen/ui.h"

namespace kw::settings {

// What is being checked: the input file spec (shown on row 9 of the file
// paths screen) or the output path (row 10).
enum class PathField { kInputSpec, kOutputPath };
inline constexpr int kInputSpecRow = 9;
inline constexpr int kOutputPathRow = 10;
// Where the file paths screen shows the current values: from column 42, in
// 26 columns (a longer value is cut there, so it stays inside the window).
inline constexpr int kValueColumn = 42;
inline constexpr std::size_t kValueWidth = 26;

// The two checks, as the file system answers them: the drive check of a
// drive letter (0 usable, 1 or 2 not ready, 3 no such drive) and the
// directory check of drive plus directory (0 found, else an error number).
struct PathChecks {
  std::function<int(char)> drive;
  std::function<int(const std::string&)> directory;
};

struct PathSpecSplit {
  std::string spec;  // drive + directory + separator + file pattern
  std::string path;  // drive + directory + separator
  int driveAnswer = 0;
  int directoryAnswer = 0;
};

// The pure part of CheckPathSpec: normalises `typed` (blanks trimmed,
// capitals; an input spec without wildcards is taken as a directory),
// splits it and runs the checks that apply.
PathSpecSplit SplitPathSpec(std::string_view typed, bool isInput, const PathChecks& checks);

// CheckPathSpec, with the checks of `dos`: `spec` gets the normalised spec,
// `path` the drive, directory and separator (the two may be the same
// variable; it ends up holding the path). On a failed check the error box
// reports it and the result is false; otherwise the result is true and the
// new spec (row 9) or path (row 10) is shown at its row from column 42.
bool CheckPathSpec(screen::Ui& ui, platform::DosFileSystem& dos, std::string& spec, std::string& path,
                   PathField field);

}  // namespace kw::settings
