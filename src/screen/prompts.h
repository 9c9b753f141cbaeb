// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Prompts, key waits, the message window, the error box and the one-line
// field editor.
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "screen/ui.h"

namespace kw::screen {

// The extended keys the program uses, by their PC scan codes.
inline constexpr int kScanAltT = platform::scan::kAltT;
inline constexpr int kScanF1 = platform::scan::kF1;
inline constexpr int kScanF2 = platform::scan::kF1 + 1;
inline constexpr int kScanF3 = platform::scan::kF1 + 2;
inline constexpr int kScanUp = platform::scan::kUp;
inline constexpr int kScanPgUp = platform::scan::kPgUp;
inline constexpr int kScanDown = platform::scan::kDown;
inline constexpr int kScanPgDn = platform::scan::kPgDn;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyBackspace = 8;

// True for an extended key: a NUL followed by its scan code.
bool IsExtendedKey(std::string_view key);
// The code the main loop dispatches on: that of the key's last character, so
// an extended key gives its scan code. 0 for an empty key.
int KeyCode(std::string_view key);

// Writes `text` on row 25 from column 1 in 15 on 3, padded with spaces to
// column 28 (a longer text is written whole). Cursor hidden; the colour in
// force stays 15 on 3.
void ShowStatusLine(Ui& ui, std::string_view text);

// Waits for one key (cursor hidden) and discards it.
void WaitForKey(Ui& ui);

// The message window (kMessageWindow, in the dialog slot) with `title`, and
// closing it again.
void OpenMessageWindow(Ui& ui, std::string_view title);
void CloseMessageWindow(Ui& ui);

// The small window titled "Error" (kErrorBoxWindow, in the error slot) in
// which the error trap and several screens show messages from row 15, column
// 25 on; closing it puts back what it covered.
void OpenErrorBox(Ui& ui);
void CloseErrorBox(Ui& ui);

// Lets the user type up to 26 characters at (row, column) in the colour in
// force; Enter or Esc ends. `text` gets what was typed, upper-cased. Unless
// Enter ended it with more than spaces, the field is blanked again.
void EditField(Ui& ui, int row, int column, std::string& text);

}  // namespace kw::screen
