#pragma once
// Framed windows: a title bar, a body framed in the current frame style and,
// on a colour monitor, a shadow to the lower left. All coordinates are those
// of the window's inside.
#include <string_view>

#include "screen/ui.h"

namespace kw::screen {

// The WINDOW module's framed box. Styles: 0 blank, 1 single line, 2 double
// line, 3 double vertical / single horizontal, 4 single vertical / double
// horizontal; anything else counts as 0. Shadow -2 darkens a two-column strip
// left of the box and the row under it; 0 is none. Hides the cursor.
void DrawBox(Ui& ui, int top, int left, int bottom, int right, int style, int fg, int bg, int shadow);

// Column where a title of `titleLength` characters starts over the window:
// left + (right - left - titleLength) / 2, halves rounded to the even number.
int TitleColumn(int left, int right, long titleLength);

// Saves the screen under the window (title bar, frame and shadow) into the
// save buffer from `saveSlot` on and draws it. Leaves the cursor hidden and the
// colour in force at 15 on 6.
void OpenWindow(Ui& ui, int top, int bottom, int left, int right, std::string_view title, int saveSlot);

// Puts back what the OpenWindow with the same arguments covered.
void CloseWindow(Ui& ui, int top, int bottom, int left, int right, int saveSlot);

// Closes the window open in the dialog slot, if any (the error trap uses it).
void CloseOpenDialog(Ui& ui);

}  // namespace kw::screen
