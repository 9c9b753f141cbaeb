// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/presenter.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/terminal/session.h"

namespace kw::platform::terminal {

namespace {

// Draws the screen model into curses' stdscr, sending as little as it can. The constructor fixes
// the glyph table and the colour method once, so the session must already have started curses and
// its colours. Present asks ViewFor where the screen stands, brings the colour pairs up to date,
// writes the cells that differ from shown_ and places the cursor; in too small a window it draws
// the size note instead. After the note or a resize repaintAll_ is set, because stdscr and shown_
// no longer agree and the next Present that fits must redraw every cell.
constexpr const char* kNoteLines[] = {"KINWEFT needs a window of", "at least 80 x 24.",
                                      "Make it larger to go on,", "or press Ctrl-C to quit."};

}  // namespace

CursesPresenter::CursesPresenter(TerminalSession& session) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    wchar_t glyph = static_cast<wchar_t>(Cp437ToUnicode(byte));
    // A glyph the terminal would not show one cell wide gets a stand-in, so
    // that no row is ever pushed out of place.
    if (!session.Utf8() || wcwidth(glyph) != 1) glyph = static_cast<wchar_t>(Cp437ToAscii(byte));
    glyphs_[code] = glyph;
  }

  blinkAttr_ = HasCapability("blink") ? A_BLINK : A_BOLD;
  // Tested from the richest down. PairOf's highest number is 1 + 15 * 8 + 7 = 128, so COLOR_PAIRS
  // must exceed 128; eight foregrounds end at pair 64, which a terminal with exactly 64 pairs
  // lacks, hence pairZeroTrick_.
  if (!has_colors()) {
    means_ = ColourMeans::kNone;
  } else if (COLORS >= 0x1000000 && COLOR_PAIRS > 128) {
    means_ = ColourMeans::kDirect;
  } else if (COLORS >= 256 && COLOR_PAIRS > 128) {
    means_ = ColourMeans::kIndexed256;
  } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
    means_ = ColourMeans::kAnsi16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    means_ = ColourMeans::kAnsi8;
    pairZeroTrick_ = COLOR_PAIRS < 65;
  }

  // The fixed colours: the terminal's own 16 (or 8) ANSI colours.
  if (means_ == ColourMeans::kAnsi16 || means_ == ColourMeans::kAnsi8) {
    const int fgCount = means_ == ColourMeans::kAnsi16 ? 16 : 8;
    if (pairZeroTrick_) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int fg = 0; fg < fgCount; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const short pair = PairOf(fg, bg);
        // init_pair cannot set pair 0; under pairZeroTrick_ assume_default_colors has already made
        // it white on black.
        if (pair > 0) init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  }
}

bool CursesPresenter::PaletteProgrammable() const {
  return means_ == ColourMeans::kDirect || means_ == ColourMeans::kIndexed256;
}

// Colour pair numbers: one per foreground (0-15) and background (0-7).
short CursesPresenter::PairOf(int fg, int bg) const {
  if (pairZeroTrick_) {
    // 64 pairs, of which pair 0 is fixed: white on black takes pair 0 and
    // lends its number to black on black.
    if (fg == COLOR_WHITE && bg == COLOR_BLACK) return 0;
    // The plain formula would give 0 * 8 + 0 = 0, which is taken, so black on black gets 7 * 8 + 0
    // = 56, the number white on black left free.
    if (fg == COLOR_BLACK && bg == COLOR_BLACK) return COLOR_WHITE * 8;
    return static_cast<short>(fg * 8 + bg);
  }
  return static_cast<short>(1 + fg * 8 + bg);
}

void CursesPresenter::SetPalettePairs(const Screen& screen) {
  int colour[16];
  for (int entry = 0; entry < 16; ++entry) {
    const Rgb rgb = EgaToRgb(screen.Palette(entry));
    colour[entry] = means_ == ColourMeans::kDirect ? DirectColour(rgb) : NearestXterm256(rgb);
    shownPalette_[entry] = screen.Palette(entry);
  }
  for (int fg = 0; fg < 16; ++fg) {
    // The extended call takes int colours; a direct colour value can exceed the short that
    // init_pair accepts.
    for (int bg = 0; bg < 8; ++bg) init_extended_pair(PairOf(fg, bg), colour[fg], colour[bg]);
  }
  palettePairsSet_ = true;
}

void CursesPresenter::DrawCell(const TerminalView& view, int index, Cell cell) {
  const TextStyle style = StyleOf(cell.attr, means_);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.reverse) attrs |= A_REVERSE;
  if (style.blink) attrs |= blinkAttr_;
  const short pair = style.fg >= 0 ? PairOf(style.fg, style.bg) : 0;
  const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  // The index counts cells from 0, row by row, while the view counts from 1: index 165 is row 3,
  // column 6.
  mvadd_wch(view.WindowRow(index / Screen::kColumns + 1),
            view.WindowColumn(index % Screen::kColumns + 1), &cc);
}

void CursesPresenter::ShowSizeNote() {
  erase();
  std::vector<std::string> note(std::begin(kNoteLines), std::end(kNoteLines));
  if (ignoredKeys_ > 0) {
    note.emplace_back();
    note.push_back("Keys ignored: " + std::to_string(ignoredKeys_));
  }
  const int noteLines = static_cast<int>(note.size());
  // A note larger than the window starts at 0 and is cut off at the edge. In 10 rows the four
  // lines start at row 3, or at row 2 once the blank line and the count are added.
  const int top = LINES > noteLines ? (LINES - noteLines) / 2 : 0;
  for (int i = 0; i < noteLines && top + i < LINES; ++i) {
    const int length = static_cast<int>(note[i].size());
    const int left = COLS > length ? (COLS - length) / 2 : 0;
    mvaddnstr(top + i, left, note[i].c_str(), COLS);
  }
  ignoredShown_ = ignoredKeys_;
  if (cursorShown_ != 0) curs_set(0);
  cursorShown_ = 0;
  leaveok(stdscr, TRUE);
  refresh();
  noteShown_ = true;
}

bool CursesPresenter::TooSmall() const { return !ViewFor(LINES, COLS).fits; }

void CursesPresenter::ShowIgnoredKeys(int count) {
  ignoredKeys_ = count;
  // Redraws at once only while the note is up; otherwise the count waits for the next
  // ShowSizeNote.
  if (noteShown_ && ignoredShown_ != count) ShowSizeNote();
}

void CursesPresenter::Present(const Screen& screen) {
  const TerminalView view = ViewFor(LINES, COLS);
  if (!view.fits) {
    if (!noteShown_ || ignoredShown_ != ignoredKeys_) ShowSizeNote();
    repaintAll_ = true;
    return;
  }
  noteShown_ = false;
  if (PaletteProgrammable()) {
    // Until the pairs are first set, shownPalette_ holds only its initial zeros, so comparing with
    // it could miss a needed setup.
    bool changed = !palettePairsSet_;
    for (int entry = 0; entry < 16 && !changed; ++entry) {
      changed = shownPalette_[entry] != screen.Palette(entry);
    }
    if (changed) {
      SetPalettePairs(screen);
      // The cells keep their pair numbers but not their colours: send all.
      clearok(curscr, TRUE);
      repaintAll_ = true;
    }
  }
  if (repaintAll_) erase();  // also blanks whatever lies around the screen
  const auto& cells = screen.Cells();
  // In 24 rows firstRow is 2 and the loop starts at index 80; row 1 would map to window row -1.
  for (int i = (view.firstRow - 1) * Screen::kColumns; i < Screen::kRows * Screen::kColumns; ++i) {
    if (repaintAll_ || !(cells[i] == shown_[i])) {
      DrawCell(view, i, cells[i]);
      shown_[i] = cells[i];
    }
  }
  repaintAll_ = false;

  // A cursor on a row the window does not show is not shown.
  const int row = std::clamp(screen.CursorRow(), 1, Screen::kRows);
  const bool visible = screen.CursorVisible() && row >= view.firstRow;
  if (visible) {
    const int column = std::clamp(screen.CursorColumn(), 1, Screen::kColumns);
    leaveok(stdscr, FALSE);
    move(view.WindowRow(row), view.WindowColumn(column));
  } else {
    leaveok(stdscr, TRUE);  // no cursor moves for a hidden cursor
  }
  // cursorShown_ starts at -1, which matches neither state, so the first change is sent whatever
  // it is.
  if (cursorShown_ != (visible ? 1 : 0)) curs_set(visible ? 1 : 0);
  cursorShown_ = visible ? 1 : 0;
  refresh();
}

void CursesPresenter::Resize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    // This updates LINES and COLS, from which TooSmall and Present work out the view.
    resize_term(ws.ws_row, ws.ws_col);
  }
  clearok(curscr, TRUE);
  repaintAll_ = true;
  noteShown_ = false;
}

}  // namespace kw::platform::terminal
