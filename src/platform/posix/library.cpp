// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/library.h"

#include <dlfcn.h>

#include "text/run_error.h"

namespace kw::platform {

namespace {

std::string LastError() {
  const char* const e = ::dlerror();
  return e != nullptr ? e : "not found";
}

}  // namespace

Library::Library(const char* name) : name_(name) {
  // Never unloaded (the library keeps what was registered with it), its
  // symbols kept to itself.
  handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle_ == nullptr) throw RunError(errcode::kFileNotFound, name_ + " cannot be loaded: " + LastError());
}

Library::Address Library::Find(const char* symbol) const {
  ::dlerror();
  void* const address = ::dlsym(handle_, symbol);
  if (address == nullptr)
    throw RunError(errcode::kFileNotFound, name_ + ": no " + symbol + " (" + LastError() + ")");
  return reinterpret_cast<Address>(address);
}

}  // namespace kw::platform
