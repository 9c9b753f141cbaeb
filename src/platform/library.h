// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Shared libraries loaded when a form first needs one (the workbook's, the
// database's), so that a run that never writes that form neither loads the
// library nor waits for it: loading them and what they bring with them
// takes longer than starting the rest of the program. A library once loaded
// stays for the life of the program (it keeps state of its own, such as
// what was registered with it).
#include <string>

namespace kw::platform {

class Library {
 public:
  // Loads the library of that file name (its soname on Linux). Throws
  // RunError 53 naming it when it cannot be loaded.
  explicit Library(const char* name);

  // The function of that name, as a pointer of type F. Throws RunError 53
  // when the library has none.
  template <typename F>
  F Function(const char* symbol) const {
    return reinterpret_cast<F>(Find(symbol));
  }

  const std::string& Name() const { return name_; }

 private:
  using Address = void (*)();
  Address Find(const char* symbol) const;

  std::string name_;
  void* handle_ = nullptr;
};

}  // namespace kw::platform
