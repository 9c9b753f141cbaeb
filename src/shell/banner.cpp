// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "shell/banner.h"

namespace kw::shell {

std::string DecodeBannerRow(std::string_view coded) {
  std::string row;
  row.reserve(coded.size());
  for (const char letter : coded) {
    // "A" gives 0 and "K" gives 10, the last glyph. A character below "A" gives a negative index,
    // so both ends are tested before the cast.
    const int index = letter - 'A';
    row += static_cast<char>(index >= 0 && index < static_cast<int>(BannerGlyphs.size())
                                 ? BannerGlyphs[static_cast<std::size_t>(index)]
                                 : ' ');
  }
  return row;
}

}  // namespace kw::shell
