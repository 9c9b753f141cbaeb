// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/help.h"

#include "screen/primitives.h"
#include "screen/prompts.h"
#include "screen/window.h"

namespace kw::settings {

namespace {

// Shows one fixed page of help in its own window, waits for a key and closes the window again. The
// page is a table of rows that ShowHelp prints in order, with headings in the value colour and the
// rest in the panel colour. A second table then recolours single letters in the printed text, so
// it has to be drawn after the first.
struct HelpLine {
  int row;
  bool heading;
  const char* text;
};

// Rows are absolute screen rows and must stay within the window's 3 to 23. Rows 7, 18 and 22 have
// no entry and stay blank as spacing.
constexpr HelpLine kHelpPage[] = {
    {4, true, "Program Function"},
    {5, false, "KINWEFT extracts entries from one or more files created by the IGI"},
    {6, false, "on CD-ROM, and creates a single ASCII, comma delimited or DBF file"},
    {8, true, "Running Instructions"},
    {9, false, "-  At the DOS prompt, type  KINWEFT and hit the Enter key. KINWEFT"},
    {10, false, "   will display all the files in that directory."},
    {11, false, "-  Move the highlight bar down the list of files using the arrow keys,"},
    {12, false, "   and/or the PgUp/PgDn keys.  Tag the files you want to convert by"},
    {13, false, "   typing T.  A diamond appears next to each tagged entry. You can tag"},
    {14, false, "   any number of files. Then select the output option you require:"},
    {15, false, "     either    F   Formatted text (spaces separating columns)"},
    {16, false, "               C   Comma-delimited text, with all strings in quotes"},
    {17, false, "               D   DBF format, as used by dBase III/IV etc."},
    {19, false, "-  Type a name for your output file.  If creating a DBF output file,"},
    {20, false, "   remember to add a .DBF extension, e.g. SMITH.DBF"},
    {21, false, "-  Hit Enter and watch the program generate your output file."},
    {23, false, "For more information, see the on-line documentation file KINWEFT.DOC."},
};

struct KeyLetter {
  int row, column;
  const char* letter;
};

// Each column is 6, where the page text starts, plus the letter's place in its line: the T of "
// typing T" is 10 characters in, so 16. Rewording or moving one of those lines means changing its
// entry here.
constexpr KeyLetter kKeyLetters[] = {{13, 16, "T"}, {15, 21, "F"}, {16, 21, "C"}, {17, 21, "D"}};

}  // namespace

void ShowHelp(screen::Ui& ui) {
  screen::OpenWindow(ui, screen::kHelpWindow, "Help Information");
  const std::uint8_t heading = screen::Attribute(screen::ColourRole::kValue);
  const std::uint8_t body = screen::Attribute(screen::ColourRole::kPanel);
  for (const HelpLine& line : kHelpPage) screen::PutText(ui, line.text, line.row, 6, line.heading ? heading : body);
  // These cells already hold the same letters, so only their colour changes.
  for (const KeyLetter& k : kKeyLetters) screen::PutText(ui, k.letter, k.row, k.column, heading);
  ui.screen.SetCursor(24, 1);  // after the last line's line end
  screen::WaitForKey(ui);
  screen::CloseWindow(ui, screen::kHelpWindow);
}

}  // namespace kw::settings
