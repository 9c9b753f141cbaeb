// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Arbitrary bytes decoded by every input character set, and the decoded text
// put into Windows-1252. What must hold: the decoded text is valid UTF-8
// whatever the bytes, and counts one U+FFFD per byte said not to decode;
// UTF-8 that is valid comes out as it went in; code page 437 and
// Windows-1252 give one character per byte; a decoded Windows-1252 text goes
// back to its bytes; UTF-8 prefixes are whole characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/fuzz_scratch.h"
#include "text/charset.h"

namespace {

using kw::text::Charset;

// The number of characters of `s` when it is valid UTF-8 (shortest forms,
// no surrogates, nothing above U+10FFFF); npos when it is not.
std::size_t ValidUtf8Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, c = b & 0x07, min = 0x10000;
    } else {
      return std::string_view::npos;
    }
    if (i + len > s.size()) return std::string_view::npos;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return std::string_view::npos;
      c = (c << 6) | (cb & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::string_view::npos;
    i += len;
  }
  return n;
}

std::size_t Count(std::string_view s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view replacement = "\xEF\xBF\xBD";
  const bool validInput = ValidUtf8Length(bytes) != std::string_view::npos;
  for (const Charset set : {Charset::kAnsel, Charset::kWindows1252, Charset::kCp437, Charset::kAscii, Charset::kUtf8}) {
    std::string out = "x";  // appended to, never replaced
    const std::size_t bad = kw::text::AppendUtf8(bytes, set, out);
    if (out[0] != 'x') KW_BROKEN();
    const std::string_view decoded = std::string_view(out).substr(1);
    const std::size_t chars = ValidUtf8Length(decoded);
    if (chars == std::string_view::npos) KW_BROKEN();
    if (kw::text::Utf8Length(decoded) != chars) KW_BROKEN();
    if (bad > size) KW_BROKEN();
    // Every byte that did not decode is one U+FFFD (the input may hold
    // U+FFFD of its own, in UTF-8).
    if (Count(decoded, replacement) < bad) KW_BROKEN();
    if (set == Charset::kUtf8 && validInput && (bad != 0 || decoded != bytes)) KW_BROKEN();
    if ((set == Charset::kCp437 || set == Charset::kWindows1252 || set == Charset::kAscii) && chars != size)
      KW_BROKEN();
    if (set == Charset::kAscii && bad != static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
          return static_cast<unsigned char>(c) >= 0x80;
        })))
      KW_BROKEN();

    // Into Windows-1252: one byte per character.
    std::string table;
    const std::size_t replaced = kw::text::AppendWindows1252(decoded, table);
    if (table.size() != chars || replaced > chars) KW_BROKEN();
    if (set == Charset::kWindows1252) {
      // Back to the bytes, but for the five that Windows-1252 leaves out.
      for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (table[i] != (undefined ? '?' : bytes[i])) KW_BROKEN();
      }
    }

    // A prefix of any length is whole characters of the text.
    const std::size_t count = size % (chars + 2);
    const std::string_view prefix = kw::text::Utf8Prefix(decoded, count);
    if (decoded.substr(0, prefix.size()) != prefix) KW_BROKEN();
    if (ValidUtf8Length(prefix) != std::min(count, chars)) KW_BROKEN();
  }
  // The head's character set, from any bytes.
  (void)kw::text::CharsetOfGedcomHead(bytes);
  (void)kw::text::GedcomCharset(bytes);
  return 0;
}
