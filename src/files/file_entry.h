// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// One row of the file table, the table itself, and the list of it the
// program shows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kw::files {

inline constexpr char kTagMark = 4;   // the diamond of the PC character set
inline constexpr int kTableRows = 1002;  // rows 0 to 1,001; row 0 is never used
inline constexpr int kMaxFiles = 1001;

struct FileEntry {
  // List form of the name: for a name with an extension the stem padded with
  // spaces to 8, the dot, the extension ("README  .TXT"); otherwise unpadded.
  std::string name;
  std::int32_t size = 0;
  std::int16_t year = 0;  // two digits, 0-99
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;
  std::int16_t attribute = 0;
  char tag = ' ';  // ' ' untagged, kTagMark tagged
};

using FileTable = std::array<FileEntry, kTableRows>;

// The file list: the table, rows 1..fileCount in use, the rows shown
// (listTop..listBottom, 0 when none), the cursor row and the number tagged.
struct FileList {
  std::unique_ptr<FileTable> fileTable = std::make_unique<FileTable>();
  std::int16_t fileCount = 0;
  std::int16_t listTop = 1;
  std::int16_t listBottom = 0;
  std::int16_t cursorIndex = 1;
  std::int16_t taggedCount = 0;
};

}  // namespace kw::files
