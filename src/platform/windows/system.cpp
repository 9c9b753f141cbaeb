// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/system.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/host_io.h"
#include "platform/windows/wide.h"

namespace kw::platform {

// Asks Windows for the local date, free memory, the paths of the executable and the settings, and
// makes the folders leading to a file. The functions share no state; paths are UTF-8 outside and
// UTF-16 in the wide calls. A path that can't be found comes back empty.
Date SystemClock::Today() {
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  return Date{local.wDay, local.wMonth, local.wYear};
}

// What the system has free, within what the process's own address space
// still has room for.
std::int64_t SystemMemory::FreeBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return FreeBytesWithin(-1, -1, 0, -1, 0);
  return FreeBytesWithin(static_cast<std::int64_t>(std::min<DWORDLONG>(status.ullAvailPhys, INT64_MAX)),
                         static_cast<std::int64_t>(std::min<DWORDLONG>(status.ullAvailVirtual, INT64_MAX)), 0, -1, 0);
}

std::string RunningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A truncated path returns the full buffer size, so only a smaller n is complete. The buffer
    // doubles from 260 up to 33280, the last size tried.
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return windows::Narrow(path);
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

std::string UserSettingsPath() {
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  if (appData == nullptr || appData[0] == L'\0') return {};
  return windows::Narrow(appData) + "\\kinweft\\settings";
}

bool IsOthersSymbolicLink(const std::string&) { return false; }

void MakePrivateFoldersFor(const std::string& file) {
  // CreateDirectoryW makes one level at a time, so parents come first. Starting at 3 skips a
  // drive's root: C:\a\b\f is cut at 4 and 6, and f itself is not created.
  for (std::size_t cut = file.find_first_of("\\/", 3); cut != std::string::npos;
       cut = file.find_first_of("\\/", cut + 1)) {
    const std::wstring folder = windows::WidePath(file.substr(0, cut));
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      host::ThrowSystemError(static_cast<int>(::GetLastError()), file.substr(0, cut));
  }
}

}  // namespace kw::platform
