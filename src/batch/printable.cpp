// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "batch/printable.h"

#include <cstdio>

namespace kw::batch {

// Copies the name byte by byte, writing control bytes in hex, so ESC becomes \x1B; bytes from 0x80
// up, as in UTF-8, pass unchanged.
std::string PrintableName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    // With a signed char, bytes from 0x80 up would be negative and count as control bytes.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", b);
      out += esc;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kw::batch
