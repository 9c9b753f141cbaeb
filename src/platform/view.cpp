// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/view.h"

#include "platform/screen.h"

namespace kw::platform {

// Centres the screen, leaving an odd spare row or column at the bottom or right: 101 columns give
// left 10. For 24 lines firstRow is 25 - 24 + 1 = 2.
TerminalView ViewFor(int lines, int columns) {
  TerminalView view;
  if (lines < kLeastRows || columns < kLeastColumns) return view;
  view.fits = true;
  view.left = (columns - Screen::kColumns) / 2;
  if (lines < Screen::kRows) {
    view.firstRow = Screen::kRows - lines + 1;
    view.top = 0;
  } else {
    view.top = (lines - Screen::kRows) / 2;
  }
  return view;
}

}  // namespace kw::platform
