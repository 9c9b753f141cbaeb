#include "shell/program.h"

#include <cstdio>
#include <functional>
#include <string>

#include "files/file_table.h"
#include "files/scan.h"
#include "screen/toolkit.h"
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
  const std::size_t pad = text.size() < width ? (width - text.size()) / 2 : 0;
  return std::string(pad, ' ') + std::string(text);
}

void SetDefaults(AppState& s) {
  s.conversion.dateForm = 0;
  s.conversion.sourceOption = input::SourceOption::kExcluded;
  s.monitorType = 6;
  s.ui.windowFrameStyle = 0;
  s.ui.windowShadow = -2;
}

void ApplyCommandLine(AppState& s, std::string_view tail) {
  CommandLine line = ReadCommandLine(tail);
  s.conversion.writeGedList = line.writeGedList;
  s.inputSpec = std::move(line.inputSpec);
  s.inputPath = std::move(line.inputPath);
  s.outputPath.clear();
}

void ScanInputDirectory(AppState& s) {
  s.fileCount = files::ScanDirectory(s, s.inputSpec);
  files::SortFiles(*s.fileTable, s.fileCount, 1);
  s.listTop = 1;
  s.listBottom = files::MinOf(19, s.fileCount);
}

void LeaveTitleScreen(AppState& s) {
  screen::ShowStatusLine(s.ui, "");
  screen::CloseWindow(s.ui, 6, 20, 11, 69, screen::kTitleSlot);
}

void ClearForExit(AppState& s) {
  screen::SetColour(s.ui, 7, 0);
  screen::ClearScreen(s.ui, screen::MakeAttribute(7, 0));
  s.ui.screen.ShowCursor(true);
}

}  // namespace

std::string FileWindowTitle(std::string_view inputSpec) {
  std::string title("Input Spec: ");
  title.append(inputSpec);
  return title;
}

void SetUpColours(AppState& s) {
  platform::Screen& screen = s.ui.screen;
  if (s.monitorType == 6) {
    if (!screen.SetPalette(3, 56) || !screen.SetPalette(2, 16) || !screen.SetPalette(6, 42)) return;
    s.ui.windowFrameStyle = 0;
    s.ui.windowShadow = -2;
  } else {
    if (!screen.SetPalette(0, 7) || !screen.SetPalette(2, 0)) return;
    s.ui.windowFrameStyle = 1;
    s.ui.windowShadow = 0;
  }
}

void DrawTitleScreen(AppState& s) {
  screen::Ui& ui = s.ui;
  screen::OpenWindow(ui, 6, 20, 11, 69, "", screen::kTitleSlot);
  const std::uint8_t white = screen::MakeAttribute(15, 2);
  for (std::size_t i = 0; i < kBannerRows.size(); ++i)
    screen::PutText(ui, DecodeBannerRow(kBannerRows[i]), 8 + static_cast<int>(i), 20, white);
  screen::PutText(ui, "     File Conversion Utility for the ", 15, 18, white);
  screen::PutText(ui, "International Genealogical Index on CD-ROM", 16, 18, white);
  const std::uint8_t green = screen::MakeAttribute(10, 2);
  constexpr std::size_t kWidth = 42;  // the longer title line
  screen::PutText(ui, Centred(kCreditLine, kWidth), 18, 18, green);
  screen::PutText(ui, Centred(kVersionLine, kWidth), 19, 18, green);
  screen::PutText(ui, Centred(kReleaseLine, kWidth), 20, 18, green);
  ui.screen.ShowCursor(false);
}

void DrawMainScreen(AppState& s) {
  screen::Ui& ui = s.ui;
  const std::uint8_t grey = screen::MakeAttribute(7, 2);
  const std::uint8_t green = screen::MakeAttribute(10, 2);
  const std::uint8_t white = screen::MakeAttribute(15, 2);

  screen::OpenWindow(ui, 3, 5, 5, 29, " KINWEFT", screen::kTitleSlot);
  screen::PutText(ui, kVersionLine, 4, 8, green);
  screen::PutText(ui, "December 2026", 5, 8, green);

  screen::OpenWindow(ui, 10, 22, 5, 29, " Actions", screen::kTitleSlot);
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
  static constexpr Mark kGroupWords[] = {
      {15, 6, "Input"}, {16, 6, "file(s)"}, {18, 6, "Output"}, {19, 6, "file"}, {20, 6, "option"},
  };
  for (const Mark& m : kGroupWords) screen::PutText(ui, m.text, m.row, m.column, white);

  screen::OpenWindow(ui, 3, 22, 35, 77, FileWindowTitle(s.inputSpec), screen::kTitleSlot);
  ui.screen.ShowCursor(false);
}

int RunProgram(AppState& s, std::string_view commandTail) {
  if (s.services.memory.FreeBytes() < kRequiredMemory) {
    std::fputs("Insufficient memory to run KINWEFT\n", stderr);
    return 1;
  }
  s.ui.saveBuffer = std::make_unique<screen::ScreenSaveBuffer>();

  // From here on every failure goes through the error trap: a step that fails
  // is reported and the start-up goes on with the next one, so the main
  // screen is always reached.
  const std::function<void()> steps[] = {
      [&] { SetDefaults(s); },
      // The settings stored in the executable replace the defaults here.
      [&] { SetUpColours(s); },
      [&] {
        screen::SetColour(s.ui, 7, 3);
        screen::ClearScreen(s.ui, screen::MakeAttribute(7, 3));
      },
      [&] { DrawTitleScreen(s); },
      [&] { screen::ShowStatusLine(s.ui, "hit any key"); },
      [&] { s.entryTable = std::make_unique<input::EntryTable>(); },
      [&] { ApplyCommandLine(s, commandTail); },
      [&] { ScanInputDirectory(s); },
      [&] { screen::WaitForKey(s.ui); },
      [&] { LeaveTitleScreen(s); },
      [&] { DrawMainScreen(s); },
  };
  for (const auto& step : steps) RunTrapped(s, step);

  RunMainLoop(s);
  ClearForExit(s);
  return 0;
}

int RunProgram(platform::Services& services, std::string_view commandTail) {
  AppState state(services);
  return RunProgram(state, commandTail);
}

}  // namespace kw::shell
