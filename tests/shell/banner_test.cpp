// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "shell/banner.h"

#include <gtest/gtest.h>

#include "shell/error_trap.h"

namespace kw::shell {
namespace {

// Checks the banner's letter code, in which a row of letters A to K becomes a row of box-drawing
// bytes, and the wording of error codes.
TEST(BannerTest, EveryCodedRowHas39LettersFromAToK) {
  for (const auto row : kBannerRows) {
    EXPECT_EQ(row.size(), 39u);
    for (const char c : row) EXPECT_TRUE(c >= 'A' && c <= 'K') << row;
  }
}

TEST(BannerTest, LettersDecodeToTheirGlyphs) {
  EXPECT_EQ(DecodeBannerRow("DCCE"), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(DecodeBannerRow("ABCDEFGHIJK"), "\x20\xBA\xCD\xC9\xBB\xC8\xBC\xCB\xCA\xB9\xCC");
  EXPECT_EQ(DecodeBannerRow(""), "");
  EXPECT_EQ(DecodeBannerRow("L@a"), "   ");  // outside A-K: a space
}

// The number is right-aligned in three places, so 5 gets two blanks and 255 none; 1000 does not
// fit and is written whole after a percent sign.
TEST(ErrorTextTest, CodesInWordsOrThroughTheTemplate) {
  EXPECT_EQ(ErrorText(52), "File Read Error");
  EXPECT_EQ(ErrorText(61), "Disk full");
  EXPECT_EQ(ErrorText(5), "Error Code =   5");
  EXPECT_EQ(ErrorText(62), "Error Code =  62");
  EXPECT_EQ(ErrorText(76), "Error Code =  76");
  EXPECT_EQ(ErrorText(255), "Error Code = 255");
  EXPECT_EQ(ErrorText(1000), "Error Code = %1000");
}

}  // namespace
}  // namespace kw::shell
