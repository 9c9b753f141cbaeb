// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "shell/program.h"

#include <cstdio>
#include <functional>
#include <string>

#include "files/file_table.h"
#include "files/scan.h"
#include "screen/toolkit.h"
#include "settings/config_record.h"
#include "shell/banner.h"
#include "shell/command_line.h"
#include "shell/error_trap.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace kw::shell {

namespace {

constexpr const char* kVersionLine = "Version 1.0";
constexpr const char* kReleaseLine = "Released December 2026";
constexpr const char* kCreditLine = "Freeware for family historians";

// `text` with leading spaces that centre it over `width` columns.
std::string Centred(std::string_view text, std::size_t width) {
  // "Version 1.0" has 11 characters, so a width of 42 gives (42 - 11) / 2 = 15 spaces. The sizes
  // are compared first because the unsigned subtraction would wrap for a longer text.
  const std::size_t pad = text.size() < width ? (width - text.size()) / 2 : 0;
  return std::string(pad, ' ') + std::string(text);
}

// Runs before LoadConfig, so that the loaded configuration goes on top of the defaults. The frame
// and shadow set here stay in force if SetUpColours stops early.
void SetDefaults(AppState& s) {
  s.settings = settings::Settings{};
  s.ui.windowFrameStyle = screen::FrameStyle::kBlank;
  s.ui.windowShadow = screen::Shadow::kLowerLeft;
}

void ApplyCommandLine(AppState& s, std::string_view tail) {
  CommandLine line = ReadCommandLine(tail);
  // Assigned whether or not the switch was given, so a run without "/I" sets it to false whatever
  // the settings held before.
  s.settings.conversion.writeGedList = line.writeGedList;
  s.modernForms = line.modernForms;
  s.paths.inputSpec = std::move(line.inputSpec);
  s.paths.inputPath = std::move(line.inputPath);
  // Empty stands for the current directory; the command line has no part that names an output
  // path.
  s.paths.outputPath.clear();
}

// Needs the input spec from ApplyCommandLine. It only fills and sorts the table and sets the view;
// RestartMainLoop later places the cursor and draws the entries.
void ScanInputDirectory(AppState& s) {
  files::FileList& list = s.fileList;
  list.fileCount = files::ScanDirectory(s.ui, s.services.files, list, s.paths.inputSpec);
  files::SortFiles(*list.fileTable, list.fileCount, 1);
  list.listTop = 1;
  list.listBottom = files::MinOf(19, list.fileCount);
}

// Comes before DrawMainScreen, so the title window is closed before the main windows open.
void LeaveTitleScreen(AppState& s) {
  screen::ShowStatusLine(s.ui, "");
  screen::CloseWindow(s.ui, screen::kTitleWindow);
}

void ClearForExit(AppState& s) {
  screen::SetColour(s.ui, screen::ColourRole::kExit);
  screen::ClearScreen(s.ui, screen::Attribute(screen::ColourRole::kExit));
  // MainLoop hides the cursor on every pass, so it is turned on again here for whatever follows
  // the program.
  s.ui.screen.ShowCursor(true);
}

}  // namespace

// Loading, the configuration screen and the removal of stale copies all take the settings file
// from here, so they work on the same path.
settings::ProgramFile ProgramFileOf(const AppState& s) { return {s.services.files, s.services.userSettings}; }

std::string FileWindowTitle(std::string_view inputSpec) {
  std::string title("Input Spec: ");
  title.append(inputSpec);
  // A title wider than the window's bar would start left of it, and a long
  // one run back over the screen from its first rows: it is cut where the
  // centred title meets the bar's left end.
  const screen::Rect& inside = screen::kFileListWindow.inside;
  // One more than the number of inside columns: columns 10 to 20 would give 12. The cut takes the
  // end of the spec and keeps the label.
  const std::size_t widest = static_cast<std::size_t>(inside.right - inside.left + 2);
  if (title.size() > widest) title.resize(widest);
  return title;
}

// Needs the monitor type, so it runs after LoadConfig.
void SetUpColours(AppState& s) {
  const screen::DisplaySetUp& setUp = screen::DisplaySetUpFor(s.settings.monitorType);
  for (int i = 0; i < setUp.paletteChanges; ++i) {
    const screen::PaletteChange& change = setUp.palette[static_cast<std::size_t>(i)];
    // The first refused entry ends the set-up: entries already changed stay changed, and the frame
    // and shadow keep their earlier values.
    if (!s.ui.screen.SetPalette(change.entry, change.value)) return;
  }
  s.ui.windowFrameStyle = setUp.frame;
  s.ui.windowShadow = setUp.shadow;
}

void DrawTitleScreen(AppState& s) {
  screen::Ui& ui = s.ui;
  screen::OpenWindow(ui, screen::kTitleWindow, "");
  const std::uint8_t white = screen::Attribute(screen::ColourRole::kValue);
  // The six banner rows land on screen rows 8 to 13, and their 39 characters fill columns 20 to
  // 58.
  for (std::size_t i = 0; i < kBannerRows.size(); ++i)
    screen::PutText(ui, DecodeBannerRow(kBannerRows[i]), 8 + static_cast<int>(i), 20, white);
  screen::PutText(ui, "     File Conversion Utility for the ", 15, 18, white);
  screen::PutText(ui, "International Genealogical Index on CD-ROM", 16, 18, white);
  const std::uint8_t green = screen::Attribute(screen::ColourRole::kKeyLetter);
  constexpr std::size_t kWidth = 42;  // the longer title line
  screen::PutText(ui, Centred(kCreditLine, kWidth), 18, 18, green);
  screen::PutText(ui, Centred(kVersionLine, kWidth), 19, 18, green);
  screen::PutText(ui, Centred(kReleaseLine, kWidth), 20, 18, green);
  ui.screen.ShowCursor(false);
}

void DrawMainScreen(AppState& s) {
  screen::Ui& ui = s.ui;
  const std::uint8_t grey = screen::Attribute(screen::ColourRole::kPanel);
  const std::uint8_t green = screen::Attribute(screen::ColourRole::kKeyLetter);
  const std::uint8_t white = screen::Attribute(screen::ColourRole::kValue);

  screen::OpenWindow(ui, screen::kBannerWindow, " KINWEFT");
  screen::PutText(ui, kVersionLine, 4, 8, green);
  screen::PutText(ui, "December 2026", 5, 8, green);

  screen::OpenWindow(ui, screen::kActionsWindow, " Actions");
  struct Line {
    int row;
    const char* text;
  };
  static constexpr Line kActions[] = {
      {11, "f1  Help"},
      {12, "f2  Configure"},
      {13, "f3  File spec"},
      {15, "Input    Tag/Untag file"},
      {16, "file(s)  Alt-T All files"},
      {18, "Output   Formatted ASCII"},
      {19, "file     Comma delimited"},
      {20, "         DBase III/IV"},
      {22, "Esc      Exit program"},
  };
  // Whole lines go down in grey first; the key names and group words are then painted over them at
  // matching positions. "Tag/Untag" starts nine characters into a line at column 6, so its "T" is
  // repainted at column 15. Drawn the other way round, the grey would cover the colours.
  for (const Line& line : kActions) screen::PutText(ui, line.text, line.row, 6, grey);
  struct Mark {
    int row, column;
    const char* text;
  };
  static constexpr Mark kKeyNames[] = {
      {11, 6, "f1"}, {12, 6, "f2"}, {13, 6, "f3"}, {15, 15, "T"},  {16, 15, "Alt-T"},
      {18, 15, "F"}, {19, 15, "C"}, {20, 15, "D"}, {22, 6, "Esc"},
  };
  for (const Mark& m : kKeyNames) screen::PutText(ui, m.text, m.row, m.column, green);
  // "option" on row 20 fills the leading blanks of the "DBase III/IV" line, so it appears through
  // this table alone.
  static constexpr Mark kGroupWords[] = {
      {15, 6, "Input"}, {16, 6, "file(s)"}, {18, 6, "Output"}, {19, 6, "file"}, {20, 6, "option"},
  };
  for (const Mark& m : kGroupWords) screen::PutText(ui, m.text, m.row, m.column, white);

  // Opened with its title but without entries; RestartMainLoop draws those when the main loop
  // starts.
  screen::OpenWindow(ui, screen::kFileListWindow, FileWindowTitle(s.paths.inputSpec));
  ui.screen.ShowCursor(false);
}

int RunProgram(AppState& s, std::string_view commandTail) {
  if (s.services.memory.FreeBytes() < kRequiredMemory) {
    std::fputs("Insufficient memory to run KINWEFT\n", stderr);
    return 1;
  }
  // Made outside the trap, so a failed allocation here leaves RunProgram as an exception instead
  // of being reported in the error box.
  s.ui.saveBuffer = std::make_unique<screen::ScreenSaveBuffer>();

  // From here on every failure goes through the error trap: a step that fails
  // is reported and the start-up goes on with the next one, so the main
  // screen is always reached.
  const std::function<void()> steps[] = {
      [&] { SetDefaults(s); },
      [&] { settings::LoadConfig(ProgramFileOf(s), s.ui, s.settings); },
      [&] { SetUpColours(s); },
      [&] {
        screen::SetColour(s.ui, screen::ColourRole::kScreen);
        screen::ClearScreen(s.ui, screen::Attribute(screen::ColourRole::kScreen));
      },
      [&] { DrawTitleScreen(s); },
      [&] { screen::ShowStatusLine(s.ui, "hit any key"); },
      // The title screen is on the terminal while a large folder is read.
      [&] { s.ui.screen.PresentNow(); },
      [&] { s.entryTable = std::make_unique<input::EntryTable>(); },
      [&] { ApplyCommandLine(s, commandTail); },
      [&] { ScanInputDirectory(s); },
      // Copies of the settings' file that a run ended during U left (after
      // the scan, whose reading of the folder they are looked for in).
      [&] { settings::RemoveStaleCopies(ProgramFileOf(s)); },
      [&] { screen::WaitForKey(s.ui); },
      [&] { LeaveTitleScreen(s); },
      [&] { DrawMainScreen(s); },
  };
  // The result is ignored so that a failed step does not stop the later ones. The order matters:
  // defaults, then the configuration, then the colours that depend on it, and the command line
  // before the scan that uses its spec.
  for (const auto& step : steps) RunTrapped(s, step);

  // Returns once Esc has ended the loop, so the status is 0 even when failures were reported on
  // the way.
  RunMainLoop(s);
  ClearForExit(s);
  return 0;
}

// The state is built on the caller's services and lasts for this one run; the other overload does
// the work.
int RunProgram(platform::Services& services, std::string_view commandTail) {
  AppState state(services);
  return RunProgram(state, commandTail);
}

}  // namespace kw::shell
