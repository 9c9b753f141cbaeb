// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "text/charset.h"

#include <algorithm>
#include <array>

namespace kw::text {

namespace {

// Decodes bytes of the older character sets to UTF-8, and turns UTF-8 back into single
// Windows-1252 bytes. A GEDCOM head is scanned for its CHAR line, the value found there is matched
// to a Charset, and that Charset picks the table or decoder the bytes go through. Results are
// appended to the caller's string, which is not cleared first. Whatever cannot be decoded is
// written as the code point below. No state is kept between calls except the half pair the UTF-16
// caller holds, so a multi-byte sequence or an ANSEL mark and its letter must arrive in one piece.
constexpr char32_t kReplacement = 0xFFFD;

// Indexed by the byte less 0x80, so 0x82 takes entry 2, U+00E9. Each byte has a character here, so
// code page 437 text adds nothing to the count of bad bytes.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// 0x80-0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kWindows1252Low = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Mac Roman's upper half, 0x80-0xFF.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// ANSEL's spacing characters, 0xA0-0xDF (0 where none).
constexpr char16_t kAnselSpacing[64] = {
    0,      0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9,  // A0
    0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,       // A8
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0,      0,       // B8
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0
    0x20AC, 0,      0,      0,      0,      0,      0,      0x00DF,  // C8
    0,      0,      0,      0,      0,      0,      0,      0,       // D0
    0,      0,      0,      0,      0,      0,      0,      0,       // D8
};

// ANSEL's combining marks, 0xE0-0xFE (0 where none).
constexpr char16_t kAnselMarks[32] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313, 0,       // F8
};

// A Latin letter and one mark that Unicode has as one character.
struct Composition {
  // Must be ASCII: it is the second index into a table 128 wide.
  char base;
  // The Unicode combining mark, not the ANSEL byte; a row takes effect only where kAnselMarks
  // holds the same value.
  char16_t mark;
  // Must not be 0, which stands for "no composition" in the table built from these rows.
  char16_t composed;
};
// A pair not listed here is not lost: the letter is written first and the mark after it as a
// character of its own. The order of the rows does not matter, since they are only read to fill
// the table below.
constexpr Composition kCompositions[] = {
    {0x41, 0x0300, 0x00C0}, {0x41, 0x0301, 0x00C1}, {0x41, 0x0302, 0x00C2}, {0x41, 0x0303, 0x00C3},
    {0x41, 0x0304, 0x0100}, {0x41, 0x0306, 0x0102}, {0x41, 0x0308, 0x00C4}, {0x41, 0x030A, 0x00C5},
    {0x41, 0x0328, 0x0104}, {0x43, 0x0301, 0x0106}, {0x43, 0x0302, 0x0108}, {0x43, 0x0307, 0x010A},
    {0x43, 0x030C, 0x010C}, {0x43, 0x0327, 0x00C7}, {0x44, 0x030C, 0x010E}, {0x45, 0x0300, 0x00C8},
    {0x45, 0x0301, 0x00C9}, {0x45, 0x0302, 0x00CA}, {0x45, 0x0304, 0x0112}, {0x45, 0x0306, 0x0114},
    {0x45, 0x0307, 0x0116}, {0x45, 0x0308, 0x00CB}, {0x45, 0x030C, 0x011A}, {0x45, 0x0328, 0x0118},
    {0x47, 0x0302, 0x011C}, {0x47, 0x0306, 0x011E}, {0x47, 0x0307, 0x0120}, {0x47, 0x0327, 0x0122},
    {0x48, 0x0302, 0x0124}, {0x49, 0x0300, 0x00CC}, {0x49, 0x0301, 0x00CD}, {0x49, 0x0302, 0x00CE},
    {0x49, 0x0303, 0x0128}, {0x49, 0x0304, 0x012A}, {0x49, 0x0306, 0x012C}, {0x49, 0x0307, 0x0130},
    {0x49, 0x0308, 0x00CF}, {0x49, 0x0328, 0x012E}, {0x4A, 0x0302, 0x0134}, {0x4B, 0x0327, 0x0136},
    {0x4C, 0x0301, 0x0139}, {0x4C, 0x030C, 0x013D}, {0x4C, 0x0327, 0x013B}, {0x4E, 0x0301, 0x0143},
    {0x4E, 0x0303, 0x00D1}, {0x4E, 0x030C, 0x0147}, {0x4E, 0x0327, 0x0145}, {0x4F, 0x0300, 0x00D2},
    {0x4F, 0x0301, 0x00D3}, {0x4F, 0x0302, 0x00D4}, {0x4F, 0x0303, 0x00D5}, {0x4F, 0x0304, 0x014C},
    {0x4F, 0x0306, 0x014E}, {0x4F, 0x0308, 0x00D6}, {0x4F, 0x030B, 0x0150}, {0x52, 0x0301, 0x0154},
    {0x52, 0x030C, 0x0158}, {0x52, 0x0327, 0x0156}, {0x53, 0x0301, 0x015A}, {0x53, 0x0302, 0x015C},
    {0x53, 0x030C, 0x0160}, {0x53, 0x0327, 0x015E}, {0x54, 0x030C, 0x0164}, {0x54, 0x0327, 0x0162},
    {0x55, 0x0300, 0x00D9}, {0x55, 0x0301, 0x00DA}, {0x55, 0x0302, 0x00DB}, {0x55, 0x0303, 0x0168},
    {0x55, 0x0304, 0x016A}, {0x55, 0x0306, 0x016C}, {0x55, 0x0308, 0x00DC}, {0x55, 0x030A, 0x016E},
    {0x55, 0x030B, 0x0170}, {0x55, 0x0328, 0x0172}, {0x57, 0x0302, 0x0174}, {0x59, 0x0301, 0x00DD},
    {0x59, 0x0302, 0x0176}, {0x59, 0x0308, 0x0178}, {0x5A, 0x0301, 0x0179}, {0x5A, 0x0307, 0x017B},
    {0x5A, 0x030C, 0x017D}, {0x61, 0x0300, 0x00E0}, {0x61, 0x0301, 0x00E1}, {0x61, 0x0302, 0x00E2},
    {0x61, 0x0303, 0x00E3}, {0x61, 0x0304, 0x0101}, {0x61, 0x0306, 0x0103}, {0x61, 0x0308, 0x00E4},
    {0x61, 0x030A, 0x00E5}, {0x61, 0x0328, 0x0105}, {0x63, 0x0301, 0x0107}, {0x63, 0x0302, 0x0109},
    {0x63, 0x0307, 0x010B}, {0x63, 0x030C, 0x010D}, {0x63, 0x0327, 0x00E7}, {0x64, 0x030C, 0x010F},
    {0x65, 0x0300, 0x00E8}, {0x65, 0x0301, 0x00E9}, {0x65, 0x0302, 0x00EA}, {0x65, 0x0304, 0x0113},
    {0x65, 0x0306, 0x0115}, {0x65, 0x0307, 0x0117}, {0x65, 0x0308, 0x00EB}, {0x65, 0x030C, 0x011B},
    {0x65, 0x0328, 0x0119}, {0x67, 0x0302, 0x011D}, {0x67, 0x0306, 0x011F}, {0x67, 0x0307, 0x0121},
    {0x67, 0x0327, 0x0123}, {0x68, 0x0302, 0x0125}, {0x69, 0x0300, 0x00EC}, {0x69, 0x0301, 0x00ED},
    {0x69, 0x0302, 0x00EE}, {0x69, 0x0303, 0x0129}, {0x69, 0x0304, 0x012B}, {0x69, 0x0306, 0x012D},
    {0x69, 0x0308, 0x00EF}, {0x69, 0x0328, 0x012F}, {0x6A, 0x0302, 0x0135}, {0x6B, 0x0327, 0x0137},
    {0x6C, 0x0301, 0x013A}, {0x6C, 0x030C, 0x013E}, {0x6C, 0x0327, 0x013C}, {0x6E, 0x0301, 0x0144},
    {0x6E, 0x0303, 0x00F1}, {0x6E, 0x030C, 0x0148}, {0x6E, 0x0327, 0x0146}, {0x6F, 0x0300, 0x00F2},
    {0x6F, 0x0301, 0x00F3}, {0x6F, 0x0302, 0x00F4}, {0x6F, 0x0303, 0x00F5}, {0x6F, 0x0304, 0x014D},
    {0x6F, 0x0306, 0x014F}, {0x6F, 0x0308, 0x00F6}, {0x6F, 0x030B, 0x0151}, {0x72, 0x0301, 0x0155},
    {0x72, 0x030C, 0x0159}, {0x72, 0x0327, 0x0157}, {0x73, 0x0301, 0x015B}, {0x73, 0x0302, 0x015D},
    {0x73, 0x030C, 0x0161}, {0x73, 0x0327, 0x015F}, {0x74, 0x030C, 0x0165}, {0x74, 0x0327, 0x0163},
    {0x75, 0x0300, 0x00F9}, {0x75, 0x0301, 0x00FA}, {0x75, 0x0302, 0x00FB}, {0x75, 0x0303, 0x0169},
    {0x75, 0x0304, 0x016B}, {0x75, 0x0306, 0x016D}, {0x75, 0x0308, 0x00FC}, {0x75, 0x030A, 0x016F},
    {0x75, 0x030B, 0x0171}, {0x75, 0x0328, 0x0173}, {0x77, 0x0302, 0x0175}, {0x79, 0x0301, 0x00FD},
    {0x79, 0x0302, 0x0177}, {0x79, 0x0308, 0x00FF}, {0x7A, 0x0301, 0x017A}, {0x7A, 0x0307, 0x017C},
    {0x7A, 0x030C, 0x017E},
};

// The composed character of each ANSEL mark (by its byte less 0xE0) and
// ASCII letter, 0 where Unicode has none.
struct ComposedTable {
  // Starts as all zeros, so a pair that no row fills reads as "none" without a separate flag.
  char16_t composed[32][128] = {};
};
// Joins the two lists through the mark they share: the row {0x61, 0x0308, 0x00E4} meets ANSEL mark
// 8 (byte 0xE8) and fills composed[8][0x61]. Decoding then needs one lookup per letter in place of
// a search through the rows.
constexpr ComposedTable BuildComposedTable() {
  ComposedTable t;
  for (int m = 0; m < 32; ++m)
    for (const Composition& c : kCompositions)
      if (kAnselMarks[m] != 0 && c.mark == kAnselMarks[m]) t.composed[m][static_cast<unsigned char>(c.base)] = c.composed;
  return t;
}
// Built at compile time, so it is ready before any code runs and costs no set-up call.
constexpr ComposedTable kComposed = BuildComposedTable();

// ANSEL puts marks before their letter and Unicode puts them after it, so marks wait in a small
// array until a base character comes. Bytes 0xE8 0x61 become U+00E4; with a second mark between
// them, the first still composes with the letter and the second follows as a combining mark. `bad`
// is added to, not set.
void AppendAnsel(std::string_view bytes, std::string& out, std::size_t& bad) {
  unsigned char marks[8];  // pending marks, as their byte less 0xE0
  std::size_t markCount = 0;
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const auto b = static_cast<unsigned char>(data[i]);
    // The run may be copied whole only while no mark is waiting; otherwise its first letter would
    // miss the composition below.
    if (b < 0x80 && markCount == 0) {
      // A run of plain ASCII goes over as it is.
      std::size_t end = i + 1;
      while (end < size && static_cast<unsigned char>(data[end]) < 0x80) ++end;
      out.append(data + i, end - i);
      i = end;
      continue;
    }
    // Stepping here, before the branches, lets each `continue` below move on to the next byte.
    ++i;
    if (b >= 0xE0) {
      // An unassigned mark byte is written as U+FFFD at once. Marks already waiting stay in the
      // array for the next base character.
      if (kAnselMarks[b - 0xE0] == 0) {
        AppendCodePoint(kReplacement, out);
        ++bad;
      } else if (markCount < std::size(marks)) {
        marks[markCount++] = static_cast<unsigned char>(b - 0xE0);
      }
      continue;
    }
    // The base letter of the marks before it.
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xA0 && kAnselSpacing[b - 0xA0] != 0) {
      c = kAnselSpacing[b - 0xA0];
    } else {
      c = kReplacement;
      ++bad;
    }
    std::size_t first = 0;
    // Only ASCII letters have entries in the composed table, and the test also keeps c within its
    // second dimension. A replacement or spacing character simply has its marks written after it.
    if (markCount > 0 && c < 0x80) {
      if (const char16_t composed = kComposed.composed[marks[0]][c]; composed != 0) {
        c = composed;
        // The first mark is now part of the letter, so writing the rest starts from the second.
        first = 1;
      }
    }
    AppendCodePoint(c, out);
    for (std::size_t k = first; k < markCount; ++k) AppendCodePoint(kAnselMarks[marks[k]], out);
    markCount = 0;
  }
  // Marks with no letter after them stand alone.
  for (std::size_t k = 0; k < markCount; ++k) AppendCodePoint(kAnselMarks[marks[k]], out);
}

// The length of the UTF-8 sequence at `p` (of `left` bytes), 0 when it is
// not a well-formed one.
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left) {
  const unsigned char b = p[0];
  std::size_t n = 0;
  char32_t min = 0;
  char32_t c = 0;
  if (b < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin two-byte forms of ASCII, and leads
  // above 0xF4 would pass U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, c = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, c = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Tested before any further byte is read, so a sequence cut off by the end of the text is
  // refused without reading beyond it.
  if (left < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[k] & 0x3F);
  }
  // Refuses overlong forms, values past Unicode's end and surrogates: E0 80 80 gives 0, below
  // 0x800, and ED A0 80 gives 0xD800.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

// Makes no checks of its own: `n` must be the non-zero length Utf8SequenceLength gave for the same
// place, or the result means nothing.
char32_t DecodeUtf8At(const unsigned char* p, std::size_t n) {
  if (n == 1) return p[0];
  char32_t c = p[0] & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (p[k] & 0x3F);
  return c;
}

// Besides raising ASCII letters it drops spaces, hyphens and tabs, so "iso-8859-1" becomes
// "ISO88591". Names compared with the result must therefore be spelled in capitals without these
// characters.
std::string Upper(std::string_view v) {
  std::string u;
  for (char c : v) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != ' ' && c != '-' && c != '\t') u += c;
  }
  return u;
}

}  // namespace

// The size of `c` picks one to four bytes, the lead byte taking the top bits and each later byte
// six more: U+00E9 gives C3 A9. The value is not checked here, so callers must pass a valid code
// point and no surrogate.
void AppendCodePoint(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

Charset GedcomCharset(std::string_view value, bool* known) {
  struct Name {
    std::string_view name;
    Charset set;
  };
  static constexpr Name kNames[] = {
      {"ANSEL", Charset::kAnsel},        {"ANSI", Charset::kWindows1252},  {"WINDOWS1252", Charset::kWindows1252},
      {"CP1252", Charset::kWindows1252}, {"IBMPC", Charset::kCp437},       {"ASCII", Charset::kAscii},
      {"UTF8", Charset::kUtf8},          {"UNICODE", Charset::kUtf8},      {"ISO88591", Charset::kLatin1},
      {"LATIN1", Charset::kLatin1},      {"MACINTOSH", Charset::kMacRoman}, {"MACROMAN", Charset::kMacRoman},
  };
  const std::string v = Upper(value);
  for (const Name& n : kNames) {
    if (v == n.name) {
      if (known != nullptr) *known = true;
      return n.set;
    }
  }
  if (known != nullptr) *known = false;
  return Charset::kAnsel;
}

// Walks the head line by line until the CHAR line, the next level 0 line or the end of the bytes
// given. In the unknown case `unknownName` is a view into `head`, so those bytes must outlive the
// result.
GedcomHeadSet GedcomSetOfHead(std::string_view head) {
  // Tested before any line is read, so the byte-order mark wins over a CHAR line that names
  // another set.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return GedcomHeadSet{Charset::kUtf8, true, {}, 0};
  std::size_t at = 0;
  bool first = true;
  std::int64_t lineNumber = 0;
  while (at < head.size()) {
    // Either character ends a line, so CR, LF and CR LF files all work; CR LF yields an empty line
    // between the two, which is skipped.
    std::size_t end = head.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;  // a CR LF pair, or a blank line: not counted
    // Counted before the blank test below, so a line of only spaces or tabs has a number while an
    // empty one has none. In "0 HEAD", CR LF, "1 CHAR X" the second line is number 2.
    ++lineNumber;
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    // The opening "0 HEAD" is itself a level 0 line, so `first` keeps it from ending the search.
    if (!first && line.substr(0, 2) == "0 ") break;  // the head has ended
    first = false;
    // Takes exactly one space after the level, four characters for the tag and a blank at position
    // 6; the value starts at 7. The size test comes first so that line[6] exists.
    if (line.size() > 6 && line.substr(0, 2) == "1 " && Upper(line.substr(2, 4)) == "CHAR" &&
        (line[6] == ' ' || line[6] == '\t')) {
      bool known = true;
      const std::string_view value = line.substr(7);
      const Charset set = GedcomCharset(value, &known);
      if (known) return GedcomHeadSet{set, true, {}, 0};
      const std::size_t end = value.find_last_not_of(" \t");
      const std::size_t begin = value.find_first_not_of(" \t");
      // A value of blanks only has no first character to cut from, so an empty view is given in
      // its place.
      return GedcomHeadSet{set, false,
                           begin == std::string_view::npos ? value.substr(0, 0) : value.substr(begin, end + 1 - begin),
                           lineNumber};
    }
  }
  return GedcomHeadSet{Charset::kAnsel, true, {}, 0};
}

// Surrogate halves are paired across units and across calls through `pending`. A half still there
// after the last piece has not been written, so the caller has to deal with it.
void AppendUtf16AsUtf8(std::string_view units, bool bigEndian, char16_t& pending, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(units.data());
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    const auto u = static_cast<char16_t>(bigEndian ? (p[i] << 8) | p[i + 1] : p[i] | (p[i + 1] << 8));
    if (pending != 0) {
      const char16_t high = pending;
      // Cleared before the test, so the waiting half is used once whether or not this unit
      // completes the pair.
      pending = 0;
      if (u >= 0xDC00 && u <= 0xDFFF) {
        // Each half gives ten bits above 0x10000: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        AppendCodePoint(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (u - 0xDC00), out);
        continue;
      }
      // The waiting half had no partner. The current unit has not been used up and goes on to the
      // tests below, where it may itself start a pair.
      AppendCodePoint(kReplacement, out);
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      pending = u;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      AppendCodePoint(kReplacement, out);
    } else {
      AppendCodePoint(u, out);
    }
  }
}

// Well-formed UTF-8 is copied through, ANSEL has its own decoder, and the one-byte sets share a
// loop that differs only in the table for the upper half.
std::size_t AppendUtf8(std::string_view bytes, Charset set, std::string& out) {
  std::size_t bad = 0;
  switch (set) {
    case Charset::kAnsel: AppendAnsel(bytes, out, bad); break;
    case Charset::kUtf8: {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
      std::size_t i = 0;
      while (i < bytes.size()) {
        const std::size_t n = Utf8SequenceLength(p + i, bytes.size() - i);
        if (n == 0) {
          AppendCodePoint(kReplacement, out);
          ++bad;
          // Moves on by one byte only, so a good character right after a broken sequence is still
          // found. A lone E2 82 at the end gives two replacements and counts 2.
          ++i;
        } else {
          out.append(bytes.data() + i, n);
          i += n;
        }
      }
      break;
    }
    case Charset::kWindows1252:
    case Charset::kCp437:
    case Charset::kAscii:
    case Charset::kLatin1:
    case Charset::kMacRoman:
      for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // ASCII is the same in each of these sets, so a whole run is copied without a lookup.
        if (b < 0x80) {
          std::size_t end = i + 1;
          while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
          out.append(bytes.data() + i, end - i);
          i = end;
          continue;
        }
        ++i;
        char32_t c = b;
        {
          if (set == Charset::kAscii) {
            c = kReplacement;
          } else if (set == Charset::kCp437) {
            c = kCp437High[b - 0x80];
          } else if (set == Charset::kMacRoman) {
            c = kMacRomanHigh[b - 0x80];
          } else if (set == Charset::kLatin1) {
            c = b;
          } else if (b < 0xA0) {
            c = kWindows1252Low[b - 0x80];
          }
          // Catches both the upper half under ASCII and the places Windows-1252 leaves undefined,
          // such as 0x81.
          if (c == kReplacement) ++bad;
        }
        AppendCodePoint(c, out);
      }
      break;
  }
  return bad;
}

// Reads one character at a time and writes one byte for each, so the output is never longer than
// the input. A malformed byte is taken alone and becomes one "?".
std::size_t AppendWindows1252(std::string_view text, std::string& out) {
  std::size_t replaced = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = Utf8SequenceLength(p + i, text.size() - i);
    if (n == 0) n = 1;
    // A well-formed one-byte character is below 0x80, so a length of 1 on a higher byte can only
    // mean a malformed sequence.
    const char32_t c = n == 1 && p[i] >= 0x80 ? kReplacement : DecodeUtf8At(p + i, n);
    i += n;
    // These code points equal their Windows-1252 bytes. U+0080-U+009F are left to the search,
    // which does not find them, and end as "?".
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    const auto* hit = std::find(kWindows1252Low.begin(), kWindows1252Low.end(), static_cast<char16_t>(c));
    // Undefined places in the table hold U+FFFD, so without the first test a replacement character
    // would match one of them. The second guards the narrowing to 16 bits: U+120AC would otherwise
    // pass for U+20AC.
    if (c != kReplacement && c <= 0xFFFF && hit != kWindows1252Low.end()) {
      // The position in the table gives the byte back: U+2122 is entry 25, so 0x99.
      out += static_cast<char>(0x80 + (hit - kWindows1252Low.begin()));
    } else {
      out += '?';
      ++replaced;
    }
  }
  return replaced;
}

// Counts lead bytes without checking that sequences are well-formed.
std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (const char ch : text)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

// Stops at the lead byte of the character after the last one wanted, so the continuation bytes of
// that last one are kept: 2 characters of "a", U+00E9, "b" are 3 bytes. A shorter text comes back
// whole. The result is a view into `text`.
std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == 0) break;
      --count;
    }
  }
  return text.substr(0, i);
}

}  // namespace kw::text
