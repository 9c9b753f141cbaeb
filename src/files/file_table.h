// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The file table's operations: sort, tags, and two small helpers.
#include <cstdint>

#include "files/file_entry.h"
#include "screen/ui.h"

namespace kw::files {

// Stable bubble sort of rows 1..n by the name from character keyPosition on.
void SortFiles(FileTable& table, int n, int keyPosition);
// T: toggles the tags of rows first..last (mode from the cursor entry), then
// redraws the tag column of the visible rows.
void TagFiles(screen::Ui& ui, FileList& list, int first, int last);
// Alt-T: tags every eligible row, or clears all when the cursor entry is tagged.
void TagAllFiles(screen::Ui& ui, FileList& list);
// Untags rows 1..n; taggedCount becomes 0.
void ClearTags(FileList& list, int n);

// True for an entry that can never be tagged: the three characters after the
// first dot, padded to three, are one of EXE, COM, DBF, WK1, OBJ, WK3.
bool IsRefusedType(const FileEntry& entry);

std::int16_t MinOf(std::int16_t a, std::int16_t b);
std::int16_t MaxOf(std::int16_t a, std::int16_t b);

}  // namespace kw::files
