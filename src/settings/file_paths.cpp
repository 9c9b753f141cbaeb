#include "settings/file_paths.h"

#include <string>

#include "screen/primitives.h"
#include "screen/prompts.h"
#include "screen/window.h"
#include "settings/check_path_spec.h"
#include "shell/state.h"
#include "text/fields.h"

namespace kw::settings {

namespace {

constexpr int kTop = 8, kBottom = 16, kLeft = 14, kRight = 67;
constexpr int kEditColumn = 39;

// A value shown in its 26 columns (cut there, so it stays inside the window).
void ShowValue(screen::Ui& ui, const std::string& value, int row) {
  const std::string_view v(value);
  screen::PutText(ui, v.substr(0, kValueWidth), row, kValueColumn, screen::MakeAttribute(15, 2));
}

void DrawLayout(shell::AppState& state) {
  screen::Ui& ui = state.ui;
  const auto panel = screen::MakeAttribute(7, 2);
  const auto key = screen::MakeAttribute(10, 2);
  screen::PutText(ui, "Current input file spec  :", 9, 16, panel);
  screen::PutText(ui, "Current output file path :", 10, 16, panel);
  screen::PutText(ui, "Set Input file spec   :", 12, 16, panel);
  screen::PutText(ui, "Set Output file path  :", 13, 16, panel);
  screen::PutText(ui, "Esc to exit", 16, 16, panel);
  screen::PutText(ui, "I", 12, 20, key);
  screen::PutText(ui, "O", 13, 20, key);
  screen::PutText(ui, "Esc", 16, 16, key);
  ShowValue(ui, state.inputSpec, 9);
  ShowValue(ui, state.outputPath.empty() ? std::string("Current Directory") : state.outputPath, 10);
}

}  // namespace

int ShowFilePaths(shell::AppState& state) {
  int rescanFlag = 0;
  screen::Ui& ui = state.ui;
  screen::OpenWindow(ui, kTop, kBottom, kLeft, kRight, "Display or Set File Paths", screen::kDialogSlot);
  DrawLayout(state);
  screen::SetColour(ui, 15, 2);
  for (;;) {
    ui.screen.ShowCursor(false);
    const std::string key = ui.keyboard.ReadKey();
    if (key.empty() || screen::IsExtendedKey(key)) continue;
    const int code = static_cast<unsigned char>(text::ToUpperAscii(key.front()));
    if (code == screen::kKeyEsc) break;
    if (code == 'I') {
      const std::string before = state.inputSpec;
      screen::EditField(ui, 12, kEditColumn, state.inputSpec);
      std::string path;
      std::int16_t result = 0;
      CheckPathSpec(state, state.inputSpec, path, result, kInputSpecRow);
      if (result == 0) state.inputPath = path;
      if (state.inputSpec != before) rescanFlag = 1;
    } else if (code == 'O') {
      std::string typed;
      screen::EditField(ui, 13, kEditColumn, typed);
      if (typed.empty()) {
        state.outputPath.clear();
        screen::PutText(ui, "Current Directory        ", 10, kValueColumn, screen::MakeAttribute(15, 2));
      } else {
        std::int16_t result = 0;
        CheckPathSpec(state, typed, typed, result, kOutputPathRow);
        if (result == 0) state.outputPath = typed;
      }
    }
    screen::SetColour(ui, 15, 2);
  }
  screen::CloseWindow(ui, kTop, kBottom, kLeft, kRight, screen::kDialogSlot);
  return rescanFlag;
}

}  // namespace kw::settings
