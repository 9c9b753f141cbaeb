// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "conversion/output_dialog.h"

#include "screen/colours.h"
#include "screen/primitives.h"
#include "screen/prompts.h"
#include "settings/config_record.h"
#include "text/fields.h"
#include "text/run_error.h"

namespace kw::conversion {

namespace {

// Asks for the output file's name in a message window and creates that file. AskOutputFile loops
// over EditName, which reads one name key by key, then checks its length and has AgreeToOverwrite
// ask about an existing file; a bad name or a refusal starts again with an empty prompt. Esc, an
// empty name or a failed creation ends the dialog. The choice's go is set only once the file has
// been created and closed, so callers must test it before they use the name.
constexpr int kPromptRow = 15;
constexpr int kLabelColumn = 27;
constexpr int kNameColumn = 40;
constexpr int kLastNameColumn = 51;  // 12 characters at most
constexpr int kTitlePathLength = 24;

// The refusal beep: 100 Hz for 4 timer ticks.
void LongBeep(screen::Ui& ui) { ui.speaker.Tone(100, 4); }

// A short message in the error box, a key, the box closed again.
void ShowInErrorBox(screen::Ui& ui, std::string_view message, int column) {
  screen::OpenErrorBox(ui);
  screen::PutText(ui, message, 15, column, screen::Attribute(screen::ColourRole::kValue));
  screen::WaitForKey(ui);
  screen::CloseErrorBox(ui);
}

// Lower case is missing because EditName converts the key first. Slashes, backslash and colon are
// left out, so a name cannot bring a path of its own.
bool TypableInName(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_'; }

// The name typed at the prompt, and the key that ended it (Enter or Esc).
struct Typed {
  std::string name;
  // 0 before the first key and after an extended one, which keeps EditName's loop going.
  int lastKey = 0;
};

Typed EditName(screen::Ui& ui) {
  const std::uint8_t white = screen::Attribute(screen::ColourRole::kValue);
  Typed typed;
  // The column of the next character, equal to kNameColumn plus the length of the name; typing and
  // Backspace must change both together.
  int c = kNameColumn;
  while (typed.lastKey != screen::kKeyEnter && typed.lastKey != screen::kKeyEsc) {
    ui.screen.SetCursor(kPromptRow, c);
    ui.screen.ShowCursor(true);
    const std::string key = ui.keyboard.ReadKey();
    // An extended key (a NUL and its scan code) is dropped whole.
    if (key.empty() || key.front() == '\0') {
      typed.lastKey = 0;
      continue;
    }
    const char ch = text::ToUpperAscii(key.front());
    // The cast keeps codes above 0x7F positive.
    typed.lastKey = static_cast<unsigned char>(ch);
    if (TypableInName(ch)) {
      // Columns 40 to 51 hold 12 characters, enough for 8, a point and 3. Further characters are
      // dropped without a beep.
      if (c <= kLastNameColumn) {
        typed.name += ch;
        screen::PutText(ui, std::string_view(&ch, 1), kPromptRow, c, white);
        ++c;
      }
    } else if (typed.lastKey == screen::kKeyBackspace && c > kNameColumn) {
      typed.name.pop_back();
      screen::PutText(ui, " ", kPromptRow, c - 1, white);
      --c;
    }
  }
  ui.screen.ShowCursor(false);
  return typed;
}

// "File exists" and "Overwrite? (Y/N)"; true when the answer is Y.
bool AgreeToOverwrite(screen::Ui& ui) {
  const std::uint8_t white = screen::Attribute(screen::ColourRole::kValue);
  const std::uint8_t grey = screen::Attribute(screen::ColourRole::kPanel);
  ui.screen.ShowCursor(false);
  screen::PutText(ui, std::string(28, ' '), kPromptRow, kLabelColumn, white);
  screen::PutText(ui, "File exists              ", 14, kLabelColumn, white);
  screen::PutText(ui, "Overwrite? (Y/N)", 16, kLabelColumn, grey);
  ui.screen.SetCursor(16, 45);
  ui.screen.ShowCursor(true);
  const std::string key = ui.keyboard.ReadKey();
  ui.screen.ShowCursor(false);
  screen::PutText(ui, std::string(16, ' '), 14, kLabelColumn, grey);
  screen::PutText(ui, std::string(16, ' '), 16, kLabelColumn, grey);
  // Any key but y or Y means no, Esc and Enter included. The size test rules out extended keys,
  // which come as more than one byte.
  return key.size() == 1 && text::ToUpperAscii(key.front()) == 'Y';
}

}  // namespace

// Tests for at most 8 characters before the first point and 3 after it. IGI.DBF passes with 3 and
// 3; ARCHIVE.TEXT fails, as 12 - 7 - 1 leaves 4. An empty name is not refused here, so
// AskOutputFile has to catch it first.
bool IsBadOutputName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return name.size() > 8;
  return dot == 0 || dot > 8 || name.size() - dot - 1 > 3;
}

OutputChoice AskOutputFile(screen::Ui& ui, platform::DosFileSystem& files, const std::string& outputPath) {
  const std::string title =
      "Output Path: " + (outputPath.empty() ? std::string("Current Directory") : outputPath.substr(0, kTitlePathLength));
  screen::OpenMessageWindow(ui, title);
  OutputChoice choice;
  for (;;) {
    ui.screen.ShowCursor(false);
    screen::PutText(ui, "Output file :            ", kPromptRow, kLabelColumn,
                    screen::Attribute(screen::ColourRole::kPanel));
    screen::SetColour(ui, screen::ColourRole::kValue);
    Typed typed = EditName(ui);
    if (typed.lastKey == screen::kKeyEsc || typed.name.empty()) break;
    if (IsBadOutputName(typed.name)) {
      LongBeep(ui);
      ShowInErrorBox(ui, "Bad filename", 33);
      continue;
    }
    const std::string target = outputPath + typed.name;
    if (settings::FileExists(files, target) && !AgreeToOverwrite(ui)) continue;
    // Set before the file is created, so a name is present even when creation fails.
    choice.outputName = std::move(typed.name);
    try {
      // Created empty (an existing file is emptied now) and closed again.
      files.Open(target, platform::File::Mode::kCreate).Close();
      choice.go = true;
    } catch (const RunError&) {
      // Unlike a bad name, a failed creation is not asked about again: the break below ends the
      // dialog with go not set.
      LongBeep(ui);
      ShowInErrorBox(ui, "File Creation Problem", 27);
    }
    break;
  }
  screen::CloseMessageWindow(ui);
  return choice;
}

}  // namespace kw::conversion
