#include "shell/main_loop.h"

#include <string>

#include "files/file_list.h"
#include "files/file_table.h"
#include "files/scan.h"
#include "screen/toolkit.h"
#include "settings/file_paths.h"
#include "settings/help.h"
#include "shell/error_trap.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace kw::shell {

namespace {

using Handler = void (*)(AppState&);

struct KeyBinding {
  bool extended;    // a NUL and this scan code, else this one character
  int code;
  bool needsFiles;  // only when fileCount > 0
  Handler handler;
};

void MoveUp(AppState& s) { files::CursorUp(s); }
void MoveDown(AppState& s) { files::CursorDown(s); }
void MovePageUp(AppState& s) { files::PageUp(s); }
void MovePageDown(AppState& s) { files::PageDown(s); }
void TagAll(AppState& s) { files::TagAllFiles(s); }
void TagOne(AppState& s) { files::TagFiles(s, s.cursorIndex, s.cursorIndex); }
void Help(AppState& s) { settings::ShowHelp(s.ui); }

void RescanInputDirectory(AppState& s) {
  screen::Ui& ui = s.ui;
  screen::OpenWindow(ui, 3, 22, 35, 77, FileWindowTitle(s.inputSpec), screen::kTitleSlot);
  const std::uint8_t colour = screen::MakeAttribute(15, 2);
  screen::PutText(ui, "Wait...", 4, 37, colour);
  s.fileCount = files::ScanDirectory(s, s.inputSpec);
  files::SortFiles(*s.fileTable, s.fileCount, 1);
  s.listTop = 1;
  s.listBottom = files::MinOf(19, s.fileCount);
  files::ClearTags(s, s.fileCount);
  screen::PutText(ui, "       ", 4, 37, colour);
  s.cursorIndex = 1;
  files::DrawFileList(s);
}

void FilePaths(AppState& s) {
  if (settings::ShowFilePaths(s) == 1) RescanInputDirectory(s);
}

// The configuration screen and the conversion run come with their own parts
// of the program; until then their keys do nothing.
void Configure(AppState&) {}
void ConvertFormatted(AppState&) {}
void ConvertCommaDelimited(AppState&) {}
void ConvertDbf(AppState&) {}

void SortByExtension(AppState& s) {
  files::SortFiles(*s.fileTable, s.fileCount, 10);
  files::DrawFileList(s);
}

void Quit(AppState& s) { s.quitRequested = true; }

// The navigation keys and Alt-T first, then the function keys, then the
// ordinary keys.
constexpr KeyBinding kKeyTable[] = {
    {true, screen::kScanUp, true, MoveUp},
    {true, screen::kScanDown, true, MoveDown},
    {true, screen::kScanPgUp, true, MovePageUp},
    {true, screen::kScanPgDn, true, MovePageDown},
    {true, screen::kScanAltT, true, TagAll},
    {true, screen::kScanF1, false, Help},
    {true, screen::kScanF2, false, Configure},
    {true, screen::kScanF3, false, FilePaths},
    {false, 'T', true, TagOne},
    {false, 't', true, TagOne},
    {false, ' ', true, TagOne},
    {false, 'F', false, ConvertFormatted},
    {false, 'f', false, ConvertFormatted},
    {false, 'C', false, ConvertCommaDelimited},
    {false, 'c', false, ConvertCommaDelimited},
    {false, 'D', false, ConvertDbf},
    {false, 'd', false, ConvertDbf},
    {false, 'E', false, SortByExtension},
    {false, 'e', false, SortByExtension},
    {false, screen::kKeyEsc, false, Quit},
};

void ShowScrollIndicators(AppState& s) {
  const std::uint8_t colour = screen::MakeAttribute(15, 2);
  screen::PutText(s.ui, s.listTop >= 2 ? "\x18" : " ", 4, 77, colour);
  screen::PutText(s.ui, s.listBottom < s.fileCount ? "\x19" : " ", 22, 77, colour);
}

void MainLoop(AppState& s) {
  while (!s.quitRequested) {
    if (s.fileCount > 0) files::DrawFileRow(s, s.cursorIndex, 15, 0);
    ShowScrollIndicators(s);
    s.ui.screen.ShowCursor(false);
    const std::string key = s.ui.keyboard.ReadKey();
    DispatchKey(s, key);
  }
}

}  // namespace

void DispatchKey(AppState& state, std::string_view key) {
  const bool extended = screen::IsExtendedKey(key);
  if (!extended && key.size() != 1) return;
  const int code = screen::KeyCode(key);
  for (const KeyBinding& binding : kKeyTable) {
    if (binding.extended != extended || binding.code != code) continue;
    if (binding.needsFiles && state.fileCount <= 0) return;
    binding.handler(state);
    return;
  }
}

void RestartMainLoop(AppState& state) {
  files::ClearTags(state, state.fileCount);
  state.listTop = 1;
  state.listBottom = files::MinOf(19, state.fileCount);
  state.cursorIndex = 1;
  files::DrawFileList(state);
  state.quitRequested = false;
  MainLoop(state);
}

void RunMainLoop(AppState& state) {
  while (!RunTrapped(state, [&state] { RestartMainLoop(state); })) {
  }
}

}  // namespace kw::shell
