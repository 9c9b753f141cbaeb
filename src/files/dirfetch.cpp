// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "files/dirfetch.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kw::files {

namespace {

// Runs a DOS directory search and turns each entry found into a row of the file table. One
// transfer area is refilled at every step of the search, so UnpackDirectoryEntry must read it, at
// fixed offsets and low byte first, before the next step. Rows are filled from 1, so the count is
// also the index of the last row stored.
std::uint16_t Le16(const platform::DosTransferArea& a, std::size_t at) {
  return static_cast<std::uint16_t>(a[at] | (a[at + 1] << 8));
}

}  // namespace

std::string StoredName(std::string_view dosName) {
  const auto dot = dosName.find('.');
  if (dot == std::string_view::npos) return std::string(dosName);
  std::string stem(dosName.substr(0, std::min<std::size_t>(dot, 8)));
  // A short stem is padded so that the dot stands at index 8: "A.B" becomes "A       .B".
  stem.resize(8, ' ');
  return stem + std::string(dosName.substr(dot));
}

void UnpackDirectoryEntry(const platform::DosTransferArea& area, FileEntry& entry) {
  const char* name = reinterpret_cast<const char*>(area.data() + 30);
  // The name takes at most 13 bytes; strnlen stops there even when no zero byte ends it.
  entry.name = StoredName(std::string_view(name, strnlen(name, 13)));
  std::uint32_t size = 0;
  for (int i = 3; i >= 0; --i) size = (size << 8) | area[26 + i];
  // The table holds a signed 32-bit size: larger files show the largest that fits.
  entry.size = static_cast<std::int32_t>(
      std::min<std::uint32_t>(size, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
  const std::uint16_t date = Le16(area, 24);
  const std::uint16_t time = Le16(area, 22);
  // Two digits: 95 for 1995, 0 for 2000, 7 for 2107.
  entry.year = static_cast<std::int16_t>((80 + (date >> 9)) % 100);
  entry.month = static_cast<std::int16_t>((date >> 5) & 15);
  entry.day = static_cast<std::int16_t>(date & 31);
  entry.hour = static_cast<std::int16_t>(time >> 11);
  entry.minute = static_cast<std::int16_t>((time >> 5) & 63);
  // DOS keeps seconds halved in five bits: a stored 29 means 58.
  entry.second = static_cast<std::int16_t>((time & 31) * 2);
  entry.attribute = area[21];
}

FetchResult DIRFETCH(platform::DosFileSystem& fs, const std::string& spec, const std::string& attributeMask,
                     FileTable& table) {
  platform::DosTransferArea area{};
  platform::DosDirectorySearch search(fs);
  const int mask = attributeMask.empty() ? 0 : static_cast<unsigned char>(attributeMask[0]);
  std::int16_t count = 0;
  std::int16_t status = static_cast<std::int16_t>(search.FindFirst(spec, mask, area));
  if (status != 0) return {count, status};
  do {
    // On the first pass the area still holds what FindFirst delivered, so the search is not
    // advanced.
    if (count > 0) status = static_cast<std::int16_t>(search.FindNext(area));
    if (status == 0) {
      if (count < kMaxFiles) {
        ++count;
        UnpackDirectoryEntry(area, table[static_cast<std::size_t>(count)]);
      } else {
        // Reached only when a 1,002nd entry turns up; exactly 1,001 entries end as kFetchDone.
        status = kFetchTableFull;
      }
    }
  } while (status == 0);
  if (status == platform::doserr::kNoMoreFiles) status = kFetchDone;
  return {count, status};
}

}  // namespace kw::files
