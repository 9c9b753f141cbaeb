// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// UTF-8 (the program's host paths and names) and UTF-16 (the Windows API).
#include <string>
#include <string_view>

namespace kw::platform::windows {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// A host path for the wide API calls: forward slashes become backslashes, and
// an absolute path too long for the classic limit (260) gets the \\?\ prefix.
std::wstring WidePath(const std::string& path);

}  // namespace kw::platform::windows
