// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/table_columns.h"

namespace kw::output {

bool IntegerValue(std::string_view value, std::int64_t& number) {
  if (value.empty() || value.size() > 9) return false;
  std::int64_t n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  number = n;
  return true;
}

}  // namespace kw::output
