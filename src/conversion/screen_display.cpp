// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "conversion/screen_display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "screen/colours.h"
#include "screen/primitives.h"
#include "screen/prompts.h"
#include "text/template.h"

namespace kw::conversion {

namespace {

constexpr int kCountRow = 17;
constexpr int kCountColumn = 44;
constexpr int kErrorBoxRight = 60;  // the last column inside the error box

// Writes `text` from (row, column), cut at the error box's right edge so
// that nothing lands outside what closing the box puts back.
void PutInBox(screen::Ui& ui, std::string_view text, int row, int column, std::uint8_t colour) {
  const std::size_t room = static_cast<std::size_t>(kErrorBoxRight - column + 1);
  screen::PutText(ui, text.substr(0, room), row, column, colour);
}

}  // namespace

void ScreenDisplay::BeginFile(bool gedcom, const std::string& displayName) {
  screen::SetColour(ui_, screen::ColourRole::kValue);
  const std::uint8_t colour = screen::Attribute(screen::ColourRole::kValue);
  ui_.screen.ShowCursor(false);
  screen::PutText(ui_, std::string(23, ' '), 15, 32, colour);
  screen::PutText(ui_, gedcom ? "Converting GEDCOM          " : "Converting ASCII Text      ", 14, 27, colour);
  screen::PutText(ui_, "file " + displayName, 15, 27, colour);
  screen::PutText(ui_, "Writing record :", kCountRow, 27, colour);
  ui_.screen.Refresh();
}

void ScreenDisplay::ShowBytesRead(std::int64_t) {
  // A file of few records still gets its screen shown as it goes.
  ui_.screen.Refresh();
}

void ScreenDisplay::ShowRecordCount(std::int32_t recordCount) {
  char text[16];
  const auto end = std::to_chars(text, text + 11, recordCount).ptr;
  std::fill(end, end + 4, ' ');
  screen::PutText(ui_, std::string_view(text, static_cast<std::size_t>(end + 4 - text)), kCountRow, kCountColumn,
                  screen::Attribute(screen::ColourRole::kValue));
  // The writer tells the count every few hundred records and at the end of
  // each file, so the clock is looked at that often.
  ui_.screen.Refresh();
}

void ScreenDisplay::WarnSingleReference(double tagNo, std::int64_t) {
  screen::OpenErrorBox(ui_);
  const std::uint8_t colour = screen::Attribute(screen::ColourRole::kValue);
  PutInBox(ui_, "Tag No. " + text::WholeNumberText(tagNo) + " is only referenced", 14, 24, colour);
  PutInBox(ui_, "once in the GEDCOM file.", 15, 24, colour);
  PutInBox(ui_, "Results may be inaccurate", 17, 24, colour);
  screen::WaitForKey(ui_);
  screen::CloseErrorBox(ui_);
  screen::SetColour(ui_, screen::ColourRole::kValue);
}

void ScreenDisplay::RejectSource(std::int64_t) {
  screen::OpenErrorBox(ui_);
  const std::uint8_t white = screen::Attribute(screen::ColourRole::kValue);
  screen::PutText(ui_, "Source of this GEDCOM File", 14, 25, white);
  screen::PutText(ui_, "appears not to be the IGI", 15, 25, white);
  screen::PutText(ui_, "Hit any key to exit", 17, 25, screen::Attribute(screen::ColourRole::kPanel));
  screen::WaitForKey(ui_);
  screen::CloseErrorBox(ui_);
  screen::SetColour(ui_, screen::ColourRole::kValue);
}

}  // namespace kw::conversion
