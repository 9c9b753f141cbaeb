// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The output file dialog: asks for the name of the output file in the
// message window, refuses malformed names, asks before an existing file is
// replaced and proves that the file can be created by creating it empty.
#include <string>
#include <string_view>

#include "platform/dos_fs.h"
#include "screen/ui.h"

namespace kw::conversion {

struct OutputChoice {
  std::string outputName;  // as typed, upper case, without the output path
  bool go = false;         // the name passed, was agreed to, and the file was created
};

// True when a typed name is not a DOS file name: no point and more than 8
// characters; a point first; more than 8 characters before the first point
// or more than 3 after it (a second point counts as part of the extension).
bool IsBadOutputName(std::string_view name);

// The dialog. `outputPath` is empty (the current directory) or ends in a
// backslash; the name is appended to it as it stands. A file that cannot be
// created is reported here ("File Creation Problem"), never thrown.
OutputChoice AskOutputFile(screen::Ui& ui, platform::DosFileSystem& files, const std::string& outputPath);

}  // namespace kw::conversion
