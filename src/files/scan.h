// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The directory scan: fills the file table with the files matching a spec.
#include <cstdint>
#include <string>

#include "files/file_entry.h"
#include "platform/dos_fs.h"
#include "screen/ui.h"

namespace kw::files {

// Fills rows 1.. of the list's table with the files of `dos` matching `spec`,
// untagged, in the order the search delivers them, and sets fileCount;
// reports an empty result in the error box. Returns the new fileCount (0 to
// 1,001).
std::int16_t ScanDirectory(screen::Ui& ui, platform::DosFileSystem& dos, FileList& list, const std::string& spec);

}  // namespace kw::files
