// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Shows the 80 x 25 screen model on the terminal through curses (stdscr only).
// It keeps the copy it showed last and sends only the cells that changed;
// code page 437 bytes become their Unicode glyphs here and nowhere else.
//
// Where the screen stands is ViewFor(window size): centred in a larger
// window, rows 2 to 25 in a window of 24 rows. A window too small for that
// shows a note saying how to go on instead.
//
// Colours: on a terminal of 256 colours (or direct colour) each palette
// entry is shown as the nearest colour the terminal has, and a palette change
// shows at the next update. With fewer colours the palette cannot be set
// (PaletteProgrammable() is false) and the 16 text colours are the
// terminal's own ANSI ones, bright foregrounds in bold where it has only 8.
// Attribute bit 7 (blink) shows as blink, or as bold where the terminal
// cannot blink; it never changes a colour.
#include <array>
#include <cstdint>

#include "platform/screen.h"
#include "platform/colour.h"
#include "platform/view.h"

namespace kw::platform::terminal {

class TerminalSession;

class CursesPresenter : public Presenter {
 public:
  explicit CursesPresenter(TerminalSession& session);

  bool PaletteProgrammable() const;
  void Present(const Screen& screen) override;
  // The window changed size: read the new size and draw everything again at
  // the next Present.
  void Resize();
  // The window is too small: the size note hides the screen.
  bool TooSmall() const;
  // The number of keys ignored on the note, shown on it (0: none).
  void ShowIgnoredKeys(int count);

  ColourMeans Means() const { return means_; }

 private:
  void SetPalettePairs(const Screen& screen);
  void DrawCell(const TerminalView& view, int index, Cell cell);
  void ShowSizeNote();
  short PairOf(int fg, int bg) const;

  ColourMeans means_ = ColourMeans::kNone;
  bool pairZeroTrick_ = false;  // 8 colours with 64 pairs: white on black is pair 0
  unsigned blinkAttr_ = 0;
  std::array<wchar_t, 256> glyphs_{};
  std::array<Cell, Screen::kRows * Screen::kColumns> shown_{};
  std::array<std::uint8_t, 16> shownPalette_{};
  bool palettePairsSet_ = false;
  bool repaintAll_ = true;
  bool noteShown_ = false;
  int ignoredKeys_ = 0;   // to show on the note
  int ignoredShown_ = 0;  // shown on the note
  int cursorShown_ = -1;  // curs_set state last sent
};

}  // namespace kw::platform::terminal
