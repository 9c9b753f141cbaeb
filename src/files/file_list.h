// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The file list view inside the file window, and its navigation keys.
#include <string>

#include "files/file_entry.h"
#include "screen/colours.h"
#include "screen/ui.h"

namespace kw::files {

// The row template: tag, stem, extension, size, date and 12-hour time.
inline constexpr const char* kFileRowTemplate = "! \\      \\ \\ \\  #######   ##!\\\\!## ##:\\\\!  ";
// One list row of `entry` as printed through the row template (43 columns,
// more when the size does not fit its 7 places).
std::string FormatFileRow(const FileEntry& entry);

// Draws rows listTop..listBottom in the panel colour from screen row 4 (nothing when
// listBottom is 0).
void DrawFileList(screen::Ui& ui, const FileList& list);
// Draws table row `index` at screen row index - listTop + 4 in `colour`
// (kPanel, or kListCursor for the cursor row).
void DrawFileRow(screen::Ui& ui, const FileList& list, int index, screen::ColourRole colour);

// The navigation keys; the main loop calls them only when fileCount > 0.
void CursorUp(screen::Ui& ui, FileList& list);
void CursorDown(screen::Ui& ui, FileList& list);
void PageUp(screen::Ui& ui, FileList& list);
void PageDown(screen::Ui& ui, FileList& list);

}  // namespace kw::files
