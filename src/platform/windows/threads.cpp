// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/threads.h"

#include <windows.h>

#include <bitset>

namespace kw::platform {

bool SeveralProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) return true;
  return std::bitset<sizeof(DWORD_PTR) * 8>(process).count() >= 2;
}

}  // namespace kw::platform
