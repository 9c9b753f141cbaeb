#include "screen/window.h"

#include <array>
#include <string>

#include "screen/primitives.h"

namespace kw::screen {

namespace {

struct FrameStyle {
  char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

// Code page 437 characters of the five frame styles.
constexpr std::array<FrameStyle, 5> kFrameStyles = {{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'},
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'},
    {'\xD6', '\xC4', '\xB7', '\xBA', '\xD3', '\xBD'},
    {'\xD5', '\xCD', '\xB8', '\xB3', '\xD4', '\xBE'},
}};

// Floor division, for titles wider than their window.
long FloorDiv2(long v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

void DrawBox(Ui& ui, int top, int left, int bottom, int right, int style, int fg, int bg, int shadow) {
  ui.screen.ShowCursor(false);
  if (style < 0 || style > 4) style = 0;
  const FrameStyle& f = kFrameStyles[static_cast<std::size_t>(style)];
  const std::uint8_t a = MakeAttribute(fg, bg);

  const long inner = static_cast<long>(right) - left + 1;
  const std::size_t width = inner > 0 ? static_cast<std::size_t>(inner) : 0;
  const std::string topLine = f.topLeft + std::string(width, f.horizontal) + f.topRight;
  const std::string middleLine = f.vertical + std::string(width, ' ') + f.vertical;
  const std::string bottomLine = f.bottomLeft + std::string(width, f.horizontal) + f.bottomRight;

  PutText(ui, topLine, top - 1, left - 1, a);
  for (int row = top; row <= bottom; ++row) PutText(ui, middleLine, row, left - 1, a);
  PutText(ui, bottomLine, bottom + 1, left - 1, a);

  if (shadow == -2) {
    const std::uint8_t dark = MakeAttribute(8, 0);
    PaintAttribute(ui, top, left - 3, bottom + 1, left - 2, dark);
    PaintAttribute(ui, bottom + 2, left - 3, bottom + 2, right - 1, dark);
  }
}

int TitleColumn(int left, int right, long titleLength) {
  // left + (right - left - length) / 2 in halves, rounded half to even.
  const long twice = 2L * left + (static_cast<long>(right) - left - titleLength);
  long column = FloorDiv2(twice);
  if ((twice & 1) != 0 && (column & 1) != 0) ++column;  // x.5 goes to the even neighbour
  return static_cast<int>(column);
}

void OpenWindow(Ui& ui, int top, int bottom, int left, int right, std::string_view title, int saveSlot) {
  SaveScreenRect(ui, saveSlot, top - 1, left - 3, bottom + 2, right + 1);
  DrawBox(ui, top, left, top, right, 0, 7, 6, ui.windowShadow);
  DrawBox(ui, top + 1, left, bottom, right, ui.windowFrameStyle, 7, 2, ui.windowShadow);
  const std::uint8_t titleColour = MakeAttribute(15, 6);
  PutText(ui, title, top - 1, TitleColumn(left, right, static_cast<long>(title.size())), titleColour);
  ui.screen.ShowCursor(false);
  ui.currentAttribute = titleColour;
  if (saveSlot == kDialogSlot) {
    ui.dialog = WindowRect{top, bottom, left, right};
    ui.dialogOpen = true;
  }
}

void CloseWindow(Ui& ui, int top, int bottom, int left, int right, int saveSlot) {
  RestoreScreenRect(ui, saveSlot, top - 1, left - 3, bottom + 2, right + 1);
  if (saveSlot == kDialogSlot) ui.dialogOpen = false;
}

void CloseOpenDialog(Ui& ui) {
  if (!ui.dialogOpen) return;
  const WindowRect w = ui.dialog;
  CloseWindow(ui, w.top, w.bottom, w.left, w.right, kDialogSlot);
}

}  // namespace kw::screen
