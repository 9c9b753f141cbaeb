// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Shows the 80 x 25 screen model in the console's cells: each cell's code
// page 437 byte as its Unicode glyph and its attribute byte as the console's
// own (the same bits: foreground, background, bright), written with
// WriteConsoleOutputW for the runs of cells that changed since the last
// time. The palette is the console's colour table, so every palette change
// shows exactly. Attribute bit 7 (blink) is dropped: the console would take
// it for a bright background. A window of at least 80 x 25 shows the screen
// in its middle, one of 24 rows shows rows 2 to 25; a smaller window shows
// the screen from its top left corner, the rest reached by scrolling.
#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace kw::platform::console {

class ConsoleSession;

class ConsolePresenter : public Presenter {
 public:
  explicit ConsolePresenter(ConsoleSession& session);
  void Present(const Screen& screen) override;
  // The window changed size: everything is drawn again at the next Present.
  void Resize() { repaintAll_ = true; }

 private:
  void SetColourTable(const Screen& screen);

  ConsoleSession& session_;
  std::array<Cell, Screen::kRows * Screen::kColumns> shown_{};
  std::array<std::uint8_t, 16> shownPalette_{};
  bool paletteSet_ = false;
  bool repaintAll_ = true;
  int shownTop_ = -1, shownLeft_ = -1, shownFirstRow_ = -1;
  int cursorShown_ = -1;
};

}  // namespace kw::platform::console
