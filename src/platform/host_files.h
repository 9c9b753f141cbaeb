// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// What the batch converter asks of the host about the files named on its
// command line and about its standard streams: the same questions on every
// system, POSIX calls or the Windows API underneath.
#include <cstdint>
#include <string>

#include "platform/file.h"

namespace kw::platform {

struct HostFileInfo {
  bool exists = false;
  bool directory = false;
  bool regular = false;  // an ordinary file (not a device, a pipe or a folder)
  std::uint64_t size = 0;
  // Which file it is: two names with the same identity are one file.
  std::uint64_t volume = 0, index = 0;
  int error = 0;  // the system's error when it does not exist (or cannot be asked)
};
HostFileInfo InspectHostFile(const std::string& path);
bool SameHostFile(const HostFileInfo& a, const HostFileInfo& b);
// True when the folder part of `path` is missing (a file there cannot be
// made): "folder not found".
bool FolderMissing(const std::string& path);
// Whether the file can be opened for reading (0) or the system's error.
int CheckReadable(const std::string& path);

// Standard error (2) or output (1) is a terminal or a console window.
bool IsTerminal(int stream);
// The columns of that terminal, or 80.
int TerminalColumns(int stream);
// Standard output as a File: an ordinary file is written on from where the
// shell left it (or its end, when appending); anything else as it comes.
File OpenStandardOutput();

}  // namespace kw::platform
