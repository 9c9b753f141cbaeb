// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Framed windows: a title bar, a body framed in the current frame style and,
// on a colour monitor, a shadow to the lower left. All coordinates are those
// of the window's inside.
#include <string_view>

#include "screen/colours.h"
#include "screen/ui.h"

namespace kw::screen {

// A window of the program: its inside and the save slot that keeps what it
// covers.
struct Window {
  Rect inside;
  int saveSlot = kTitleSlot;
};

inline constexpr Window kTitleWindow{{6, 20, 11, 69}, kTitleSlot};
inline constexpr Window kBannerWindow{{3, 5, 5, 29}, kTitleSlot};
inline constexpr Window kActionsWindow{{10, 22, 5, 29}, kTitleSlot};
inline constexpr Window kFileListWindow{{3, 22, 35, 77}, kTitleSlot};
inline constexpr Window kMessageWindow{{13, 17, 22, 58}, kDialogSlot};
inline constexpr Window kErrorBoxWindow{{13, 17, 20, 60}, kErrorSlot};
inline constexpr Window kHelpWindow{{3, 23, 4, 77}, kDialogSlot};
inline constexpr Window kConfigurationWindow{{6, 19, 16, 65}, kDialogSlot};
inline constexpr Window kFilePathsWindow{{8, 16, 14, 67}, kDialogSlot};

// The WINDOW module's framed box around `inside`, in `colour`. A style
// outside the five counts as blank. The shadow darkens a two-column strip
// left of the box and the row under it. Hides the cursor.
void DrawBox(Ui& ui, const Rect& inside, FrameStyle style, ColourRole colour, Shadow shadow);

// Column where a title of `titleLength` characters starts over the window:
// left + (right - left - titleLength) / 2, halves rounded to the even number.
int TitleColumn(int left, int right, long titleLength);

// Saves the screen under the window (title bar, frame and shadow) into the
// save buffer from its slot on and draws it. Leaves the cursor hidden and the
// colour in force at the title's colour (15 on 6).
void OpenWindow(Ui& ui, const Window& window, std::string_view title);

// Puts back what OpenWindow of the same window covered.
void CloseWindow(Ui& ui, const Window& window);

// Closes the window open in the dialog slot, if any (the error trap uses it).
void CloseOpenDialog(Ui& ui);

}  // namespace kw::screen
