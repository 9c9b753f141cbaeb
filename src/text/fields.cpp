// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "text/fields.h"

namespace kw::text {

std::string FixedField(std::string_view value, std::size_t width) {
  std::string out(value.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToUpperAscii(c);
  return out;
}

}  // namespace kw::text
