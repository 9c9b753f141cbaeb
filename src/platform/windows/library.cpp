// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/library.h"

#include <windows.h>

#include "text/run_error.h"

namespace kw::platform {

Library::Library(const char* name) : name_(name) {
  // Never freed, as on other systems.
  handle_ = ::LoadLibraryA(name);
  if (handle_ == nullptr)
    throw RunError(errcode::kFileNotFound,
                   name_ + " cannot be loaded (error " + std::to_string(::GetLastError()) + ")");
}

Library::Address Library::Find(const char* symbol) const {
  const FARPROC address = ::GetProcAddress(static_cast<HMODULE>(handle_), symbol);
  if (address == nullptr) throw RunError(errcode::kFileNotFound, name_ + ": no " + symbol);
  return reinterpret_cast<Address>(address);
}

}  // namespace kw::platform
