// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "text/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kw::text {
namespace {

// Every length the copy takes a different way for (and those beside each
// edge): exactly n bytes arrive, none before or after them is touched.
TEST(CopyShortTest, CopiesExactlyNBytesAtEveryLength) {
  std::string from(200, '\0');
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>('!' + i % 90);
  for (std::size_t n = 0; n <= 130; ++n) {
    std::string to(n + 64, '#');
    CopyShort(to.data() + 32, from.data() + 7, n);
    EXPECT_EQ(to.substr(0, 32), std::string(32, '#')) << n;
    EXPECT_EQ(to.substr(32, n), from.substr(7, n)) << n;
    EXPECT_EQ(to.substr(32 + n), std::string(32, '#')) << n;
  }
}

// A field cut to its width or padded; a shorter value after a longer one
// leaves spaces, not the longer one's tail; the trimmed value drops trailing
// spaces only.
TEST(FixedTextTest, AssignCutsPadsAndTrims) {
  struct Case {
    std::string value;
    std::string view;
    std::string trimmed;
  };
  const std::string longValue(70, 'L');
  const Case cases[] = {
      {"", std::string(40, ' '), ""},
      {"Taunton", "Taunton" + std::string(33, ' '), "Taunton"},
      {"  a b  ", "  a b" + std::string(35, ' '), "  a b"},
      {std::string(39, 'x'), std::string(39, 'x') + " ", std::string(39, 'x')},
      {longValue, std::string(40, 'L'), std::string(40, 'L')},
  };
  for (const Case& c : cases) {
    FixedText<40> field;
    field = longValue;  // something longer first
    field = c.value;
    EXPECT_EQ(field.View(), c.view) << c.value;
    EXPECT_EQ(field.Trimmed(), c.trimmed) << c.value;
    EXPECT_EQ(field.IsBlank(), c.trimmed.empty()) << c.value;
  }
  FixedText<100> place;
  place = std::string(64, 'p') + "q";
  EXPECT_EQ(place.Trimmed(), std::string(64, 'p') + "q");
  place = std::string(33, 'r');
  EXPECT_EQ(place.View(), std::string(33, 'r') + std::string(67, ' '));
}

}  // namespace
}  // namespace kw::text
