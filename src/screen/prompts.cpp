// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "screen/prompts.h"

#include <algorithm>
#include <string>

#include "screen/primitives.h"
#include "screen/window.h"
#include "text/fields.h"

namespace kw::screen {

namespace {

// Shows the status line, waits for keys, opens and closes the message and error windows, and edits
// a one-line field. ShowStatusLine and opening a window leave their own colour in
// ui.currentAttribute, which EditField types in, so a caller wanting another must set it after
// them.
constexpr int kFieldWidth = 26;
constexpr int kStatusWidth = 28;

void BlankField(Ui& ui, int row, int column) {
  PutText(ui, std::string(kFieldWidth, ' '), row, column, ui.currentAttribute);
}

void HideCursor(Ui& ui) { ui.screen.ShowCursor(false); }

}  // namespace

bool IsExtendedKey(std::string_view key) { return key.size() == 2 && key.front() == '\0'; }

// The cast keeps bytes above 127 positive. A NUL followed by 59 and a plain ';' both give 59, so
// IsExtendedKey has to tell them apart.
int KeyCode(std::string_view key) { return key.empty() ? 0 : static_cast<unsigned char>(key.back()); }

void ShowStatusLine(Ui& ui, std::string_view text) {
  ui.screen.SetCursor(25, 1);
  HideCursor(ui);
  const std::uint8_t colour = Attribute(ColourRole::kStatusLine);
  PutText(ui, text, 25, 1, colour);
  // The cap keeps the cast within int; the length serves only the padding and the cursor column.
  const int length = static_cast<int>(std::min<std::size_t>(text.size(), 1000));
  if (length < kStatusWidth) PutText(ui, std::string(static_cast<std::size_t>(kStatusWidth - length), ' '), 25, 1 + length, colour);
  ui.screen.SetCursor(25, std::min(1 + std::max(length, kStatusWidth), platform::Screen::kColumns));
  HideCursor(ui);
  ui.currentAttribute = colour;
}

void WaitForKey(Ui& ui) {
  HideCursor(ui);
  (void)ui.keyboard.ReadKey();
}

void OpenMessageWindow(Ui& ui, std::string_view title) { OpenWindow(ui, kMessageWindow, title); }

void CloseMessageWindow(Ui& ui) { CloseWindow(ui, kMessageWindow); }

void OpenErrorBox(Ui& ui) { OpenWindow(ui, kErrorBoxWindow, "Error"); }

void CloseErrorBox(Ui& ui) { CloseWindow(ui, kErrorBoxWindow); }

void EditField(Ui& ui, int row, int column, std::string& text) {
  text.clear();
  HideCursor(ui);
  BlankField(ui, row, column);
  int p = column;
  int last = 0;
  while (last != kKeyEnter && last != kKeyEsc) {
    ui.screen.SetCursor(row, p);
    ui.screen.ShowCursor(true);
    const std::string key = ui.keyboard.ReadKey();
    // An extended key (a NUL and its scan code) is dropped whole.
    if (key.empty() || key.front() == '\0') {
      // Zero matches neither Enter nor Esc, so the loop goes on.
      last = 0;
      continue;
    }
    const char c = text::ToUpperAscii(key.front());
    last = static_cast<unsigned char>(c);
    if (last >= 32 && last <= 126) {
      // With column 10 the last character goes in column 35; after that p stays at 36 and further
      // ones are ignored.
      if (p <= column + kFieldWidth - 1) {
        text += c;
        PutText(ui, std::string_view(&c, 1), row, p, ui.currentAttribute);
        ++p;
      }
    } else if (last == kKeyBackspace && p > column) {
      // p - column equals the length of text, so p beyond column means there is a character to
      // remove.
      text.pop_back();
      PutText(ui, " ", row, p - 1, ui.currentAttribute);
      --p;
    }
  }
  const bool kept = last == kKeyEnter && text.find_first_not_of(' ') != std::string::npos;
  // Only the screen is blanked: text keeps what was typed, even after Esc.
  if (!kept) BlankField(ui, row, column);
  ui.screen.SetCursor(1, 1);
  HideCursor(ui);
}

}  // namespace kw::screen
