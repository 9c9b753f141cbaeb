// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Fixed-width text fields and the trimming rules shared by the readers, the
// writer and the screens.
#include <string>
#include <string_view>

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

// ASCII letters only; every other byte stays as it is.
constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ToUpper(std::string_view s);

}  // namespace kw::text
