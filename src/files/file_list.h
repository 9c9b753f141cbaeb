#pragma once
// The file list view inside the file window, and its navigation keys.
#include <string>

#include "files/file_entry.h"

namespace kw::shell { struct AppState; }

namespace kw::files {

// The row template: tag, stem, extension, size, date and 12-hour time.
inline constexpr const char* kFileRowTemplate = "! \\      \\ \\ \\  #######   ##!\\\\!## ##:\\\\!  ";
// One list row of `entry` as printed through the row template (43 columns,
// more when the size does not fit its 7 places).
std::string FormatFileRow(const FileEntry& entry);

// Draws rows listTop..listBottom in 7 on 2 from screen row 4 (nothing when
// listBottom is 0).
void DrawFileList(shell::AppState& state);
// Draws table row `index` at screen row index - listTop + 4 in fg on bg.
void DrawFileRow(shell::AppState& state, int index, int fg, int bg);

// The navigation keys; the main loop calls them only when fileCount > 0.
void CursorUp(shell::AppState& state);
void CursorDown(shell::AppState& state);
void PageUp(shell::AppState& state);
void PageDown(shell::AppState& state);

}  // namespace kw::files
