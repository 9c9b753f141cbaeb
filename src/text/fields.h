// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Fixed-width text fields and the trimming rules shared by the readers, the
// writer and the screens.
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kw::text {

// `value` cut to `width` characters, or padded with spaces on the right.
std::string FixedField(std::string_view value, std::size_t width);

// Inline: the readers and the writer trim several values of every record.
inline std::string_view TrimRight(std::string_view s) {  // trailing spaces removed
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}
inline std::string_view TrimLeft(std::string_view s) {  // leading spaces removed
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}
inline std::string_view Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

// The same for values with long runs of blanks (the columns of a text
// report): sixteen bytes looked at in one step, within the value.
inline std::string_view TrimRightWide(std::string_view s) {
  std::size_t n = s.size();
#if defined(__SSE2__)
  const __m128i spaces = _mm_set1_epi8(' ');
  for (; n >= 16; n -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
    const auto others = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, spaces)) & 0xFFFF);
    if (others != 0) return s.substr(0, n - 16 + (32 - static_cast<std::size_t>(__builtin_clz(others))));
  }
#endif
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}
inline std::string_view TrimLeftWide(std::string_view s) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i spaces = _mm_set1_epi8(' ');
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const auto others = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, spaces)) & 0xFFFF);
    if (others != 0) return s.substr(i + static_cast<std::size_t>(__builtin_ctz(others)));
  }
#endif
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}
inline std::string_view TrimWide(std::string_view s) { return TrimLeftWide(TrimRightWide(s)); }

// ASCII letters only; every other byte stays as it is.
constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ToUpper(std::string_view s);

}  // namespace kw::text
