// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "shell/main_loop.h"

#include <memory>
#include <string>

#include "conversion/conversion_run.h"
#include "files/file_list.h"
#include "files/file_table.h"
#include "files/scan.h"
#include "screen/toolkit.h"
#include "settings/configure.h"
#include "settings/file_paths.h"
#include "settings/help.h"
#include "shell/error_trap.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace kw::shell {

namespace {

using Handler = void (*)(AppState&);

// One row of the key table. DispatchKey compares the code exactly, so a letter that works in both
// cases needs two rows.
struct KeyBinding {
  bool extended;    // a NUL and this scan code, else this one character
  int code;
  bool needsFiles;  // only when fileCount > 0
  Handler handler;
};

void MoveUp(AppState& s) { files::CursorUp(s.ui, s.fileList); }
void MoveDown(AppState& s) { files::CursorDown(s.ui, s.fileList); }
void MovePageUp(AppState& s) { files::PageUp(s.ui, s.fileList); }
void MovePageDown(AppState& s) { files::PageDown(s.ui, s.fileList); }
void TagAll(AppState& s) { files::TagAllFiles(s.ui, s.fileList); }
void TagOne(AppState& s) { files::TagFiles(s.ui, s.fileList, s.fileList.cursorIndex, s.fileList.cursorIndex); }
void Help(AppState& s) { settings::ShowHelp(s.ui); }

// Rebuilds the list for the current input spec. The scan sets fileCount first, because the sort,
// the end of the view and the clearing of tags take their length from it; drawing comes last.
void RescanInputDirectory(AppState& s) {
  screen::Ui& ui = s.ui;
  files::FileList& list = s.fileList;
  screen::OpenWindow(ui, screen::kFileListWindow, FileWindowTitle(s.paths.inputSpec));
  const std::uint8_t colour = screen::Attribute(screen::ColourRole::kValue);
  screen::PutText(ui, "Wait...", 4, 37, colour);
  list.fileCount = files::ScanDirectory(ui, s.services.files, list, s.paths.inputSpec);
  files::SortFiles(*list.fileTable, list.fileCount, 1);
  list.listTop = 1;
  // At most 19 entries are in view: 40 files give 19, 7 files give 7, and an empty scan gives 0,
  // below listTop.
  list.listBottom = files::MinOf(19, list.fileCount);
  files::ClearTags(list, list.fileCount);
  // Seven spaces cover the seven characters of "Wait...".
  screen::PutText(ui, "       ", 4, 37, colour);
  list.cursorIndex = 1;
  files::DrawFileList(ui, list);
}

// Only a result of 1 brings a new scan, which clears the tags and puts the cursor back on the
// first entry.
void FilePaths(AppState& s) {
  if (settings::ShowFilePaths(s.ui, s.services.files, s.paths) == 1) RescanInputDirectory(s);
}

void Configure(AppState& s) {
  settings::ShowConfigScreen(s.ui, ProgramFileOf(s), s.settings);
}

void Convert(AppState& s, text::OutputForm form) {
  // The start-up makes this table in a trapped step, so it is still null if that step failed. A
  // second failure here goes to the trap around the main loop.
  if (!s.entryTable) s.entryTable = std::make_unique<input::EntryTable>();
  conversion::ConversionScreen run{s.ui, s.services.files, s.services.clock, s.fileList,
                                   s.paths, s.settings.conversion, s.modernForms, *s.entryTable};
  conversion::StartConversion(run, form);
}

void ConvertFormatted(AppState& s) { Convert(s, text::OutputForm::kFormattedText); }
void ConvertCommaDelimited(AppState& s) { Convert(s, text::OutputForm::kCommaDelimited); }
void ConvertDbf(AppState& s) { Convert(s, text::OutputForm::kDbf); }

void SortByExtension(AppState& s) {
  files::SortFiles(*s.fileList.fileTable, s.fileList.fileCount, 10);
  files::DrawFileList(s.ui, s.fileList);
}

// Only sets the flag; MainLoop tests it before its next pass, so the handler returns in the
// ordinary way.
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

// With 40 files and entries 1 to 19 in view, the upper mark is blank and the lower one shows. The
// space wipes a mark left by an earlier pass.
void ShowScrollIndicators(AppState& s) {
  const std::uint8_t colour = screen::Attribute(screen::ColourRole::kValue);
  const files::FileList& list = s.fileList;
  screen::PutText(s.ui, list.listTop >= 2 ? "\x18" : " ", 4, 77, colour);
  screen::PutText(s.ui, list.listBottom < list.fileCount ? "\x19" : " ", 22, 77, colour);
}

void MainLoop(AppState& s) {
  while (!s.quitRequested) {
    // cursorIndex is 1 even for an empty list, where there is no entry to highlight.
    if (s.fileList.fileCount > 0)
      files::DrawFileRow(s.ui, s.fileList, s.fileList.cursorIndex, screen::ColourRole::kListCursor);
    ShowScrollIndicators(s);
    s.ui.screen.ShowCursor(false);
    const std::string key = s.ui.keyboard.ReadKey();
    DispatchKey(s, key);
  }
}

}  // namespace

void DispatchKey(AppState& state, std::string_view key) {
  const bool extended = screen::IsExtendedKey(key);
  // Drops an empty key and an ordinary key of several characters before a code is taken from it.
  if (!extended && key.size() != 1) return;
  const int code = screen::KeyCode(key);
  for (const KeyBinding& binding : kKeyTable) {
    // A scan code can equal a character's code, so the extended flag has to match too.
    if (binding.extended != extended || binding.code != code) continue;
    if (binding.needsFiles && state.fileList.fileCount <= 0) return;
    binding.handler(state);
    return;
  }
}

void RestartMainLoop(AppState& state) {
  files::FileList& list = state.fileList;
  files::ClearTags(list, list.fileCount);
  list.listTop = 1;
  list.listBottom = files::MinOf(19, list.fileCount);
  list.cursorIndex = 1;
  files::DrawFileList(state.ui, list);
  // MainLoop tests this flag before it reads a key, so a flag left true would end the loop at
  // once.
  state.quitRequested = false;
  MainLoop(state);
}

// RunTrapped gives false after a reported failure, and the empty loop body then starts again with
// a fresh view. True means that MainLoop ended on quitRequested.
void RunMainLoop(AppState& state) {
  while (!RunTrapped(state, [&state] { RestartMainLoop(state); })) {
  }
}

}  // namespace kw::shell
