// Placeholders until the file selection subsystem lands; replaced file by file.
#include "files/file_list.h"
#include "files/file_table.h"
#include "files/scan.h"
#include "shell/state.h"

namespace kw::files {

// Gives the file selection calls empty results: a scan finds 0 files, and sorting, drawing,
// tagging and cursor movement do nothing. SortFiles, MinOf and MaxOf have the same signatures as
// in file_table.cpp, so one program cannot link both files.
std::int16_t ScanDirectory(shell::AppState&, const std::string&) { return 0; }
void SortFiles(FileTable&, int, int) {}
void TagFiles(shell::AppState&, int, int) {}
void TagAllFiles(shell::AppState&) {}
void ClearTags(shell::AppState& state, int) { state.taggedCount = 0; }
std::int16_t MinOf(std::int16_t a, std::int16_t b) { return a >= b ? b : a; }
std::int16_t MaxOf(std::int16_t a, std::int16_t b) { return b >= a ? b : a; }
void DrawFileList(shell::AppState&) {}
void DrawFileRow(shell::AppState&, int, int, int) {}
void CursorUp(shell::AppState&) {}
void CursorDown(shell::AppState&) {}
void PageUp(shell::AppState&) {}
void PageDown(shell::AppState&) {}

}  // namespace kw::files
