// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "files/file_list.h"

#include <algorithm>
#include <cstdio>

#include "files/file_table.h"
#include "screen/primitives.h"
#include "text/template.h"

namespace kw::files {

namespace {

// Formats table rows as text, draws them in the list area and moves the cursor and the window of
// shown rows over the table. The movement functions beep at an end of the table, and otherwise
// change the indices of the FileList and scroll by one line or redraw the page. None of them draws
// the new cursor row in the cursor colour; that is left to the caller, and after a one-line scroll
// that row has not been drawn at all.
constexpr int kListRows = 19;
constexpr int kFirstRow = 4;
constexpr int kLastRow = 22;
constexpr int kLeft = 35;
constexpr std::size_t kRowWidth = 43;  // columns 35 to 77
constexpr int kScrollRight = 76;  // column 77 holds the scroll indicators

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

void Beep(screen::Ui& ui) { ui.speaker.Tone(100, 2); }

// Takes the highlight off the cursor row before the cursor moves.
void RedrawNormal(screen::Ui& ui, const FileList& list) {
  DrawFileRow(ui, list, list.cursorIndex, screen::ColourRole::kPanel);
}

}  // namespace

std::string FormatFileRow(const FileEntry& e) {
  const auto dot = e.name.find('.');
  const std::string stem = dot == std::string::npos ? e.name.substr(0, 8) : e.name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string{} : e.name.substr(dot + 1);
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour12 = e.hour % 12 == 0 ? 12 : e.hour % 12;
  // Hours below 12 pass "ap" whole to a one-column field, later ones just "p". The five hour bits
  // of a directory entry can hold 31, where 31 / 12 is 2; the clamp keeps that at "p".
  const std::string_view ap = std::string_view("ap").substr(std::clamp(e.hour / 12, 0, 1));
  const std::string tag(1, e.tag);
  const std::string month = TwoDigits(e.month);
  const std::string minute = TwoDigits(e.minute);
  return text::FormatTemplate(kFileRowTemplate, {tag, stem, ext, e.size, e.day, "-", month, "-", e.year,
                                                 hour12, minute, ap});
}

void DrawFileRow(screen::Ui& ui, const FileList& list, int index, screen::ColourRole colour) {
  if (index < 1 || index > std::min<int>(list.fileCount, kMaxFiles)) return;
  const int row = index - list.listTop + kFirstRow;
  // With listTop 5, index 5 lands on screen row 4 and index 23 on row 22; a row outside the window
  // is skipped.
  if (row < kFirstRow || row > kLastRow) return;
  ui.screen.ShowCursor(false);
  // A size too wide for its field moves the rest of the row right; what then
  // passes the list area's last column is cut, so the window frame and the
  // screen beside it are never written over.
  std::string text = FormatFileRow((*list.fileTable)[static_cast<std::size_t>(index)]);
  if (text.size() > kRowWidth) text.resize(kRowWidth);
  screen::PutText(ui, text, row, kLeft, screen::Attribute(colour));
}

void DrawFileList(screen::Ui& ui, const FileList& list) {
  if (list.listBottom == 0) return;
  for (int i = list.listTop; i <= list.listBottom; ++i) DrawFileRow(ui, list, i, screen::ColourRole::kPanel);
}

void CursorUp(screen::Ui& ui, FileList& list) {
  if (list.cursorIndex > list.listTop) {
    RedrawNormal(ui, list);
    --list.cursorIndex;
  } else if (list.listTop == 1) {
    Beep(ui);
  } else {
    // DrawFileRow places the row from the current cursorIndex and listTop, so this must come
    // before the scroll and the index changes.
    RedrawNormal(ui, list);
    screen::ScrollRegionDown(ui, kFirstRow, kLeft, kLastRow, kScrollRight, 1);
    --list.cursorIndex;
    --list.listTop;
    --list.listBottom;
  }
}

void CursorDown(screen::Ui& ui, FileList& list) {
  if (list.cursorIndex < list.listBottom) {
    RedrawNormal(ui, list);
    ++list.cursorIndex;
  } else if (list.listBottom == list.fileCount) {
    Beep(ui);
  } else {
    RedrawNormal(ui, list);
    screen::ScrollRegionUp(ui, kFirstRow, kLeft, kLastRow, kScrollRight, 1);
    ++list.cursorIndex;
    ++list.listTop;
    ++list.listBottom;
  }
}

void PageUp(screen::Ui& ui, FileList& list) {
  if (list.cursorIndex == 1) {
    Beep(ui);
  } else if (list.listTop == 1) {
    RedrawNormal(ui, list);
    list.cursorIndex = 1;
  } else if (list.fileCount > kListRows) {
    // The cursor keeps its distance from the top of the window, so this is taken before listTop
    // changes. With listTop 25 and the cursor on 30, the new window is 6 to 24 and the cursor goes
    // to 11.
    const int offset = list.cursorIndex - list.listTop;
    list.listTop = MaxOf(static_cast<std::int16_t>(list.listTop - kListRows), 1);
    // More than 19 files are certain here, so even a window that starts at row 1 ends inside the
    // table.
    list.listBottom = static_cast<std::int16_t>(list.listTop + kListRows - 1);
    list.cursorIndex = static_cast<std::int16_t>(list.listTop + offset);
    DrawFileList(ui, list);
  }
}

void PageDown(screen::Ui& ui, FileList& list) {
  if (list.cursorIndex == list.fileCount) {
    Beep(ui);
  } else if (list.listBottom == list.fileCount) {
    RedrawNormal(ui, list);
    list.cursorIndex = list.fileCount;
  } else if (list.fileCount > kListRows) {
    const int offset = list.cursorIndex - list.listTop;
    // The last page stays full instead of running past the end: with 60 files and listBottom 55,
    // the window becomes 42 to 60.
    list.listBottom = MinOf(static_cast<std::int16_t>(list.listBottom + kListRows), list.fileCount);
    list.listTop = static_cast<std::int16_t>(list.listBottom - (kListRows - 1));
    list.cursorIndex = static_cast<std::int16_t>(list.listTop + offset);
    DrawFileList(ui, list);
  }
}

}  // namespace kw::files
