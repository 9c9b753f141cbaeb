#include "files/file_list.h"

#include <algorithm>
#include <cstdio>

#include "files/file_table.h"
#include "screen/primitives.h"
#include "shell/state.h"
#include "text/template.h"

namespace kw::files {

namespace {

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

void Beep(shell::AppState& state) { state.ui.speaker.Tone(100, 2); }

// Takes the highlight off the cursor row before the cursor moves.
void RedrawNormal(shell::AppState& state) { DrawFileRow(state, state.cursorIndex, 7, 2); }

}  // namespace

std::string FormatFileRow(const FileEntry& e) {
  const auto dot = e.name.find('.');
  const std::string stem = dot == std::string::npos ? e.name.substr(0, 8) : e.name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string{} : e.name.substr(dot + 1);
  const int hour12 = e.hour % 12 == 0 ? 12 : e.hour % 12;
  const std::string_view ap = std::string_view("ap").substr(std::clamp(e.hour / 12, 0, 1));
  const std::string tag(1, e.tag);
  const std::string month = TwoDigits(e.month);
  const std::string minute = TwoDigits(e.minute);
  return text::FormatTemplate(kFileRowTemplate, {tag, stem, ext, e.size, e.day, "-", month, "-", e.year,
                                                 hour12, minute, ap});
}

void DrawFileRow(shell::AppState& state, int index, int fg, int bg) {
  if (index < 1 || index > std::min<int>(state.fileCount, kMaxFiles)) return;
  const int row = index - state.listTop + kFirstRow;
  if (row < kFirstRow || row > kLastRow) return;
  state.ui.screen.ShowCursor(false);
  // A size too wide for its field moves the rest of the row right; what then
  // passes the list area's last column is cut, so the window frame and the
  // screen beside it are never written over.
  std::string text = FormatFileRow((*state.fileTable)[static_cast<std::size_t>(index)]);
  if (text.size() > kRowWidth) text.resize(kRowWidth);
  screen::PutText(state.ui, text, row, kLeft, screen::MakeAttribute(fg, bg));
}

void DrawFileList(shell::AppState& state) {
  if (state.listBottom == 0) return;
  for (int i = state.listTop; i <= state.listBottom; ++i) DrawFileRow(state, i, 7, 2);
}

void CursorUp(shell::AppState& state) {
  if (state.cursorIndex > state.listTop) {
    RedrawNormal(state);
    --state.cursorIndex;
  } else if (state.listTop == 1) {
    Beep(state);
  } else {
    RedrawNormal(state);
    screen::ScrollRegionDown(state.ui, kFirstRow, kLeft, kLastRow, kScrollRight, 1);
    --state.cursorIndex;
    --state.listTop;
    --state.listBottom;
  }
}

void CursorDown(shell::AppState& state) {
  if (state.cursorIndex < state.listBottom) {
    RedrawNormal(state);
    ++state.cursorIndex;
  } else if (state.listBottom == state.fileCount) {
    Beep(state);
  } else {
    RedrawNormal(state);
    screen::ScrollRegionUp(state.ui, kFirstRow, kLeft, kLastRow, kScrollRight, 1);
    ++state.cursorIndex;
    ++state.listTop;
    ++state.listBottom;
  }
}

void PageUp(shell::AppState& state) {
  if (state.cursorIndex == 1) {
    Beep(state);
  } else if (state.listTop == 1) {
    RedrawNormal(state);
    state.cursorIndex = 1;
  } else if (state.fileCount > kListRows) {
    const int offset = state.cursorIndex - state.listTop;
    state.listTop = MaxOf(static_cast<std::int16_t>(state.listTop - kListRows), 1);
    state.listBottom = static_cast<std::int16_t>(state.listTop + kListRows - 1);
    state.cursorIndex = static_cast<std::int16_t>(state.listTop + offset);
    DrawFileList(state);
  }
}

void PageDown(shell::AppState& state) {
  if (state.cursorIndex == state.fileCount) {
    Beep(state);
  } else if (state.listBottom == state.fileCount) {
    RedrawNormal(state);
    state.cursorIndex = state.fileCount;
  } else if (state.fileCount > kListRows) {
    const int offset = state.cursorIndex - state.listTop;
    state.listBottom = MinOf(static_cast<std::int16_t>(state.listBottom + kListRows), state.fileCount);
    state.listTop = static_cast<std::int16_t>(state.listBottom - (kListRows - 1));
    state.cursorIndex = static_cast<std::int16_t>(state.listTop + offset);
    DrawFileList(state);
  }
}

}  // namespace kw::files
