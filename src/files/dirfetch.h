// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// DIRFETCH: the DOS directory search over the DOS view of the host file
// system, unpacking each entry found into a row of the file table.
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_entry.h"
#include "platform/dos_fs.h"

namespace kw::files {

// Status values of DIRFETCH besides the DOS error codes of the first step
// (2 file not found, 3 path not found, 18 no more files).
inline constexpr std::int16_t kFetchDone = 0;
inline constexpr std::int16_t kFetchTableFull = -1;

// What a search found: the number of entries stored (at most 1,001), and
// kFetchDone when the search ended normally, the DOS error code when its
// first step failed, kFetchTableFull when the table filled up before the
// search ended.
struct FetchResult {
  std::int16_t count = 0;
  std::int16_t status = kFetchDone;
};

// Runs the search for `spec` with the search attribute given as the code of
// the one character of `attributeMask` (code 0: ordinary files), storing the
// entries in rows 1.. of `table`.
FetchResult DIRFETCH(platform::DosFileSystem& fs, const std::string& spec, const std::string& attributeMask,
                     FileTable& table);

// The name as the file table holds it: with a dot, the stem padded with
// spaces or cut to 8 characters followed by the rest from the dot on
// ("README  .TXT"); without a dot the name unchanged.
std::string StoredName(std::string_view dosName);

// Unpacks one transfer area into `entry` (the tag is left alone).
void UnpackDirectoryEntry(const platform::DosTransferArea& area, FileEntry& entry);

}  // namespace kw::files
