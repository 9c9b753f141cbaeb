// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Text pictures of the screen model for tests: rows of characters (code page
// 437 shown as their Unicode glyphs, so a test can write "╔══╗") and rows of
// attributes through a legend of one letter per attribute.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace kw::test {

// The glyph of each code page 437 code, in UTF-8 (code 0 shows as a space).
inline const std::array<const char*, 256>& Cp437Glyphs() {
  static const std::array<const char*, 256> glyphs = {
      " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
      "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
      " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
      "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
      "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
      "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
      "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
      "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
      "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
      "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
      "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
      "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
      "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
      "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
      "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
  };
  return glyphs;
}

// Characters of row `row`, columns c1..c2, as glyphs.
inline std::string TextRow(const platform::Screen& s, int row, int c1 = 1, int c2 = platform::Screen::kColumns) {
  std::string out;
  for (int c = c1; c <= c2; ++c) out += Cp437Glyphs()[s.At(row, c).ch];
  return out;
}

// Rows r1..r2 (columns c1..c2) as glyph strings.
inline std::vector<std::string> TextPicture(const platform::Screen& s, int r1, int r2, int c1 = 1,
                                            int c2 = platform::Screen::kColumns) {
  std::vector<std::string> rows;
  for (int r = r1; r <= r2; ++r) rows.push_back(TextRow(s, r, c1, c2));
  return rows;
}

// The raw bytes of `length` cells from (row, column).
inline std::string BytesAt(const platform::Screen& s, int row, int column, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(s.At(row, column + i).ch);
  return out;
}

// One letter per cell through `legend` (attribute -> letter); '?' for an
// attribute the legend does not name.
using AttrLegend = std::map<std::uint8_t, char>;

inline std::string AttrRow(const platform::Screen& s, int row, const AttrLegend& legend, int c1 = 1,
                           int c2 = platform::Screen::kColumns) {
  std::string out;
  for (int c = c1; c <= c2; ++c) {
    auto it = legend.find(s.At(row, c).attr);
    out += it == legend.end() ? '?' : it->second;
  }
  return out;
}

inline std::vector<std::string> AttrPicture(const platform::Screen& s, int r1, int r2, const AttrLegend& legend,
                                            int c1 = 1, int c2 = platform::Screen::kColumns) {
  std::vector<std::string> rows;
  for (int r = r1; r <= r2; ++r) rows.push_back(AttrRow(s, r, legend, c1, c2));
  return rows;
}

// Attribute of every cell of the run of `length` cells from (row, column) is
// `attr`.
inline bool AttrRunIs(const platform::Screen& s, int row, int column, int length, std::uint8_t attr) {
  for (int i = 0; i < length; ++i)
    if (s.At(row, column + i).attr != attr) return false;
  return true;
}

// The first cells that differ between two screens, as "row,col: 'a'/07 vs 'b'/72"
// lines (empty when the screens' cells are the same).
inline std::string CellDiff(const platform::Screen& a, const platform::Screen& b, int maxLines = 10) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  int lines = 0;
  for (int r = 1; r <= platform::Screen::kRows; ++r) {
    for (int c = 1; c <= platform::Screen::kColumns; ++c) {
      const auto& x = a.At(r, c);
      const auto& y = b.At(r, c);
      if (x == y) continue;
      if (lines++ == maxLines) return out + "...\n";
      out += std::to_string(r) + "," + std::to_string(c) + ": '" + Cp437Glyphs()[x.ch] + "'/" + hex[x.attr >> 4] +
             hex[x.attr & 15] + " vs '" + Cp437Glyphs()[y.ch] + "'/" + hex[y.attr >> 4] + hex[y.attr & 15] + "\n";
    }
  }
  return out;
}

}  // namespace kw::test
