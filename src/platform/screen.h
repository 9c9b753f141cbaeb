// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The text screen: 80 x 25 cells of a code page 437 character and an attribute
// byte, the cursor, and the 16-entry display palette. Everything the program
// draws goes into this model; a Presenter (the terminal, or nothing in tests)
// shows it.
#include <array>
#include <chrono>
#include <cstdint>

namespace kw::platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen;

// Shows the screen model somewhere. Present() is called when the program waits
// for a key, and at most about 30 times a second while it works.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Screen& screen) = 0;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  // The standard EGA text palette, 6-bit rgbRGB values.
  static constexpr std::array<std::uint8_t, 16> kDefaultPalette = {
      0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

  Screen() = default;

  // Rows and columns are counted from 1, as the program counts them.
  Cell& At(int row, int column) { return cells_[(row - 1) * kColumns + (column - 1)]; }
  const Cell& At(int row, int column) const { return cells_[(row - 1) * kColumns + (column - 1)]; }
  std::array<Cell, kRows * kColumns>& Cells() { return cells_; }
  const std::array<Cell, kRows * kColumns>& Cells() const { return cells_; }

  void SetCursor(int row, int column) { cursorRow_ = row; cursorColumn_ = column; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  bool CursorVisible() const { return cursorVisible_; }

  // Palette: entries 0-15 hold 6-bit EGA colour values. A display without a
  // programmable palette refuses the change (returns false, nothing changes).
  bool SetPalette(int entry, int value);
  std::uint8_t Palette(int entry) const { return palette_[entry & 15]; }
  void SetPaletteProgrammable(bool programmable) { paletteProgrammable_ = programmable; }
  bool PaletteProgrammable() const { return paletteProgrammable_; }

  // Presenting.
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  // Show the model now (the program is about to wait for a key).
  void PresentNow();
  // Show the model if about a frame has passed since it was last shown; long
  // work without key waits (a conversion) calls this after each step.
  void Refresh();

 private:
  std::array<Cell, kRows * kColumns> cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = true;
  std::array<std::uint8_t, 16> palette_ = kDefaultPalette;
  bool paletteProgrammable_ = true;
  Presenter* presenter_ = nullptr;
  std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace kw::platform
