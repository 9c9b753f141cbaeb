// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/file_paths.h"

#include <string>

#include "screen/primitives.h"
#include "screen/prompts.h"
#include "screen/window.h"
#include "settings/check_path_spec.h"
#include "text/fields.h"

namespace kw::settings {

namespace {

// Runs the file paths window, where the user types a new input spec or output path, and returns
// whether the input spec's text changed. EditField takes the typing and CheckPathSpec normalises
// it, tests it and redraws the accepted value on its row. The output path is typed into a separate
// string, so a rejected entry leaves the stored one alone.
constexpr int kEditColumn = 39;

// A value shown in its 26 columns (cut there, so it stays inside the window).
void ShowValue(screen::Ui& ui, const std::string& value, int row) {
  // Nothing is padded, so a shorter value would not cover a longer old one; this suits the freshly
  // opened window it is used on.
  const std::string_view v(value);
  screen::PutText(ui, v.substr(0, kValueWidth), row, kValueColumn, screen::Attribute(screen::ColourRole::kValue));
}

void DrawLayout(screen::Ui& ui, const Paths& paths) {
  const auto panel = screen::Attribute(screen::ColourRole::kPanel);
  const auto key = screen::Attribute(screen::ColourRole::kKeyLetter);
  screen::PutText(ui, "Current input file spec  :", 9, 16, panel);
  screen::PutText(ui, "Current output file path :", 10, 16, panel);
  screen::PutText(ui, "Set Input file spec   :", 12, 16, panel);
  screen::PutText(ui, "Set Output file path  :", 13, 16, panel);
  screen::PutText(ui, "Esc to exit", 16, 16, panel);
  screen::PutText(ui, "I", 12, 20, key);
  screen::PutText(ui, "O", 13, 20, key);
  screen::PutText(ui, "Esc", 16, 16, key);
  ShowValue(ui, paths.inputSpec, kInputSpecRow);
  // An empty output path stands for the current directory and is shown by that name.
  ShowValue(ui, paths.outputPath.empty() ? std::string("Current Directory") : paths.outputPath, kOutputPathRow);
}

}  // namespace

int ShowFilePaths(screen::Ui& ui, platform::DosFileSystem& dos, Paths& paths) {
  // Once set, the flag stays set until the window closes, even if a later edit brings the first
  // spec back.
  int rescanFlag = 0;
  screen::OpenWindow(ui, screen::kFilePathsWindow, "Display or Set File Paths");
  DrawLayout(ui, paths);
  screen::SetColour(ui, screen::ColourRole::kValue);
  for (;;) {
    ui.screen.ShowCursor(false);
    const std::string key = ui.keyboard.ReadKey();
    if (key.empty() || screen::IsExtendedKey(key)) continue;
    // The cast to unsigned char keeps codes above 127 from turning negative.
    const int code = static_cast<unsigned char>(text::ToUpperAscii(key.front()));
    if (code == screen::kKeyEsc) break;
    if (code == 'I') {
      // The comparison comes after the check has normalised the spec, so typing c:\data over
      // C:\DATA\*.* gives the same text and asks for no rescan.
      const std::string before = paths.inputSpec;
      screen::EditField(ui, 12, kEditColumn, paths.inputSpec);
      std::string path;
      if (CheckPathSpec(ui, dos, paths.inputSpec, path, PathField::kInputSpec)) paths.inputPath = path;
      if (paths.inputSpec != before) rescanFlag = 1;
    } else if (code == 'O') {
      std::string typed;
      screen::EditField(ui, 13, kEditColumn, typed);
      if (typed.empty()) {
        paths.outputPath.clear();
        screen::PutText(ui, "Current Directory        ", kOutputPathRow, kValueColumn,
                        screen::Attribute(screen::ColourRole::kValue));
      } else {
        if (CheckPathSpec(ui, dos, typed, typed, PathField::kOutputPath)) paths.outputPath = typed;
      }
    }
    screen::SetColour(ui, screen::ColourRole::kValue);
  }
  screen::CloseWindow(ui, screen::kFilePathsWindow);
  return rescanFlag;
}

}  // namespace kw::settings
