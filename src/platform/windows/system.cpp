// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/system.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/wide.h"

namespace kw::platform {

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

}  // namespace kw::platform
