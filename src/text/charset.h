// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The character sets of the inputs, decoded to Unicode for the outputs that
// modern readers take: UTF-8 text and Windows-1252 tables. GEDCOM names its
// set on its "1 CHAR" line (ANSEL when it has none); text reports are code
// page 437. A byte that does not decode becomes U+FFFD and is counted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kw::text {

enum class Charset : std::uint8_t { kAnsel, kWindows1252, kCp437, kAscii, kUtf8, kLatin1, kMacRoman };

// The set a GEDCOM "1 CHAR" value names: ANSEL, ANSI or WINDOWS-1252
// (Windows-1252), IBMPC or IBM PC (code page 437), ASCII, UTF-8 (or UTF8),
// ISO-8859-1 or LATIN1 (Latin-1), MACINTOSH or MACROMAN (Mac Roman), and
// UNICODE, a file in UTF-16 with its byte-order mark, which the readers are
// given as UTF-8 (input/convert_input.h). Case, spaces and hyphens do not
// matter. Anything else is no set known here: `known` is false, and ANSEL
// stands in.
Charset GedcomCharset(std::string_view value, bool* known = nullptr);

// The set of the head of a GEDCOM file (`head` holds its first bytes), by
// its "1 CHAR" line, or ANSEL when the head has none. A UTF-8 byte-order
// mark before "0 HEAD" makes it UTF-8 whatever the line says.
struct GedcomHeadSet {
  Charset charset = Charset::kAnsel;
  bool known = true;             // false: the CHAR line names no set known here (ANSEL stands in)
  std::string_view unknownName;  // then its value
  std::int64_t unknownLine = 0;  // and its line (from 1, blank lines not counted)
};
GedcomHeadSet GedcomSetOfHead(std::string_view head);
inline Charset CharsetOfGedcomHead(std::string_view head) { return GedcomSetOfHead(head).charset; }

// Appends the text of UTF-16 `units` (two bytes each, little-endian unless
// `bigEndian`) to `out` as UTF-8; a unit that is half of a pair without its
// other half becomes U+FFFD. `pending` carries a first half from the end of
// one piece to the next (0: none); a last odd byte is the caller's to keep.
void AppendUtf16AsUtf8(std::string_view units, bool bigEndian, char16_t& pending, std::string& out);

// Appends `bytes`, decoded as `set`, to `out` as UTF-8. ANSEL's combining
// marks, which come before their base letter, are put after it, and a letter
// with one mark that Unicode has as one character becomes that character.
// Returns the number of bytes that did not decode (each one U+FFFD).
std::size_t AppendUtf8(std::string_view bytes, Charset set, std::string& out);

// Appends UTF-8 `text` to `out` in Windows-1252; a character it lacks is "?".
// Returns how many characters were replaced (U+FFFD among them).
std::size_t AppendWindows1252(std::string_view text, std::string& out);

// The characters of UTF-8 text (its bytes other than continuation bytes).
std::size_t Utf8Length(std::string_view text);
// The first `count` characters of UTF-8 text (never part of one).
std::string_view Utf8Prefix(std::string_view text, std::size_t count);

// Appends one code point as UTF-8.
void AppendCodePoint(char32_t c, std::string& out);

}  // namespace kw::text
