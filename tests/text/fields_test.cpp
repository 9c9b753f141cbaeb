// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "text/fields.h"

#include <gtest/gtest.h>

#include <string>

namespace kw::text {
namespace {

// The trims that look at sixteen bytes at a time give what the plain ones
// give, for values of every length up to three pieces and more, with the
// blanks at every place: none, leading, trailing, inner, all.
TEST(FieldsTest, WideTrimsAgreeWithThePlainOnes) {
  for (std::size_t n = 0; n <= 50; ++n) {
    for (std::size_t from = 0; from <= n; ++from) {
      for (std::size_t to = from; to <= n; to += (to < from + 3 ? 1 : 7)) {
        // Blanks outside [from, to), letters and a blank inside it.
        std::string s(n, ' ');
        for (std::size_t i = from; i < to; ++i) s[i] = (i - from) % 5 == 2 ? ' ' : static_cast<char>('a' + i % 26);
        const std::string_view v(s);
        ASSERT_EQ(TrimRightWide(v), TrimRight(v)) << n << " " << from << " " << to;
        ASSERT_EQ(TrimLeftWide(v), TrimLeft(v)) << n << " " << from << " " << to;
        ASSERT_EQ(TrimWide(v), Trim(v)) << n << " " << from << " " << to;
        // The results are parts of the value itself.
        ASSERT_EQ(TrimRightWide(v).data(), v.data());
      }
    }
  }
}

}  // namespace
}  // namespace kw::text
