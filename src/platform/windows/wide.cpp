// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/windows/wide.h"

#include <windows.h>

namespace kw::platform::windows {

// Converts between UTF-8 and UTF-16 by calling Windows twice, first without a buffer to learn the
// length, then to fill a string of that size. Empty input and a failed conversion both give an
// empty string.
std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring WidePath(const std::string& path) {
  std::wstring w = Widen(path);
  for (wchar_t& c : w)
    if (c == L'/') c = L'\\';
  const bool driveAbsolute = w.size() >= 3 && w[1] == L':' && w[2] == L'\\';
  // MAX_PATH counts the terminating null, so 260 characters are already too many. The prefix turns
  // off the API's own slash conversion, hence the loop above comes first.
  if (w.size() >= MAX_PATH && driveAbsolute) w.insert(0, L"\\\\?\\");
  return w;
}

}  // namespace kw::platform::windows
